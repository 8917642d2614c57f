#include "framework/core/CpuClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

const int64_t kMeasureDivisor = 100;  // measure over 1/100 s
// The performance counter may be a test's virtual clock that does not move
// while we spin: after this long, measure against the steady clock instead.
const std::chrono::milliseconds kSpinLimit(500);

std::atomic<int64_t> gTicksPerSecond{0};

}  // namespace

int64_t ReadPerformanceCount()
{
    LARGE_INTEGER count;
    count.QuadPart = 0;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

uint64_t ReadTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
#endif
}

int64_t MeasureCpuTicksPerSecond()
{
    HANDLE thread = GetCurrentThread();
    int oldPriority = GetThreadPriority(thread);
    SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
        SetThreadPriority(thread, oldPriority);
        return 0;
    }
    int64_t begin = ReadPerformanceCount();
    int64_t target = begin + std::max<int64_t>(1, frequency.QuadPart / kMeasureDivisor);
    auto spinStart = std::chrono::steady_clock::now();
    uint64_t first = ReadTimeStampCounter();
    int64_t now = begin;
    bool timedOut = false;
    while ((now = ReadPerformanceCount()) < target) {
        if (std::chrono::steady_clock::now() - spinStart > kSpinLimit) {
            timedOut = true;
            break;
        }
    }
    uint64_t last = ReadTimeStampCounter();
    auto spinEnd = std::chrono::steady_clock::now();
    SetThreadPriority(thread, oldPriority);
    if (timedOut) {
        double seconds = std::chrono::duration<double>(spinEnd - spinStart).count();
        return seconds > 0.0 ? int64_t(double(last - first) / seconds) : 0;
    }
    // Scaled by the counts that really passed, which may overshoot the
    // target when the thread is preempted at the end.
    return int64_t(double(last - first) * double(frequency.QuadPart) / double(now - begin));
}

int64_t CpuTicksPerSecond()
{
    int64_t cached = gTicksPerSecond.load();
    if (cached > 0)
        return cached;
    int64_t measured = MeasureCpuTicksPerSecond();
    if (measured <= 0)
        measured = 1;
    gTicksPerSecond = measured;
    return measured;
}

}  // namespace Vell
