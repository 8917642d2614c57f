// Process-wide state of the software DirectDraw: which object holds the
// exclusive level, the lost-surface epoch and the test overrides.
#pragma once

#include <atomic>

class SoftDirectDraw;

class DDrawGlobals {
public:
    // Inline and constant-initialised: surfaces ask on every blit.
    static DDrawGlobals& Get()
    {
        static DDrawGlobals globals;
        return globals;
    }

    std::atomic<int> lossEpoch{0};
    std::atomic<int> monitorFrequencyOverride{0};
    std::atomic<int> desktopBitsOverride{0};
    std::atomic<int> presentCount{0};
    std::atomic<int> failingLocks{0};
    std::atomic<bool> sixteenBitsAs555{false};
    std::atomic<SoftDirectDraw*> exclusiveOwner{nullptr};
};
