// The program `tessarine` switched between window and full screen with
// Alt+Enter twenty times under a private X server, driven by xdotool: after
// every switch the Options button is clicked with the real pointer, its
// dialog must open, and the dialog's OK button must close it again. A window
// that follows a full-screen one used to get its pointer positions scaled as
// if it were still full screen, so no click reached its buttons. Alt+Enter
// pressed while the Options dialog is open must tick its Full Screen box,
// and the 3D debug key its Hardware Acceleration box, so that its OK keeps
// both; the boxes used to stay as they were, and OK put the game back into a
// window without 3D.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameWindow.h"
#include "ProgramFolder.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

using namespace gamewindow;

const std::string kDataFolder = VELL_GAME_DATA;
const int kSwitches = 20;
const int kFieldWidth = 800;
const int kFieldHeight = 600;

// Points across the Options dialog's OK button (clear of its label), in
// field coordinates.
const FieldPoint kOptionsOk = {300, 405};
const FieldPoint kOkButtonFace[] = {{160, 400}, {220, 400}, {360, 400}, {420, 400}};
// The top left corner of the Options dialog's Hardware Acceleration box;
// its Full Screen box stands 20 under it, and its Normal speed box (ticked
// for a new player) second in the speed column, 10 under the first, which
// stands level with the Hardware Acceleration box.
const FieldPoint k3DBox = {133, 304};
const int kFullScreenGap = 20;
const int kSpeedColumnX = 305;
const int kSpeedGap = 10;

