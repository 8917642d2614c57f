// The loading bar's width for a progress.
#include <gtest/gtest.h>

#include "game/screens/LoadingScreen.h"

using namespace Tessarine;

// Checks that the width is image width times progress, cut to whole pixels (400 * 0.9999 gives
// 399), with progress outside 0 to 1 held at the ends.
TEST(LoadingBarTest, BarGrowsWithProgressAndNeverOverflows)
{
    struct Case {
        int imageWidth;
        double progress;
        int width;
    };
    const Case cases[] = {{400, 0.0, 0},   {400, 0.001, 0}, {400, 0.5, 200}, {400, 0.9999, 399},
                          {400, 1.0, 400}, {400, 1.5, 400}, {400, -0.5, 0},  {3, 0.67, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.width, LoadingScreen::BarWidth(c.imageWidth, c.progress)) << c.progress;
}
