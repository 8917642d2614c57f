// The renderer on the display: the same pictures in 2-D and 3-D, what only
// 3-D draws, images that live in their textures, and the frame's error text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "D3DFixture.h"
#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/Rect.h"
#include "framework/media/SysFont.h"
#include "framework/media/TextureGrid.h"
#include "framework/media/Transform2D.h"
#include "framework/media/TriVertex.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/d3d7/D3DTestHooks.h"
#include "support/PixelNear.h"

using Vell::Color;
using Vell::DDImage;
using Vell::DDInterface;
using Vell::Rect;

namespace {

// Per-channel difference allowed between the 2-D routines and the
// rasteriser for the same one-to-one draw: blending rounds differently, and
// on 16-bit screens the 2-D routines blend in the screen's 5-bit channels.
const int kChannelTolerance = 6;
// A 5-bit channel moves in steps of 8 once widened to eight bits, so 19 allows two such steps and
// a little rounding.
const int kSixteenBitTolerance = 2 * 8 + 3;

// Alpha climbs by 16 a column from 15 and stays at 255 from column 15 on, so one picture covers
// faint to opaque blending. Colour varies along both rows and columns, so a picture drawn out of
// place shows up in a comparison.
std::vector<DWORD> Gradient(int width, int height)
{
    std::vector<DWORD> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = DWORD(std::min(255, x * 16 + 15)) << 24 |
                                            DWORD(y * 12) << 16 | DWORD(x * 9) << 8 | 0x40;
    return pixels;
}

std::vector<DWORD> Solid(int width, int height, DWORD color)
{
    return std::vector<DWORD>(size_t(width) * height, color);
}

// Adds what is needed to draw one scene in both modes on displays that are otherwise alike, and to
// push an image's pixels out of memory.
class D3DRenderingTest : public D3DFixture {
protected:
    // Draws a scene on a fresh display and returns the frame.
    std::vector<DWORD> Render(bool use3D, int bitsPerPixel, const std::function<void()>& scene)
    {
        mImages.clear();
        // Checks here must be EXPECT, as gtest's ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_EQ(DDInterface::RESULT_OK, Open(use3D, bitsPerPixel));
        // If the display had quietly opened in 2-D, a comparison of the two modes would compare
        // 2-D with itself and pass.
        EXPECT_EQ(use3D, mDisplay->mIs3D);
        scene();
        std::vector<DWORD> frame = ReadFrame();
        mImages.clear();
        return frame;
    }

