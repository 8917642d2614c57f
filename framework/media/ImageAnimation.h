// How the cels of an image are meant to be played; filled by the resource
// manager and carried (deep-copied) with the image.
#pragma once

#include <vector>

namespace Vell {

class ImageAnimation {
public:
    enum Kind { ANIM_NONE = 0, ANIM_ONCE = 1, ANIM_PINGPONG = 2, ANIM_LOOP = 3 };

    int mKind;
    int mFrameDelay;
    int mFrameCount;
    std::vector<int> mPerFrameDelay;
    std::vector<int> mFrameMap;
    int mTotal;

    ImageAnimation();

    void SetPerFrameDelay(int index, int delay);
    // Derives the frame map, per-frame delays and total from the kind, the
    // frame delay and the lists already set.
    void Compute(int frameCount, int beginDelay, int endDelay);
};

}  // namespace Vell
