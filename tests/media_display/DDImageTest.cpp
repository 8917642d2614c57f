// Images on display surfaces at 16 and 32 bits: fills, lines, colour keys,
// locks, blits, stretches and rotations give the expected native pixels, and
// surfaces are made, dropped or kept as needed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "DisplayFixture.h"
#include "framework/media/Graphics.h"
#include "framework/media/Rect.h"

using Vell::Color;
using Vell::DDImage;
using Vell::DDInterface;
using Vell::Rect;

namespace {

// A DDImage of the display with a surface of the screen's format, filled
// with one native value.
class SurfaceImageTest : public DisplayFixture {
protected:
    // The display must already be open, since the surface takes its format. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    std::unique_ptr<DDImage> MakeSurfaceImage(int width, int height, DWORD argb = 0xFF000000)
    {
        std::unique_ptr<DDImage> image(new DDImage(mDisplay));
        std::vector<DWORD> pixels(size_t(width) * height, argb);
        image->SetBits(pixels.data(), width, height);
        EXPECT_TRUE(image->GenerateSurface());
        return image;
    }

    static std::vector<DWORD> Pixels(int width, int height, DWORD argb)
    {
        return std::vector<DWORD>(size_t(width) * height, argb);
    }
};

// The before and after values are native pixels of the given depth, not ARGB. Mode 0 is the normal
// draw and mode 1 the additive one.
struct FillCase {
    int depth;
    Color color;
    int mode;
    DWORD before;
    DWORD after;
};

TEST_F(SurfaceImageTest, FillsFollowTheNativeFormulasAtBothDepths)
{
    // White at 32 bits ends at 0xFE per channel: ((255 * 255 + 127) >> 8) + 1 = 255, and 255 *
    // 0xFF >> 8 = 254. In the last row the sum starting from red 0x10 passes 255 and clamps to
    // 0xFF.
    const FillCase cases[] = {
        {16, Color(255, 255, 255, 255), 0, 0x0000, 0xFFFF},
        {32, Color(255, 255, 255, 255), 0, 0x000000, 0xFEFEFE},
        {16, Color(0, 0, 0, 255), 0, 0xFFFF, 0x0000},
        // Additive white at alpha 128 onto red 30: q = 16, 30 + 16 clamps to 31.
        {16, Color(255, 255, 255, 128), 1, 30u << 11, (31u << 11) | (32u << 5) | 16u},
        {32, Color(255, 0, 0, 255), 1, 0x100000, 0xFF0000},
    };
    for (const FillCase& c : cases) {
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(c.depth));
        // Made anew for each row, because the display has just been opened again, possibly at
        // another depth.
        auto image = MakeSurfaceImage(4, 4);
        SetSurfacePixel(*image, 1, 1, c.before);
        image->FillRect(Rect(1, 1, 2, 2), c.color, c.mode);
        // The mask keeps only the colour bits, since the top byte of a 32-bit pixel carries no
        // colour.
        EXPECT_EQ(c.after, SurfacePixel(*image, 1, 1) & (c.depth == 16 ? 0xFFFF : 0xFFFFFF))
            << "depth " << c.depth << " mode " << c.mode;
        EXPECT_EQ(nullptr, image->mBits) << "surface draws leave the surface as the only copy";
    }
}

TEST_F(SurfaceImageTest, HalfTransparentFillBlendsWithTheDestination)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    auto image = MakeSurfaceImage(2, 1);
    SetSurfacePixel(*image, 0, 0, 0x00FF0000);
    image->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255, 128), 0);
    // s = (((255 * 128 + 127) >> 8) + 1) * 0xFF >> 8 = 127 blue;
    // red 0xFF0000 * 128 >> 8 = 0x7F8000 & 0xFF0000 = 0x7F0000.
    EXPECT_EQ(0x7F007Fu, SurfacePixel(*image, 0, 0) & 0xFFFFFF);
}

