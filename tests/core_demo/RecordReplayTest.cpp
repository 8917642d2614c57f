// Record a scripted session, then play the demo back at normal speed, in
// fast-forward and one update at a time: the widgets must see the same
// input at the same updates, and every demo-passed result must come back
// as recorded even after the world has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/shell32/Shell32.h"
#include "platform/user32/User32.h"
#include "support/PathFolder.h"
#include "support/Patience.h"

namespace {

// One window message, handed to the app just before the update of that number runs.
struct Input {
    int update;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Inputs must be in rising order of update, since Record takes the closing time from the last one.
struct Session {
    const char* name;
    std::vector<Input> inputs;
};

// Packs a signed point as mouse messages carry it. Narrowing each coordinate to 16 bits first
// keeps the sign bits of a negative x out of the y half: (-40, -30) becomes 0xFFE2FFD8.
LPARAM At(int x, int y)
{
    return (LPARAM)(((DWORD)(WORD)(SHORT)y << 16) | (DWORD)(WORD)(SHORT)x);
}

// The wheel distance sits in the signed high word, so -360 becomes 0xFE980000; the low word, for
// keys held, stays zero.
WPARAM Wheel(int delta)
{
    return (WPARAM)((DWORD)(WORD)(SHORT)delta << 16);
}

// Going through unsigned char keeps '\xe9' at 0xE9; a signed char would be extended to a huge
// wParam.
Input Char(int update, char c)
{
    return {update, WM_CHAR, (WPARAM)(unsigned char)c, 0};
}

// GoogleTest finds this by argument lookup and shows the session's name in failures instead of its
// raw bytes.
void PrintTo(const Session& session, std::ostream* out)
{
    *out << session.name;
}

// The values sit around limits. SmallMoves steps by at most 31 either way, as from (110, 95) to
// (141, 64), while LargeMoves includes a step of 32. The last session has gaps of 16, 31, 15 and
// 31 updates.
const Session kSessions[] = {
    {"SmallMoves",
     {{1, WM_MOUSEMOVE, 0, At(100, 100)},
      {2, WM_MOUSEMOVE, 0, At(110, 95)},
      {2, WM_MOUSEMOVE, 0, At(141, 64)},
      {3, WM_MOUSEMOVE, 0, At(141, 64)},
      {4, WM_LBUTTONDOWN, 0, At(141, 64)},
      {5, WM_LBUTTONUP, 0, At(130, 70)}}},
    {"LargeMoves",
     {{1, WM_MOUSEMOVE, 0, At(10, 10)},
      {2, WM_MOUSEMOVE, 0, At(700, 500)},
      {3, WM_MOUSEMOVE, 0, At(732, 500)},
      {4, WM_MOUSEMOVE, 0, At(5, 590)},
      {5, WM_RBUTTONDOWN, 0, At(400, 300)},
      {6, WM_RBUTTONUP, 0, At(400, 300)}}},
    {"NegativeDragPastTheTopLeft",
     {{1, WM_MOUSEMOVE, 0, At(20, 20)},
      {2, WM_LBUTTONDOWN, 0, At(20, 20)},
      {3, WM_MOUSEMOVE, 0, At(-40, -30)},
      {4, WM_MOUSEMOVE, 0, At(-35, -28)},
      {5, WM_MOUSEMOVE, 0, At(-10, 5)},
      {6, WM_LBUTTONUP, 0, At(3, 4)},
      {7, WM_MOUSEMOVE, 0, At(8, 9)}}},
    {"DoubleClicksOfEveryButton",
     {{1, WM_LBUTTONDOWN, 0, At(50, 60)},
      {1, WM_LBUTTONUP, 0, At(50, 60)},
      {2, WM_LBUTTONDBLCLK, 0, At(50, 60)},
      {2, WM_LBUTTONUP, 0, At(50, 60)},
      {4, WM_RBUTTONDBLCLK, 0, At(52, 61)},
      {4, WM_RBUTTONUP, 0, At(52, 61)},
      {5, WM_MBUTTONDOWN, 0, At(52, 61)},
      {6, WM_MBUTTONUP, 0, At(52, 61)}}},
    {"WheelBothWays",
     {{1, WM_MOUSEWHEEL, Wheel(240), 0},
      {2, WM_MOUSEWHEEL, Wheel(-360), 0},
      {3, WM_MOUSEWHEEL, Wheel(-100), 0}}},
    {"KeysAndCharacters",
     {{1, WM_KEYDOWN, 'A', 0},
      Char(1, 'a'),
      {2, WM_KEYUP, 'A', 0},
      {3, WM_SYSKEYDOWN, VK_MENU, 0},
      {4, WM_SYSKEYUP, VK_MENU, 0},
      Char(5, '\xe9'),
      {6, WM_KEYDOWN, VK_SHIFT, 0},
      Char(6, 'Z'),
      {7, WM_KEYUP, VK_SHIFT, 0}}},
    {"MinimiseAndRestore",
     {{1, WM_ACTIVATEAPP, 1, 0},
      {2, WM_SIZE, SIZE_MINIMIZED, 0},
      {5, WM_SIZE, SIZE_RESTORED, At(800, 600)}}},
    {"FocusLossAndReturn",
     {{1, WM_ACTIVATEAPP, 1, 0}, {3, WM_ACTIVATEAPP, 0, 0}, {6, WM_ACTIVATEAPP, 1, 0}}},
    {"ClipboardText", {Char(2, 'c'), Char(4, 'c')}},
    {"FileWrittenAndRead", {Char(1, 'e'), Char(1, 'r'), Char(2, 'w'), Char(3, 'e'), Char(4, 'r')}},
    {"RegistryWrittenAndRead", {Char(1, 'g'), Char(2, 's'), Char(3, 'g')}},
    {"GapsLongerThanFifteenUpdates",
     {{3, WM_KEYDOWN, 'Q', 0},
      {19, WM_KEYUP, 'Q', 0},
      {50, WM_MOUSEMOVE, 0, At(1, 2)},
      {65, WM_MOUSEMOVE, 0, At(3, 2)},
      {96, WM_MOUSEWHEEL, Wheel(120), 0}}},
};

// Leaves some updates without input before the close; SmallMoves, whose last input is at 5, closes
// at 10.
const int kCloseAfterLastInput = 5;

enum class Pace { Normal, FastForward, SingleSteps };

// Each test records into mDemo and plays that same file back, comparing the two logs line by line.
// Tests declared with TEST_F share the fixture but have no parameter, so they must not call
// GetParam.
class RecordReplayTest : public ::testing::TestWithParam<Session> {
protected:
    void SetUp() override
    {
        mDemo = mFolder.Path("session.dmo");
        // A static path shared by the widgets of all the apps in a test, set again each time
        // because the folder belongs to the fixture.
        LoggingWidget::sDataFile = mFolder.Path("saves/data.bin");
    }

