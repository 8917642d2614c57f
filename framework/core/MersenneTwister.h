// The framework's random generator state. The application seeds the one
// global instance at start-up; a demo playback re-seeds it with the
// recorded seed.
#pragma once

#include <cstdint>

namespace Vell {

class MersenneTwister {
public:
    static constexpr int kStateWords = 624;
    static constexpr uint32_t kDefaultSeed = 4357;

    uint32_t mState[kStateWords];
    int32_t mPosition;

    MersenneTwister();
    void Seed(uint32_t seed);
};

extern MersenneTwister gMersenneTwister;

void SeedGlobalRandom(uint32_t seed);

}  // namespace Vell