    // Purges an image's pixels into its textures by drawing it in 3-D.
    void DrawPurged(DDImage* image)
    {
        // The pixels go only once the draw has put them into textures. When no texture can be made
        // they stay, so a caller that relies on the purge checks mBits afterwards.
        image->ReleaseBits();
        Screen()->DrawImage(image, 0, 0, Rect(0, 0, image->mWidth, image->mHeight), Color::White,
                            0);
    }
};

TEST_F(D3DRenderingTest, OneToOneDrawsAgreeBetweenTwoDAndThreeD)
{
    struct SceneCase {
        const char* name;
        std::function<void()> draw;
    };
    // The pictures are made inside the functions because Render clears the images and opens the
    // display before it runs a scene, so an image made out here would already be gone.
    const SceneCase scenes[] = {
        {"opaque blit",
         [this]() {
             Screen()->DrawImage(MakeImage(16, 12, Solid(16, 12, 0xFF336699)), 10, 20,
                                 Rect(0, 0, 16, 12), Color::White, 0);
         }},
        {"alpha blit",
         [this]() {
             Screen()->DrawImage(MakeImage(16, 16, Gradient(16, 16)), 30, 5, Rect(0, 0, 16, 16),
                                 Color::White, 0);
         }},
        {"part of an image",
         [this]() {
             Screen()->DrawImage(MakeImage(16, 16, Gradient(16, 16)), 3, 7, Rect(4, 2, 9, 11),
                                 Color::White, 0);
         }},
        {"additive blit",
         [this]() {
             Screen()->DrawImage(MakeImage(16, 16, Gradient(16, 16)), 50, 40, Rect(0, 0, 16, 16),
                                 Color::White, 1);
         }},
        {"coloured blit",
         [this]() {
             Screen()->DrawImage(MakeImage(16, 16, Solid(16, 16, 0xFFC0C0C0)), 70, 40,
                                 Rect(0, 0, 16, 16), Color(255, 128, 64, 200), 0);
         }},
        {"translucent fill",
         [this]() { Screen()->FillRect(Rect(5, 60, 40, 30), Color(200, 30, 10, 100), 0); }},
        {"wide image over two tiles",
         [this]() {
             // The picture is cut into tiles in 3-D but copied whole in 2-D, so a gap or overlap
             // at the join would show as a difference.
             Screen()->DrawImage(MakeImage(150, 20, Gradient(150, 20)), 20, 100,
                                 Rect(0, 0, 150, 20), Color::White, 0);
         }},
    };
    for (int bits : {32, 16}) {
        for (const SceneCase& scene : scenes) {
            auto draw = [&]() {
                // Covers the whole screen first, so both modes blend over the same known colour
                // and not over what an earlier scene left.
                Screen()->FillRect(Rect(0, 0, 200, 150), Color(40, 60, 80), 0);
                scene.draw();
            };
            const std::vector<DWORD> flat = Render(false, bits, draw);
            const std::vector<DWORD> deep = Render(true, bits, draw);
            ASSERT_EQ(flat.size(), deep.size());
            // Only the worst pixel is kept, so a failing scene gives one message instead of
            // thousands. The index turns back into a point with the display width of 200 that
            // SetUp chose.
            int worst = 0, where = 0;
            for (size_t i = 0; i < flat.size(); ++i) {
                const int difference = ChannelDifference(flat[i], deep[i]);
                if (difference > worst) {
                    worst = difference;
                    where = int(i);
                }
            }
            EXPECT_LE(worst, bits == 16 ? kSixteenBitTolerance : kChannelTolerance)
                << scene.name << " at " << bits << " bits, pixel (" << where % 200 << ", "
                << where / 200 << "): 2-D " << std::hex << flat[size_t(where)] << " 3-D "
                << deep[size_t(where)];
        }
    }
}

TEST_F(D3DRenderingTest, RotatedTransformedAndTriangleDrawsLandWhereExpected)
{
    // Left half red, right half blue.
    std::vector<DWORD> halves(20 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            halves[size_t(y) * 20 + x] = x < 10 ? 0xFFFF0000 : 0xFF0000FF;
    auto quarterTurn = [&]() {
        Screen()->FillRect(Rect(0, 0, 200, 150), Color(0, 0, 0), 0);
        // A quarter turn about the picture's centre, placed at (90, 70).
        Screen()->DrawImageRotated(MakeImage(20, 10, halves), 90.0f, 70.0f, Rect(0, 0, 20, 10),
                                   Rect(0, 0, 200, 150), Color::White, 0, 3.14159265 / 2, 10.0f,
                                   5.0f);
    };
    const std::vector<DWORD> flat = Render(false, 32, quarterTurn);
    const std::vector<DWORD> deep = Render(true, 32, quarterTurn);
    // The centre is at (100, 75); the halves now lie above and below it.
    for (int y : {68, 82}) {
        // The expected colour comes from the 2-D frame, so the check does not depend on which way
        // the picture turns. Both rows are seven pixels from the centre, well away from the join
        // and the ends, where filtering mixes colours. The check against black makes sure that 2-D
        // drew something there.
        const DWORD expected = flat[size_t(y) * 200 + 100];
        EXPECT_NE(0xFF000000u, expected) << y;
        EXPECT_LE(ChannelDifference(expected, deep[size_t(y) * 200 + 100]), 8) << y;
    }
    EXPECT_EQ(0xFF000000u, deep[size_t(75) * 200 + 88]) << "the turned picture is narrow";

    auto transformed = [&]() {
        Screen()->FillRect(Rect(0, 0, 200, 150), Color(0, 0, 0), 0);
        Vell::Transform2D twice;
        twice.Scale(2.0f, 2.0f);
        Screen()->DrawImageTransformed(MakeImage(10, 10, Solid(10, 10, 0xFF00FF00)), 50.0f, 50.0f,
                                       twice, Rect(0, 0, 200, 150), Color::White, 0,
                                       Rect(0, 0, 10, 10), false);
        Vell::TriVertex triangle[1][3] = {{{120, 10, 0, 0}, {160, 10, 1, 0}, {120, 50, 0, 1}}};
        Screen()->DrawTexturedTriangles(MakeImage(8, 8, Solid(8, 8, 0xFFFFFF00)), triangle, 1,
                                        Rect(0, 0, 200, 150), Color::White, 0, 0, 0, false);
    };
    const std::vector<DWORD> frame = Render(true, 32, transformed);
    // Centred on (50, 50) and twice the size: 20 x 20 from (40, 40).
    EXPECT_EQ(0xFF00FF00u, frame[size_t(41) * 200 + 41]);
    EXPECT_EQ(0xFF00FF00u, frame[size_t(58) * 200 + 58]);
    // Row 61 is just past the bottom edge at 60, so a picture scaled too large would be caught.
    EXPECT_EQ(0xFF000000u, frame[size_t(61) * 200 + 50]);
    EXPECT_EQ(0xFFFFFF00u, frame[size_t(15) * 200 + 125]);
    // The point (155, 45) is inside the triangle's bounding box but beyond its long side: its
    // distances from the right-angled corner are 35 and 35, and their sum may not exceed 40. The
    // point before, at 5 and 5, is well inside.
    EXPECT_EQ(0xFF000000u, frame[size_t(45) * 200 + 155]);
}

// What a texture format keeps of a pixel when it is read back.
DWORD Through4444(DWORD p)
{
    // Four bits of each channel survive. Alpha is spread over the full range, so 8 becomes 0x88
    // and 15 becomes 0xFF, while colours keep zeros in their low bits: 0x80FF8040 reads back as
    // 0x88F08040.
    return ((p >> 28) * 0x11) << 24 | (p & 0xF0F0F0);
}

DWORD Through565(DWORD p)
{
    // Red and blue lose three bits, green two, and alpha reads as opaque: 0xFF8899AA becomes
    // 0xFF8898A8.
    return 0xFF000000 | (p & 0xF8FCF8);
}

TEST_F(D3DRenderingTest, SwitchingThreeDOffAndOnKeepsPurgedImagesIntact)
{
    mApp->mDisplayWindowed = true;
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    struct ImageCase {
        const char* name;
        int flags;
        std::vector<DWORD> pixels;
        DWORD (*kept)(DWORD);
        int step;  // a colour step of the texture format
    };
    // Includes fully transparent pixels with and without colour, since the first read-back must
    // return even the colour of a pixel nobody can see.
    const std::vector<DWORD> mixed = {0x00000000, 0x80FF8040, 0xFF102030, 0xC0A0B0C0,
                                      0xFFFFFFFF, 0x88123456, 0xFF000000, 0x00FFFFFF};
    // The 565 case needs an opaque picture of its own, because pixels with transparency are given
    // a format with alpha.
    const std::vector<ImageCase> cases = {
        {"A8R8G8B8", 0, mixed, [](DWORD p) { return p; }, 0},
        {"A4R4G4B4", Vell::TEXFLAG_PREFER_4444, mixed, Through4444, 16},
        {"R5G6B5", 0, Solid(4, 2, 0xFF8899AA), Through565, 8},
    };
    std::vector<DDImage*> images;
    for (const ImageCase& c : cases) {
        images.push_back(MakeImage(4, 2, c.pixels));
        // The flags must be set before the first draw, which chooses the texture format.
        images.back()->mTextureFlags = c.flags;
        DrawPurged(images.back());
        EXPECT_EQ(nullptr, images.back()->mBits) << c.name << " lives in its textures";
    }
    // The first step of a switch reads every picture back from its textures.
    mApp->FreeAllImageCaches();
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_NE(nullptr, images[i]->mBits) << cases[i].name;
        for (size_t p = 0; p < cases[i].pixels.size(); ++p)
            EXPECT_EQ(cases[i].kept(cases[i].pixels[p]), images[i]->mBits[p])
                << cases[i].name << " pixel " << p << std::hex << " " << images[i]->mBits[p];
    }
    // The read-back put the pixels in memory again, so they are purged once more; otherwise the
    // switch below would start with pictures that do not depend on their textures.
    for (DDImage* image : images)
        DrawPurged(image);

    // The second round starts from pictures that have already been through 2-D and back, which
    // shows whether losses build up beyond the allowance.
    for (int round = 0; round < 2; ++round) {
        mApp->Switch3D(false, true);
        ASSERT_FALSE(mApp->Uses3D());
        for (size_t i = 0; i < cases.size(); ++i) {
            DWORD* bits = images[i]->GetBits();
            ASSERT_NE(nullptr, bits);
            for (size_t p = 0; p < cases[i].pixels.size(); ++p) {
                const DWORD kept = cases[i].kept(cases[i].pixels[p]);
                // Alpha must match exactly in both rounds; only colours are given a tolerance.
                EXPECT_EQ(kept >> 24, bits[p] >> 24) << cases[i].name << " pixel " << p;
                // 2-D keeps the picture premultiplied, which rounds a little,
                // and a coarse texture format may then lose one more step
                // at each switch back to 3-D.
                if ((kept >> 24) >= 0x80) {
                    // Fainter pixels are left out because undoing the premultiplication magnifies
                    // rounding: at alpha 16, one step becomes about 16 colour steps. The limit is
                    // 6 in the first round; in the second it is 22 for 4444, 14 for 565 and still
                    // 6 for 8888.
                    EXPECT_LE(ChannelDifference(kept, bits[p]), 6 + round * cases[i].step)
                        << cases[i].name << " pixel " << p << std::hex << " " << bits[p];
                }
            }
        }
        mApp->Switch3D(true, true);
        ASSERT_TRUE(mApp->Uses3D());
        for (DDImage* image : images)
            DrawPurged(image);
    }
}

TEST_F(D3DRenderingTest, ImageKeepsItsPixelsWhenItsTexturesCannotBeMade)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    D3DDeviceProfile none = D3DTestDefaultDeviceProfile();
    // The display is already open in 3-D at this point, so only the making of textures fails and
    // not the start of the device.
    none.formats = 0;
    D3DTestSetDeviceProfile(none);
    const std::vector<DWORD> pixels = Gradient(8, 8);
    DDImage* image = MakeImage(8, 8, pixels);
    DrawPurged(image);
    // A grid without a format shows that the draw did try to make textures, so the pixels were
    // kept because of the failure and not because nothing was attempted.
    ASSERT_NE(nullptr, image->mTextureGrid);
    EXPECT_EQ(Vell::TEXFMT_NONE, image->mTextureGrid->mTextureFormat);
    ASSERT_NE(nullptr, image->mBits);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->GetBits()));
    EXPECT_EQ(0xFF000000u, FramePixel(0, 0)) << "nothing was drawn";

    // Textures that can be made later take the picture over.
    D3DTestResetDeviceProfile();
    DrawPurged(image);
    EXPECT_NE(Vell::TEXFMT_NONE, image->mTextureGrid->mTextureFormat);
    // The comparison can be exact because the gradient has transparency and so gets a format that
    // keeps all eight bits of a channel.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->GetBits()));
}