// The face of the Options dialog's button, where the points above lie, and
// the gold of a tick.
const Colour kDialogButtonFace = {124, 144, 192};
const Colour kTickGold = {250, 222, 145};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class ScreenModeSwitchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
            GTEST_SKIP() << "no generated data tree in " << kDataFolder;
        if (!WindowTypingAvailable() || XvfbServer::FindProgram("import").empty())
            GTEST_SKIP() << "xdotool, timeout or ImageMagick's import is missing";
        VELL_START_XVFB_OR_SKIP(server);
        xdotool = XvfbServer::FindProgram("xdotool");
        timeout = XvfbServer::FindProgram("timeout");
        // The player named on the first start is kept in the program's own
        // folder, not the build's, where the next start would find it.
        ASSERT_TRUE(MakeProgramFolder(programFolder));
        ASSERT_NO_FATAL_FAILURE(ReadCheckBox());
        std::vector<std::string> settings = home.HomeSettings();
        settings.insert(settings.end(), {"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11",
                                         "SDL_AUDIODRIVER=dummy", "VELL_SCRIPTED_MESSAGEBOX=1"});
        program.reset(new ChildProcess({ProgramIn(programFolder)}, settings, programFolder.Root()));
    }
    void TearDown() override
    {
        if (program)
            program->Kill();
    }

    std::string Output(const std::vector<std::string>& args)
    {
        ChildProcess tool(args, {});
        if (tool.WaitForExit(kEventPatience) != 0)
            return std::string();
        return tool.Output();
    }

    // The program's visible window and where it lies; false while there is
    // none (it is made anew at every switch).
    bool FindWindow(std::string& id, Geometry& at)
    {
        id = VisibleWindowId(kTitle);
        if (id.empty())
            return false;
        const std::string shell =
            Output({timeout, ToolTimeLimit(), xdotool, "getwindowgeometry", "--shell", id});
        auto value = [&](const std::string& key) {
            const size_t start = shell.find(key + "=");
            return start == std::string::npos ? -1
                                              : std::atoi(shell.c_str() + start + key.size() + 1);
        };
        at = Geometry{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
        return at.width > 0 && at.height > 0;
    }

    // Where a field point shows on the screen: the field is scaled into the
    // window keeping its proportions, centred.
    FieldPoint OnScreen(const FieldPoint& point) const
    {
        const double scaleX = double(window.width) / kFieldWidth;
        const double scaleY = double(window.height) / kFieldHeight;
        const double scale = scaleX < scaleY ? scaleX : scaleY;
        const double left = (window.width - kFieldWidth * scale) / 2;
        const double top = (window.height - kFieldHeight * scale) / 2;
        return {window.x + int(left + (point.x + 0.5) * scale),
                window.y + int(top + (point.y + 0.5) * scale)};
    }

    bool ShowsColour(const std::vector<unsigned char>& screen, const FieldPoint& point,
                     const Colour& colour) const
    {
        const FieldPoint at = OnScreen(point);
        if (at.x < 0 || at.y < 0 || at.x >= server.Width() || at.y >= server.Height())
            return false;
        const unsigned char* pixel = &screen[(size_t(at.y) * server.Width() + at.x) * 3];
        return std::abs(pixel[0] - colour.r) <= kColourTolerance &&
               std::abs(pixel[1] - colour.g) <= kColourTolerance &&
               std::abs(pixel[2] - colour.b) <= kColourTolerance;
    }

    int OkFacePointsShown(const std::vector<unsigned char>& screen) const
    {
        int shown = 0;
        for (const FieldPoint& point : kOkButtonFace)
            shown += ShowsColour(screen, point, kDialogButtonFace) ? 1 : 0;
        return shown;
    }

    // The check box picture's height, and the points of its ticked face (its
    // right half) that lie solid in the tick's gold, gold all round.
    void ReadCheckBox()
    {
        std::unique_ptr<Vell::ImageLib::Image> box(
            Vell::ImageLib::GetPNGImage(kDataFolder + "/images/checkbox.png"));
        ASSERT_NE(nullptr, box);
        boxHeight = box->height;
        const int face = box->width / 2;
        auto gold = [&](int x, int y) {
            return box->bits[size_t(y) * box->width + face + x] >> 24 == 0xFF &&
                   gamewindow::ShowsColour(*box, {face + x, y}, kTickGold);
        };
        for (int y = 1; y + 1 < box->height; ++y)
            for (int x = 1; x + 1 < face; ++x)
                if (gold(x, y) && gold(x - 1, y) && gold(x + 1, y) && gold(x, y - 1) &&
                    gold(x, y + 1))
                    tickPoints.push_back({x, y});
        ASSERT_FALSE(tickPoints.empty()) << "no solid gold tick in the check box picture";
    }

    FieldPoint FullScreenBox() const { return {k3DBox.x, k3DBox.y + boxHeight + kFullScreenGap}; }
    FieldPoint NormalSpeedBox() const { return {kSpeedColumnX, k3DBox.y + boxHeight + kSpeedGap}; }

    bool ShowsTick(const std::vector<unsigned char>& screen, const FieldPoint& box) const
    {
        for (const FieldPoint& point : tickPoints) {
            if (!ShowsColour(screen, {box.x + point.x, box.y + point.y}, kTickGold))
                return false;
        }
        return true;
    }

    // The Options dialog is up and its Full Screen and Hardware Acceleration
    // boxes show these ticks; the Normal speed box's tick shows that ticks
    // are read where they are.
    bool ShowsOptions(const std::vector<unsigned char>& screen, bool fullScreen, bool use3D) const
    {
        return OkFacePointsShown(screen) == int(std::size(kOkButtonFace)) &&
               ShowsTick(screen, NormalSpeedBox()) &&
               ShowsTick(screen, FullScreenBox()) == fullScreen &&
               ShowsTick(screen, k3DBox) == use3D;
    }

    // Polls the screen until the test holds; false after the patience,
    // which lets the first screen wait out the start.
    bool ScreenUntil(const std::function<bool(const std::vector<unsigned char>&)>& test)
    {
        const auto end = std::chrono::steady_clock::now() + kStartPatience;
        std::vector<unsigned char> screen;
        while (!program->Exited() && std::chrono::steady_clock::now() < end) {
            if (server.Screenshot(&screen) && test(screen))
                return true;
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }

    // Waits for the window of the given size, with the title screen drawn
    // in it.
    bool WaitForWindowOfWidth(int width)
    {
        const auto end = std::chrono::steady_clock::now() + kStartPatience;
        while (!program->Exited() && std::chrono::steady_clock::now() < end) {
            if (FindWindow(windowId, window) && window.width == width)
                return ScreenUntil([&](const std::vector<unsigned char>& screen) {
                    return ShowsColour(screen, kOptionsButtonFace, kMenuButtonFace);
                });
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }

    bool ClickAt(const FieldPoint& point)
    {
        const FieldPoint at = OnScreen(point);
        return ::ClickAt(at.x, at.y);
    }

    bool PressKeys(const std::vector<std::string>& keys)
    {
        if (!RunTool({timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync", windowId}))
            return false;
        for (const std::string& key : keys) {
            if (!RunTool({timeout, ToolTimeLimit(), xdotool, "key", key}))
                return false;
        }
        return true;
    }

    bool PressAltEnter() { return PressKeys({"alt+Return"}); }

    // The first start asks for the player's name; answers it and waits for
    // the title screen in the window.
    void EnterPlayerName()
    {
        ASSERT_TRUE(WaitForWindowOfWidth(kFieldWidth)) << program->Output();
        ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
            return ShowsColour(screen, kNameOkFace, kMenuButtonFace);
        })) << "no name question";
        ASSERT_TRUE(
            RunTool({timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync", windowId}));
        ASSERT_TRUE(RunTool({timeout, ToolTimeLimit(), xdotool, "type", "--delay", "30", "Tess"}));
        ASSERT_TRUE(ClickAt(kNameOk));
        ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
            return !ShowsColour(screen, kNameOkFace, kMenuButtonFace);
        })) << "the name question stays";
    }

    XvfbServer server;
    TestFolder home{"tessarine_mode_switch"};
    TestFolder programFolder{"tessarine_mode_switch_program"};
    std::unique_ptr<ChildProcess> program;
    std::string xdotool, timeout, windowId;
    Geometry window;
    int boxHeight = 0;
    std::vector<FieldPoint> tickPoints;
};

TEST_F(ScreenModeSwitchWindowTest, TheMouseWorksAfterEverySwitchBetweenWindowAndFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlayerName());

    for (int switchNumber = 1; switchNumber <= kSwitches; ++switchNumber) {
        const bool fullScreen = switchNumber % 2 == 1;
        SCOPED_TRACE("switch " + std::to_string(switchNumber) +
                     (fullScreen ? " to full screen" : " to the window"));
        ASSERT_TRUE(PressAltEnter());
        ASSERT_TRUE(WaitForWindowOfWidth(fullScreen ? server.Width() : kFieldWidth))
            << program->Output();
        ASSERT_TRUE(ClickAt(kOptionsButton));
        ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
            return OkFacePointsShown(screen) == int(std::size(kOkButtonFace));
        })) << "the Options button did not open its dialog";
        ASSERT_TRUE(ClickAt(kOptionsOk));
        ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
            return OkFacePointsShown(screen) <= 1;
        })) << "the dialog's OK button did not close it";
    }
    EXPECT_FALSE(program->Exited()) << program->Output();
}

