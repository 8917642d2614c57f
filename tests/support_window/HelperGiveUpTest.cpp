// A window helper step that gives up fails the running test once, saying
// which step it was and why: what it waited for, and what its tool or
// program answered. Each case here gives a step a reason to give up at once.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/user32/QuitHooks.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/QuitWatchdog.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"

namespace {

// A display no X server answers on.
const char kNoServer[] = ":32765";

struct GiveUpCase {
    const char* what;
    std::function<void()> step;
    std::vector<std::string> words;  // each in the report
};

// What the step reported as failures of the running test.
std::vector<std::string> ReportsOf(const std::function<void()>& step)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        step();
    }
    std::vector<std::string> reports;
    for (int i = 0; i < failures.size(); ++i)
        reports.push_back(failures.GetTestPartResult(i).message());
    return reports;
}

// Tools find no X server; the watchdog's quit can be seen on SDL's queue.
class HelperGiveUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WindowTypingAvailable())
            GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
        const char* display = std::getenv("DISPLAY");
        hadDisplay = display != nullptr;
        savedDisplay = display ? display : "";
        setenv("DISPLAY", kNoServer, 1);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    bool hadDisplay = false;
    std::string savedDisplay;
};

TEST_F(HelperGiveUp, AStepThatGivesUpSaysWhichAndWhy)
{
    TestFolder folder("vell_helper_give_up");
    ChildProcess ended({"/bin/sh", "-c", "exit 3"}, {});
    ASSERT_EQ(3, ended.WaitForExit(kEventPatience));

    const GiveUpCase cases[] = {
        {"a tool that fails",
         [] { EXPECT_FALSE(TypeAndEnter("2:45")); },
         {"TypeAndEnter(\"2:45\") gave up", "xdotool type", "exit status 1"}},
        {"a window not given",
         [] { EXPECT_FALSE(MovePointerTo("", 3, 4)); },
         {"MovePointerTo(\"\", 3, 4) gave up", "no window was given"}},
        {"a program that ended",
         [&] {
             EXPECT_FALSE(WaitForWindowPicture(
                 ended, "Never Shown", folder.Path("never.png"),
                 [](const Vell::ImageLib::Image&) { return true; }, kEventPatience));
         },
         {"WaitForWindowPicture(\"Never Shown\"", "the program ended (exit status 3)"}},
        {"a window not done in time",
         [] {
             QuitWatchdog watchdog(0);
             EXPECT_TRUE(
                 WaitUntil([] { return SDL_HasEvent(SDL_QUIT) == SDL_TRUE; }, kEventPatience));
             watchdog.Finish();
             VellDropQuitRequests();
         },
         {"QuitWatchdog gave up", "asked the program to quit"}},
    };
    for (const GiveUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> reports = ReportsOf(c.step);
        std::string all;
        for (const std::string& report : reports)
            all += report + "\n";
        EXPECT_EQ(1u, reports.size()) << all;
        for (const std::string& word : c.words) {
            EXPECT_TRUE(!reports.empty() && reports[0].find(word) != std::string::npos)
                << word << " in " << (reports.empty() ? "no report" : reports[0]);
        }
    }
}

}  // namespace
