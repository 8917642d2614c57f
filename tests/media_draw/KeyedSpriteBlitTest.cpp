// White blits of keyed sprites (every pixel opaque or clear) onto opaque
// images move the sprite's opaque runs; the pixels must be those of the
// per-pixel rule however the blit is clipped, and must follow the sprite's
// pixels when they change.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/PixelMath.h"

using namespace Vell;
using namespace drawtest;

namespace {

const int kDestWidth = 48;
const int kDestHeight = 40;

// A sprite whose rows cover the shapes that matter: clear rows, full rows,
// single pixels, runs at both edges, a disc; its runs are long enough on
// the whole to be moved run by run once it is a few pixels wide.
std::vector<DWORD> KeyedSprite(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool shown;
            switch (y % 8) {
            case 0:
                shown = false;
                break;
            case 1:
                shown = true;
                break;
            case 2:
                shown = x % 7 == 3;
                break;
            case 3:
                shown = x < 3 || x >= width - 2;
                break;
            default: {
                const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
                shown = dx * dx + dy * dy <= width * width;
            }
            }
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                (shown ? 0xFF000000u : 0u) | (DWORD(random()) & 0xFFFFFF);
        }
    return pixels;
}

std::vector<DWORD> Backdrop()
{
    std::mt19937 random(3);
    std::vector<DWORD> pixels(size_t(kDestWidth) * kDestHeight);
    for (DWORD& p : pixels)
        p = 0xFF000000u | (DWORD(random()) & 0xFFFFFF);
    return pixels;
}

// The per-pixel rule onto an opaque image, clipped to it.
std::vector<DWORD> Expected(std::vector<DWORD> dest, const std::vector<DWORD>& sprite,
                            int spriteWidth, int x, int y, const Rect& srcRect)
{
    for (int row = 0; row < srcRect.mHeight; ++row)
        for (int col = 0; col < srcRect.mWidth; ++col) {
            const int dx = x + col, dy = y + row;
            const int sx = srcRect.mX + col, sy = srcRect.mY + row;
            if (dx < 0 || dy < 0 || dx >= kDestWidth || dy >= kDestHeight || sx < 0 || sy < 0 ||
                sx >= spriteWidth || size_t(sy) * spriteWidth >= sprite.size())
                continue;
            const DWORD s = sprite[size_t(sy) * size_t(spriteWidth) + size_t(sx)];
            DWORD& d = dest[size_t(dy) * kDestWidth + size_t(dx)];
            const DWORD a = AlphaOf(s);
            d = a == 255 ? s : a == 0 ? d : BlendOntoOpaque(d, s);
        }
    return dest;
}

// A backdrop whose every pixel is translucent (alpha 1..254).
std::vector<DWORD> TranslucentBackdrop()
{
    std::vector<DWORD> pixels = Backdrop();
    for (DWORD& p : pixels)
        p = (DWORD(1 + p % 254) << 24) | (p & 0xFFFFFF);
    return pixels;
}

// The rule of a white blit onto an image that is not wholly opaque: each
// source pixel with alpha above 0 over its pixel. newA = dA + (255 - dA) sA
// / 255, f = 255 sA / newA; red and green (d (256 - f) + s f) >> 8, blue
// (dB (256 - f) >> 8) + (sB f >> 8).
DWORD Over(DWORD d, DWORD s)
{
    const DWORD sA = AlphaOf(s), dA = AlphaOf(d);
    const DWORD newA = dA + (255 - dA) * sA / 255, f = sA * 255 / newA;
    const DWORD r = (RedOf(d) * (256 - f) + RedOf(s) * f) >> 8;
    const DWORD g = (GreenOf(d) * (256 - f) + GreenOf(s) * f) >> 8;
    const DWORD b = ((BlueOf(d) * (256 - f)) >> 8) + ((BlueOf(s) * f) >> 8);
    return PackARGB(newA, r, g, b);
}

// The rule of a blit in any colour but white: t = cA sA / 255, pixels with
// t = 0 skipped; v = dA + (255 - dA) t / 255, u = 255 t / v; red (sR u cR +
// 256 dR (256 - u)) >> 16, green ((sG u cG >> 8) + dG (256 - u)) >> 8, blue
// (sB u cB >> 16) + (dB (256 - u) >> 8), each modulo 256; alpha v.
DWORD Tinted(DWORD d, DWORD s, const Color& c)
{
    const DWORD t = DWORD(c.mAlpha) * AlphaOf(s) / 255, dA = AlphaOf(d);
    if (t == 0)
        return d;
    const DWORD v = dA + (255 - dA) * t / 255, u = t * 255 / v;
    const DWORD r = (RedOf(s) * u * DWORD(c.mRed) + 256 * RedOf(d) * (256 - u)) >> 16;
    const DWORD g = (((GreenOf(s) * u * DWORD(c.mGreen)) >> 8) + GreenOf(d) * (256 - u)) >> 8;
    const DWORD b = ((BlueOf(s) * u * DWORD(c.mBlue)) >> 16) + ((BlueOf(d) * (256 - u)) >> 8);
    return PackARGB(v, r & 0xFF, g & 0xFF, b & 0xFF);
}

