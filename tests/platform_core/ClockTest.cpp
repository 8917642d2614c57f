// The millisecond clocks, the performance counter and the virtual clock.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/winmm/Time.h"

namespace {

// Checks that time differences hold across the 32-bit wrap, that a sleep moves virtual time
// instead of waiting, and that the real clock advances. The clock switch and the sleep observer
// are global, so this fixture turns the virtual clock on before a test and undoes both after it.
// The real clock test uses no fixture and depends on that cleanup.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { VellUseVirtualClock(true); }
    void TearDown() override
    {
        VellSetSleepObserver(nullptr);
        VellUseVirtualClock(false);
    }
};

TEST_F(VirtualClockTest, DifferencesSurviveTheWrapAt32Bits)
{
    // Five steps before the wrap: 4294967291 + 10 comes out as 5, and the unsigned difference 5 -
    // 4294967291 is again 10.
    VellSetVirtualClock(0xFFFFFFFFu - 4);
    DWORD before = timeGetTime();
    DWORD tickBefore = GetTickCount();
    VellAdvanceVirtualClock(10);
    DWORD after = timeGetTime();
    EXPECT_LT(after, before) << "the count wrapped";
    EXPECT_EQ(after - before, 10u);
    EXPECT_EQ(GetTickCount() - tickBefore, 10u);
    EXPECT_EQ(int32_t(after - before), 10);
}

TEST_F(VirtualClockTest, SleepAdvancesTheClockInsteadOfWaiting)
{
    // Static, so that a lambda without captures can reach it; the line below resets it for
    // repeated runs.
    static std::atomic<DWORD> observed{0};
    observed = 0;
    VellSetSleepObserver([](DWORD ms) { observed += ms; });
    DWORD before = GetTickCount();
    LARGE_INTEGER counterBefore, counterAfter, frequency;
    QueryPerformanceCounter(&counterBefore);
    Sleep(250);
    QueryPerformanceCounter(&counterAfter);
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(GetTickCount() - before, 250u);
    EXPECT_EQ(observed.load(), 250u);
    // Counter ticks times 1000 over ticks per second gives milliseconds.
    EXPECT_EQ((counterAfter.QuadPart - counterBefore.QuadPart) * 1000 / frequency.QuadPart, 250);
}

TEST_F(VirtualClockTest, OtherThreadsSleepingDoNotMoveTheClock)
{
    DWORD before = GetTickCount();
    std::thread helper([] { Sleep(5); });
    helper.join();
    EXPECT_EQ(GetTickCount(), before);
}

TEST(RealClockTest, TicksFollowAMonotonicClock)
{
    DWORD before = GetTickCount();
    DWORD timeBefore = timeGetTime();
    Sleep(20);
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 20u);
    // The generous ceiling leaves room for a busy machine.
    EXPECT_LT(elapsed, 2000u);
    EXPECT_GE(timeGetTime() - timeBefore, 20u);
    EXPECT_EQ(timeBeginPeriod(1), UINT(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), UINT(TIMERR_NOERROR));
}

}  // namespace
