// The real monotonic clock, the virtual clock for tests, and Sleep.
#include <atomic>
#include <ctime>
#include <thread>

#include "platform/kernel32/ClockSource.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/VirtualClock.h"

namespace {

constexpr uint64_t kMicrosPerMilli = 1000;
constexpr uint64_t kMicrosPerSecond = 1000000;

std::atomic<bool> gVirtualOn{false};
// Virtual time in microseconds; only the low 32 bits of its milliseconds are
// ever reported, so the start may sit just below the wrap.
std::atomic<uint64_t> gVirtualMicros{0};
std::atomic<std::thread::id> gVirtualOwner{};
std::atomic<VellSleepObserver> gSleepObserver{nullptr};

uint64_t RealMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * kMicrosPerSecond + uint64_t(now.tv_nsec) / 1000;
}

bool SleepAdvancesVirtualClock()
{
    return gVirtualOn.load() && gVirtualOwner.load() == std::this_thread::get_id();
}

} // namespace

DWORD VellClockMs()
{
    return DWORD(VellClockMicros() / kMicrosPerMilli);
}

uint64_t VellClockMicros()
{
    return gVirtualOn.load() ? gVirtualMicros.load() : RealMicros();
}

void VellUseVirtualClock(bool on)
{
    if (on) {
        gVirtualMicros = RealMicros();
        gVirtualOwner = std::this_thread::get_id();
    }
    gVirtualOn = on;
}

bool VellVirtualClockOn()
{
    return gVirtualOn.load();
}

void VellSetVirtualClock(DWORD ms)
{
    gVirtualMicros = uint64_t(ms) * kMicrosPerMilli;
}

void VellAdvanceVirtualClock(DWORD ms)
{
    gVirtualMicros += uint64_t(ms) * kMicrosPerMilli;
}

void VellSetSleepObserver(VellSleepObserver observer)
{
    gSleepObserver = observer;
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
    frequency->QuadPart = LONGLONG(kMicrosPerSecond);
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (SleepAdvancesVirtualClock()) {
        if (VellSleepObserver observer = gSleepObserver.load())
            observer(milliseconds);
        VellAdvanceVirtualClock(milliseconds);
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    timespec wait{};
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) != 0) {
    }
}
