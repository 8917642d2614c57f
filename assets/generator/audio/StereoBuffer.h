#pragma once
// A stereo mix bus that wraps around: whatever rings past the end of a song
// is added to its start, so the song loops without a seam.
#include "assets/generator/audio/AudioMath.h"

namespace Assets {

struct PanGains {
    double left;
    double right;
};
// Constant-power pan, -1 left .. 1 right.
PanGains PanTo(double pan);

class StereoBuffer {
public:
    explicit StereoBuffer(int frames = 0) { Reset(frames); }
    // Silence of the given length; the memory of a longer earlier use is
    // kept, since fresh memory is slow to fault in.
    void Reset(int frames)
    {
        mFrames = std::max(1, frames);
        mSamples.assign(2 * static_cast<size_t>(mFrames), 0.0f);
    }
    int Frames() const { return mFrames; }
    void Add(int frame, double value, PanGains pan)
    {
        AddStereo(frame, value * pan.left, value * pan.right);
    }
    void AddStereo(int frame, double left, double right)
    {
        const size_t at = 2 * static_cast<size_t>(Wrap(frame));
        mSamples[at] += static_cast<float>(left);
        mSamples[at + 1] += static_cast<float>(right);
    }
    float Left(int frame) const { return mSamples[2 * static_cast<size_t>(Wrap(frame))]; }
    float Right(int frame) const { return mSamples[2 * static_cast<size_t>(Wrap(frame)) + 1]; }
    // Adds another bus of the same length, scaled.
    void Mix(const StereoBuffer& other, double gain);
    // Scales the bus so its peak sits at peakDb dBFS.
    void Normalize(double peakDb);
    // Left and right samples, interleaved.
    const Samples& Interleaved() const { return mSamples; }

private:
    int Wrap(int frame) const
    {
        const int r = frame % mFrames;
        return r < 0 ? r + mFrames : r;
    }

    int mFrames = 1;
    Samples mSamples;
};

}  // namespace Assets