// The slope is one half, so y rises after every second pixel: (0,0), (1,0), (2,1), (3,1), (4,2).
// Both ends are drawn, and at x = 1, where the exact height is 0.5, the line stays on the lower
// row number.
TEST_F(SurfaceImageTest, OpaqueLineStepsTheBresenhamPixels)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto image = MakeSurfaceImage(6, 4);
    image->DrawLine(0.0, 0.0, 4.0, 2.0, Color(255, 255, 255, 255), 0);
    const bool expected[4][6] = {{1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(expected[y][x], SurfacePixel(*image, x, y) != 0) << x << "," << y;
}

// Lines step along their longer axis from the end with the smaller
// coordinate there: a line is the same drawn from either end, and the line
// mirrored across the diagonal draws the mirrored pixels.
TEST_F(SurfaceImageTest, LinesAreTheSameFromEitherEndAndMirrorAcrossTheDiagonal)
{
    const int kSide = 24;
    // One opaque and one partly transparent colour, so that plain and blended line drawing are
    // both covered.
    const Color colors[] = {Color(255, 255, 255, 255), Color(200, 100, 50, 120)};
    // A fixed seed repeats the same lines on each run, so the line number in a failure message can
    // be found again.
    std::mt19937 random(3);
    // Gives 0.50 to 22.49 in steps of a hundredth, which keeps both ends inside the 24-pixel
    // square.
    auto coordinate = [&]() { return 0.5 + double(random() % 2200) / 100.0; };
    for (int depth : {16, 32}) {
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(depth));
        // The background is read back from a surface because its native value depends on the
        // depth.
        const DWORD background = SurfacePixel(*MakeSurfaceImage(1, 1, 0xFF406080), 0, 0);
        for (const Color& color : colors)
            for (int mode = 0; mode < 2; ++mode)
                for (int n = 0; n < 40; ++n) {
                    const double x1 = coordinate(), y1 = coordinate();
                    const double x2 = coordinate(), y2 = coordinate();
                    // Level and upright lines are skipped too. The spans are also compared after
                    // truncation: 5.2 against 5.9 counts as equal, because both become 5.
                    const double dx = x2 - x1, dy = y2 - y1;
                    // Equal spans have no longer axis to mirror.
                    if (std::abs(int(dx)) == std::abs(int(dy)) || std::fabs(dx) == std::fabs(dy) ||
                        x1 == x2 || y1 == y2)
                        continue;
                    auto line = MakeSurfaceImage(kSide, kSide, 0xFF406080);
                    auto reversed = MakeSurfaceImage(kSide, kSide, 0xFF406080);
                    auto mirrored = MakeSurfaceImage(kSide, kSide, 0xFF406080);
                    line->DrawLine(x1, y1, x2, y2, color, mode);
                    reversed->DrawLine(x2, y2, x1, y1, color, mode);
                    // Swapping x and y at both ends mirrors the line, so its pixel (y, x) must
                    // match pixel (x, y) of the first.
                    mirrored->DrawLine(y1, x1, y2, x2, color, mode);
                    int drawn = 0;
                    for (int y = 0; y < kSide; ++y)
                        for (int x = 0; x < kSide; ++x) {
                            const DWORD p = SurfacePixel(*line, x, y);
                            // Counts changed pixels, because three untouched images would also
                            // agree with each other.
                            drawn += p != background ? 1 : 0;
                            ASSERT_EQ(p, SurfacePixel(*reversed, x, y))
                                << depth << " mode " << mode << " line " << n << " at " << x << ","
                                << y;
                            ASSERT_EQ(p, SurfacePixel(*mirrored, y, x))
                                << depth << " mode " << mode << " line " << n << " at " << x << ","
                                << y;
                        }
                    EXPECT_GE(drawn, 2) << depth << " mode " << mode << " line " << n;
                }
    }
}