std::vector<DWORD> DrawOnce(MemoryImage& sprite, int x, int y, const Rect& srcRect,
                            const std::vector<DWORD>& backdrop = Backdrop(),
                            const Color& color = Color::White)
{
    MemoryImage dest(nullptr);
    dest.SetBits(backdrop.data(), kDestWidth, kDestHeight);
    dest.DrawImage(&sprite, x, y, srcRect, color, 0);
    EXPECT_TRUE(SentinelIntact(dest));
    return std::vector<DWORD>(dest.GetBits(), dest.GetBits() + backdrop.size());
}

struct Placement {
    const char* name;
    int x, y;
    Rect srcRect;  // of a 33 x 24 sprite
};

}  // namespace

TEST(KeyedSpriteBlitTest, KeyedSpritesFollowThePerPixelRuleWhereverTheyAreClipped)
{
    const int kWidth = 33, kHeight = 24;
    const Placement placements[] = {
        {"whole, inside", 5, 7, Rect(0, 0, kWidth, kHeight)},
        {"cut on the left", -6, 3, Rect(0, 0, kWidth, kHeight)},
        {"cut on the right", kDestWidth - 10, 3, Rect(0, 0, kWidth, kHeight)},
        {"cut at the top", 2, -5, Rect(0, 0, kWidth, kHeight)},
        {"cut at the bottom", 2, kDestHeight - 4, Rect(0, 0, kWidth, kHeight)},
        {"past every side", -3, -2, Rect(-4, -1, kWidth + 60, kHeight + 60)},
        {"a source rect within", 1, 1, Rect(3, 2, 17, 9)},
        {"one column", 0, 0, Rect(kWidth - 1, 0, 1, kHeight)},
    };
    MemoryImage sprite(nullptr);
    const std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 11);
    sprite.SetBits(pixels.data(), kWidth, kHeight);
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Expected(Backdrop(), pixels, kWidth, p.x, p.y, p.srcRect),
                  DrawOnce(sprite, p.x, p.y, p.srcRect));
    }
}

TEST(KeyedSpriteBlitTest, ASpriteWhoseRunsAreKnownStillFollowsTheRuleOfEveryOtherKindOfBlit)
{
    const int kWidth = 33, kHeight = 24;
    MemoryImage sprite(nullptr);
    const std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 13);
    sprite.SetBits(pixels.data(), kWidth, kHeight);
    const Rect whole(0, 0, kWidth, kHeight);
    ASSERT_EQ(Expected(Backdrop(), pixels, kWidth, 5, 7, whole), DrawOnce(sprite, 5, 7, whole));
    ASSERT_NE(nullptr, sprite.GetKeyedRuns()) << "the sprite's runs are known from here on";

    // Per pixel by one rule over the placement, the source rect inside the
    // sprite and the area inside the destination.
    auto byRule = [&](std::vector<DWORD> dest, int x, int y, const Rect& srcRect, auto rule) {
        for (int row = 0; row < srcRect.mHeight; ++row)
            for (int col = 0; col < srcRect.mWidth; ++col) {
                const DWORD s =
                    pixels[size_t(srcRect.mY + row) * kWidth + size_t(srcRect.mX + col)];
                DWORD& d = dest[size_t(y + row) * kDestWidth + size_t(x + col)];
                d = rule(d, s);
            }
        return dest;
    };
    const Color tint(200, 150, 100, 180), halfWhite(255, 255, 255, 128);
    auto over = [](DWORD d, DWORD s) { return AlphaOf(s) == 0 ? d : Over(d, s); };
    auto tinted = [&](DWORD d, DWORD s) { return Tinted(d, s, tint); };
    auto halfTinted = [&](DWORD d, DWORD s) { return Tinted(d, s, halfWhite); };
    const Rect within(3, 2, 17, 9);

    EXPECT_EQ(byRule(TranslucentBackdrop(), 5, 7, whole, over),
              DrawOnce(sprite, 5, 7, whole, TranslucentBackdrop()))
        << "onto an image that is not opaque";
    EXPECT_EQ(byRule(Backdrop(), 5, 7, whole, tinted),
              DrawOnce(sprite, 5, 7, whole, Backdrop(), tint))
        << "in a colour";
    EXPECT_EQ(byRule(Backdrop(), 1, 1, within, halfTinted),
              DrawOnce(sprite, 1, 1, within, Backdrop(), halfWhite))
        << "white at half alpha";
    EXPECT_EQ(Expected(Backdrop(), pixels, kWidth, -6, 30, whole), DrawOnce(sprite, -6, 30, whole))
        << "cut on the left and at the bottom";
    EXPECT_EQ(Expected(Backdrop(), pixels, kWidth, 1, 1, within), DrawOnce(sprite, 1, 1, within))
        << "a source rect within, wholly inside";
}

