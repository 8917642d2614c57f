// Our own declarations of winmm's multimedia timer calls.
#pragma once

#include "platform/win32/WinTypes.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

// Milliseconds of a monotonic clock as an unsigned 32-bit count; it wraps
// after 49.7 days, so callers compare differences, never absolute values.
DWORD timeGetTime();
// The clock already has 1 ms resolution here; these only check the period.
MMRESULT timeBeginPeriod(UINT periodMs);
MMRESULT timeEndPeriod(UINT periodMs);
