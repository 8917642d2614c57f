/*
 * Scales stereo frames by a gain that drops instantly on a loud frame and recovers exponentially.
 * The gain persists between Apply calls, so the blocks of a stream must pass through one limiter
 * in order.
 */
#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace audio {

namespace {
// Closer than this to unity the gain is unity, so a quiet mix passes bit for bit.
constexpr double kUnitySnap = 1e-4;
}  // namespace

// At 44100 Hz each frame closes about 1/3528 of the remaining gap to unity.
MixLimiter::MixLimiter(int rate) : mRelease(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate))) {}

void MixLimiter::Apply(const int64_t* mix, int16_t* out, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const int64_t left = mix[i * 2], right = mix[i * 2 + 1];
        const double peak = static_cast<double>(std::max(std::llabs(left), std::llabs(right)));
        // A peak of 62260 sets the gain to 0.5, landing exactly on the ceiling. Silence never
        // reaches the division.
        if (peak * mGain > kCeiling)
            mGain = kCeiling / peak;
        if (mGain == 1.0) {
            out[i * 2] = static_cast<int16_t>(left);
            out[i * 2 + 1] = static_cast<int16_t>(right);
        } else {
            out[i * 2] = static_cast<int16_t>(std::lround(left * mGain));
            out[i * 2 + 1] = static_cast<int16_t>(std::lround(right * mGain));
            mGain += (1.0 - mGain) * mRelease;
            // The recovery alone would only creep towards 1.0; snapping makes the exact comparison
            // above succeed again.
            if (1.0 - mGain < kUnitySnap)
                mGain = 1.0;
        }
    }
}

}  // namespace audio
