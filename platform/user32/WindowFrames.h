// Platform-internal: the frame a window manager gives the windows of a
// style. AdjustWindowRect adds it, and the outer sizes that CreateWindowExA,
// MoveWindow, SetWindowPos and GetWindowRect take and give count it, as on
// Windows. It is asked of the manager before the first such window shows
// and then kept, so that a window sized from AdjustWindowRect gets exactly
// the client area it was meant to have.
#pragma once

#include <SDL.h>

#include "platform/user32/FrameExtents.h"
#include "platform/win32/WinTypes.h"

// The flags of the (hidden) SDL window behind a window of this style.
Uint32 VellSdlFlagsFor(DWORD style, DWORD exStyle);
// Makes the SDL window behind a window: the one made to ask for the frame
// of its kind where no manager runs, kept for it, or a new one.
SDL_Window* VellMakeSdlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);

// The frame of windows of this style: empty without a window manager and
// for a style without a border, also while the manager has not answered.
FrameExtents VellExpectedFrame(DWORD style, DWORD exStyle);
// A frame a window of this style was seen to have; kept when none was
// known (the manager came after the ask, or did not answer it).
void VellLearnFrame(DWORD style, DWORD exStyle, const FrameExtents& seen);
// The next display may have another manager, or none; a window kept for
// a window to come goes.
void VellForgetFrames();