    // Drives the app by hand, without its main loop: messages go in, the queue is dispatched, then
    // one update runs. The returned log starts with the music level and goes on with what the
    // logger adds.
    std::vector<std::string> Record(const Session& session)
    {
        // Declared before the app so that it outlives it; the logger keeps writing through this
        // pointer.
        std::vector<std::string> log;
        DemoApp app;
        app.mRecording = true;
        app.mDemoFileName = mDemo;
        app.SetClipboardText("recorded clipboard");
        app.LoadSettings();
        log.push_back("music " + std::to_string(app.mMusicLevel));
        app.AttachLogger(&log);
        app.mLoadingDone = true;
        int closeAt = session.inputs.back().update + kCloseAfterLastInput;
        for (int update = 0; update <= closeAt && !app.mShuttingDown; ++update) {
            // Ties the loop counter to the app's own count. If an update were held back, inputs
            // would be recorded at other updates than the session names.
            EXPECT_EQ(update, app.mUpdateCount);
            for (const Input& input : session.inputs) {
                if (input.update == update)
                    app.HandleWindowMessage(app.mHWnd, input.message, input.wParam, input.lParam);
            }
            // The close comes after any input of the same update, and once it has been dispatched
            // no further update runs.
            if (update == closeAt)
                app.HandleWindowMessage(app.mHWnd, WM_CLOSE, 0, 0);
            app.DispatchQueuedMessages(false);
            if (!app.mShuttingDown)
                app.RunUpdate();
        }
        EXPECT_TRUE(app.mShuttingDown);
        return log;
    }

    // Changes everything a playback must not look at.
    void ChangeTheWorld()
    {
        std::remove(LoggingWidget::sDataFile.c_str());
        DemoApp other;
        // This app neither records nor plays, so its writes reach the real settings. A playback
        // that read them would log a different music level in its very first line.
        other.RegWriteInt("Counter", 999);
        other.RegWriteInt("MusicVolume", 7);
        other.SetClipboardText("changed clipboard");
    }

