#pragma once
// Builds one sound effect from layers of tones and filtered noise, then
// fades its ends and sets its peak level.
#include "assets/generator/audio/AudioMath.h"
#include "assets/generator/audio/Oscillator.h"
#include "assets/generator/audio/StateVariableFilter.h"

namespace Assets {

struct ToneLayer {
    Waveform wave = Waveform::Sine;
    double startHz = 440.0;
    double endHz = 440.0;  // glides exponentially from startHz over the layer
    double start = 0.0;    // seconds into the effect
    double length = 0.2;
    double attack = 0.005;
    double decay = 1e9;  // time constant of the exponential decay
    double gain = 1.0;
    double vibratoHz = 0.0;
    double vibratoSemitones = 0.0;
    double fmRatio = 0.0;  // frequency modulation: modulator at fmRatio × carrier
    double fmIndex = 0.0;  // peak deviation in multiples of the modulator frequency
    double fmDecay = 1e9;  // how fast the modulation index dies away
};

struct NoiseLayer {
    FilterMode mode = FilterMode::LowPass;
    double startCutoff = 2000.0;
    double endCutoff = 2000.0;
    double q = 0.7;
    double start = 0.0;
    double length = 0.2;
    double attack = 0.002;
    double decay = 1e9;
    double gain = 1.0;
};

class EffectBuilder {
public:
    explicit EffectBuilder(uint32_t seed) : mSeed(seed) {}
    EffectBuilder& Tone(const ToneLayer& layer);
    EffectBuilder& Noise(const NoiseLayer& layer);
    // A run of notes (MIDI numbers) one after another, each `step` seconds
    // apart and `length` long, on the given template tone.
    EffectBuilder& Notes(const std::vector<double>& notes, double firstStart, double step,
                         const ToneLayer& pattern);
    // Sums the layers, fades the ends and scales the peak to peakDb dBFS.
    Samples Finish(double peakDb = -3.0) const;

private:
    uint32_t mSeed;
    std::vector<ToneLayer> mTones;
    std::vector<NoiseLayer> mNoises;
};

}  // namespace Assets
