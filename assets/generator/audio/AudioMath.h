#pragma once
// Shared constants and small helpers of the sound and song synthesis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Assets {

using Samples = std::vector<float>;

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

inline double MidiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double DbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}
inline int SecondsToFrames(double seconds)
{
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// A smooth ramp from 0 to 1 over x in [0, 1]; it starts and ends with zero
// slope, so fades made from it add no click of their own.
inline double SmoothStep(double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    return x * x * (3.0 - 2.0 * x);
}

// Attack, sustain level, release envelope for held notes (pads, leads).
inline double HeldEnvelope(double t, double attack, double release, double length)
{
    if (t < 0.0 || t >= length)
        return 0.0;
    return SmoothStep(t / attack) * SmoothStep((length - t) / release);
}

}  // namespace Assets
