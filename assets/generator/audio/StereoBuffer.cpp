// StereoBuffer: mixing and the final level of a song.
#include "assets/generator/audio/StereoBuffer.h"

namespace Assets {

PanGains PanTo(double pan)
{
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kTwoPi / 8.0;
    return {std::cos(angle), std::sin(angle)};
}

void StereoBuffer::Mix(const StereoBuffer& other, double gain)
{
    const size_t count = std::min(mSamples.size(), other.mSamples.size());
    for (size_t i = 0; i < count; ++i)
        mSamples[i] += static_cast<float>(other.mSamples[i] * gain);
}

void StereoBuffer::Normalize(double peakDb)
{
    float peak = 0.0f;
    for (float v : mSamples)
        peak = std::max(peak, std::fabs(v));
    const float scale = peak > 0.0f ? static_cast<float>(DbToGain(peakDb)) / peak : 0.0f;
    for (float& v : mSamples)
        v *= scale;
}

}  // namespace Assets
