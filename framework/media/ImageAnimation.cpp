/*
 * Turns an animation's kind, frame delay and optional per-frame delays into a play list with a
 * total duration. SetPerFrameDelay collects single delays, with 0 standing for unset, and Compute
 * then resolves these against the common delay, so the delays are set before it runs.
 */
#include "framework/media/ImageAnimation.h"

#include <cstddef>

namespace Vell {

namespace {
const int kMinFrameDelay = 1;
}  // namespace

ImageAnimation::ImageAnimation()
    : mKind(ANIM_NONE), mFrameDelay(kMinFrameDelay), mFrameCount(1), mTotal(0)
{
}

void ImageAnimation::SetPerFrameDelay(int index, int delay)
{
    if (index < 0)
        return;
    if (size_t(index) >= mPerFrameDelay.size())
        mPerFrameDelay.resize(size_t(index) + 1, 0);
    mPerFrameDelay[size_t(index)] = delay;
}

void ImageAnimation::Compute(int frameCount, int beginDelay, int endDelay)
{
    int frames = frameCount > 0 ? frameCount : 1;
    if (mFrameDelay < kMinFrameDelay)
        mFrameDelay = kMinFrameDelay;

    // The way back leaves out both end cels so that neither plays twice in a row: 4 cels give 0,
    // 1, 2, 3, 2, 1.
    if (mKind == ANIM_PINGPONG && frames > 1) {
        mFrameMap.clear();
        for (int i = 0; i < frames; ++i)
            mFrameMap.push_back(i);
        for (int i = frames - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    // From here on frames counts played steps, not cels, so the end delay lands on the last step
    // of the map.
    if (!mFrameMap.empty())
        frames = int(mFrameMap.size());

    if (beginDelay > 0)
        SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetPerFrameDelay(frames - 1, endDelay);

    if (!mPerFrameDelay.empty()) {
        mPerFrameDelay.resize(size_t(frames), 0);
        long long total = 0;
        for (int& delay : mPerFrameDelay) {
            // Unset entries take the common delay: six steps at 5 with an end delay of 20 total
            // 45.
            if (delay < kMinFrameDelay)
                delay = mFrameDelay;
            total += delay;
        }
        mTotal = int(total);
    } else {
        mTotal = int((long long)frames * mFrameDelay);
    }

    if (!mFrameMap.empty())
        mFrameMap.resize(size_t(frames), 0);
    mFrameCount = frames;
}

}  // namespace Vell
