// Drawing one software image onto another: plain, additive and tinted blits,
// rotated and stretched draws against their per-pixel rules, and how textured
// triangles are counted and clipped.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Transform2D.h"
#include "framework/media/TriangleRasterizer.h"

using namespace Vell;
using namespace drawtest;

// Draws small images through the plain, rotated, stretched and triangle entry points of
// MemoryImage and compares the destination with values worked out from the blend rules. Most tests
// fill a source and a destination, draw once and check pixels inside and outside the picture. The
// smooth stretch is also checked against a slow model, where SmoothTaps gives the source weights
// for one axis and SmoothStretchByPixel combines both axes and blends. The last tests cover
// triangle draws, which must leave the destination alone, and the clipping of a triangle to a
// rect. Each test builds its own images, so their order does not matter.
struct BlitCase {
    const char* name;
    DWORD dest;
    DWORD source;
    Color color;
    int mode;
    DWORD expected;
};

TEST(BlitTest, NormalAdditiveAndTintedTable)
{
    // Expected values keep the truncation of the integer maths. Over a transparent pixel red
    // becomes 255 * 255 >> 8 = 254, or 0xFE; the half alpha tint gives 255 * 128 * 255 >> 16 =
    // 127. In additive mode 0xF0 + 0x20 is held at 255 and the destination's alpha 0x40 stays.
    const BlitCase cases[] = {
        {"opaque copy onto opaque", 0xFF102030, 0xFFA0B0C0, Color::White, 0, 0xFFA0B0C0},
        {"alpha 128 onto opaque", 0xFF204060, 0x80A0B0C0, Color::White, 0,
         PackARGB(255, (0x20 * 128 + 0xA0 * 128) >> 8, (0x40 * 128 + 0xB0 * 128) >> 8,
                  ((0x60 * 128) >> 8) + ((0xC0 * 128) >> 8))},
        {"transparent skipped onto opaque", 0xFF102030, 0x00FFFFFF, Color::White, 0, 0xFF102030},
        {"over rule onto transparent", 0x00000000, 0x80FF0000, Color::White, 0, 0x80FE0000},
        {"tinted half alpha onto opaque", 0xFF000000, 0xFFFFFFFF, Color(255, 0, 0, 128), 0,
         PackARGB(255, (255 * 128 * 255) >> 16, 0, 0)},
        {"tint with alpha 0 skips", 0xFF123456, 0xFFFFFFFF, Color(255, 0, 0, 0), 0, 0xFF123456},
        {"negative tint channels clamp", 0xFF000000, 0xFFFFFFFF, Color(-5, -5, -5, -1), 0,
         0xFF000000},
        {"additive opaque saturates", 0x40F00010, 0xFF201020, Color::White, 1, 0x40FF1030},
        {"additive tinted", 0xFF000000, 0xFFFFFFFF, Color(255, 128, 0, 255), 1,
         PackARGB(255, (255 * 255) >> 8, (128 * 255) >> 8, 0)},
    };
    for (const BlitCase& c : cases) {
        auto dest = MakeImage(2, 2, c.dest);
        auto source = MakeImage(1, 1, c.source);
        dest->DrawImage(source.get(), 1, 1, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(Pixel(*dest, 1, 1), c.expected) << c.name;
        // The single source pixel goes to (1, 1), so the opposite corner shows whether the draw
        // strayed.
        EXPECT_EQ(Pixel(*dest, 0, 0), c.dest) << c.name;
    }
}

TEST(BlitTest, AdditiveWithoutSourceAlphaAddsTransparentPixelsToo)
{
    // The first pixel has alpha 0 but red 0x40, so adding it regardless of alpha turns 0x10 into
    // 0x50.
    std::vector<DWORD> pixels = {0x00400000, 0xFF004000};
    MemoryImage source(nullptr);
    source.SetBits(pixels.data(), 2, 1);
    // The case depends on this flag: SetBits has left it false despite the alpha 0 pixel, and the
    // additive draw then ignores source alpha.
    ASSERT_FALSE(source.HasAlpha);
    auto dest = MakeImage(2, 1, 0xFF101010);
    dest->DrawImage(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Pixel(*dest, 0, 0), 0xFF501010u);
    EXPECT_EQ(Pixel(*dest, 1, 0), 0xFF105010u);
}

TEST(BlitTest, AdditiveWithSourceAlphaWeighsByAlpha)
{
    auto source = MakeImage(1, 1, 0x80FF0000);
    // With the flag set, alpha scales what is added: 255 * 128 >> 8 = 127, or 0x7F, while the
    // destination's alpha stays 0xFF.
    ASSERT_TRUE(source->HasAlpha);
    auto dest = MakeImage(1, 1, 0xFF000000);
    dest->DrawImage(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Pixel(*dest, 0, 0), 0xFF7F0000u);
}

TEST(BlitTest, PalettizedSourceDrawsLikeItsPixels)
{
    std::vector<DWORD> pixels = {0xFF0000FF, 0x80FF0000, 0x00000000, 0xFF00FF00};
    MemoryImage plain(nullptr), palettized(nullptr);
    plain.SetBits(pixels.data(), 2, 2);
    palettized.SetBits(pixels.data(), 2, 2);
    // The four pixels differ in colour and include a translucent and a transparent one, so the
    // palette has to carry alpha as well.
    ASSERT_TRUE(palettized.Palletize());
    for (int mode : {0, 1}) {
        auto a = MakeImage(3, 3, 0xFF202020);
        auto b = MakeImage(3, 3, 0xFF202020);
        a->DrawImage(&plain, 1, 1, Rect(0, 0, 2, 2), Color::White, mode);
        b->DrawImage(&palettized, 1, 1, Rect(0, 0, 2, 2), Color::White, mode);
        // The 2 x 2 picture starts at (1, 1), so the comparison takes in the untouched first row
        // and column.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(a->mBits[i], b->mBits[i]) << "mode " << mode << " pixel " << i;
    }
}

// An image type that is not a software image.
class ForeignImage : public Image {};

TEST(BlitTest, SourcesThatAreNotMemoryImagesDrawNothing)
{
    ForeignImage foreign;
    // A nonzero size keeps the source rect inside the image, so the draws cannot be put down to an
    // empty source.
    foreign.mWidth = 4;
    foreign.mHeight = 4;
    auto dest = MakeImage(8, 8, 0xFF010203);
    Rect src(0, 0, 4, 4), clip(0, 0, 8, 8);
    dest->DrawImage(&foreign, 0, 0, src, Color::White, 0);
    dest->DrawImageF(&foreign, 1.5f, 1.5f, src, clip, Color::White, 0);
    dest->DrawImageRotated(&foreign, 1, 1, src, clip, Color::White, 0, 0.3, 2, 2);
    dest->DrawImageStretched(&foreign, Rect(0, 0, 8, 8), src, clip, Color::White, 0, true);
    dest->DrawImageStretched(&foreign, Rect(0, 0, 8, 8), src, clip, Color::White, 0, false);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(dest->mBits[i], 0xFF010203u);
}

TEST(BlitTest, SourceRectsOutsideTheSourceAreCutToIt)
{
    auto source = MakeImage(2, 2, 0xFFFFFFFF);
    auto dest = MakeImage(6, 6, 0xFF000000);
    // Cutting the source rect moves the picture along with it: source pixel (0, 0) is one step
    // into the rect and lands at (3, 3), not (2, 2). The four lit pixels span 3 to 4 both ways.
    dest->DrawImage(source.get(), 2, 2, Rect(-1, -1, 4, 4), Color::White, 0);
    int lit = 0;
    for (int i = 0; i < 36; ++i)
        lit += dest->mBits[i] == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 4);
    EXPECT_EQ(Pixel(*dest, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*dest, 2, 2), 0xFF000000u);
    EXPECT_TRUE(SentinelIntact(*dest));
}