// The ends are given right to left and truncated: 3.9 becomes 3, 1.2 becomes 1 and 10.7 becomes
// 10. The fill covers columns 1 to 3, both included, and is one row high, so row 11 stays black.
TEST_F(SurfaceImageTest, HorizontalLineBecomesAFillOfTheTruncatedSpan)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto image = MakeSurfaceImage(8, 12);
    image->DrawLine(3.9, 10.7, 1.2, 10.7, Color(255, 255, 255, 255), 0);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(x >= 1 && x <= 3 ? 0xFFFFu : 0u, SurfacePixel(*image, x, 10)) << x;
    EXPECT_EQ(0u, SurfacePixel(*image, 2, 11));
}

// The key must be a value that no opaque pixel uses, or the blit would drop that pixel. Black, the
// first transparent pixel's own value, is taken by opaque black here, so a free value is looked
// for. A word covers 32 values, and the last one runs from 0xFFE0 to 0xFFFF.
TEST_F(SurfaceImageTest, KeyClashPicksTheLowestFreeValueOfTheLastWordWithOne)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    // First transparent pixel black, opaque black pixels too.
    std::vector<DWORD> pixels = {0x00000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF};
    DDImage image(mDisplay);
    image.SetBits(pixels.data(), 4, 1);
    ASSERT_TRUE(image.GenerateSurface());
    DDCOLORKEY key = {};
    ASSERT_EQ(DD_OK, image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key));
    // 0xFFFF is used (white), so the last word's lowest free value is 0xFFE0.
    EXPECT_EQ(0xFFE0u, key.dwColorSpaceLowValue);
    EXPECT_EQ(0xFFE0u, SurfacePixel(image, 0, 0));
    EXPECT_EQ(0u, SurfacePixel(image, 1, 0));

    // Read back, the transparent pixel is an opaque pixel of the key colour.
    image.DeleteMemoryCopies();
    // With the memory copies gone, GetBits has to rebuild the picture from the surface.
    DWORD* back = image.GetBits();
    ASSERT_NE(nullptr, back);
    // The key 0xFFE0 has red 31, green 63 and blue 0. Widening shifts without filling the low
    // bits: 31 << 3 = 0xF8 and 63 << 2 = 0xFC.
    EXPECT_EQ(0xFFF8FC00u, back[0]);
    EXPECT_EQ(0xFF000000u, back[1]);
    EXPECT_EQ(0xFFF8FCF8u, back[3]);
    // Index 4 lies one past the four pixels: the buffer carries an extra word with this fixed
    // value after the picture.
    EXPECT_EQ(0x4BEEFADEu, back[4]);
    EXPECT_TRUE(image.HasTrans) << "the flag stays until the next scan";
}

// No opaque pixel shares the value 0x00123456, so it can serve as the key. The other transparent
// pixel, stored as 0x00000000, must be written with the key's value as well, or it would be drawn
// as black.
TEST_F(SurfaceImageTest, KeyWithoutClashIsTheFirstTransparentPixel)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    std::vector<DWORD> pixels = {0xFFFFFFFF, 0x00123456, 0x00000000, 0xFF00FF00};
    DDImage image(mDisplay);
    image.SetBits(pixels.data(), 4, 1);
    ASSERT_TRUE(image.GenerateSurface());
    DDCOLORKEY key = {};
    ASSERT_EQ(DD_OK, image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key));
    EXPECT_EQ(0x00123456u, key.dwColorSpaceLowValue);
    EXPECT_EQ(0x00123456u, SurfacePixel(image, 2, 0));
    EXPECT_EQ(0x00FF00u, SurfacePixel(image, 3, 0) & 0xFFFFFF);
}

