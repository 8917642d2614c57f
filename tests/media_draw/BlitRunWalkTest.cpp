// White blits onto opaque images copy long opaque runs whole and hand the
// rest to the row routines; whatever the runs, the pixels must be those of
// the per-pixel rule.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/PixelMath.h"

using namespace Vell;
using namespace drawtest;

namespace {

// Draws images onto opaque destinations in white with mode 0 and checks every destination pixel
// against a value worked out from the source and the old destination. Source pixels come from run
// patterns or random alphas, and ExpectedPixel gives the result where the drawn rect lands;
// elsewhere the old pixel must remain. A second test covers fully opaque sources and a transparent
// pixel under forced flags. Fixed seeds make failures repeat, and SentinelIntact is asserted after
// each draw has been compared.
const int kSourceWidth = 700;
const int kSourceHeight = 3;

// Colour bits are random even for alpha 0, so a transparent pixel copied by mistake shows up as a
// changed destination.
DWORD WithAlpha(DWORD alpha, std::mt19937& random)
{
    return (alpha << 24) | (DWORD(random()) & 0xFFFFFF);
}

// Rows made of runs of the given lengths, cycling opaque, then the given
// other class.
std::vector<DWORD> RunPattern(const std::vector<int>& lengths, DWORD otherAlpha,
                              std::mt19937& random)
{
    std::vector<DWORD> pixels;
    size_t k = 0;
    bool opaque = true;
    // At least one length must be positive, or the loop would not end. Runs carry on across row
    // ends, because rows are cut from one long sequence.
    while (pixels.size() < size_t(kSourceWidth) * kSourceHeight) {
        // Lengths and classes cycle separately, so with an odd number of lengths the roles swap
        // each round: {300, 3, 17, 1, 256} starts with 300 opaque pixels, and the second round
        // starts with 300 of the other class.
        for (int i = 0; i < lengths[k % lengths.size()]; ++i)
            pixels.push_back(WithAlpha(opaque ? 255 : otherAlpha, random));
        opaque = !opaque;
        ++k;
    }
    // The size is checked between runs, so the last run can overshoot and is trimmed here.
    pixels.resize(size_t(kSourceWidth) * kSourceHeight);
    return pixels;
}

struct RunCase {
    const char* name;
    std::function<std::vector<DWORD>(std::mt19937&)> make;
};

// Holds for an opaque d, which is why the destinations are filled with alpha 255.
DWORD ExpectedPixel(DWORD d, DWORD s)
{
    DWORD a = AlphaOf(s);
    return a == 255 ? s : a == 0 ? d : BlendOntoOpaque(d, s);
}

}  // namespace