TEST(RotationTest, AngleZeroDropsTheBorderAndWeighsOpaquePixelsAt254)
{
    auto source = MakeImage(4, 4, 0xFFFFFFFF);
    auto dest = MakeImage(8, 8, 0xFF000000);
    dest->DrawImageF(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The 4 x 4 picture would cover 2 to 5 both ways; columns 2 and 5 and row 5 drop out,
            // while row 2 stays. Opaque white weighs 65534 * 255 >> 16 = 254, and 255 * 254 >> 8 =
            // 253, or 0xFD.
            bool drawn = x >= 3 && x <= 4 && y >= 2 && y <= 4;
            EXPECT_EQ(Pixel(*dest, x, y), drawn ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST(RotationTest, TranslucentPixelsOntoOpaqueOnesDivideByTheFullWeight)
{
    auto source = MakeImage(4, 4, 0x80FFFFFF);
    auto dest = MakeImage(8, 8, 0xFF000000);
    dest->DrawImageF(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
    // Weight 65534 * 128 >> 16 = 127, sum 255 * 127 >> 8 = 126; onto an
    // opaque pixel D is 256, so 256 * 126 / 256 and alpha D - 1.
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 4; ++x)
            EXPECT_EQ(Pixel(*dest, x, y), 0xFF7E7E7Eu) << x << "," << y;
}

TEST(RotationTest, QuarterTurnStaysInsideTheRotatedBox)
{
    auto source = MakeImage(8, 4, 0xFFFF0000);
    auto dest = MakeImage(20, 20, 0xFF000000);
    // The turn is about (4, 2) within the picture, which is (10, 10) in the destination. The
    // resulting box spans x 8 to 11 and y 6 to 13, whereas the unturned picture would span x 6 to
    // 13.
    dest->DrawImageRotated(source.get(), 6, 8, Rect(0, 0, 8, 4), Rect(0, 0, 20, 20), Color::White,
                           0, M_PI / 2, 4, 2);
    // About the centre (10, 10) the 8 x 4 picture becomes 4 wide, 8 high.
    int lit = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (Pixel(*dest, x, y) == 0xFF000000u)
                continue;
            ++lit;
            EXPECT_GE(x, 8);
            EXPECT_LT(x, 12);
            EXPECT_GE(y, 6);
            EXPECT_LT(y, 14);
        }
    }
    // The box holds 32 pixels, but edge pixels may drop out, so this is a lower bound that stops
    // an empty draw from passing.
    EXPECT_GT(lit, 8);
}

TEST(RotationTest, AdditiveRotationAddsAndKeepsAlpha)
{
    auto source = MakeImage(4, 4, 0xFF100000);
    auto dest = MakeImage(8, 8, 0x20F00000);
    dest->DrawImageRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White,
                           DRAWMODE_ADDITIVE, 0.0, 0, 0);
    // The added red is 16 * 254 >> 8 = 15, which brings 240 to exactly 255. Pixel (3, 3) is clear
    // of the border columns that drop out at angle zero.
    EXPECT_EQ(Pixel(*dest, 3, 3), PackARGB(0x20, 0xF0 + ((0x10 * 254) >> 8), 0, 0));
}

