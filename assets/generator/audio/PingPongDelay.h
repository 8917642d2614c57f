#pragma once
// A stereo echo that bounces between the sides. It runs round a looping
// song twice, so the echoes at the start carry what the end left ringing.
#include "assets/generator/audio/StereoBuffer.h"

namespace Assets {

class PingPongDelay {
public:
    PingPongDelay(double seconds, double feedback) : mSeconds(seconds), mFeedback(feedback) {}
    // Adds the echoes of input (not input itself), scaled by gain, to out.
    void AddEchoes(const StereoBuffer& input, double gain, StereoBuffer& out) const;

private:
    double mSeconds;
    double mFeedback;
};

}  // namespace Assets
