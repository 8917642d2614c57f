// ShellExecuteA "open" hands the address over without a shell.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/shell32/Shell32.h"
#include "platform/shell32/ShellExecuteHooks.h"
#include "support/PathFolder.h"
#include "support/Patience.h"
#include "support/TestFolder.h"

namespace {

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.Made());
        folder = mFolder.Root();
        opener = folder + "/opener";
        // A stand-in opener that writes each argument it got on a line.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << folder << "/arguments.tmp\"\nmv \"" << folder
                              << "/arguments.tmp\" \"" << folder << "/arguments\"\n";
        chmod(opener.c_str(), 0755);
        VellSetShellOpenProgram(opener.c_str());
    }
    void TearDown() override
    {
        VellSetShellOpenProgram(nullptr);
        VellRecordShellExecute(false);
        VellClearRecordedShellExecute();
    }

    // The opener runs as a child process, late on a loaded machine.
    bool WaitForFile(const std::string& name)
    {
        const auto deadline = std::chrono::steady_clock::now() + kEventPatience;
        while (!mFolder.Has(name) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return mFolder.Has(name);
    }
    std::string ReadArguments()
    {
        WaitForFile("arguments");
        return mFolder.ReadText("arguments");
    }

    TestFolder mFolder{"vell_shell"};
    std::string folder;
    std::string opener;
};

TEST_F(ShellExecuteTest, AddressWithShellCharactersArrivesAsOneArgument)
{
    std::string marker = folder + "/injected";
    std::string address =
        "http://example.invalid/a?b=1&c=2;touch " + marker + " $(touch " + marker + ")";
    HINSTANCE result = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1);
    EXPECT_GT(reinterpret_cast<uintptr_t>(result), 32u);
    EXPECT_EQ(ReadArguments(), address + "\n");
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "nothing in the address was run";
}

TEST_F(ShellExecuteTest, FailuresReturn32OrLess)
{
    VellSetShellOpenProgram((folder + "/missing-opener").c_str());
    EXPECT_LE(reinterpret_cast<uintptr_t>(
                  ShellExecuteA(nullptr, "open", "http://x.invalid/", nullptr, nullptr, 1)),
              32u);
    EXPECT_LE(reinterpret_cast<uintptr_t>(
                  ShellExecuteA(nullptr, "print", "file.txt", nullptr, nullptr, 1)),
              32u);
    EXPECT_LE(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 1)),
              32u);
}

// The call returns as soon as the opener has started, whatever the opener
// then does: it may look for a program for seconds (xdg-open with no browser
// on a slow desktop) or stay with the browser it found. Its end tells later
// whether a program could open the page; until then nothing is known.
TEST_F(ShellExecuteTest, TheCallReturnsAtOnceAndTheOpenersEndTellsLaterWhetherItOpened)
{
    VellSetShellOpenProgram(nullptr);
    struct Case {
        const char* what;
        const char* end;  // the opener's last line, run once the test lets it go on
        VellShellOpenerOutcome outcome;
    } cases[] = {
        {"no program to open it", "exit 3", VELL_SHELL_OPENER_FAILED},
        {"ended by a signal", "kill -KILL $$", VELL_SHELL_OPENER_FAILED},
        {"handed over and ended", "exit 0", VELL_SHELL_OPENER_SUCCEEDED},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string address = "http://x.invalid/" + std::to_string(++number);
        const std::string goOn = folder + "/go-on-" + std::to_string(number);
        PathFolder programs;
        ASSERT_TRUE(programs.Made());
        // Gives up after a minute, so a call that waited for its end would
        // come back only then, and with the opener already ended.
        programs.WriteScript("xdg-open", WaitForFileLines(goOn) + c.end + "\n");
        const uintptr_t result = reinterpret_cast<uintptr_t>(
            ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1));
        EXPECT_GT(result, 32u);
        EXPECT_EQ(VELL_SHELL_OPENER_RUNNING, VellShellOpenerOutcomeOf(address.c_str()))
            << "the call came back only after the opener had ended";
        std::ofstream(goOn) << "";
        EXPECT_TRUE(WaitUntil(
            [&] { return VellShellOpenerOutcomeOf(address.c_str()) != VELL_SHELL_OPENER_RUNNING; },
            kEventPatience));
        EXPECT_EQ(c.outcome, VellShellOpenerOutcomeOf(address.c_str()));
    }
}

// Each open starts its own opener; what is asked about a file is what its
// last opener told, and a file nothing was opened for has no answer.
TEST_F(ShellExecuteTest, TheLastOpenerOfAFileAnswersForIt)
{
    VellSetShellOpenProgram(nullptr);
    const std::string address = "http://x.invalid/again";
    PathFolder programs;
    ASSERT_TRUE(programs.Made());
    // An opener that says at once that it found no program does not fail
    // the call either: the answer comes the same way however soon it comes.
    const struct {
        const char* script;
        VellShellOpenerOutcome outcome;
    } opens[] = {{"exit 4\n", VELL_SHELL_OPENER_FAILED}, {"exit 0\n", VELL_SHELL_OPENER_SUCCEEDED}};
    for (const auto& open : opens) {
        SCOPED_TRACE(open.script);
        programs.WriteScript("xdg-open", open.script);
        EXPECT_GT(reinterpret_cast<uintptr_t>(
                      ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1)),
                  32u);
        EXPECT_TRUE(
            WaitUntil([&] { return VellShellOpenerOutcomeOf(address.c_str()) == open.outcome; },
                      kEventPatience));
    }
    EXPECT_EQ(VELL_SHELL_OPENER_UNKNOWN, VellShellOpenerOutcomeOf("http://x.invalid/never"));
}

TEST_F(ShellExecuteTest, RecordingHookStartsNothing)
{
    VellRecordShellExecute(true);
    EXPECT_GT(reinterpret_cast<uintptr_t>(
                  ShellExecuteA(nullptr, "open", "http://a.invalid/", nullptr, nullptr, 1)),
              32u);
    ASSERT_EQ(VellRecordedShellExecuteCount(), 1);
    EXPECT_STREQ(VellRecordedShellExecuteFile(0), "http://a.invalid/");
    EXPECT_EQ(VELL_SHELL_OPENER_UNKNOWN, VellShellOpenerOutcomeOf("http://a.invalid/"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(access((folder + "/arguments").c_str(), F_OK), 0);
}

}  // namespace
