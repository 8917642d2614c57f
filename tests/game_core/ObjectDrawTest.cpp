// Drawing a level object: where it lands, its opacity and additive mode,
// and the context it leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "common/ObjectTemplate.h"
#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"

using namespace Common;

namespace {

// Draws a two-cel object onto a 32 by 32 image in memory and reads pixels back to check place,
// opacity, adding and skipping. The fixture fills the screen with one dark grey and sets the
// object to its green cel at (10, 12), with a red cel beside it in the image, so a pixel's colour
// tells whether a cel was drawn there and which one. Each test makes its own Graphics on that
// screen, then changes the object as it needs.
const DWORD kBackground = 0xFF202020;

class ObjectDrawTest : public ::testing::Test {
protected:
    ObjectDrawTest() : screen(nullptr), cels(nullptr)
    {
        std::vector<DWORD> pixels(32 * 32, kBackground);
        screen.SetBits(pixels.data(), 32, 32);
        // Two 4 x 4 cels side by side: red, then green.
        std::vector<DWORD> art(8 * 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                art[y * 8 + x] = x < 4 ? 0xFFFF0000 : 0xFF00FF00;
        cels.SetBits(art.data(), 8, 4);
        // Two columns split the 8 pixels of width into cels of 4; frames count from 0, so frame 1
        // is the green one.
        cels.mNumCols = 2;
        object.Image = &cels;
        object.X = 10.0f;
        object.Y = 12.0f;
        object.Frame = 1;
        object.FrameCount = 2;
    }

    // Pixels are stored row by row, 32 to a row; x and y must lie within 0 to 31, as nothing
    // checks them here.
    DWORD At(int x, int y) { return screen.GetBits()[y * 32 + x]; }

    Vell::MemoryImage screen;
    Vell::MemoryImage cels;
    ObjectTemplate object;
};

}  // namespace

TEST_F(ObjectDrawTest, ZeroPositionMeansTheObjectsOwn)
{
    Vell::Graphics g(&screen);
    object.Draw(&g, 0.0f, 0.0f);
    // The cel covers x 10 to 13 and y 12 to 15, so these are its opposite corners and the next two
    // lie just outside.
    EXPECT_EQ(0xFF00FF00u, At(10, 12));
    EXPECT_EQ(0xFF00FF00u, At(13, 15));
    EXPECT_EQ(kBackground, At(14, 12));
    EXPECT_EQ(kBackground, At(9, 12));
}

TEST_F(ObjectDrawTest, UprightCelIsDrawnWholeAndExact)
{
    // Rotation 0 at whole pixels gives every pixel of the cel, unfiltered.
    Vell::Graphics g(&screen);
    object.Draw(&g, 0.0f, 0.0f);
    int covered = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            covered += At(x, y) == 0xFF00FF00u ? 1 : 0;
    EXPECT_EQ(16, covered);
}

TEST_F(ObjectDrawTest, DrawCutsToWholePixels)
{
    Vell::Graphics g(&screen);
    // 0.5 is cut to 0 and 3.9 to 3, where rounding would have given row 4.
    object.Draw(&g, 0.5f, 3.9f);
    EXPECT_EQ(0xFF00FF00u, At(0, 3));
    EXPECT_EQ(kBackground, At(0, 2));
    EXPECT_EQ(kBackground, At(4, 3));
}

TEST_F(ObjectDrawTest, OnlyActiveVisibleObjectsWithAnImageOnAValidCelDraw)
{
    Vell::Graphics g(&screen);
    for (int variant = 0; variant < 5; variant++) {
        // A fresh copy for each variant, so that just one condition is broken at a time.
        ObjectTemplate o = object;
        if (variant == 0)
            o.Active = 0;
        if (variant == 1)
            o.Visible = 0;
        if (variant == 2)
            o.Image = nullptr;
        if (variant == 3)
            o.Frame = 2;  // a finished once-animation
        if (variant == 4)
            o.Frame = -1;
        o.Draw(&g, 0, 0);
        o.DrawPrecise(&g, 0, 0);
        EXPECT_EQ(kBackground, At(10, 12)) << variant;
    }
}

TEST_F(ObjectDrawTest, AlphaSetsOpacityAndDrawTypeOneAdds)
{
    Vell::Graphics g(&screen);
    object.Frame = 0;
    object.Alpha = 128;
    object.Draw(&g, 0, 0);
    DWORD half = At(10, 12);
    // Alpha 128 is about half: red goes from 32 halfway to 255, near 143, and green from 32
    // halfway to 0, near 16.
    EXPECT_NEAR(0x20 + (0xFF - 0x20) / 2, (int)((half >> 16) & 0xFF), 3);
    EXPECT_NEAR(0x10, (int)((half >> 8) & 0xFF), 3);

    object.Alpha = 255;
    object.DrawType = 1;
    // Moved to untouched background, so the first drawing does not add to the result.
    object.X = 20;
    object.Draw(&g, 0, 0);
    DWORD added = At(20, 12);
    // Red, 32 + 255, stops at 255. Green keeps the background's 32, which normal drawing of the
    // opaque red cel would have replaced with 0.
    EXPECT_EQ(0xFFu, (added >> 16) & 0xFF);
    EXPECT_NEAR(0x20, (int)((added >> 8) & 0xFF), 2);
}

TEST_F(ObjectDrawTest, ContextIsLeftUntintedWhiteAndNormal)
{
    Vell::Graphics g(&screen);
    // Starts from an odd colour and additive mode, because the context is reset to fixed values
    // and not put back to what the caller had.
    g.SetColor(Vell::Color(1, 2, 3, 4));
    g.SetDrawMode(1);
    object.DrawType = 1;
    object.DrawPrecise(&g, 0, 0);
    EXPECT_EQ(0, g.GetDrawMode());
    EXPECT_FALSE(g.GetImageTinting());
    Vell::Color colour = g.GetColor();
    EXPECT_EQ(255, colour.mRed);
    EXPECT_EQ(255, colour.mAlpha);
}