TEST(StretchTest, QuickStretchRepeatsEachSourcePixel)
{
    // Doubling the width gives each source pixel two neighbouring destination pixels, with no
    // mixing where red meets blue.
    std::vector<DWORD> pixels = {0xFFFF0000, 0xFF0000FF};
    MemoryImage source(nullptr);
    source.SetBits(pixels.data(), 2, 1);
    auto dest = MakeImage(4, 1, 0xFF000000);
    dest->DrawImageStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                             Color::White, 0, true);
    // The over rule puts even opaque pixels on with f = 255: 255 becomes 254.
    const DWORD expected[] = {0xFFFE0000, 0xFFFE0000, 0xFF0000FE, 0xFF0000FE};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(*dest, i, 0), expected[i]) << i;
}

TEST(StretchTest, ClipStretchMapsTheClippedAreaAndFailsOutside)
{
    Rect clipped;
    double sx, sy, sw, sh;
    // The arguments are the source rect, the clip and then the destination, as the results show:
    // the destination's columns 5 to 19 survive the clip, giving a width of 15.
    ASSERT_TRUE(MemoryImage::ClipStretch(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100),
                                         Rect(0, 0, 20, 20), clipped, sx, sy, sw, sh));
    EXPECT_EQ(clipped, Rect(5, 0, 15, 20));
    // Ten source units over 20 pixels is 0.5 per pixel, so the 5 pixels cut off skip 2.5 units and
    // the 15 left cover 7.5.
    EXPECT_DOUBLE_EQ(sx, 2.5);
    EXPECT_DOUBLE_EQ(sw, 7.5);
    ASSERT_TRUE(MemoryImage::ClipStretchMirror(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100),
                                               Rect(0, 0, 20, 20), clipped, sx, sy, sw, sh));
    // Mirrored, the left of the destination shows the right of the source, so the cut removes
    // units 7.5 to 10 and the start stays at 0.
    EXPECT_DOUBLE_EQ(sx, 0.0);
    EXPECT_FALSE(MemoryImage::ClipStretch(Rect(0, 0, 10, 10), Rect(50, 50, 10, 10),
                                          Rect(0, 0, 20, 20), clipped, sx, sy, sw, sh));
    // A destination of zero width has no scale to map through, so it must be reported as a failure
    // like a clip that misses it.
    EXPECT_FALSE(MemoryImage::ClipStretch(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 0, 20),
                                          clipped, sx, sy, sw, sh));
}

