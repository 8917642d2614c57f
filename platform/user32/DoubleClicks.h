// Platform-internal: whether a button press completes a double click, judged
// as Windows judges it: the same button on the same window, within the
// double-click time of the first press and inside the double-click
// rectangle centred on it.
#pragma once

#include "platform/user32/User32.h"

// Remembers a press made now as the first of a pair unless it completes
// one. A completed pair is forgotten, so a third press starts a new one.
bool VellPressCompletesDoubleClick(HWND window, UINT button, int x, int y);
