// The main loop on the virtual clock: a hundred updates a second with sleeps
// between, the updates owed after a stall and the draws among them, pausing,
// the loading and cursor threads (also when they fail to start), loading
// progress, and the lag cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ThreadHooks.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/winmm/Time.h"
#include "support/Patience.h"

using namespace Vell;

namespace {

DWORD gSleptMs = 0;
int gSleepCalls = 0;

void CountSleep(DWORD ms)
{
    gSleptMs += ms;
    gSleepCalls++;
}

// An application without window or display whose draws and loading are
// observed by the tests.
class LoopApp : public VellAppBase {
public:
    std::vector<int> updatesAtDraw;  // update count at each draw pass
    int loadingCompleteCalls = 0;
    DWORD loadingCompleteThread = 0;
    bool shutDownFromLoader = false;
    DWORD loaderSleepMs = 0;

    bool PaintDirty() override
    {
        updatesAtDraw.push_back(mUpdateCount);
        return VellAppBase::PaintDirty();
    }
    void OnLoadingComplete() override
    {
        loadingCompleteCalls++;
        loadingCompleteThread = GetCurrentThreadId();
    }
    void LoadingThreadBody() override
    {
        if (loaderSleepMs != 0)
            Sleep(loaderSleepMs);  // the loader's thread really sleeps
        if (shutDownFromLoader)
            BeginShutdown();
    }
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VellUseVirtualClock(true);
        VellSetVirtualClock(100000);
        gSleptMs = 0;
        gSleepCalls = 0;
        VellSetSleepObserver(CountSleep);
        app.mMainThreadId = GetCurrentThreadId();
        app.ResetTiming(false);
    }
    void TearDown() override
    {
        VellSetSleepObserver(nullptr);
        VellUseVirtualClock(false);
    }

    // Steps until the virtual clock has moved on by the given time; returns
    // the number of steps taken.
    int StepFor(DWORD ms)
    {
        DWORD end = timeGetTime() + ms;
        int steps = 0;
        while ((int)(timeGetTime() - end) < 0 && steps < 100000) {
            app.StepOnce(nullptr);
            steps++;
        }
        return steps;
    }

    // Steps until the loop sleeps again (the owed updates are done).
    void StepUntilSleep()
    {
        int sleeps = app.mSleepCount;
        for (int i = 0; i < 10000 && app.mSleepCount == sleeps; i++)
            app.StepOnce(nullptr);
    }

    LoopApp app;
};

TEST_F(MainLoopTest, IdleSecondGivesOneHundredUpdatesAndSleeps)
{
    int steps = StepFor(1000);
    EXPECT_NEAR(100, app.mUpdateCount, 1);
    // The time passed in sleeps, not in a spinning loop.
    EXPECT_GE(gSleptMs, 990u);
    EXPECT_NEAR(100, app.mSleepCount, 2);
    EXPECT_LT(steps, 1000);
}

TEST_F(MainLoopTest, UpdatesTiedToTheDisplayRateSleepOutTheirLastMillisecond)
{
    // At 60 Hz the updates come in 60 slices 16.67 ms apart (a hundred
    // updates a second all the same): the part of a millisecond left before
    // each slice is slept, not spun away in steps.
    app.mVSyncUpdates = true;
    app.mRefreshRate = 60;
    app.mDisplayWindowed = true;
    int steps = StepFor(1000);
    EXPECT_NEAR(100, app.mUpdateCount, 2);
    EXPECT_LT(steps, 1000);
}

TEST_F(MainLoopTest, StallOwesTwentyUpdatesNotOneHundred)
{
    StepFor(100);
    int before = app.mUpdateCount;
    VellAdvanceVirtualClock(1000);  // the main thread was blocked for a second
    StepUntilSleep();
    EXPECT_EQ(20, app.mUpdateCount - before);
}

struct MultiplierCase {
    double multiplier;
    int owedUpdates;
};

class DrawPacingTest : public MainLoopTest, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(DrawPacingTest, LoadedLoopDrawsWithinCeilTenTimesMultiplierDecisions)
{
    const MultiplierCase& c = GetParam();
    app.mUpdateMultiplier = c.multiplier;
    app.mLoadingCompleteHandled = true;
    StepFor(50);
    int before = app.mUpdateCount;
    app.updatesAtDraw.clear();
    app.updatesAtDraw.push_back(before);
    VellAdvanceVirtualClock(1000);
    StepUntilSleep();

    EXPECT_EQ(c.owedUpdates, app.mUpdateCount - before);
    int limit = (int)std::ceil(10 * c.multiplier);
    for (size_t i = 1; i < app.updatesAtDraw.size(); i++)
        EXPECT_LE(app.updatesAtDraw[i] - app.updatesAtDraw[i - 1], limit) << "draw " << i;
    EXPECT_GE(app.updatesAtDraw.size(), (size_t)(c.owedUpdates / limit));
}

INSTANTIATE_TEST_SUITE_P(Table, DrawPacingTest,
                         ::testing::Values(MultiplierCase{1.0, 20}, MultiplierCase{1.5, 30},
                                           MultiplierCase{0.5, 10}));