TEST(StretchTest, SmoothStretchOfAFlatImageStaysFlat)
{
    auto source = MakeImage(3, 3, 0xFF4080C0);
    auto grow = MakeImage(7, 5, 0x00000000);
    grow->DrawImageStretched(source.get(), Rect(0, 0, 7, 5), Rect(0, 0, 3, 3), Rect(0, 0, 7, 5),
                             Color::White, 0, false);
    auto shrink = MakeImage(2, 2, 0x00000000);
    auto big = MakeImage(9, 9, 0xFF4080C0);
    shrink->DrawImageStretched(big.get(), Rect(0, 0, 2, 2), Rect(0, 0, 9, 9), Rect(0, 0, 2, 2),
                               Color::White, 0, false);
    // Onto an empty destination f is 255 * 255 / 255 = 255, so 0xC0 comes out as 192 * 255 >> 8 =
    // 191. The tolerance of 2 absorbs such truncation, while alpha must be exact.
    for (MemoryImage* image : {grow.get(), shrink.get()}) {
        for (int i = 0; i < image->mWidth * image->mHeight; ++i) {
            DWORD p = image->mBits[i];
            EXPECT_EQ(AlphaOf(p), 255u);
            EXPECT_NEAR(int(RedOf(p)), 0x40, 2);
            EXPECT_NEAR(int(GreenOf(p)), 0x80, 2);
            EXPECT_NEAR(int(BlueOf(p)), 0xC0, 2);
        }
    }
}

TEST(StretchTest, SmoothStretchOntoOpaqueDividesBySourcePlusDestAlpha)
{
    // The black destination adds nothing to the colour, so the result is the source's share alone:
    // 255 * 127 >> 8 = 126, even though the source is opaque white.
    auto source = MakeImage(2, 2, 0xFFFFFFFF);
    auto dest = MakeImage(4, 4, 0xFF000000);
    dest->DrawImageStretched(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4),
                             Color::White, 0, false);
    // f = 255 * 255 / (255 + 255) = 127.
    EXPECT_EQ(Pixel(*dest, 1, 1),
              PackARGB(255, (255 * 127) >> 8, (255 * 127) >> 8, (255 * 127) >> 8));
}

TEST(StretchTest, SmoothStretchSkipsTransparentSource)
{
    // The hidden colour is white, so it would show against the destination if a summed alpha of 0
    // did not skip the pixel.
    auto source = MakeImage(2, 2, 0x00FFFFFF);
    auto dest = MakeImage(6, 6, 0xFF102030);
    dest->DrawImageStretched(source.get(), Rect(0, 0, 6, 6), Rect(0, 0, 2, 2), Rect(0, 0, 6, 6),
                             Color::White, 0, false);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(dest->mBits[i], 0xFF102030u);
}