    // Feeds no input of its own: what the widgets see, and the close that ends the loop, must come
    // out of the demo file.
    std::vector<std::string> Play(Pace pace)
    {
        std::vector<std::string> log;
        DemoApp app;
        app.mPlaying = true;
        app.mDemoFileName = mDemo;
        std::string error;
        // The file has to be loaded before LoadSettings, whose reads are to be answered from the
        // recording and not from the changed registry.
        EXPECT_TRUE(app.LoadDemoFile(error)) << error;
        app.LoadSettings();
        log.push_back("music " + std::to_string(app.mMusicLevel));
        app.AttachLogger(&log);
        app.mLoadingDone = true;
        if (pace == Pace::FastForward)
            app.HandleDemoPlaybackKey('m');
        if (pace == Pace::SingleSteps)
            app.HandleDemoPlaybackKey('p');
        // A playback that never reaches its close fails the test here instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + kEventPatience;
        while (!app.mShuttingDown && std::chrono::steady_clock::now() < deadline) {
            // While paused, the step key sets the target one past the current update. It is
            // pressed again only once that target is reached, so from 0 the target goes to 1, then
            // 2, and so on.
            if (pace == Pace::SingleSteps && app.mFastForwardTarget <= app.mUpdateCount)
                app.HandleDemoPlaybackKey('n');
            app.StepOnce(nullptr);
        }
        EXPECT_TRUE(app.mShuttingDown) << "the replayed close never came";
        return log;
    }

    SettingsFolder mFolder{"vell_demo"};
    std::string mDemo;
};

TEST_P(RecordReplayTest, ThePlaybackFeedsTheWidgetsWhatTheRecordingDid)
{
    std::vector<std::string> recorded = Record(GetParam());
    // More than the music line and one entry must be there, or two nearly empty logs could match
    // and prove nothing.
    ASSERT_GT(recorded.size(), 2u);
    ChangeTheWorld();
    // One recording serves all three paces, so playing it must also leave the file usable for the
    // next.
    for (Pace pace : {Pace::Normal, Pace::FastForward, Pace::SingleSteps}) {
        std::vector<std::string> played = Play(pace);
        EXPECT_EQ(recorded, played) << "pace " << (int)pace;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordReplayTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             // The name becomes part of the test's name, so session names must be
                             // unique and hold only letters and digits.
                             return std::string(info.param.name);
                         });

// The desktop's opener tells only long after the open that no program could
// open the address. The recording keeps the update at which the program
// learned it, and every playback fails the browse there, though the opener
// would now find a browser.
TEST_F(RecordReplayTest, ABrowseRefusedLateIsRefusedAtTheSameUpdateInThePlayback)
{
    const int kOpenAt = 2;
    const int kOpenerEndsAt = 40;  // more than 15 updates later
    const int kCloseAt = kOpenerEndsAt + kCloseAfterLastInput;
    const UINT_PTR kUpdateTimer = 100;
    PathFolder programs;
    ASSERT_TRUE(programs.Made());
    programs.WriteScript("xdg-open", WaitForFileLines(programs.Path("go-on")) + "exit 3\n");
    auto openerFailed = [] {
        return VellShellOpenerOutcomeOf(LoggingWidget::kWebAddress) == VELL_SHELL_OPENER_FAILED;
    };
    std::vector<std::string> recorded;
    {
        // The inner scope destroys the recording app before the first playback creates its own.
        DemoApp app;
        app.mRecording = true;
        app.mDemoFileName = mDemo;
        app.LoadSettings();
        recorded.push_back("music " + std::to_string(app.mMusicLevel));
        app.AttachLogger(&recorded);
        app.mLoadingDone = true;
        app.mMainLoopRunning = true;
        for (int update = 0; update <= kCloseAt && !app.mShuttingDown; ++update) {
            if (update == kOpenAt)
                app.HandleWindowMessage(app.mHWnd, WM_CHAR, 'o', 0);
            // Releases the opener and waits until its failure is known before this update's
            // messages go in. Without the wait, the refusal would fall on whatever update the
            // process happened to end in.
            if (update == kOpenerEndsAt) {
                programs.WriteText("go-on", "");
                ASSERT_TRUE(WaitUntil(openerFailed, kEventPatience));
            }
            app.HandleWindowMessage(app.mHWnd, WM_TIMER, kUpdateTimer, 0);
            if (update == kCloseAt)
                app.HandleWindowMessage(app.mHWnd, WM_CLOSE, 0, 0);
            app.DispatchQueuedMessages(false);
            if (!app.mShuttingDown)
                app.RunUpdate();
        }
    }
    // Pins the refusal to update 40 in the recording itself; comparing the logs alone would also
    // pass if neither held one.
    const std::string refusal =
        std::to_string(kOpenerEndsAt) + " browse refused " + LoggingWidget::kWebAddress;
    ASSERT_NE(recorded.end(), std::find(recorded.begin(), recorded.end(), refusal))
        << ::testing::PrintToString(recorded);
    // From here on a real open would succeed, so a refusal in a played log can only come from the
    // demo. Play sends neither the 'o' nor the timer messages either.
    programs.WriteScript("xdg-open", "exit 0\n");
    for (Pace pace : {Pace::Normal, Pace::FastForward, Pace::SingleSteps}) {
        std::vector<std::string> played = Play(pace);
        EXPECT_EQ(recorded, played) << "pace " << (int)pace;
    }
}

}  // namespace