TEST_F(ScreenModeSwitchWindowTest, SwitchesBehindTheOptionsDialogTickItsBoxesAndItsOkKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlayerName());
    ASSERT_TRUE(ClickAt(kOptionsButton));
    ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
        return ShowsOptions(screen, false, false);
    })) << "no Options dialog with clear Full Screen and 3D boxes in the window";

    ASSERT_TRUE(PressAltEnter());
    ASSERT_TRUE(WaitForWindowOfWidth(server.Width())) << program->Output();
    ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
        return ShowsOptions(screen, true, false);
    })) << "the Full Screen box does not show the full screen the game is in";

    // Control+Alt+D turns the debug keys on; Shift+F8 switches 3D.
    ASSERT_TRUE(PressKeys({"ctrl+alt+d", "shift+F8"}));
    ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
        return ShowsOptions(screen, true, true);
    })) << "the Hardware Acceleration box does not show the 3D the game is in";

    ASSERT_TRUE(ClickAt(kOptionsOk));
    ASSERT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
        return OkFacePointsShown(screen) <= 1;
    })) << "the dialog's OK button did not close it";
    ASSERT_TRUE(FindWindow(windowId, window));
    EXPECT_EQ(server.Width(), window.width) << "OK put the game back into a window";
    // Opened again, the dialog shows the modes the game is in.
    ASSERT_TRUE(ClickAt(kOptionsButton));
    EXPECT_TRUE(ScreenUntil([&](const std::vector<unsigned char>& screen) {
        return ShowsOptions(screen, true, true);
    })) << "OK did not keep full screen and 3D";
    EXPECT_FALSE(program->Exited()) << program->Output();
}

}  // namespace