namespace {

// One pass of the smooth stretch's resampling, destination position by
// position: the source positions it reads and their weights, adding up to
// total.
std::vector<std::pair<int, int>> SmoothTaps(int n, int m, int i, int total)
{
    std::vector<std::pair<int, int>> taps;
    // Growing interpolates between two neighbours with both ends aligned: from 3 to 5 the step is
    // 2 / 4 = 0.5, so position 3 reads at 1.5 and splits a total of 256 into 128 and 128. Equal
    // sizes take the other branch and yield one tap of full weight.
    if (m > n) {
        double pos = (m > 1 ? double(n - 1) / (m - 1) : 0.0) * i;
        int base = std::min(int(pos), n - 1);
        int upper = int((pos - base) * total);
        // Without a share for the right neighbour, or at the last source pixel, one tap takes the
        // whole total, so no read goes past the end.
        if (upper > 0 && base + 1 < n)
            return {{base, total - upper}, {base + 1, upper}};
        return {{base, total}};
    }
    // Shrinking averages the stretch of source under each destination pixel. From 5 to 3 the scale
    // is 1.667; position 0 covers source 0 fully and two thirds of source 1, and a total of 257
    // splits into 154 and 103.
    double scale = double(n) / m, from = i * scale, to = from + scale;
    // A source pixel that is merely touched at its left edge is left out: an end at 3.0 gives last
    // = 2. The min guards against rounding past the final pixel.
    int last = std::min(int(std::ceil(to)) - 1, n - 1), given = 0;
    for (int s = int(from); s <= last; ++s) {
        double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
        // The last tap takes what remains, so truncated shares still add up to exactly total.
        int weight = s == last ? total - given : int(covered / scale * total);
        taps.push_back({s, weight});
        given += weight;
    }
    return taps;
}

// The smooth stretch of the whole source over the whole destination, pixel
// by pixel: channel sums over both passes' taps, then the blend rule.
std::vector<DWORD> SmoothStretchByPixel(const std::vector<DWORD>& source, int sw, int sh,
                                        std::vector<DWORD> dest, int dw, int dh)
{
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            DWORD sum[4] = {0, 0, 0, 0};
            // The totals multiply to 256 * 257 = 65792, a little over 65536. A constant channel of
            // 255 sums to 16776960, which shifts down to 255 and fits easily in 32 bits.
            for (auto ty : SmoothTaps(sh, dh, dy, 256))
                for (auto tx : SmoothTaps(sw, dw, dx, 257)) {
                    DWORD p = source[size_t(ty.first * sw + tx.first)];
                    DWORD w = DWORD(ty.second * tx.second);
                    // Colour is summed without regard to alpha, so the colour of a transparent
                    // pixel still counts towards its neighbours' results.
                    sum[0] += AlphaOf(p) * w, sum[1] += RedOf(p) * w;
                    sum[2] += GreenOf(p) * w, sum[3] += BlueOf(p) * w;
                }
            DWORD S[4];
            for (int ch = 0; ch < 4; ++ch)
                S[ch] = std::min<DWORD>(sum[ch] >> 16, 255);
            DWORD& d = dest[size_t(dy * dw + dx)];
            // Leaves the destination as it was and avoids dividing by zero below when its alpha is
            // 0 too.
            if (S[0] == 0)
                continue;
            // For a source alpha of 128 onto 255, f = 32640 / 383 = 85 and inv = 171. The old d is
            // still needed for the three channels, so it is replaced in a single assignment.
            DWORD dA = AlphaOf(d), f = (S[0] * 255) / (S[0] + dA), inv = 256 - f;
            d = PackARGB(dA + ((255 - dA) * S[0]) / 255,
                         ((RedOf(d) * inv) >> 8) + ((S[1] * f) >> 8),
                         ((GreenOf(d) * inv) >> 8) + ((S[2] * f) >> 8),
                         ((BlueOf(d) * inv) >> 8) + ((S[3] * f) >> 8));
        }
    return dest;
}

}  // namespace

