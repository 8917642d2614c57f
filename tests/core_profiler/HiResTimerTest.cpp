// The performance-counter stopwatch, on the virtual clock.
#include <gtest/gtest.h>

#include "framework/core/HiResTimer.h"
#include "platform/kernel32/VirtualClock.h"

using Vell::HiResTimer;

namespace {

// Checks the stopwatch on a clock that the tests advance by hand, so elapsed times can be compared
// as exact values without any waiting. The fixture switches the virtual clock on before each test
// and off again afterwards, which keeps the setting from leaking into other tests. The cases
// follow a timer from new, through running and stopped, to restarted.
class HiResTimerTest : public ::testing::Test {
protected:
    void SetUp() override { VellUseVirtualClock(true); }
    void TearDown() override { VellUseVirtualClock(false); }
};

TEST_F(HiResTimerTest, NewTimerMeasuresNothing)
{
    HiResTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.Duration(), 0.0);
}

TEST_F(HiResTimerTest, RunningTimerReportsTheTimeSoFar)
{
    HiResTimer timer;
    timer.Start();
    VellAdvanceVirtualClock(25);
    EXPECT_DOUBLE_EQ(timer.Duration(), 25.0);
    VellAdvanceVirtualClock(15);
    EXPECT_DOUBLE_EQ(timer.Duration(), 40.0);
}

TEST_F(HiResTimerTest, StoppedTimerKeepsItsDuration)
{
    HiResTimer timer;
    timer.Start();
    VellAdvanceVirtualClock(7);
    timer.Stop();
    VellAdvanceVirtualClock(100);
    EXPECT_DOUBLE_EQ(timer.Duration(), 7.0);
    EXPECT_DOUBLE_EQ(timer.Duration(), 7.0);
    // Stopping again measures nothing new.
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.Duration(), 7.0);
}

TEST_F(HiResTimerTest, RestartMeasuresFromTheNewStart)
{
    HiResTimer timer;
    timer.Start();
    VellAdvanceVirtualClock(50);
    timer.Stop();
    // The second start drops the first 50, so the result is 3 and not 53.
    timer.Start();
    VellAdvanceVirtualClock(3);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.Duration(), 3.0);
}

}  // namespace
