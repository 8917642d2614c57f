// Platform-internal: the frame a window manager draws around a window's
// client area, in pixels on each side.
#pragma once

struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};
