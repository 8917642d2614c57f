// Decides how frames reach the screen. OpenGL served by a software
// rasteriser costs several times what copying the frame into the window's
// own surface (shared memory on X) costs, so there the window surface is
// used; a real graphics driver keeps SDL's accelerated renderer.
#pragma once

#include <SDL.h>

namespace RendererChoice {

// True when an OpenGL renderer name (GL_RENDERER) is a software rasteriser.
bool NamesSoftwareRasteriser(const char* glRenderer);

// Decided once per process for the window: true when frames are to be copied
// into the window surface instead of drawn through an accelerated renderer.
// A renderer made to ask the driver's name and worth keeping is handed back
// through accelerated (null otherwise).
bool PresentInSoftware(SDL_Window* window, SDL_Renderer** accelerated);

}  // namespace RendererChoice
