// Services of the application: popups logged in screensaver mode, shared
// images, the session description, opening a web address and what the program
// hears of the browse, and an exit that stops the cursor thread first.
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
#include "platform/user32/User32.h"
#include "support/PathFolder.h"
#include "support/Patience.h"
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

// What a program hears of its browses, while its update timer ticks.
class BrowseApp : public VellAppBase {
public:
    int failed = 0;
    int done = 0;
    int refused = 0;
    std::string refusedAddress;

    BrowseApp() { mMainLoopRunning = true; }
    void OnBrowseFailed(const std::string& address) override
    {
        VellAppBase::OnBrowseFailed(address);
        failed++;
    }
    void OnBrowseDone(const std::string& address) override
    {
        VellAppBase::OnBrowseDone(address);
        done++;
    }
    void OnBrowseRefused(const std::string& address) override
    {
        VellAppBase::OnBrowseRefused(address);
        refused++;
        refusedAddress = address;
    }
    void Send(UINT message, WPARAM wParam)
    {
        HandleWindowMessage(mHWnd, message, wParam, 0);
        DispatchQueuedMessages(false);
    }
    void Tick() { Send(WM_TIMER, kUpdateTimer); }
    // Ticks on the virtual clock every 100 ms but for a stall of 0.7 s every
    // 3 s, as a program that a busy machine pauses now and then, until the
    // browse has ended or `limitMs` have passed; gives the time it ticked.
    DWORD TickWithStallsUntilTheBrowseEnds(DWORD limitMs)
    {
        const DWORD kTickMs = 100;
        const DWORD kStallEveryMs = 3000;
        const DWORD kStallMs = 700;
        DWORD ticked = 0;
        while (mBrowsePending && ticked < limitMs) {
            bool stalls = ticked % kStallEveryMs == kStallEveryMs - kStallMs - kTickMs;
            DWORD step = stalls ? kStallMs + kTickMs : kTickMs;
            VellAdvanceVirtualClock(step);
            ticked += step;
            Tick();
        }
        return ticked;
    }
    // Ticks until the desktop's no has come; false when it did not in time.
    bool TickUntilRefused()
    {
        return WaitUntil(
            [this] {
                Tick();
                return refused > 0;
            },
            kEventPatience);
    }

    static const UINT_PTR kUpdateTimer = 100;
};

// The desktop's opener on PATH: it goes on only once the test lets it, then
// ends with the given status, as xdg-open does once it knows whether a
// program took the address.
class OpenerAnswerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(programs.Made()); }
    void TearDown() override
    {
        VellSetShellOpenProgram(nullptr);
        VellUseVirtualClock(false);
        LetTheOpenerEnd();
    }
    void InstallOpener(int exitStatus)
    {
        programs.WriteScript("xdg-open", WaitForFileLines(programs.Path("go-on")) + "exit " +
                                             std::to_string(exitStatus) + "\n");
    }
    void LetTheOpenerEnd() { programs.WriteText("go-on", ""); }
    // The opener held until let go, then failing; the clock virtual.
    void PrepareALateFailingOpener()
    {
        std::remove(programs.Path("go-on").c_str());
        VellUseVirtualClock(true);
        VellSetVirtualClock(100000);
        InstallOpener(3);
    }

    // The cases of the tables below, one call each: a failed ASSERT ends
    // only its own case.
    void CheckTheRefusalIsToldOnce(bool openerInstalled)
    {
        BrowseApp app;
        VellSetShellOpenProgram(openerInstalled ? nullptr
                                                : programs.Path("no-such-opener").c_str());
        InstallOpener(3);
        EXPECT_EQ(openerInstalled, app.OpenWebAddress(address, false));
        if (openerInstalled) {
            app.Tick();
            EXPECT_EQ(0, app.refused) << "told before the opener ended";
            EXPECT_TRUE(app.mBrowsePending);
            LetTheOpenerEnd();
            ASSERT_TRUE(app.TickUntilRefused());
        }
        app.Tick();
        app.Tick();
        EXPECT_FALSE(app.mBrowsePending);
        EXPECT_EQ(1, app.failed);
        EXPECT_EQ(1, app.refused);
        EXPECT_EQ(address, app.refusedAddress);
    }

    void CheckALateFailureBringsNoRefusal(bool losesFocus, int failed, int done)
    {
        const DWORD kStepMs = 100;
        const DWORD kActiveWaitMs = 13000;  // past the 12 s an active program waits
        PrepareALateFailingOpener();
        BrowseApp app;
        app.mActive = true;
        ASSERT_TRUE(app.OpenWebAddress(address, false));
        if (losesFocus) {
            app.Send(WM_ACTIVATEAPP, FALSE);
        } else {
            for (DWORD waited = 0; waited < kActiveWaitMs; waited += kStepMs) {
                VellAdvanceVirtualClock(kStepMs);
                app.Tick();
            }
        }
        EXPECT_FALSE(app.mBrowsePending);
        ExpectTheOpenersFailureIsNoRefusal(app, failed, done);
    }

    void CheckABrowseEndsThoughTheProgramStalls(bool active, DWORD waitMs, int failed, int done)
    {
        const DWORD kOpenerFailsAfterMs = 40000;
        PrepareALateFailingOpener();
        BrowseApp app;
        app.mActive = active;
        ASSERT_TRUE(app.OpenWebAddress(address, false));
        DWORD endedAfter = app.TickWithStallsUntilTheBrowseEnds(kOpenerFailsAfterMs);
        EXPECT_FALSE(app.mBrowsePending) << "still pending when the opener fails";
        EXPECT_GT(endedAfter, waitMs) << "ended before its wait";
        ExpectTheOpenersFailureIsNoRefusal(app, failed, done);
    }

    void ExpectTheOpenersFailureIsNoRefusal(BrowseApp& app, int failed, int done)
    {
        LetTheOpenerEnd();
        ASSERT_TRUE(WaitUntil(
            [this] {
                return VellShellOpenerOutcomeOf(address.c_str()) == VELL_SHELL_OPENER_FAILED;
            },
            kEventPatience));
        app.Tick();
        app.Tick();
        EXPECT_EQ(0, app.refused);
        EXPECT_EQ(failed, app.failed);
        EXPECT_EQ(done, app.done);
    }

    PathFolder programs;
    const std::string address = "https://example.org/help";
};