TEST(BlitRunWalkTest, WhiteBlitsOntoOpaqueImagesFollowTheRuleWhateverTheRuns)
{
    const RunCase cases[] = {
        {"all opaque, runs split by the table's cap",
         [](std::mt19937& r) { return RunPattern({kSourceWidth * kSourceHeight}, 255, r); }},
        {"long opaque runs between short transparent ones",
         [](std::mt19937& r) {
             return RunPattern({300, 3, 17, 1, 256}, 0, r);
         }},
        {"runs just around the copy length, translucent between",
         [](std::mt19937& r) {
             return RunPattern({15, 16, 17, 15, 31}, 77, r);
         }},
        {"random keyed pixels",
         [](std::mt19937& r) {
             std::vector<DWORD> p(size_t(kSourceWidth) * kSourceHeight);
             for (DWORD& x : p)
                 x = WithAlpha(r() % 4 == 0 ? 0 : 255, r);
             return p;
         }},
        {"random alphas",
         [](std::mt19937& r) {
             std::vector<DWORD> p(size_t(kSourceWidth) * kSourceHeight);
             // About a third are forced opaque; the rest take alphas from 0 to 255, so all three
             // branches of the rule occur.
             for (DWORD& x : p)
                 x = WithAlpha(r() % 3 == 0 ? 255 : DWORD(r() & 0xFF), r);
             return p;
         }},
    };
    // Source rects cutting into runs, destinations partly outside.
    const Rect sourceRects[] = {Rect(0, 0, kSourceWidth, kSourceHeight),
                                Rect(7, 1, 650, 2),
                                Rect(290, 0, 40, 3),
                                Rect(255, 0, 300, 1),
                                Rect(3, 0, 5, 3),
                                Rect(100, 2, 1, 1),
                                Rect(41, 0, 13, 3)};
    // At -11 the left 11 columns are lost and the 5 wide rect misses the image altogether; at 150
    // the 700 wide rect would end at 850, beyond 720.
    const int destXs[] = {0, 3, -11, 150};
    std::mt19937 random(31);
    for (const RunCase& c : cases) {
        std::vector<DWORD> sourcePixels = c.make(random);
        std::unique_ptr<MemoryImage> source(new MemoryImage(nullptr));
        source->SetBits(sourcePixels.data(), kSourceWidth, kSourceHeight);
        for (const Rect& rect : sourceRects)
            for (int destX : destXs) {
                auto dest = MakeImage(720, 4, 0);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 720; ++x)
                        dest->GetBits()[size_t(y) * 720 + size_t(x)] = DWORD(random()) | 0xFF000000;
                // The pixels were written directly through GetBits, so the image is told of the
                // change and rescanned before it is drawn on.
                dest->OnBitsChanged();
                dest->ScanTransparency();
                std::vector<DWORD> before(dest->GetBits(), dest->GetBits() + 720 * 4);
                dest->DrawImage(source.get(), destX, 1, rect, Color::White, 0);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 720; ++x) {
                        DWORD d = before[size_t(y) * 720 + size_t(x)];
                        // Maps back to the source: with rect x 290 and dest x 3, column 3 reads
                        // source column 290. Row 0 maps above the rect and must stay untouched.
                        int sx = rect.mX + x - destX, sy = rect.mY + y - 1;
                        bool inside = sx >= rect.mX && sx < rect.mX + rect.mWidth &&
                                      sy >= rect.mY && sy < rect.mY + rect.mHeight;
                        DWORD expected =
                            inside ? ExpectedPixel(
                                         d, sourcePixels[size_t(sy) * kSourceWidth + size_t(sx)])
                                   : d;
                        ASSERT_EQ(Pixel(*dest, x, y), expected)
                            << c.name << " rect x " << rect.mX << " dest x " << destX << " at " << x
                            << "," << y;
                    }
                ASSERT_TRUE(SentinelIntact(*dest));
            }
    }
}

TEST(BlitRunWalkTest, OpaqueSourcesCopyAndForcedFlagsNeverHideTransparentPixels)
{
    struct FlagCase {
        const char* name;
        bool transparentPixel;
        bool forceOpaqueFlags;
        // With 0 the 50 wide rows fill the 50 wide destination end to end; with 2 the last two
        // columns are cut and gaps remain between rows.
        int destX;
    };
    const FlagCase cases[] = {
        {"opaque source, rows follow each other", false, false, 0},
        {"opaque source, rows apart", false, false, 2},
        {"transparent pixel, scanned", true, false, 0},
        {"transparent pixel, flags forced opaque", true, true, 0},
    };
    std::mt19937 random(41);
    for (const FlagCase& c : cases) {
        const int width = 50, height = 4;
        std::vector<DWORD> pixels(size_t(width) * height);
        for (DWORD& p : pixels)
            p = WithAlpha(255, random);
        // Sits at row 1, column 20, with a nonzero colour that differs from the grey destination.
        if (c.transparentPixel)
            pixels[size_t(width) + 20] = 0x00123456;
        std::unique_ptr<MemoryImage> source(new MemoryImage(nullptr));
        source->SetBits(pixels.data(), width, height);
        // The flags now claim there is no transparency although one pixel has alpha 0; the draw
        // must still skip that pixel.
        if (c.forceOpaqueFlags)
            source->SetForcedTransparency(false, false);
        auto dest = MakeImage(width, height + 2, 0xFF808080);
        dest->DrawImage(source.get(), c.destX, 1, Rect(0, 0, width, height), Color::White, 0);
        for (int y = 0; y < height + 2; ++y)
            for (int x = 0; x < width; ++x) {
                int sx = x - c.destX, sy = y - 1;
                bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                DWORD s = inside ? pixels[size_t(sy) * width + size_t(sx)] : 0;
                // Source alphas here are either 255 or 0, so a pixel is copied or left grey and no
                // blend is needed.
                DWORD expected = inside && AlphaOf(s) == 255 ? s : 0xFF808080;
                ASSERT_EQ(Pixel(*dest, x, y), expected) << c.name << " at " << x << "," << y;
            }
        ASSERT_TRUE(SentinelIntact(*dest)) << c.name;
    }
}
