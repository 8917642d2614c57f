// The processor's time-stamp counter and its rate, for the profiler.
#pragma once

#include <cstdint>

namespace Vell {

// The time-stamp counter (the processor's rdtsc instruction on x86; a
// nanosecond monotonic count elsewhere).
uint64_t ReadTimeStampCounter();
// The performance counter's count now; 0 without one.
int64_t ReadPerformanceCount();
// Time-stamp counts per second, measured once and kept; never below 1.
int64_t CpuTicksPerSecond();
// Counts the time-stamp counter over one hundredth of a second of the
// performance counter, at raised thread priority; 0 without a performance
// counter.
int64_t MeasureCpuTicksPerSecond();

}  // namespace Vell
