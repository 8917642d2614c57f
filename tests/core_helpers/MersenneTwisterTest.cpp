// Seeding the random number generator: seed 0 acts as the default 4357, each
// state word is the previous one times 69069, and the global seeding reaches
// the global generator.
#include <gtest/gtest.h>

#include "framework/core/MersenneTwister.h"

using namespace Vell;

namespace {

TEST(MersenneTwisterTest, ZeroSeedActsAsDefault)
{
    MersenneTwister a;
    MersenneTwister b;
    a.Seed(0);
    b.Seed(4357);
    for (int i = 0; i < MersenneTwister::kStateWords; i++)
        ASSERT_EQ(a.mState[i], b.mState[i]) << i;
    EXPECT_EQ(MersenneTwister::kStateWords, a.mPosition);
}

TEST(MersenneTwisterTest, EachWordIsThePreviousTimes69069)
{
    MersenneTwister mt;
    mt.Seed(1);
    EXPECT_EQ(1u, mt.mState[0]);
    EXPECT_EQ(69069u, mt.mState[1]);
    EXPECT_EQ(69069u * 69069u, mt.mState[2]);
}

TEST(MersenneTwisterTest, GlobalSeedingReachesTheGlobalInstance)
{
    SeedGlobalRandom(77);
    EXPECT_EQ(77u, gMersenneTwister.mState[0]);
    SeedGlobalRandom(4357);
}

}  // namespace