// No program can open the address: the browse fails and the program is told
// so once, whether the shell said so at once (no opener to start) or the
// opener says so when it ends.
TEST_F(OpenerAnswerTest, NoProgramForTheAddressFailsTheBrowseAndIsToldOnce)
{
    const struct {
        const char* what;
        bool openerInstalled;
    } cases[] = {{"no opener installed", false}, {"the opener says so late", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckTheRefusalIsToldOnce(c.openerInstalled);
    }
}

// An opener that handed the address to a program, or stays with it, brings
// no refusal: the browse stays pending for the focus and the timer to end.
TEST_F(OpenerAnswerTest, AnOpenerThatFoundAProgramBringsNoRefusal)
{
    BrowseApp app;
    InstallOpener(0);
    EXPECT_TRUE(app.OpenWebAddress(address, false));
    app.Tick();
    LetTheOpenerEnd();
    EXPECT_TRUE(WaitUntil(
        [this] { return VellShellOpenerOutcomeOf(address.c_str()) == VELL_SHELL_OPENER_SUCCEEDED; },
        kEventPatience));
    app.Tick();
    EXPECT_EQ(0, app.refused);
    EXPECT_EQ(0, app.failed);
    EXPECT_TRUE(app.mBrowsePending);
}

// Once the browse has ended, because the program kept the focus past its
// wait or a browser took the focus, an opener that fails is no refusal of
// the page: it is a browser that closed or crashed long after showing it.
TEST_F(OpenerAnswerTest, AnOpenerThatFailsOnceTheBrowseHasEndedBringsNoRefusal)
{
    const struct {
        const char* what;
        bool losesFocus;
        int failed;
        int done;
    } cases[] = {{"the program kept the focus", false, 1, 0}, {"it lost the focus", true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckALateFailureBringsNoRefusal(c.losesFocus, c.failed, c.done);
    }
}

// A program paused now and then on a busy machine still ends its browse by
// the waits' rules (8 s while another program has the focus, 12 s while it
// keeps it), well before a browser that showed the page fails 40 s on; that
// failure is then no refusal.
TEST_F(OpenerAnswerTest, ABrowseEndsThoughTheProgramStallsEveryFewSecondsAndALateFailureIsNoRefusal)
{
    const struct {
        const char* what;
        bool active;
        DWORD waitMs;
        int failed;
        int done;
    } cases[] = {{"another program has the focus", false, 8000, 0, 1},
                 {"the program keeps the focus", true, 12000, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckABrowseEndsThoughTheProgramStalls(c.active, c.waitMs, c.failed, c.done);
    }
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
