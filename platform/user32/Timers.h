// Platform-internal: window timers.
#pragma once

#include "platform/user32/User32.h"

// Finds a timer that is due (of `hwnd`, or of any window but a dialog when
// null); with `remove` its next expiry is set one period from now. Timers
// take turns so a fast one cannot starve a slow one.
bool VellTakeDueTimer(HWND hwnd, bool remove, HWND& timerWindow, UINT_PTR& timerId,
                      TIMERPROC& proc);
void VellKillTimersOf(HWND hwnd);
