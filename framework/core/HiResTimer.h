// A stopwatch on the performance counter, reporting milliseconds.
#pragma once

#include <cstdint>

namespace Vell {

class HiResTimer {
public:
    HiResTimer();

    void Start();
    // Keeps the time measured up to now.
    void Stop();
    void Measure();
    // Milliseconds: the time so far while running, the last measure after.
    double Duration();
    bool IsRunning() const { return mRunning; }

private:
    int64_t mStart;
    double mDuration;
    bool mRunning;
};

}  // namespace Vell
