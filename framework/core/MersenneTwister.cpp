/*
 * Fills the generator state from one seed by repeated multiplication modulo 2^32.
 */
#include "framework/core/MersenneTwister.h"

namespace Vell {

namespace {
const uint32_t kSeedMultiplier = 69069u;
}

MersenneTwister gMersenneTwister;

MersenneTwister::MersenneTwister()
{
    Seed(kDefaultSeed);
}

void MersenneTwister::Seed(uint32_t seed)
{
    // A zero seed would leave every word zero, as each is a multiple of the last.
    mState[0] = seed != 0 ? seed : kDefaultSeed;
    for (int i = 1; i < kStateWords; i++)
        mState[i] = mState[i - 1] * kSeedMultiplier;
    mPosition = kStateWords;
}

void SeedGlobalRandom(uint32_t seed)
{
    gMersenneTwister.Seed(seed);
}

}  // namespace Vell
