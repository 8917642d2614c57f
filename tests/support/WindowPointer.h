// Moves the pointer of the test's X server (the one DISPLAY names) as a
// user's hand would, with xdotool. A move or click that fails says in the
// running test's output which it was and why (see HelperStep.h).
#pragma once

#include <string>

// Where the server has the pointer now, on the screen; false when xdotool
// cannot say.
bool ReadPointerPosition(int* screenX, int* screenY);
// Moves the pointer to a point of the screen and waits until the server has
// it there. Where it already stands nothing is sent, so the program sees no
// motion: xdotool's own wait ("mousemove --sync") waits for the pointer to
// leave the spot it stood on, and there it waits some 15 s for nothing, so
// a click sent after it comes late or, under a time limit, never.
bool MovePointerTo(int screenX, int screenY);
// The same for a point of a window, given by its id as xdotool prints it.
bool MovePointerTo(const std::string& window, int x, int y);
// Moves the pointer there and clicks the left button.
bool ClickAt(int screenX, int screenY);
bool ClickAt(const std::string& window, int x, int y);
