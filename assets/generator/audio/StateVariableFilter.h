#pragma once
// A state-variable filter (trapezoidal form): stable while its cutoff moves,
// which the sweeps of the effects and the bass need.
namespace Assets {

enum class FilterMode { LowPass, BandPass, HighPass };

class StateVariableFilter {
public:
    explicit StateVariableFilter(FilterMode mode = FilterMode::LowPass) : mMode(mode) {}
    // Cutoff in Hz, resonance as Q (0.5 gentle .. 10 ringing).
    void SetCutoff(double hz, double q);
    double Process(double input);

private:
    FilterMode mMode;
    double mA1 = 0.0, mA2 = 0.0, mA3 = 0.0, mK = 1.0;
    double mIc1 = 0.0, mIc2 = 0.0;
};

}  // namespace Assets
