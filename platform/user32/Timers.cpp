// SetTimer/KillTimer. A due timer yields one WM_TIMER however many periods
// passed, and only when no other message waits (MessageQueue.cpp).
#include <mutex>
#include <vector>

#include "platform/dialogs/Dialogs.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/Timers.h"
#include "platform/user32/WindowRecord.h"

namespace {

// Windows raises shorter periods to this.
constexpr UINT kMinimumPeriodMs = 10;
// Timers set without a window get their ids from a counter that starts here, whatever id the
// caller passed in.
constexpr UINT_PTR kFirstThreadTimerId = 0x7FFF0000;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT periodMs;
    // The tick count at which the timer expires. It wraps with the 32-bit tick counter, so compare
    // it through IsDue, not with a plain less-than.
    DWORD due;
    TIMERPROC proc;
    // A dialog's timers fire only in its own modal loop, never through the
    // thread's message queue.
    bool ofDialog;
};

// Guards the list and both counters below; the exported functions take it before they touch them.
std::mutex gMutex;
std::vector<Timer> gTimers;
size_t gNextTurn = 0;
UINT_PTR gNextThreadTimerId = kFirstThreadTimerId;

// The difference is read as signed, so the test holds across a wrap of the tick counter: now
// 0xFFFFFFFB and due 5 give -10, not yet due.
bool IsDue(const Timer& timer, DWORD now)
{
    return int32_t(now - timer.due) >= 0;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    const bool ofDialog = hwnd && VellIsDialogWindow(hwnd);
    if (hwnd && !ofDialog && !VellFindWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT period = elapseMs < kMinimumPeriodMs ? kMinimumPeriodMs : elapseMs;
    DWORD due = GetTickCount() + period;
    std::lock_guard<std::mutex> lock(gMutex);
    if (!hwnd)
        id = gNextThreadTimerId++;
    // A known window and id pair is overwritten in place: its period starts again and it keeps its
    // turn.
    for (Timer& timer : gTimers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer = Timer{hwnd, id, period, due, proc, ofDialog};
            return id;
        }
    }
    gTimers.push_back(Timer{hwnd, id, period, due, proc, ofDialog});
    // Zero means failure to the caller, so a new window timer with id 0 reports 1.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto timer = gTimers.begin(); timer != gTimers.end(); ++timer) {
        if (timer->hwnd == hwnd && timer->id == id) {
            gTimers.erase(timer);
            return TRUE;
        }
    }
    return FALSE;
}

void VellKillTimersOf(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto timer = gTimers.begin(); timer != gTimers.end();) {
        if (timer->hwnd == hwnd)
            timer = gTimers.erase(timer);
        else
            ++timer;
    }
}

bool VellTakeDueTimer(HWND hwnd, bool remove, HWND& timerWindow, UINT_PTR& timerId, TIMERPROC& proc)
{
    DWORD now = GetTickCount();
    std::lock_guard<std::mutex> lock(gMutex);
    size_t count = gTimers.size();
    for (size_t step = 0; step < count; ++step) {
        // The modulo also brings back a turn left past the end, as when three timers remain and
        // gNextTurn is 3: the scan starts at 0.
        size_t index = (gNextTurn + step) % count;
        Timer& timer = gTimers[index];
        if ((hwnd && timer.hwnd != hwnd) || (!hwnd && timer.ofDialog) || !IsDue(timer, now))
            continue;
        timerWindow = timer.hwnd;
        timerId = timer.id;
        proc = timer.proc;
        if (remove) {
            // Counted from now, not from the old expiry, so missed periods are dropped: due 100,
            // period 10, taken at 135 gives 145.
            timer.due = now + timer.periodMs;
            gNextTurn = index + 1;
        }
        return true;
    }
    return false;
}
