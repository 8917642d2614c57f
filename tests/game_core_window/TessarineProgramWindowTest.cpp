// The program `tessarine` itself on the generated data tree beside it, under
// a private X server: its window comes up with the game's title and the
// field's size, loading ends on the title screen, and it keeps running there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameWindow.h"
#include "framework/media/ImageLib.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace {

using namespace gamewindow;

const std::string kProgram = VELL_TESSARINE;
const std::string kDataFolder = VELL_GAME_DATA;
const int kFieldWidth = 800;
const int kFieldHeight = 600;

bool FieldSized(const Vell::ImageLib::Image& picture)
{
    return picture.width == kFieldWidth && picture.height == kFieldHeight;
}

// The title screen's menu is there once loading has ended, with or without
// the name question over the title.
bool ShowsTitleScreen(const Vell::ImageLib::Image& picture)
{
    return FieldSized(picture) && ShowsColour(picture, kOptionsButtonFace, kMenuButtonFace);
}

}  // namespace

TEST(TessarineProgramWindowTest, StartsOnTheGeneratedDataAndKeepsRunningOnItsTitleScreen)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    if (!WindowPictureAvailable())
        GTEST_SKIP() << "xdotool, timeout and import are needed to find and photograph the window";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    TestFolder home("tessarine_home");
    ChildProcess program({kProgram}, {"HOME=" + home.Root(), "DISPLAY=" + server.DisplayName(),
                                      "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                      "VELL_SCRIPTED_MESSAGEBOX=1", home.RuntimeDirSetting()});
    const char* keep = std::getenv("VELL_GAME_SNAPSHOTS");
    const std::string folder = keep != nullptr ? std::string(keep) : home.Root();

    ASSERT_TRUE(WaitForWindowPicture(program, kTitle, folder + "/program_window.png", FieldSized,
                                     kStartPatience))
        << "no window of the field's size with the game's title\n"
        << program.Output();
    ASSERT_TRUE(WaitForWindowPicture(program, kTitle, folder + "/program_title.png",
                                     ShowsTitleScreen, kStartPatience))
        << "loading never ended on the title screen\n"
        << program.Output();
    EXPECT_FALSE(program.Exited()) << program.Output();
    program.Kill();
}