TEST_F(D3DRenderingTest, PurgedImageSurvivesTheDisplayBeingMadeAgain)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    const std::vector<DWORD> pixels = Gradient(12, 6);
    DDImage* image = MakeImage(12, 6, pixels);
    DrawPurged(image);
    ASSERT_EQ(nullptr, image->mBits);
    // Opening again replaces the device that the textures belong to, and they hold the only copy
    // of the picture. The pixels must be read back before they go, which leaves the image without
    // a grid but with its contents whole.
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    EXPECT_EQ(nullptr, image->mTextureGrid);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->GetBits()));
}

TEST_F(D3DRenderingTest, RefilledPaletteTextureShowsTheNewColours)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    DDImage* image = MakeImage(4, 4, Solid(4, 4, 0xFF112233));
    // The picture has one colour, so palette entry 0 alone decides what is shown.
    ASSERT_TRUE(image->Palletize());
    Screen()->DrawImage(image, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    ASSERT_EQ(Vell::TEXFMT_PALETTE8, image->mTextureGrid->mTextureFormat);
    EXPECT_EQ(0xFF112233u, FramePixel(1, 1));

    image->mPalette[0] = 0xFF445566;
    // The palette was written directly, so the image has to be told; without this call the next
    // draw could go on using the texture with the old colours.
    image->OnBitsChanged();
    Screen()->DrawImage(image, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    EXPECT_EQ(0xFF445566u, FramePixel(1, 1));
    // The buffer must hold the whole 4 x 4 picture. Entry 5 is the pixel at (1, 1), the same one
    // that was checked on the screen.
    DWORD readBack[16] = {};
    ASSERT_TRUE(mDisplay->mD3DInterface->ReadBackTexture(image, readBack));
    EXPECT_EQ(0xFF445566u, readBack[5]);
}

TEST_F(D3DRenderingTest, FailureBeforeAMidFrameSceneEndStillLeavesThreeD)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    Screen()->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    // Puts an error on record without a device call that really fails, while the scene begun by
    // the fill above is still open.
    Vell::D3DInterface::ReportError(D3DERR_INVALIDPRIMITIVETYPE, "DrawPrimitive (Rect)");
    // Text drawn with GDI ends the scene in the middle of the frame.
    mApp->mWidgetManager->mScreenImage = Screen();
    Vell::SysFont font(mApp.get(), "Tahoma", 11, 0, false, false, false);
    Vell::Graphics g(Screen());
    font.DrawText(&g, 20, 20, "Text", Color::White, Rect(0, 0, 200, 150));
    // Confirms that the text did end the scene; otherwise the rest would not test an error that
    // has to outlast it.
    EXPECT_FALSE(mDisplay->mD3DInterface->mSceneBegun);
    // Begins another scene in the same frame. Its success must not wipe out the earlier error.
    Screen()->FillRect(Rect(0, 0, 10, 10), Color(0, 255, 0), 0);
    // The frame's end is where the error takes effect: Redraw reports failure, the display leaves
    // 3-D, and the failed call and its error name are stored as text in the registry.
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mDisplay->mIs3D);
    std::string stored;
    EXPECT_TRUE(mApp->RegReadString("Test3D\\RuntimeError", stored));
    EXPECT_EQ("DrawPrimitive (Rect): D3DERR_INVALIDPRIMITIVETYPE", stored);
}

TEST_F(D3DRenderingTest, CleanThreeDFramesArePresented)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true, 16));
    Screen()->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    // The counterpart of the failing frame: with no error on record, Redraw succeeds, ends the
    // scene and leaves 3-D on.
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_TRUE(mDisplay->mIs3D);
    EXPECT_FALSE(mDisplay->mD3DInterface->mSceneBegun);
    // On a 16-bit screen full red keeps only five bits, so 255 reads back as 0xF8.
    EXPECT_EQ(0xFFF80000u, FramePixel(5, 5));
}

}  // namespace
