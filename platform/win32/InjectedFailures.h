// A count of calls that are to fail as the system would under pressure
// (no threads, no descriptors left), armed by a test hook and consumed by
// the calls themselves, from any thread.
#pragma once

#include <atomic>

class InjectedFailures {
public:
    void FailNext(int count) { mLeft = count; }

    // True when this call is one of those to fail.
    bool Consume()
    {
        int left = mLeft.load();
        while (left > 0) {
            if (mLeft.compare_exchange_weak(left, left - 1))
                return true;
        }
        return false;
    }

private:
    std::atomic<int> mLeft{0};
};
