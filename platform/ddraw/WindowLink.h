// What the DirectDraw module needs of the window module: whether there is a
// display, the SDL window of a window handle and where its client area sits
// on the screen.
#pragma once

#include <SDL.h>

#include "platform/win32/WinTypes.h"

namespace WindowLink {

// Whether there is a display to show on (SDL's video is brought up when it
// is not yet).
bool DisplayAvailable();
SDL_Window* SdlWindowOf(HWND window);
// Screen position of the client area's top-left corner; (0, 0) when unknown.
POINT ClientOrigin(HWND window);
// Size of the client area in window coordinates; false when unknown.
bool ClientSize(HWND window, int* width, int* height);
// Tells the window module the client area shows a width x height frame
// scaled into the window (0 x 0: unscaled).
void SetClientScaling(HWND window, int width, int height);
// Size of the desktop in pixels and its bits per pixel.
void DesktopMode(int* width, int* height, int* bitsPerPixel);

}  // namespace WindowLink
