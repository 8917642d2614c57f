// StateVariableFilter: coefficients recomputed only when the cutoff is set.
#include "assets/generator/audio/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

void StateVariableFilter::SetCutoff(double hz, double q)
{
    const double nyquistSafe = std::clamp(hz, 10.0, kSampleRate * 0.45);
    const double g = std::tan(kTwoPi * 0.5 * nyquistSafe / kSampleRate);
    mK = 1.0 / std::max(0.1, q);
    mA1 = 1.0 / (1.0 + g * (g + mK));
    mA2 = g * mA1;
    mA3 = g * mA2;
}

double StateVariableFilter::Process(double input)
{
    const double v3 = input - mIc2;
    const double v1 = mA1 * mIc1 + mA2 * v3;
    const double v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
    mIc1 = 2.0 * v1 - mIc1;
    mIc2 = 2.0 * v2 - mIc2;
    switch (mMode) {
    case FilterMode::LowPass:
        return v2;
    case FilterMode::BandPass:
        return v1;
    case FilterMode::HighPass:
        return input - mK * v1 - v2;
    }
    return v2;
}

}  // namespace Assets
