// A 16-bit display mode in either layout, 5-6-5 or 5-5-5: the display reports
// the mode's channel masks, and its surfaces write green and white in that
// layout.
#include <gtest/gtest.h>

#include <vector>

#include "DisplayFixture.h"
#include "framework/media/Rect.h"

using Vell::Color;
using Vell::DDImage;
using Vell::DDInterface;
using Vell::Rect;

namespace {

// Some display cards give 16-bit modes the 5-5-5 layout; the display and its
// surfaces must take their channel masks from the mode, never assume 5-6-5.
class SixteenBitLayoutTest : public DisplayFixture {
protected:
    void TearDown() override
    {
        DDrawTestUse555ForSixteenBits(false);
        DisplayFixture::TearDown();
    }
};

TEST_F(SixteenBitLayoutTest, DisplayAndSurfacesFollowTheModesLayout)
{
    const struct {
        bool use555;
        DWORD redMask, greenMask, blueMask;
        int greenBits;
        DWORD green, white;
    } cases[] = {
        {false, 0xF800, 0x07E0, 0x001F, 6, 0x07E0, 0xFFFF},
        {true, 0x7C00, 0x03E0, 0x001F, 5, 0x03E0, 0x7FFF},
    };
    for (const auto& c : cases) {
        DDrawTestUse555ForSixteenBits(c.use555);
        mApp.reset();
        SetUp();
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
        EXPECT_EQ(16, mDisplay->mRGBBits);
        EXPECT_EQ(c.redMask, mDisplay->mRedMask);
        EXPECT_EQ(c.greenMask, mDisplay->mGreenMask);
        EXPECT_EQ(c.blueMask, mDisplay->mBlueMask);
        EXPECT_EQ(c.greenBits, mDisplay->mGreenBits);

        DDImage image(mDisplay);
        std::vector<DWORD> pixels(4, 0xFF00FF00);
        image.SetBits(pixels.data(), 2, 2);
        ASSERT_TRUE(image.GenerateSurface());
        EXPECT_EQ(c.green, SurfacePixel(image, 0, 0)) << "555: " << c.use555;
        image.FillRect(Rect(1, 1, 1, 1), Color(255, 255, 255, 255), 0);
        EXPECT_EQ(c.white, SurfacePixel(image, 1, 1)) << "555: " << c.use555;
    }
}

}  // namespace
