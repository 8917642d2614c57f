// The whole program run as a subprocess: a bad switch ends with its fatal text,
// a plain start runs and ends, a second copy hands over to the first or says it
// is already running, and a copy killed with its message box open leaves
// neither box nor lock behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel32/Kernel32.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

using namespace std::chrono;

namespace {

std::string UniqueProduct(const char* base)
{
    return std::string(base) + std::to_string(getpid());
}

std::vector<std::string> TestEnv(const std::string& product, const char* mode)
{
    return {"VELL_SPINE_PRODUCT=" + product, std::string("VELL_SPINE_MODE=") + mode,
            "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
            // The child's windows unload system libraries whose leftovers
            // the leak check cannot attribute; its exit code is the point.
            "ASAN_OPTIONS=detect_leaks=0"};
}

const char kAlreadyRunning[] = "is already running";

struct SwitchCase {
    const char* name;
    std::vector<std::string> switches;
    const char* expectedText;
};

class CommandLineStartTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineStartTest, BadSwitchShowsTheFatalTextAndExitsWithZero)
{
    const SwitchCase& c = GetParam();
    std::vector<std::string> args = {VELL_SPINE_TESTAPP};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ChildProcess child(args, TestEnv(UniqueProduct(c.name), "quit"));
    EXPECT_EQ(0, child.WaitForExit(kStartPatience)) << child.Output();
    EXPECT_NE(std::string::npos,
              child.Output().find(std::string("MessageBox [FATAL ERROR] ") + c.expectedText))
        << child.Output();
    EXPECT_EQ(std::string::npos, child.Output().find("READY")) << child.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineStartTest,
    ::testing::Values(SwitchCase{"Unknown", {"-bogus"}, "Invalid Command Line Param: -bogus"},
                      SwitchCase{"UpperCase", {"-RECORD"}, "Invalid Command Line Param: -RECORD"},
                      SwitchCase{"NoDash", {"play"}, "Invalid Command Line Param: play"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(StartupTest, PlainStartRunsTheLoopAndEndsNormally)
{
    ChildProcess child({VELL_SPINE_TESTAPP}, TestEnv(UniqueProduct("Plain"), "quit"));
    EXPECT_EQ(0, child.WaitForExit(kStartPatience)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("READY")) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("ENDED")) << child.Output();
}

TEST(StartupTest, SecondInstanceExitsWithZeroAndNotifiesTheFirst)
{
    std::string product = UniqueProduct("Single");
    ChildProcess first({VELL_SPINE_TESTAPP}, TestEnv(product, "wait-notify"));
    ASSERT_TRUE(first.WaitForOutput("READY", kStartPatience)) << first.Output();

    ChildProcess second({VELL_SPINE_TESTAPP}, TestEnv(product, "quit"));
    EXPECT_EQ(0, second.WaitForExit(kStartPatience)) << second.Output();
    EXPECT_EQ(std::string::npos, second.Output().find("READY")) << second.Output();
    EXPECT_EQ(std::string::npos, second.Output().find(kAlreadyRunning))
        << "the first copy came forward; nothing to explain: " << second.Output();

    EXPECT_TRUE(first.WaitForOutput("NOTIFIED", kEventPatience)) << first.Output();
    EXPECT_EQ(0, first.WaitForExit(kEventPatience)) << first.Output();
}

// When the copy holding the lock cannot be brought forward, the second copy
// still ends at once, but says why on stderr, naming the runtime folder.
TEST(StartupTest, SecondInstanceThatCannotReachTheFirstSaysItIsAlreadyRunning)
{
    struct Case {
        const char* what;
        bool firstIsAProgramOnAnotherDisplay;
    };
    const Case cases[] = {{"the lock's holder has no window", false},
                          {"the first copy shows on another display", true}};
    for (const Case& c : cases) {
        TestFolder folder("core_spine_single");
        const std::string runtime = folder.RuntimeDirSetting();
        const std::string product = UniqueProduct("Unreached");
        std::vector<std::string> secondEnv = TestEnv(product, "quit");
        secondEnv.insert(secondEnv.end(), {runtime, "DISPLAY=:9001"});

        std::unique_ptr<ChildProcess> first;
        HANDLE heldHere = nullptr;
        if (c.firstIsAProgramOnAnotherDisplay) {
            std::vector<std::string> firstEnv = TestEnv(product, "wait-notify");
            firstEnv.insert(firstEnv.end(), {runtime, "DISPLAY=:9002"});
            first.reset(new ChildProcess({VELL_SPINE_TESTAPP}, firstEnv));
            ASSERT_TRUE(first->WaitForOutput("READY", kStartPatience)) << c.what << first->Output();
        } else {
            setenv("XDG_RUNTIME_DIR", runtime.substr(runtime.find('=') + 1).c_str(), 1);
            heldHere = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
            ASSERT_EQ(DWORD(ERROR_SUCCESS), GetLastError()) << c.what;
        }

        ChildProcess second({VELL_SPINE_TESTAPP}, secondEnv);
        EXPECT_EQ(0, second.WaitForExit(kStartPatience)) << c.what << second.Output();
        EXPECT_EQ(std::string::npos, second.Output().find("READY")) << c.what << second.Output();
        EXPECT_NE(std::string::npos,
                  second.Output().find(std::string(kAlreadyRunning) + " under the runtime folder " +
                                       runtime.substr(runtime.find('=') + 1)))
            << c.what << ": " << second.Output();
        if (heldHere != nullptr)
            CloseHandle(heldHere);
    }
}

// A copy killed while its message box is open takes the box with it and
// leaves its single-instance lock free, so the next start opens the program.
TEST(StartupTest, ACopyKilledWithItsMessageBoxOpenLeavesNeitherBoxNorLockBehind)
{
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool and timeout are needed to see the box";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    TestFolder folder("core_spine_box");
    const std::string product = UniqueProduct("Box");
    std::vector<std::string> env = {
        "VELL_SPINE_PRODUCT=" + product, "DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11",
        "SDL_AUDIODRIVER=dummy", folder.RuntimeDirSetting(), "ASAN_OPTIONS=detect_leaks=0",
        // A name without a value removes it: the box is really shown.
        "VELL_SCRIPTED_MESSAGEBOX"};
    std::vector<std::string> firstEnv = env;
    firstEnv.push_back("VELL_SPINE_MODE=box");
    ChildProcess first({VELL_SPINE_TESTAPP}, firstEnv);
    ASSERT_TRUE(
        first.WaitForOutput("MessageBox [" + product + "] Waiting for a click.", kStartPatience))
        << first.Output();
    // The box comes up, or the program says the server cannot show one.
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (!WindowVisible(product) && std::chrono::steady_clock::now() < end) {
        if (first.WaitForOutput("MessageBox could not be shown", kPollPause))
            GTEST_SKIP() << "this X server cannot show a box (no core fonts?): " << first.Output();
    }
    ASSERT_TRUE(FocusWindow(product)) << "the box never showed: " << first.Output();

    first.Kill();
    EXPECT_TRUE(WaitForWindowToClose(product)) << "the box outlived its program";

    std::vector<std::string> secondEnv = env;
    secondEnv.push_back("VELL_SPINE_MODE=quit");
    ChildProcess second({VELL_SPINE_TESTAPP}, secondEnv);
    EXPECT_EQ(0, second.WaitForExit(kStartPatience)) << second.Output();
    EXPECT_NE(std::string::npos, second.Output().find("READY"))
        << "the lock was still held: " << second.Output();
}

}  // namespace
