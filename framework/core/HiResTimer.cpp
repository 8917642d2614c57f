/*
 * Times a span as the difference of two performance counter readings, scaled to milliseconds; Stop
 * and Duration both get their figure from Measure, which does not touch the running flag.
 */
#include "framework/core/HiResTimer.h"

#include "framework/core/CpuClock.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

const int64_t kMillisPerSecond = 1000;

}  // namespace

HiResTimer::HiResTimer() : mStart(0), mDuration(0.0), mRunning(false) {}

void HiResTimer::Start()
{
    mRunning = true;
    mStart = ReadPerformanceCount();
}

void HiResTimer::Stop()
{
    if (!mRunning)
        return;
    Measure();
    mRunning = false;
}

void HiResTimer::Measure()
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
        mDuration = 0.0;
        return;
    }
    // With 25000 counts at 10000000 per second this gives 25000000 / 10000000 = 2.5 ms.
    int64_t elapsed = (ReadPerformanceCount() - mStart) * kMillisPerSecond;
    mDuration = double(elapsed) / double(frequency.QuadPart);
}

double HiResTimer::Duration()
{
    if (mRunning)
        Measure();
    return mDuration;
}

}  // namespace Vell
