// Platform-internal: the one clock behind GetTickCount, timeGetTime and the
// performance counter, real or virtual.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/kernel32/VirtualClock.h"
#include "platform/win32/WinTypes.h"

constexpr uint64_t kMicrosPerMilli = 1000;

// Milliseconds, wrapping at 2^32.
DWORD VellClockMs();
// Microseconds since an arbitrary start; never wraps in practice.
uint64_t VellClockMicros();
// The real monotonic clock in microseconds.
uint64_t VellRealClockMicros();

// The virtual clock: tests switch it on and move it (VirtualClock.h); the
// clock and Sleep read it.
struct VirtualClockState {
    std::atomic<bool> on{false};
    // Virtual time in microseconds; only the low 32 bits of its milliseconds
    // are ever reported, so the start may sit just below the wrap.
    std::atomic<uint64_t> micros{0};
    // The thread whose Sleep advances the clock.
    std::atomic<std::thread::id> owner{};
    std::atomic<VellSleepObserver> sleepObserver{nullptr};

    static VirtualClockState& Get();
};
