// A virtual clock for tests: while it is on, GetTickCount, timeGetTime and
// the performance counter read it, and Sleep on the thread that switched it
// on advances it instead of sleeping (other threads still really sleep, so a
// helper thread's polling does not run the clock away).
#pragma once

#include "platform/win32/WinTypes.h"

void VellUseVirtualClock(bool on);
bool VellVirtualClockOn();
// Sets the virtual millisecond count, e.g. just below the 32-bit wrap.
void VellSetVirtualClock(DWORD ms);
void VellAdvanceVirtualClock(DWORD ms);
// Called for every Sleep on the clock's thread, with the requested time.
typedef void (*VellSleepObserver)(DWORD ms);
void VellSetSleepObserver(VellSleepObserver observer);
