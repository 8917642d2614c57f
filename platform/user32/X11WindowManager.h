// Platform-internal: what the layer asks of an X window manager.
#pragma once

#include <SDL.h>

#include "platform/user32/FrameExtents.h"

// Xlib's connection, declared as Xlib does, which keeps its macros out of
// the modules that include this.
typedef struct _XDisplay Display;

// A window manager is the one client that redirects the maps and moves of
// the root's children.
bool VellX11WindowManagerRuns(Display* display);
// The same, asked on SDL's own connection through one of its windows: no
// connection is opened for it. False off X11.
bool VellX11WindowManagerRunsFor(SDL_Window* window);

// The frame the window manager will put around `window`, asked before the
// window is shown (EWMH _NET_REQUEST_FRAME_EXTENTS). False, at once, off X11
// or when no running manager offers the request, and when it has not
// answered within a bounded wait.
bool VellAskX11FrameExtents(SDL_Window* window, FrameExtents* frame);
