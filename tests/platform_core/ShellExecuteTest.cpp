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

// The desktop's opener tells at once when no program can open the page
// (xdg-open with no browser exits with a failure): that is a failed open.
// One that ends well, or is still running a moment later (a browser it
// stays with), has opened it, and the call does not wait for its end.
TEST_F(ShellExecuteTest, TheOpenersPromptExitDecidesWhetherTheOpenFailed)
{
    VellSetShellOpenProgram(nullptr);
    const std::string release = folder + "/release";
    const std::string ended = folder + "/ended";
    // Gives up after a minute, so a call that waited for its end fails
    // instead of hanging.
    const std::string staysOpen = "i=0\nwhile [ ! -e '" + release +
                                  "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\ntouch '" +
                                  ended + "'\n";
    struct Case {
        const char* what;
        std::string script;
        bool opened;
    } cases[] = {
        {"no program to open it", "exit 3\n", false},
        {"ended by a signal", "kill -KILL $$\n", false},
        {"handed over and ended", "exit 0\n", true},
        {"still running", staysOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathFolder programs;
        ASSERT_TRUE(programs.Made());
        programs.WriteScript("xdg-open", c.script);
        const uintptr_t result = reinterpret_cast<uintptr_t>(
            ShellExecuteA(nullptr, "open", "http://x.invalid/", nullptr, nullptr, 1));
        EXPECT_FALSE(mFolder.Has("ended"));
        EXPECT_EQ(c.opened, result > 32u) << result;
    }
    // The opener left running ends once released.
    std::ofstream(release) << "";
    EXPECT_TRUE(WaitForFile("ended"));
}

TEST_F(ShellExecuteTest, RecordingHookStartsNothing)
{
    VellRecordShellExecute(true);
    EXPECT_GT(reinterpret_cast<uintptr_t>(
                  ShellExecuteA(nullptr, "open", "http://a.invalid/", nullptr, nullptr, 1)),
              32u);
    ASSERT_EQ(VellRecordedShellExecuteCount(), 1);
    EXPECT_STREQ(VellRecordedShellExecuteFile(0), "http://a.invalid/");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(access((folder + "/arguments").c_str(), F_OK), 0);
}

}  // namespace
