// Platform-internal: the one clock behind GetTickCount, timeGetTime and the
// performance counter, real or virtual.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

// Milliseconds, wrapping at 2^32.
DWORD VellClockMs();
// Microseconds since an arbitrary start; never wraps in practice.
uint64_t VellClockMicros();