// A colour key can only say drawn or not drawn, so one pixel of alpha 0x80 is enough to keep the
// image in memory.
TEST_F(SurfaceImageTest, ImagesWithPartialAlphaNeverGetASurface)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    std::vector<DWORD> pixels = {0x80FFFFFF, 0xFF000000};
    DDImage image(mDisplay);
    image.SetBits(pixels.data(), 2, 1);
    EXPECT_FALSE(image.GenerateSurface());
    EXPECT_EQ(nullptr, image.mSurface);
    // A mirrored blit into it finds no surface and keeps the pixels.
    DDImage source(mDisplay);
    std::vector<DWORD> white = {0xFFFFFFFF, 0xFFFFFFFF};
    source.SetBits(white.data(), 2, 1);
    // The source is all white, so any drawing would show in the first pixel.
    image.DrawImageMirrored(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    ASSERT_NE(nullptr, image.mBits);
    EXPECT_EQ(0x80FFFFFFu, image.mBits[0]);
}

// Only the first lock and the last unlock reach DirectDraw. A direct Lock on the surface shows it:
// it is still busy after one of two unlocks and succeeds after the second.
TEST_F(SurfaceImageTest, NestedLocksTakeTheDirectDrawLockOnce)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto image = MakeSurfaceImage(4, 4);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(2, image->mLockCount);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(DDERR_SURFACEBUSY, image->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(DDERR_SURFACEBUSY, image->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(DD_OK, image->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    // The direct lock bypassed the image's own count, so it has to be undone directly too.
    image->mSurface->Unlock(nullptr);
    EXPECT_FALSE(image->UnlockSurface()) << "an unlock without a lock changes nothing";
    EXPECT_EQ(0, image->mLockCount);
}

TEST_F(SurfaceImageTest, SurfaceThatFailsItsFirstLockIsReleased)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    DDImage image(mDisplay);
    std::vector<DWORD> pixels = Pixels(4, 4, 0xFF00FF00);
    image.SetBits(pixels.data(), 4, 4);
    // Only the next lock fails, so the second GenerateSurface below succeeds, using the picture
    // still held in memory.
    DDrawTestFailNextLocks(1);
    EXPECT_FALSE(image.GenerateSurface());
    EXPECT_EQ(nullptr, image.mSurface);
    EXPECT_EQ(0, image.mLockCount);
    ASSERT_NE(nullptr, image.mBits) << "the picture stays in memory";
    EXPECT_TRUE(image.GenerateSurface());
}

// A hardware blit needs the surface unlocked, so DrawImage gives up the caller's lock and takes it
// again afterwards. When that second lock fails, the count must fall to 0 and the pixel address
// must be cleared, or later code would write through an old pointer.
TEST_F(SurfaceImageTest, FailedRelockAfterAHardwareBlitLeavesNoStalePixelAddress)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    auto target = MakeSurfaceImage(8, 8);
    auto source = MakeSurfaceImage(4, 4, 0xFF00FF00);
    ASSERT_TRUE(target->LockSurface());
    // Set after the target is locked, so that the failure hits the lock taken again after the
    // blit.
    DDrawTestFailNextLocks(1);
    target->DrawImage(source.get(), 2, 2, Rect(0, 0, 4, 4), Color::White, 0);
    EXPECT_EQ(0, target->mLockCount);
    EXPECT_EQ(nullptr, target->mLockedSurfaceDesc.lpSurface);
    EXPECT_FALSE(target->UnlockSurface());
    // Pixel (3, 3) lies inside the 4 by 4 copy placed at (2, 2), so the blit itself did take
    // place.
    EXPECT_EQ(0x00FF00u, SurfacePixel(*target, 3, 3) & 0xFFFFFF);
    // Later draws lock afresh.
    target->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0), 0);
    EXPECT_EQ(0xFE0000u, SurfacePixel(*target, 0, 0) & 0xFFFFFF);
}

