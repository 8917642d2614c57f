// The real monotonic clock, the virtual clock tests switch on, and Sleep.
#include <atomic>
#include <ctime>
#include <thread>

#include "platform/kernel32/ClockSource.h"
#include "platform/kernel32/Kernel32.h"

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;

bool SleepAdvancesVirtualClock()
{
    const VirtualClockState& clock = VirtualClockState::Get();
    // Only the owning thread's Sleep moves virtual time. Other threads really wait, even while the
    // virtual clock is on.
    return clock.on.load() && clock.owner.load() == std::this_thread::get_id();
}

}  // namespace

DWORD VellClockMs()
{
    return DWORD(VellClockMicros() / kMicrosPerMilli);
}

uint64_t VellClockMicros()
{
    const VirtualClockState& clock = VirtualClockState::Get();
    return clock.on.load() ? clock.micros.load() : VellRealClockMicros();
}

uint64_t VellRealClockMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * kMicrosPerSecond + uint64_t(now.tv_nsec) / 1000;
}

VirtualClockState& VirtualClockState::Get()
{
    // Created on first use, which C++ makes safe even when several threads arrive together.
    static VirtualClockState clock;
    return clock;
}

DWORD GetTickCount()
{
    return VellClockMs();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = LONGLONG(VellClockMicros());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // Must match the unit of QueryPerformanceCounter, which counts microseconds.
    frequency->QuadPart = LONGLONG(kMicrosPerSecond);
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (SleepAdvancesVirtualClock()) {
        VirtualClockState& clock = VirtualClockState::Get();
        // Runs before the clock moves, so an observer reading the time still sees the moment the
        // sleep began.
        if (VellSleepObserver observer = clock.sleepObserver.load())
            observer(milliseconds);
        // No real waiting: Sleep(16) adds 16000 microseconds and returns after a yield.
        clock.micros += uint64_t(milliseconds) * kMicrosPerMilli;
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    timespec wait{};
    // 1500 ms becomes 1 s and 500000000 ns.
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // When a signal interrupts it, nanosleep writes the remaining time back into wait, so the
    // retry sleeps only the rest.
    while (nanosleep(&wait, &wait) != 0) {
    }
}
