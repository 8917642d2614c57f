#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/SharedImageEntry.h"
#include "framework/media/SharedImageHandle.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/shell32/Shell32.h"
#include "platform/shell32/ShellExecuteHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "support/WorkingFolder.h"

using namespace Vell;

namespace {

// Runs a test inside a fresh temporary working folder.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.Entered()); }

    // A 2 x 2 opaque 32-bit TGA image.
    void WriteTinyTga(const std::string& name)
    {
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
        std::ofstream out(name, std::ios::binary);
        out.write((const char*)header, sizeof(header));
        for (int i = 0; i < 4; i++) {
            const unsigned char pixel[4] = {10, 20, 30, 255};
            out.write((const char*)pixel, sizeof(pixel));
        }
    }

    WorkingFolder mFolder{"vell_spine"};
};

typedef InTempFolder ScreensaverModeTest;

TEST_F(ScreensaverModeTest, PopupsGoToTheLogWhichTheFirstWriteTruncates)
{
    std::ofstream("ScrError.txt") << "old contents\n";
    VellForceScriptedMessageBox(true);
    VellClearMessageBoxLog();
    VellAppBase app;
    app.mScreensaverMode = true;
    app.ShowFatalPopup("first problem");
    EXPECT_EQ(1, app.ShowMessageBox("second problem", "Caption", 0));
    EXPECT_TRUE(VellMessageBoxLog().empty());

    std::string log = mFolder.ReadText("ScrError.txt");
    EXPECT_EQ(0u, log.find("first problem "));
    EXPECT_NE(std::string::npos, log.find("\nsecond problem "));
    EXPECT_EQ(std::string::npos, log.find("old contents"));
}

typedef InTempFolder SharedImageTest;

TEST_F(SharedImageTest, OneRowPerNameInAnyCaseAndVariant)
{
    WriteTinyTga("ball.tga");
    VellAppBase app;
    bool created = false;
    SharedImageHandle first = app.AcquireSharedImage("ball.tga", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(nullptr, first.GetImage());
    EXPECT_EQ(2, first.GetImage()->mWidth);

    SharedImageHandle second = app.AcquireSharedImage("BALL.TGA", "", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(first.GetImage(), second.GetImage());
    EXPECT_EQ(1u, app.mSharedImageMap.size());

    SharedImageHandle other = app.AcquireSharedImage("ball.tga", "small", &created);
    EXPECT_TRUE(created);
    EXPECT_NE(first.GetImage(), other.GetImage());
    EXPECT_EQ(2u, app.mSharedImageMap.size());
}

TEST_F(SharedImageTest, BangNameGivesAnEmptyImageWithoutReadingAFile)
{
    VellAppBase app;
    SharedImageHandle handle = app.AcquireSharedImage("!scratch", "", nullptr);
    ASSERT_NE(nullptr, handle.GetImage());
    EXPECT_EQ(0, handle.GetImage()->mWidth);
}

TEST_F(SharedImageTest, MissingFileGivesARowWithoutImage)
{
    VellAppBase app;
    SharedImageHandle handle = app.AcquireSharedImage("absent.png", "", nullptr);
    EXPECT_EQ(nullptr, handle.GetImage());
    EXPECT_EQ(1u, app.mSharedImageMap.size());
}

TEST_F(SharedImageTest, ReleasedImageIsDeletedAtTheNextUpdateNotAtOnce)
{
    WriteTinyTga("ball.tga");
    VellAppBase app;
    {
        SharedImageHandle handle = app.AcquireSharedImage("ball.tga", "", nullptr);
        ASSERT_NE(nullptr, handle.GetImage());
    }
    EXPECT_EQ(1u, app.mSharedImageMap.size());
    EXPECT_TRUE(app.mPurgeSharedImages);
    app.TickFrame();
    EXPECT_TRUE(app.mSharedImageMap.empty());
    EXPECT_FALSE(app.mPurgeSharedImages);
}

TEST(DescribeSessionTest, ShowsTheRunningTimeAsHoursMinutesSeconds)
{
    VellUseVirtualClock(true);
    VellSetVirtualClock(5000);
    {
        VellAppBase app;
        app.mProductName = "Tessarine";
        app.mProductVersion = "1.0";
        app.mMainThreadId = 0x1A2B;
        VellAdvanceVirtualClock(3725 * 1000);
        std::string text = app.DescribeSession();
        EXPECT_EQ(
            "Product: Tessarine\r\nVersion: 1.0\r\nTime Loaded: 01:02:05\r\nFullscreen: No\r\n"
            "Primary ThreadId: 1A2B\r\n",
            text);
        app.mMainThreadId = 0;
    }
    VellUseVirtualClock(false);
}

TEST(OpenWebAddressTest, SameAddressWhilePendingOpensOnce)
{
    VellRecordShellExecute(true);
    VellClearRecordedShellExecute();
    {
        VellAppBase app;
        EXPECT_TRUE(app.OpenWebAddress("https://example.org/help", false));
        EXPECT_TRUE(app.OpenWebAddress("https://example.org/help", false));
        EXPECT_EQ(1, VellRecordedShellExecuteCount());
        app.OnBrowseDone("https://example.org/help");
        EXPECT_FALSE(app.mBrowsePending);
        EXPECT_FALSE(app.mShuttingDown);
    }
    VellRecordShellExecute(false);
}

TEST(OpenWebAddressTest, BrowseDoneWithQuitAfterShutsDown)
{
    VellRecordShellExecute(true);
    {
        VellAppBase app;
        app.OpenWebAddress("https://example.org/", true);
        app.OnBrowseDone("https://example.org/");
        EXPECT_TRUE(app.mShuttingDown);
    }
    VellRecordShellExecute(false);
}

void ReportThreadsAtExit()
{
    fprintf(stderr, gVellApp != nullptr && !gVellApp->mCursorThreadRunning ? "threads stopped\n"
                                                                           : "still running\n");
}

TEST(RestoreAndExitDeathTest, StopsTheCursorThreadBeforeExiting)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            VellAppBase* app = new VellAppBase();
            app->mMainThreadId = GetCurrentThreadId();
            app->LaunchCursorThread();
            atexit(ReportThreadsAtExit);
            app->RestoreAndExit(3);
        },
        ::testing::ExitedWithCode(3), "threads stopped");
}

}  // namespace
