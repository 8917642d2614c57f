// The vector blend routines give exactly the pixels of the scalar rules:
// blended and additive runs of every length, fills over mixed alphas, and keyed
// rows.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "framework/media/PixelMath.h"
#include "framework/media/SimdBlend.h"

using namespace Vell;

namespace {

// The generator is taken by reference, so successive calls carry on one sequence and give
// different pixels, while the fixed seed in each test repeats the same sequence on every run. A
// count of 0 gives an empty vector.
std::vector<DWORD> RandomPixels(std::mt19937& random, size_t count)
{
    std::vector<DWORD> pixels(count);
    for (DWORD& p : pixels)
        p = random();
    return pixels;
}

}  // namespace

TEST(SimdBlendTest, RunBlendsEqualTheScalarRulesForEveryLength)
{
    std::mt19937 random(5);
    // Lengths 0 to 39 cover the empty run, runs shorter than a vector and runs with pixels left
    // over after the last whole group.
    for (int length = 0; length < 40; ++length) {
        for (int round = 0; round < 50; ++round) {
            std::vector<DWORD> dest = RandomPixels(random, size_t(length));
            std::vector<DWORD> src = RandomPixels(random, size_t(length));
            // The routines write in place, so each gets its own copy and dest stays unchanged for
            // working out the expected pixels.
            std::vector<DWORD> blended = dest, added = dest, weighted = dest;
            BlendRunOntoOpaque(blended.data(), src.data(), length);
            AddRun(added.data(), src.data(), length, false);
            AddRun(weighted.data(), src.data(), length, true);
            for (int i = 0; i < length; ++i) {
                // The inverse is 256 - a, not 255 - a, so alpha 0 keeps the destination exactly:
                // (d * 256) >> 8 is d.
                DWORD d = dest[size_t(i)], s = src[size_t(i)], a = AlphaOf(s), inv = 256 - a;
                // Red and green are summed before the shift, but blue's two products are shifted
                // apart and can come out one lower. With d = s = 255 and a = 128, red gives 65280
                // >> 8 = 255 and blue gives 127 + 127 = 254.
                DWORD expectBlend = PackARGB(255, (RedOf(d) * inv + RedOf(s) * a) >> 8,
                                             (GreenOf(d) * inv + GreenOf(s) * a) >> 8,
                                             ((BlueOf(d) * inv) >> 8) + ((BlueOf(s) * a) >> 8));
                ASSERT_EQ(blended[size_t(i)], expectBlend) << length << " " << i;
                auto sat = [](DWORD v) { return std::min<DWORD>(v, 255); };
                // Adding keeps the destination's top byte and stops each channel at 255, so 200 +
                // 100 gives 255 and carries nothing into the next channel.
                DWORD expectAdd = (d & 0xFF000000) | (sat(RedOf(d) + RedOf(s)) << 16) |
                                  (sat(GreenOf(d) + GreenOf(s)) << 8) | sat(BlueOf(d) + BlueOf(s));
                ASSERT_EQ(added[size_t(i)], expectAdd);
                // With the last argument true the source is scaled by its alpha first: 200 at
                // alpha 128 adds 100.
                DWORD expectWeighted = (d & 0xFF000000) |
                                       (sat(RedOf(d) + ((RedOf(s) * a) >> 8)) << 16) |
                                       (sat(GreenOf(d) + ((GreenOf(s) * a) >> 8)) << 8) |
                                       sat(BlueOf(d) + ((BlueOf(s) * a) >> 8));
                ASSERT_EQ(weighted[size_t(i)], expectWeighted);
            }
        }
    }
}

TEST(SimdBlendTest, FillTableEqualsTheFillRule)
{
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        // C++ leaves the order of these four calls open, so which draw becomes which channel may
        // depend on the compiler. The comparison holds for any colour.
        Color c(int(random() & 255), int(random() & 255), int(random() & 255), int(random() & 255));
        FillBlendTable table(c);
        for (int i = 0; i < 256; ++i) {
            // All 32 bits are random, so the destination's alpha varies along with its colour.
            DWORD d = random();
            ASSERT_EQ(table.Apply(d), BlendFill(d, c));
        }
    }
}

TEST(SimdBlendTest, RowFillsEqualTheFillRuleOverMixedAlphas)
{
    std::mt19937 random(13);
    for (int length = 0; length < 30; ++length) {
        Color c(int(random() & 255), int(random() & 255), int(random() & 255), int(random() & 255));
        FillBlendTable table(c);
        std::vector<DWORD> row(static_cast<size_t>(length));
        // About a third of the pixels get a random alpha and the rest are opaque, so both kinds
        // meet within one row.
        for (DWORD& p : row)
            p = (random() % 3 == 0) ? DWORD(random()) : (DWORD(random()) | 0xFF000000);
        std::vector<DWORD> filled = row;
        FillRowBlended(filled.data(), length, c.ToInt(), table);
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(filled[size_t(i)], BlendFill(row[size_t(i)], c)) << length << " " << i;
    }
}

TEST(SimdBlendTest, KeyedRowsCopySkipAndBlendLikeTheRunWalk)
{
    std::mt19937 random(21);
    for (int length = 0; length < 37; ++length) {
        for (int round = 0; round < 40; ++round) {
            std::vector<DWORD> dest(static_cast<size_t>(length)), src(static_cast<size_t>(length));
            for (size_t i = 0; i < src.size(); ++i) {
                dest[i] = DWORD(random()) | 0xFF000000;
                DWORD kind = random() % 4;
                // About a quarter of the pixels are clear, a quarter have any alpha and half are
                // opaque, which makes short runs of each kind next to one another.
                DWORD alpha = kind == 0 ? 0 : kind == 1 ? DWORD(random() & 0xFF) : 255;
                src[i] = (alpha << 24) | (DWORD(random()) & 0xFFFFFF);
            }
            std::vector<DWORD> out = dest;
            BlitRowOntoOpaque(out.data(), src.data(), length);
            for (int i = 0; i < length; ++i) {
                DWORD s = src[size_t(i)], d = dest[size_t(i)], a = AlphaOf(s), inv = 256 - a;
                // An opaque source must be copied, not blended: the blend rule would turn white
                // over black into (255 * 255) >> 8 = 254.
                DWORD expected = a == 255 ? s
                                 : a == 0
                                     ? d
                                     : PackARGB(255, (RedOf(d) * inv + RedOf(s) * a) >> 8,
                                                (GreenOf(d) * inv + GreenOf(s) * a) >> 8,
                                                ((BlueOf(d) * inv) >> 8) + ((BlueOf(s) * a) >> 8));
                ASSERT_EQ(out[size_t(i)], expected) << length << " " << i;
            }
        }
    }
}
