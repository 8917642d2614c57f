#pragma once
// The envelope of struck sounds: a smooth attack, an exponential decay with
// the given time constant, and a short smooth release so the note ends at
// exactly zero. Stepped one sample at a time, without an exp per sample.
#include <limits>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

class DecayEnvelope {
public:
    // Times in seconds; decay is the time constant (1/e) of the fall.
    DecayEnvelope(double attack, double decay, double length)
        : mAttackFrames(attack * kSampleRate),
          mLengthFrames(length * kSampleRate),
          mReleaseFrames(std::max(1.0, std::min(0.01, length * 0.25) * kSampleRate)),
          mFactor(std::exp(-1.0 / (decay * kSampleRate)))
    {
    }

    // A bare exponential fall from 1, with no attack and no end.
    static DecayEnvelope Fall(double decay)
    {
        return DecayEnvelope(0.0, decay, std::numeric_limits<double>::infinity());
    }

    double Next()
    {
        const double i = mFrame++;
        if (i >= mLengthFrames)
            return 0.0;
        double value = mFall;
        if (i < mAttackFrames)
            value *= SmoothStep(i / mAttackFrames);
        else
            mFall *= mFactor;
        return value * SmoothStep((mLengthFrames - i) / mReleaseFrames);
    }

private:
    double mAttackFrames;
    double mLengthFrames;
    double mReleaseFrames;
    double mFactor;
    double mFall = 1.0;
    long mFrame = 0;
};

}  // namespace Assets
