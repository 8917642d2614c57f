// A played-back recording moves the pointer inside the program only. Code
// that asks where the pointer is must hear the replayed place so that the
// playback takes the recording's course, while the desktop's own pointer
// stays wherever its user puts it: warping it would take it from the user.
#pragma once

#include "platform/win32/WinTypes.h"

// From now on GetCursorPos answers this point of the window's client area,
// on the screen where the window now is (as it is when there is no window),
// on every thread, whatever the real pointer does.
void VellSetReplayedPointer(HWND hwnd, int clientX, int clientY);
// GetCursorPos follows the real pointer again.
void VellEndReplayedPointer();