// The transparent pixels are black and no opaque pixel is, so black can be the key. The blue
// background, 0x001F, must show through at columns 0 and 2.
TEST_F(SurfaceImageTest, KeyedHardwareBlitLeavesTransparentPixels)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto target = MakeSurfaceImage(4, 1, 0xFF0000FF);
    std::vector<DWORD> pixels = {0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF};
    DDImage source(mDisplay);
    source.SetBits(pixels.data(), 4, 1);
    ASSERT_TRUE(source.GenerateSurface());
    target->DrawImage(&source, 0, 0, Rect(0, 0, 4, 1), Color::White, 0);
    EXPECT_EQ(0x001Fu, SurfacePixel(*target, 0, 0));
    EXPECT_EQ(0xFFFFu, SurfacePixel(*target, 1, 0));
    EXPECT_EQ(0x001Fu, SurfacePixel(*target, 2, 0));
}

TEST_F(SurfaceImageTest, AlphaBlitBlendsPartlyTransparentRunsAndSkipsClearOnes)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    auto target = MakeSurfaceImage(4, 1, 0xFF000000);
    // A memory image keeps alpha for each pixel, so this takes the blending path and not a keyed
    // blit.
    Vell::MemoryImage source(mApp.get());
    std::vector<DWORD> pixels = {0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
    source.SetBits(pixels.data(), 4, 1);
    target->DrawImage(&source, 0, 0, Rect(0, 0, 4, 1), Color::White, 0);
    EXPECT_EQ(0u, SurfacePixel(*target, 0, 0) & 0xFFFFFF);
    // Premultiplied 255 * 129 / 256 = 128 per channel over black.
    EXPECT_EQ(0x808080u, SurfacePixel(*target, 1, 0) & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, SurfacePixel(*target, 2, 0) & 0xFFFFFF);
    EXPECT_EQ(0u, SurfacePixel(*target, 3, 0) & 0xFFFFFF);
}

TEST_F(SurfaceImageTest, TintedBlitWithAlphaZeroLeavesTheDestination)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto target = MakeSurfaceImage(2, 1, 0xFF808080);
    // Read back instead of written out, because 0x80 per channel loses low bits at 16 bits.
    const DWORD before = SurfacePixel(*target, 0, 0);
    Vell::MemoryImage source(mApp.get());
    std::vector<DWORD> pixels = {0xFFFF0000, 0xFFFF0000};
    source.SetBits(pixels.data(), 2, 1);
    target->DrawImage(&source, 0, 0, Rect(0, 0, 2, 1), Color(10, 20, 30, 0), 0);
    EXPECT_EQ(before, SurfacePixel(*target, 0, 0));
}

// Ten source columns fill twenty, so target x shows column 1 + x / 2: x = 0 gives column 1, value
// 10, and x = 19 gives column 10, value 100. Columns 0 and 11 lie outside the source rectangle, so
// reading past either edge would show. Adding onto black gives the same result as copying, so both
// modes share the expectation.
TEST_F(SurfaceImageTest, FastStretchSamplesEachColumnTwiceFromTheLeftEdge)
{
    for (int mode : {0, 1}) {
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
        auto target = MakeSurfaceImage(20, 1, 0xFF000000);
        Vell::MemoryImage source(mApp.get());
        std::vector<DWORD> pixels(12);
        for (int i = 0; i < 12; ++i)
            pixels[i] = 0xFF000000 | DWORD(i * 10);
        source.SetBits(pixels.data(), 12, 1);
        target->DrawImageStretched(&source, Rect(0, 0, 20, 1), Rect(1, 0, 10, 1), Rect(0, 0, 20, 1),
                                   Color::White, mode, true);
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(DWORD((1 + x / 2) * 10), SurfacePixel(*target, x, 0) & 0xFF)
                << "mode " << mode << " x " << x;
    }
}

