// The X11 window behind a window of the layer (0 when not on X11). Kept
// apart from the tests: X11's headers define macros that clash with gtest.
#pragma once

#include "platform/win32/WinTypes.h"

unsigned long X11WindowIdOf(HWND hwnd);

// Opens an SDL window, destroys it, then sends an X event to it on SDL's own
// connection and waits for the server's answer: a BadWindow error. True when
// the program is still running afterwards.
bool SendEventToADestroyedWindow();

// Destroys a window from a connection of its own, as a window manager that
// destroys its frame takes the window inside along. True once the server
// has done so.
bool X11DestroyWindowElsewhere(unsigned long window);
