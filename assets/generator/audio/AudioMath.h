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

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline int SecondsToFrames(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// A raised-cosine ramp from 0 to 1 over x in [0, 1]; it starts and ends with
// zero slope, so fades made from it add no click of their own.
inline double SmoothStep(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(x * kTwoPi * 0.5);
}

// Attack-then-exponential-decay envelope at time t seconds into a note of
// length `length`: a smooth attack, a decay with the given time constant, and
// a short smooth release so the note ends at exactly zero.
inline double PercussiveEnvelope(double t, double attack, double decay, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    const double rise = attack > 0.0 ? SmoothStep(t / attack) : 1.0;
    const double fall = std::exp(-std::max(0.0, t - attack) / decay);
    const double release = std::min(0.01, length * 0.25);
    return rise * fall * SmoothStep((length - t) / release);
}

// Attack, sustain level, release envelope for held notes (pads, leads).
inline double HeldEnvelope(double t, double attack, double release, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    return SmoothStep(t / attack) * SmoothStep((length - t) / release);
}

}  // namespace Assets
