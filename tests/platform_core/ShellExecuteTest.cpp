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

    std::string ReadArguments()
    {
        // The opener runs as a child process, late on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + kEventPatience;
        while (!mFolder.Has("arguments") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