TEST_F(MainLoopTest, PausedLoopSleepsInsteadOfSpinning)
{
    app.mPaused = true;
    for (int i = 0; i < 20; i++)
        app.StepOnce(nullptr);
    EXPECT_EQ(0, app.mUpdateCount);
    // Every other step is a scheduler slice, and each of those sleeps.
    EXPECT_EQ(10u * (DWORD)app.mUpdatePeriod, gSleptMs);
}

TEST_F(MainLoopTest, ShutdownRequestedByTheLoadingThreadTakesEffectInTheNextSlice)
{
    app.shutDownFromLoader = true;
    app.LaunchLoaderThread();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.mLoadingFailed);
    EXPECT_FALSE(app.mShuttingDown);  // only the request was left

    EXPECT_TRUE(app.StepOnce(nullptr));  // input stage
    EXPECT_TRUE(app.StepOnce(nullptr));  // scheduler slice
    EXPECT_TRUE(app.mShuttingDown);
    EXPECT_FALSE(app.StepOnce(nullptr));
}

TEST_F(MainLoopTest, LoadingCompleteRunsOnceOnTheMainThread)
{
    app.loaderSleepMs = 20;
    app.LaunchLoaderThread();
    EXPECT_EQ(0.0, app.LoadingProgress());
    // The loader's real sleep may end late on a loaded machine; the virtual
    // clock does not wait for it.
    const auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    while (!app.mLoadingDone && std::chrono::steady_clock::now() < deadline)
        app.StepOnce(nullptr);
    ASSERT_TRUE(app.mLoadingDone);
    StepFor(200);
    EXPECT_EQ(1, app.loadingCompleteCalls);
    EXPECT_EQ(GetCurrentThreadId(), app.loadingCompleteThread);
    EXPECT_FALSE(app.mLoadingPacing);
    EXPECT_EQ(1.0, app.LoadingProgress());
}

TEST_F(MainLoopTest, FailedLoaderThreadStartLoadsInline)
{
    VellFailNextThreadStarts(1);
    app.LaunchLoaderThread();
    EXPECT_TRUE(app.mLoadingDone);
    EXPECT_FALSE(app.mLoadingThreadStarted);
    EXPECT_FALSE(app.mLoadingPacing);
    app.WaitForLoadingThread();  // returns at once
    StepFor(30);
    EXPECT_EQ(1, app.loadingCompleteCalls);
}

TEST_F(MainLoopTest, FailedCursorThreadStartDoesNotHoldUpShutdown)
{
    VellFailNextThreadStarts(1);
    app.LaunchCursorThread();
    EXPECT_FALSE(app.mCursorThreadRunning);
    app.BeginShutdown();  // would wait forever for a thread that never ran
    EXPECT_TRUE(app.mShuttingDown);
}

TEST_F(MainLoopTest, NoLoadingThreadMeansNoCompletionAndNoProgress)
{
    app.mLoadingThreadWanted = false;
    StepFor(100);
    EXPECT_EQ(0, app.loadingCompleteCalls);
    EXPECT_EQ(0.0, app.LoadingProgress());
}

TEST(LoadingProgressTest, FollowsTheTaskCountersUntilCompletion)
{
    VellAppBase app;
    app.mLoadingTaskTotal = 4;
    app.mLoadingTasksDone = 1;
    EXPECT_EQ(0.0, app.LoadingProgress());  // no loading thread yet
    app.mLoadingThreadStarted = true;
    EXPECT_DOUBLE_EQ(0.25, app.LoadingProgress());
    app.mLoadingTasksDone = 9;
    EXPECT_DOUBLE_EQ(1.0, app.LoadingProgress());
    app.mLoadingTaskTotal = 0;
    EXPECT_EQ(0.0, app.LoadingProgress());
    app.mLoadingCompleteHandled = true;
    EXPECT_EQ(1.0, app.LoadingProgress());
    app.mLoadingThreadStarted = false;
}

TEST(TimingTest, LagIsCappedAtTwoHundredMilliseconds)
{
    VellUseVirtualClock(true);
    VellSetVirtualClock(5000);
    VellAppBase app;
    app.ResetTiming(true);
    EXPECT_EQ(1000, app.mTimingDiscardCountdown);
    VellAdvanceVirtualClock(700);
    app.AccumulateLag();
    EXPECT_EQ(200.0, app.mLag);
    EXPECT_EQ(300, app.mTimingDiscardCountdown);
    VellAdvanceVirtualClock(400);
    app.AccumulateLag();
    EXPECT_EQ(0, app.mTimingDiscardCountdown);
    VellUseVirtualClock(false);
}

TEST(TimingTest, LagSurvivesTheTickCounterWrapping)
{
    VellUseVirtualClock(true);
    VellSetVirtualClock(0xFFFFFFF0u);
    VellAppBase app;
    app.ResetTiming(false);
    VellAdvanceVirtualClock(30);
    app.AccumulateLag();
    EXPECT_EQ(30.0, app.mLag);
    VellUseVirtualClock(false);
}

}  // namespace
