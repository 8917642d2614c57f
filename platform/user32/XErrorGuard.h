// Keeps a stray X error about a window that is already gone from ending the
// program: SDL answers events through a second X connection, so a wake-up
// message for a dialog can reach the server after that dialog's window was
// destroyed. Such errors are logged; every other error goes on to SDL's
// handler as before.
#pragma once

#include <SDL.h>

// Installs the guard over the handler SDL set, when the video driver is X11.
// Safe to call again after SDL's video is restarted.
void VellGuardXErrors();
// How many window errors the guard has logged and let pass.
int VellIgnoredXWindowErrors();
// Destroys an SDL window and has the X server answer before going on, so
// that an error about the window (one a window manager destroyed along with
// its frame) meets the guard; one read later could reach the handler SDL
// puts back as its video ends, which ends the program.
void VellDestroySdlWindow(SDL_Window* window);