TEST_F(SurfaceImageTest, RotationByZeroDropsTheBorderColumnsAndLastRow)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    auto target = MakeSurfaceImage(16, 16, 0xFF000000);
    Vell::MemoryImage source(mApp.get());
    const int w = 5, h = 4;
    std::vector<DWORD> pixels(w * h);
    for (int i = 0; i < w * h; ++i)
        pixels[i] = 0xFF000000 | DWORD(10 + i);
    source.SetBits(pixels.data(), w, h);
    target->DrawImageRotated(&source, 3.0f, 2.0f, Rect(0, 0, w, h), Rect(0, 0, 16, 16),
                             Color::White, 0, 0.0, 1.0f, 1.0f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // For the 5 by 4 source at (3, 2) this leaves columns 4 to 6 and rows 2 to 4.
            const bool drawn = x >= 3 + 1 && x <= 3 + w - 2 && y >= 2 && y <= 2 + h - 2;
            // The bilinear weight of a sample sitting on a pixel is 254 / 256.
            const DWORD expected = drawn ? (DWORD(10 + (y - 2) * w + (x - 3)) * 254) >> 8 : 0;
            EXPECT_EQ(expected, SurfacePixel(*target, x, y) & 0xFF) << x << "," << y;
        }
}

TEST_F(SurfaceImageTest, SetSizeDropsTheSurfaceWithoutReadingIt)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    auto image = MakeSurfaceImage(4, 4, 0xFFFFFFFF);
    // Makes the surface the only copy, so a null mBits after SetSize shows that the old picture
    // was not read back first.
    image->DeleteMemoryCopies();
    image->SetSize(8, 2);
    EXPECT_EQ(nullptr, image->mSurface);
    EXPECT_EQ(nullptr, image->mBits);
    EXPECT_EQ(8, image->GetWidth());
}

// The screen image is bound to a surface that the display provides, so requests to free memory
// must leave its pointer and its bound flag alone.
TEST_F(SurfaceImageTest, BoundImagesIgnorePurgesAndCacheFrees)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    DDImage* screen = mDisplay->GetScreenImage();
    IDirectDrawSurface* surface = screen->mSurface;
    screen->ReleaseBits();
    screen->FreeAllCaches();
    screen->FreeNativeCaches();
    EXPECT_EQ(surface, screen->mSurface);
    EXPECT_TRUE(screen->mBound);
}

TEST_F(SurfaceImageTest, SwitchingMemoryKeepsThePictureButLosesTransparency)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    std::vector<DWORD> pixels = {0x00000000, 0xFF102030};
    DDImage image(mDisplay);
    image.SetBits(pixels.data(), 2, 1);
    ASSERT_TRUE(image.GenerateSurface());
    image.DeleteMemoryCopies();
    // The surface holds the only copy at this point, so the picture must be read back before the
    // surface is dropped. A surface stores no alpha, so the clear pixel returns opaque, while
    // HasTrans keeps its earlier value.
    image.SetUseVideoMemory(true);
    EXPECT_EQ(nullptr, image.mSurface);
    ASSERT_NE(nullptr, image.mBits);
    EXPECT_EQ(0xFF000000u, image.mBits[0] & 0xFF000000u) << "transparent pixels come back opaque";
    EXPECT_EQ(0xFF102030u, image.mBits[1]);
    EXPECT_TRUE(image.HasTrans);
}

TEST_F(SurfaceImageTest, GraphicsDrawsAFrameIntoTheScreenImage)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    DDImage* screen = mDisplay->GetScreenImage();
    // Held around the whole frame, so the lock outlives the Graphics object, which ends with the
    // inner block before the unlock.
    ASSERT_TRUE(screen->LockSurface());
    {
        Vell::Graphics g(screen);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(0, 0, 100, 150);
        g.SetColor(Color(0, 0, 255));
        g.FillRect(100, 0, 100, 150);
    }
    screen->UnlockSurface();
    // The red rectangle covers x from 0 to 99 and the blue one from 100 to 199, so x = 10 and x =
    // 150 sample one each.
    EXPECT_EQ(0xF800u, SurfacePixel(*screen, 10, 10));
    EXPECT_EQ(0x001Fu, SurfacePixel(*screen, 150, 10));
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

}  // namespace
