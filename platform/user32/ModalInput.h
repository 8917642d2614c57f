// Platform-internal: input sent to the program's windows while a modal box or
// dialog is up is dropped, as Windows drops input to a disabled owner, never
// carried out once the box has gone. A dropped press takes its release (and a
// key its repeats and the text it types) along, so no window sees a release
// without its press; a release whose press got through still gets through,
// so no window is left holding a button or key for good. Pointer motion
// passes, so hover stays right.
#pragma once

#include <SDL.h>

// True (and the event dropped) for input a modal box or dialog keeps from
// the window it was sent to; false for window events, pointer motion and
// releases of presses that got through.
bool VellDropModalInput(const SDL_Event& event);
// Takes in what the display server has sent until now and drops the input
// among it: called as a box or dialog ends, when all of that was sent while
// it was up.
void VellDropInputSentSoFar();
// For input that reaches a window: true (and the event dropped) when it
// belongs to a press dropped while a box was up.
bool VellBelongsToDroppedPress(const SDL_Event& event);
