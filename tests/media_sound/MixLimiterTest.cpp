// The mix limiter: a quiet mix passes untouched, loud simultaneous sources
// never reach full scale, and the gain comes back after the loud moment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/MixLimiter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFullScale = 32767;

// Stereo frames of `voices` equal sine tones summed in phase.
std::vector<int64_t> Tones(int voices, int amplitude, int frames, double frequency)
{
    std::vector<int64_t> mix(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const int64_t one = std::lround(amplitude * std::sin(2 * M_PI * frequency * i / kRate));
        mix[i * 2] = mix[i * 2 + 1] = voices * one;
    }
    return mix;
}

std::vector<int16_t> Limit(audio::MixLimiter& limiter, const std::vector<int64_t>& mix)
{
    std::vector<int16_t> out(mix.size());
    limiter.Apply(mix.data(), out.data(), int(mix.size() / 2));
    return out;
}

TEST(MixLimiter, PassesAQuietMixBitForBit)
{
    audio::MixLimiter limiter(kRate);
    const std::vector<int64_t> mix = {0, 0, 1, -1, 12000, -12000, 23197, -23197, -30000, 30000};
    const std::vector<int16_t> out = Limit(limiter, mix);
    for (size_t i = 0; i < mix.size(); ++i)
        EXPECT_EQ(mix[i], out[i]) << i;
}

TEST(MixLimiter, LoudSimultaneousSourcesNeverReachFullScaleAndStayLoud)
{
    struct Case {
        int voices;
        int amplitude;  // each source peaks here (-3 dBFS is 23197)
    };
    const Case cases[] = {{2, 23197}, {4, 23197}, {8, 32767}};
    for (const Case& c : cases) {
        audio::MixLimiter limiter(kRate);
        const std::vector<int64_t> mix = Tones(c.voices, c.amplitude, kRate / 5, 440.0);
        const std::vector<int16_t> out = Limit(limiter, mix);
        int peak = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            peak = std::max(peak, std::abs(int(out[i])));
            // Limiting turns a sample down, never over to the other sign.
            EXPECT_FALSE((mix[i] > 0 && out[i] < 0) || (mix[i] < 0 && out[i] > 0))
                << c.voices << " at " << i;
        }
        EXPECT_LT(peak, kFullScale) << c.voices << " voices";
        EXPECT_GT(peak, kFullScale * 9 / 10) << c.voices << " voices";
    }
}

TEST(MixLimiter, ComesBackToUnityAfterTheLoudMoment)
{
    audio::MixLimiter limiter(kRate);
    Limit(limiter, Tones(4, 23197, kRate / 10, 440.0));
    EXPECT_LT(limiter.Gain(), 0.5);
    // A second of silence lets the gain recover completely.
    Limit(limiter, std::vector<int64_t>(size_t(kRate) * 2, 0));
    const std::vector<int64_t> quiet = Tones(1, 8000, 1000, 1000.0);
    const std::vector<int16_t> out = Limit(limiter, quiet);
    for (size_t i = 0; i < quiet.size(); ++i)
        ASSERT_EQ(quiet[i], out[i]) << i;
}

}  // namespace
