// Brings the summed mix into 16 bits without clipping: frames that would
// pass the ceiling turn the gain down at once, and the gain creeps back to
// unity afterwards, so a loud moment is compressed instead of squared off.
#pragma once

#include <cstdint>

namespace audio {

class MixLimiter {
public:
    // A little under full scale, so rounding never reaches the rails.
    static constexpr int32_t kCeiling = 31130;
    static constexpr double kReleaseSeconds = 0.08;

    explicit MixLimiter(int rate);

    // Interleaved stereo: both channels of a frame share one gain, so a
    // source keeps its place between the speakers.
    void Apply(const int64_t* mix, int16_t* out, int frames);
    double Gain() const { return mGain; }

private:
    double mGain = 1.0;
    double mRelease;
};

}  // namespace audio