// Both stretches draw a palette image exactly as its pixels, and the smooth
// one equals the resampling worked out pixel by pixel, growing, shrinking
// and both at once.
TEST(StretchTest, StretchesEqualTheirPerPixelRulesFromPixelsAndFromPalettes)
{
    // Covers growth, shrinkage, one axis each way, equal sizes and a single pixel. The largest
    // source has 192 pixels, which bounds the number of colours Palletize has to hold.
    const struct {
        int sw, sh, dw, dh;
    } cases[] = {{3, 3, 7, 5}, {9, 9, 2, 2}, {5, 3, 3, 8},   {7, 5, 11, 13},
                 {4, 4, 4, 4}, {1, 1, 3, 3}, {16, 12, 37, 5}};
    std::mt19937 random(21);
    for (const auto& c : cases) {
        std::vector<DWORD> pixels(size_t(c.sw * c.sh)), start(size_t(c.dw * c.dh));
        for (DWORD& p : pixels) {
            DWORD kind = random() % 4;
            // About a quarter are transparent with a random colour, a quarter opaque, and the rest
            // have random alpha.
            p = (kind == 0 ? 0 : kind == 1 ? 0xFF000000 : random() << 24) | (random() & 0xFFFFFF);
        }
        // About four in five destination pixels are opaque; the others bring destination alphas
        // below 255 into the blend.
        for (DWORD& p : start)
            p = random() % 5 ? random() | 0xFF000000 : DWORD(random());
        MemoryImage plain(nullptr), palettized(nullptr);
        plain.SetBits(pixels.data(), c.sw, c.sh);
        palettized.SetBits(pixels.data(), c.sw, c.sh);
        ASSERT_TRUE(palettized.Palletize());
        Rect to(0, 0, c.dw, c.dh), from(0, 0, c.sw, c.sh);
        const std::vector<DWORD> smooth =
            SmoothStretchByPixel(pixels, c.sw, c.sh, start, c.dw, c.dh);
        for (bool quick : {true, false}) {
            std::vector<DWORD> drawn[2];
            MemoryImage* sources[2] = {&plain, &palettized};
            for (int k = 0; k < 2; ++k) {
                // Drawing changes the destination and the blend reads it, so both sources need a
                // fresh copy of the same start pixels.
                MemoryImage dest(nullptr);
                dest.SetBits(start.data(), c.dw, c.dh);
                dest.DrawImageStretched(sources[k], to, from, to, Color::White, 0, quick);
                drawn[k].assign(dest.GetBits(), dest.GetBits() + start.size());
            }
            for (size_t i = 0; i < start.size(); ++i) {
                // Checked for both kinds of stretch; the model worked out above describes the
                // smooth one, so it is compared in that case alone.
                ASSERT_EQ(drawn[1][i], drawn[0][i])
                    << (quick ? "quick " : "smooth ") << c.sw << "x" << c.sh << " to " << c.dw
                    << "x" << c.dh << " pixel " << i << " from the palette";
                if (!quick) {
                    ASSERT_EQ(drawn[0][i], smooth[i])
                        << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " pixel " << i;
                }
            }
        }
    }
}

TEST(TriangleTest, StripsMakeCountMinusTwoTrianglesAndTheSoftwarePathDrawsNothing)
{
    auto texture = MakeImage(4, 4, 0xFFFFFFFF);
    auto dest = MakeImage(16, 16, 0xFF000000);
    Transform2D rotate;
    rotate.RotateRad(0.5f);
    dest->DrawImageTransformed(texture.get(), 8, 8, rotate, Rect(0, 0, 16, 16), Color::White, 0,
                               Rect(0, 0, 4, 4), true);
    const TriVertex triangles[1][3] = {
        {TriVertex(0, 0, 0, 0), TriVertex(10, 0, 1, 0), TriVertex(0, 10, 0, 1)}};
    dest->DrawTexturedTriangles(texture.get(), triangles, 1, Rect(0, 0, 16, 16), Color::White, 0, 1,
                                1, false);
    // White texture on black would show at once, so unchanged pixels mean that neither the
    // transformed draw nor the triangle drew.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(dest->mBits[i], 0xFF000000u);
    // No routine is registered under these indices, in keeping with the draws above leaving no
    // mark.
    for (int index = 0; index < TriangleRasterizer::kRoutineCount; ++index)
        EXPECT_EQ(TriangleRasterizer::RoutineFor(index), nullptr);
}

TEST(TriangleTest, ClippingKeepsInsidePointsAndAddsCrossings)
{
    // Only a lies outside, to the left. Its two edges cross x = 0 at (0, 5) and (0, 10), which
    // together with b and c makes four points.
    TriVertex a(-10, 5, 0, 0, 0xFF000000), b(10, 5, 1, 0, 0xFFFFFFFF), c(10, 15, 1, 1);
    std::vector<TriVertex> polygon = TriangleRasterizer::ClipTriangle(a, b, c, Rect(0, 0, 20, 20));
    ASSERT_EQ(polygon.size(), 4u);
    bool foundCrossing = false;
    for (const TriVertex& v : polygon) {
        EXPECT_GE(v.mX, 0.0f);
        // The crossing is halfway from a to b, so u is 0.5 and each colour channel is 255 / 2 cut
        // down to 127, or 0x7F. Searching for the point leaves the polygon's starting corner open.
        if (v.mX == 0.0f && v.mY == 5.0f) {
            foundCrossing = true;
            EXPECT_FLOAT_EQ(v.mU, 0.5f);
            EXPECT_EQ(v.mColor, 0xFF7F7F7Fu);
        }
    }
    EXPECT_TRUE(foundCrossing);
    EXPECT_TRUE(TriangleRasterizer::ClipTriangle(a, b, c, Rect(50, 50, 10, 10)).empty());
}
