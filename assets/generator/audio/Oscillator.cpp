// Oscillator: PolyBLEP corrections smooth the saw's and the square's jumps.
#include "assets/generator/audio/Oscillator.h"

namespace Assets {

namespace {

// The band-limited step residual for a jump at phase 0 (phase in [0, 1)).
double PolyBlep(double phase, double step)
{
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

constexpr double kInverseRate = 1.0 / kSampleRate;

// A sine of the phase (in cycles, [0, 1)) from a corrected parabola: within
// 0.1% of the true sine, its overtones far below the music, and much cheaper
// than a library call per sample for every note of a song.
double FastSine(double phase)
{
    const bool firstHalf = phase < 0.5;
    const double u = 2.0 * (firstHalf ? phase : phase - 0.5);  // 0..1 across the half cycle
    const double y = 4.0 * u * (1.0 - u);                      // parabola 0..1..0
    const double shaped = 0.775 * y + 0.225 * y * y;
    return firstHalf ? shaped : -shaped;
}

// The phase stays in [0, 1) and moves by less than half a cycle a sample.
double Wrap(double phase)
{
    return phase >= 1.0 ? phase - 1.0 : phase < 0.0 ? phase + 1.0 : phase;
}

}  // namespace

double Oscillator::Next(double frequency)
{
    const double step = std::min(0.49, std::max(1e-9, frequency * kInverseRate));
    double value = 0.0;
    switch (mWave) {
    case Waveform::Sine:
        value = FastSine(mPhase);
        break;
    case Waveform::Triangle:
        value = mPhase < 0.5 ? 4.0 * mPhase - 1.0 : 3.0 - 4.0 * mPhase;
        break;
    case Waveform::Saw:
        value = 2.0 * mPhase - 1.0 - PolyBlep(mPhase, step);
        break;
    case Waveform::Square:
        value = (mPhase < 0.5 ? 1.0 : -1.0) + PolyBlep(mPhase, step) -
                PolyBlep(Wrap(mPhase + 0.5), step);
        break;
    }
    mPhase = Wrap(mPhase + step);
    return value;
}

}  // namespace Assets
