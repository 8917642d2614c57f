// A playback moves the recorded pointer inside the program only: the
// desktop's pointer, parked outside the window by its user, stays where it
// was put, with a window manager and without one, while the program still
// hears each replayed move where it asks where the pointer is. The recording
// is the demo test program's own scripted run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowManager.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

// Above and left of the program's window, which opens in the middle of the
// test's screen.
const int kParkedX = 50;
const int kParkedY = 50;

struct Desktop {
    const char* name;
    bool underOpenbox;
};

const Desktop kDesktops[] = {{"WithoutWindowManager", false}, {"UnderOpenbox", true}};

void PrintTo(const Desktop& desktop, std::ostream* out)
{
    *out << desktop.name;
}

std::vector<std::string> ProgramSettings(const TestFolder& folder)
{
    return {"VELL_SETTINGS_DIR=" + folder.Root(), folder.RuntimeDirSetting(),
            "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_AUDIODRIVER=dummy",
            "VELL_DEMO_PRODUCT=PlaybackPointer" + std::to_string(getpid()),
            // The child's windows unload system libraries whose leftovers
            // the leak check cannot attribute; its output is the point.
            "ASAN_OPTIONS=detect_leaks=0"};
}

std::vector<std::string> Lines(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

// The places of the recorded moves and drags ("LOG <update> move <x>,<y>"),
// as the program's "POINTER" lines name them.
std::vector<std::string> MovedTo(const std::string& output)
{
    std::vector<std::string> places;
    for (const std::string& line : Lines(output, "LOG ")) {
        std::istringstream words(line);
        std::string tag, update, kind, place;
        words >> tag >> update >> kind >> place;
        if (kind == "move" || kind == "drag")
            places.push_back("POINTER " + place);
    }
    return places;
}

class PlaybackPointerWindowTest : public ::testing::TestWithParam<Desktop> {
protected:
    TestFolder mFolder{"vell_playback_pointer"};
};

TEST_P(PlaybackPointerWindowTest, TheDesktopsPointerStaysWhereItWasPut)
{
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    const std::string recording = mFolder.Path("run.dmo");
    ChildProcess recorder({VELL_DEMO_TESTAPP, "-record", "-demofile=" + recording},
                          ProgramSettings(mFolder), mFolder.Root());
    ASSERT_EQ(0, recorder.WaitForExit(kStartPatience)) << recorder.Output();
    ASSERT_FALSE(MovedTo(recorder.Output()).empty()) << recorder.Output();

    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    WindowManager manager;
    if (GetParam().underOpenbox)
        VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    ASSERT_TRUE(MovePointerTo(kParkedX, kParkedY));
    std::vector<std::string> settings = ProgramSettings(mFolder);
    settings.insert(settings.end(), {"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11"});
    ChildProcess playback({VELL_DEMO_TESTAPP, "-play", "-demofile=" + recording}, settings,
                          mFolder.Root());
    // The recording closes itself, which ends its playback.
    ASSERT_EQ(0, playback.WaitForExit(kStartPatience)) << playback.Output();

    int x = -1, y = -1;
    ASSERT_TRUE(ReadPointerPosition(&x, &y));
    EXPECT_EQ(kParkedX, x);
    EXPECT_EQ(kParkedY, y);
    EXPECT_EQ(Lines(recorder.Output(), "LOG "), Lines(playback.Output(), "LOG "));
    EXPECT_EQ(MovedTo(recorder.Output()), Lines(playback.Output(), "POINTER "))
        << "where the program heard the pointer at each replayed move";
}

INSTANTIATE_TEST_SUITE_P(Table, PlaybackPointerWindowTest, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
