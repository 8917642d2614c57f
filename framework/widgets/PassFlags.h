// The flags that say which passes (update, draw, clipping, mouse, focus)
// reach which widgets of the tree.
#pragma once

namespace Vell {

// Bits of the flag words handed down the update, fraction and draw passes.
enum PassFlagBits {
    PassUpdate = 1,
    PassRedrawEachUpdate = 2,
    PassDraw = 4,
    PassClip = 8,
    PassMouse = 16,
    PassFocus = 32,
};

// The flag words of one pass: one for widgets at or above the base modal
// widget, one for widgets below it, and whether the walk has reached it.
struct PassFlags {
    int mAboveModal = 0;
    int mBelowModal = 0;
    bool mReachedModal = true;

    int Effective() const { return mReachedModal ? mAboveModal : mBelowModal; }
};

// A container's add and remove masks applied to one flag word.
inline int ApplyPassMasks(int word, int addMask, int removeMask)
{
    return (word | addMask) & ~removeMask;
}

}  // namespace Vell