TEST(KeyedSpriteBlitTest, EveryWidthUpToAWholeVectorRowFollowsTheRule)
{
    for (int width = 1; width <= 40; ++width) {
        MemoryImage sprite(nullptr);
        const std::vector<DWORD> pixels = KeyedSprite(width, 12, unsigned(width));
        sprite.SetBits(pixels.data(), width, 12);
        const Rect whole(0, 0, width, 12);
        EXPECT_EQ(Expected(Backdrop(), pixels, width, 7, 5, whole), DrawOnce(sprite, 7, 5, whole))
            << "width " << width;
    }
}

TEST(KeyedSpriteBlitTest, ChangedSpritePixelsAreDrawnAtTheNextBlit)
{
    const int kWidth = 20, kHeight = 10;
    const Rect whole(0, 0, kWidth, kHeight);
    MemoryImage sprite(nullptr);
    std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 5);
    sprite.SetBits(pixels.data(), kWidth, kHeight);
    ASSERT_EQ(Expected(Backdrop(), pixels, kWidth, 4, 4, whole), DrawOnce(sprite, 4, 4, whole));
    ASSERT_NE(nullptr, sprite.GetKeyedRuns()) << "the sprite is drawn run by run";

    // A hole where a run was, a run where a hole was, written through the
    // pixels and announced.
    const struct {
        const char* name;
        int x, y;
        DWORD value;
    } changes[] = {
        {"a hole in a full row", 7, 1, 0x00123456},
        {"an opaque pixel in a clear row", 0, 0, 0xFF654321},
        {"an opaque pixel at the right edge", kWidth - 1, 6, 0xFF0000FF},
        {"a translucent pixel: no longer keyed", 3, 1, 0x80FF8000},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        SetPixel(sprite, change.x, change.y, change.value);
        pixels[size_t(change.y) * kWidth + size_t(change.x)] = change.value;
        EXPECT_EQ(Expected(Backdrop(), pixels, kWidth, 4, 4, whole), DrawOnce(sprite, 4, 4, whole));
    }

    // New pixels of another size altogether.
    pixels = KeyedSprite(kWidth + 9, kHeight - 3, 6);
    sprite.SetBits(pixels.data(), kWidth + 9, kHeight - 3);
    const Rect next(0, 0, kWidth + 9, kHeight - 3);
    EXPECT_EQ(Expected(Backdrop(), pixels, kWidth + 9, 2, 3, next), DrawOnce(sprite, 2, 3, next));
}

TEST(KeyedSpriteBlitTest, ScatteredHolesAndCopiedImagesFollowTheRule)
{
    const int kWidth = 32, kHeight = 16;
    std::mt19937 random(9);
    std::vector<DWORD> pixels(size_t(kWidth) * kHeight);
    for (DWORD& p : pixels)
        p = (random() % 4 == 0 ? 0u : 0xFF000000u) | (DWORD(random()) & 0xFFFFFF);
    MemoryImage sprite(nullptr);
    sprite.SetBits(pixels.data(), kWidth, kHeight);
    const Rect whole(0, 0, kWidth, kHeight);
    EXPECT_EQ(Expected(Backdrop(), pixels, kWidth, 9, 2, whole), DrawOnce(sprite, 9, 2, whole));

    // A copy made after a keyed blit has its own runs, and its own changes.
    const std::vector<DWORD> disc = KeyedSprite(kWidth, kHeight, 8);
    MemoryImage keyed(nullptr);
    keyed.SetBits(disc.data(), kWidth, kHeight);
    DrawOnce(keyed, 0, 0, whole);
    MemoryImage copy(keyed);
    std::vector<DWORD> changed = disc;
    changed[size_t(kWidth) + 4] = 0;
    SetPixel(copy, 4, 1, 0);
    EXPECT_EQ(Expected(Backdrop(), changed, kWidth, 9, 2, whole), DrawOnce(copy, 9, 2, whole));
    EXPECT_EQ(Expected(Backdrop(), disc, kWidth, 9, 2, whole), DrawOnce(keyed, 9, 2, whole));
}

TEST(KeyedSpriteBlitTest, SixteenBitValuesFollowTheNativeValuesTheyComeFrom)
{
    const int kWidth = 24, kHeight = 9;
    MemoryImage sprite(nullptr);
    std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 12);
    sprite.SetBits(pixels.data(), kWidth, kHeight);
    auto expectLowHalves = [&](const char* when) {
        const WORD* values = sprite.GetKeyedNative16(nullptr);
        ASSERT_NE(nullptr, values) << when;
        const DWORD* native = sprite.GetNativeAlphaData(nullptr);
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(WORD(native[i]), values[i]) << when << ", pixel " << i;
    };
    expectLowHalves("first");
    sprite.FreeNativeCaches();
    expectLowHalves("after the native values were dropped");
    SetPixel(sprite, 5, 1, 0xFF00FF00);
    expectLowHalves("after a pixel changed");
    SetPixel(sprite, 6, 1, 0x40FFFFFF);
    EXPECT_EQ(nullptr, sprite.GetKeyedNative16(nullptr)) << "a translucent pixel: not keyed";
    SetPixel(sprite, 6, 1, 0x00FFFFFF);
    ASSERT_TRUE(sprite.Palletize());
    EXPECT_EQ(nullptr, sprite.GetKeyedNative16(nullptr)) << "a palette picture";
}
