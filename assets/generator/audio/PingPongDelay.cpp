// PingPongDelay: a damped feedback line per side, crossed over.
#include "assets/generator/audio/PingPongDelay.h"

#include "assets/generator/audio/StateVariableFilter.h"

namespace Assets {

namespace {
constexpr double kEchoDamping = 3500.0;  // each repeat darker than the last
}

void PingPongDelay::AddEchoes(const StereoBuffer& input, double gain, StereoBuffer& out) const
{
    const int frames = input.Frames();
    const int delay = std::max(1, SecondsToFrames(mSeconds));
    std::vector<float> lineLeft(static_cast<size_t>(delay), 0.0f);
    std::vector<float> lineRight(lineLeft);
    StateVariableFilter dampLeft(FilterMode::LowPass);
    StateVariableFilter dampRight(FilterMode::LowPass);
    dampLeft.SetCutoff(kEchoDamping, 0.6);
    dampRight.SetCutoff(kEchoDamping, 0.6);
    int at = 0;
    // The first pass only fills the lines; the second writes the output.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < frames; ++i) {
            const float echoLeft = lineLeft[at];
            const float echoRight = lineRight[at];
            const double mono = 0.5 * (input.Left(i) + input.Right(i));
            lineLeft[at] = static_cast<float>(dampLeft.Process(mono + mFeedback * echoRight));
            lineRight[at] = static_cast<float>(dampRight.Process(mFeedback * echoLeft));
            if (pass == 1)
                out.AddStereo(i, gain * echoLeft, gain * echoRight);
            at = (at + 1) % delay;
        }
    }
}

}  // namespace Assets
