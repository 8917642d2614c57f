// The power-up badge on the editor's bricks, drawn with the editor's own
// images from the data tree the build generates.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/ObjectTemplate.h"
#include "editor/app/EditorResources.h"
#include "editor/level/EditorLevelData.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/ResourceManager.h"
#include "tests/game_core/FreshProcess.h"

using namespace Common;

namespace {

const std::string kDataTree = VELL_DATA_TREE;
const int kCanvasSize = 300;

std::vector<DWORD> Pixels(Vell::MemoryImage& canvas)
{
    const DWORD* bits = canvas.GetBits();
    return std::vector<DWORD>(bits, bits + kCanvasSize * kCanvasSize);
}

}  // namespace

// Only the twenty power-up names, compared exactly, have a badge; it is
// drawn whole on top of the brick, centred on the brick's box.
TEST(BadgeDrawTest, OnlyExactPowerUpNamesDrawABadgeCentredOnTheBrick)
{
    struct stat info;
    if (stat((kDataTree + "/properties/editorresources.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no generated data tree at " << kDataTree;
    // The slots this binds would outlive the application: a fresh process.
    IN_FRESH_PROCESS({
        char previous[4096] = {};
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        ASSERT_EQ(0, chdir(kDataTree.c_str()));
        Vell::VellAppBase app;
        ASSERT_TRUE(app.mResourceManager->ReadManifestFile("properties/editorresources.xml"));
        ASSERT_TRUE(app.mResourceManager->LoadGroup("Init"))
            << app.mResourceManager->FirstErrorText();
        ASSERT_TRUE(Corvenal::BindInitResources(app.mResourceManager));
        ASSERT_EQ(0, chdir(previous));
        Vell::Image* brickImage = Corvenal::ImageByIndex(Corvenal::IMAGE_BRICK_AA_001);
        Vell::Image* badge = Corvenal::ImageByIndex(Corvenal::IMAGE_UPS_THRU);
        ASSERT_TRUE(brickImage && badge);

        ObjectTemplate brick;
        brick.Image = brickImage;
        brick.X = 101.0f;
        brick.Y = 120.0f;
        brick.Width = 41.0f;  // odd, so the centring's cut shows
        brick.Height = 21.0f;
        brick.Frame = 0;
        auto draw = [&](const std::string& powerUp, bool badgeByHand) {
            Vell::MemoryImage canvas(&app);
            canvas.SetSize(kCanvasSize, kCanvasSize);
            Vell::Graphics g(&canvas);
            brick.PowerUp = powerUp;
            Corvenal::gLevelData.DrawWithBadge(&brick, &g, 0.0f, 0.0f);
            if (badgeByHand) {
                g.DrawImage(badge, int(brick.X + brick.Width * 0.5f - badge->GetWidth() * 0.5f),
                            int(brick.Y + brick.Height * 0.5f - badge->GetHeight() * 0.5f));
            }
            return Pixels(canvas);
        };
        const std::vector<DWORD> plain = draw("", false);
        for (const char* name : {"random", "UPS_THRU", "Ups_thru", "ups_thru ", "ups_"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(plain == draw(name, false)) << "a badge was drawn";
        }
        const std::vector<DWORD> badged = draw("ups_thru", false);
        EXPECT_FALSE(plain == badged);
        EXPECT_TRUE(draw("", true) == badged) << "the badge is not whole and centred on the brick";
    });
}
