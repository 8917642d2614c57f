#pragma once
// A small deterministic noise and random source (xorshift), so every run
// makes the same bytes on every machine.
#include <cstdint>

namespace Assets {

class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : mState(seed ? seed : 0x9E3779B9u) {}
    uint32_t NextBits()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    // Uniform in [-1, 1).
    float Next() { return static_cast<float>(NextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform integer in [0, count).
    int Below(int count) { return static_cast<int>(NextBits() % static_cast<uint32_t>(count)); }

private:
    uint32_t mState;
};

}  // namespace Assets
