// For tests: SDL's video beneath the windows, without SDL's own headers.
#pragma once

#include "platform/win32/WinTypes.h"

// Takes our hold on SDL's video subsystem away again, so that the next window
// starts it afresh (a test switching to another X server). Refused, with
// false, while windows with an SDL window exist.
bool VellShutdownSdlVideo();
// True when the window is shown through an SDL window of its own.
bool VellHasSdlWindow(HWND hwnd);
