// Linked only by tests: the programs never reach these.
#include "platform/kernel32/ClockSource.h"
#include "platform/kernel32/VirtualClock.h"

void VellUseVirtualClock(bool on)
{
    VirtualClockState& clock = VirtualClockState::Get();
    if (on) {
        // The clock starts from the real time and the calling thread becomes its owner. Both are
        // stored before the clock is switched on, so a thread that sees it on finds them set.
        clock.micros = VellRealClockMicros();
        clock.owner = std::this_thread::get_id();
    }
    clock.on = on;
}

bool VellVirtualClockOn()
{
    return VirtualClockState::Get().on.load();
}

void VellSetVirtualClock(DWORD ms)
{
    // Widened before multiplying, because a count near the 32-bit wrap does not fit 32 bits in
    // microseconds.
    VirtualClockState::Get().micros = uint64_t(ms) * kMicrosPerMilli;
}

void VellAdvanceVirtualClock(DWORD ms)
{
    VirtualClockState::Get().micros += uint64_t(ms) * kMicrosPerMilli;
}

void VellSetSleepObserver(VellSleepObserver observer)
{
    VirtualClockState::Get().sleepObserver = observer;
}
