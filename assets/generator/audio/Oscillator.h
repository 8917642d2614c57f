#pragma once
// A band-limited oscillator: sine, triangle, and saw and square with
// polynomial band-limited steps, so high notes do not alias into hiss.
#include "assets/generator/audio/AudioMath.h"

namespace Assets {

enum class Waveform { Sine, Triangle, Saw, Square };

class Oscillator {
public:
    explicit Oscillator(Waveform wave = Waveform::Sine, double phase = 0.0)
        : mWave(wave), mPhase(phase)
    {
    }
    // One sample at the given frequency in Hz; advances the phase.
    double Next(double frequency);

private:
    Waveform mWave;
    double mPhase;
};

}  // namespace Assets
