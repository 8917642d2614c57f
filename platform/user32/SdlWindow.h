// Platform-internal: how the other modules of the layer reach the SDL window
// behind a window handle. Nothing outside platform/ includes this.
#pragma once

#include <SDL.h>

#include "platform/win32/WinTypes.h"

// The SDL window of a window handle, or null (unknown handle, or a window
// without a surface on screen such as the hidden 0 x 0 window).
SDL_Window* VellSdlWindowOf(HWND hwnd);
// The window handle of an SDL window, or null.
HWND VellWindowOfSdl(SDL_Window* window);
// As Windows activates the owner of a modal box or dialog that ends, gives
// the owner (when it is shown) the keyboard back.
void VellReactivateOwner(HWND owner);

// The display tells us when it shows the client area scaled: the program's
// logicalWidth x logicalHeight frame letterboxed into the SDL window, as
// SDL_RenderSetLogicalSize does. Mouse events already arrive in logical
// coordinates (SDL's renderer maps them); this lets ClientToScreen,
// ScreenToClient and GetCursorPos agree with them. 0 x 0 means unscaled.
void VellSetClientScaling(HWND hwnd, int logicalWidth, int logicalHeight);

// Makes sure SDL's video subsystem is up; false when there is no display:
// video does not start, or SDL falls back to a headless driver that
// SDL_VIDEODRIVER does not name. The answer is kept until VellQuitSdlVideo.
// The thread that brings it up is the one that pumps SDL's events.
bool VellEnsureSdlVideo();
// Takes our hold on SDL's video subsystem away again, so that the next window
// starts it afresh; the caller has made sure no SDL window is left.
void VellQuitSdlVideo();
// True when the running video driver shows nothing a person could answer
// ("offscreen", "dummy").
bool VellVideoIsHeadless();
