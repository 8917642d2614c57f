// Platform-internal: input sent to the program's windows while a modal box or
// dialog is up is dropped, as Windows drops input to a disabled owner, never
// carried out once the box has gone; so is a close of such a window from its
// frame. A dropped press takes its release (and a key its repeats and the
// text it types) along, so no window sees a release without its press; a
// release whose press got through still gets through, so no window is left
// holding a button or key for good. Pointer motion passes, so hover stays
// right.
#pragma once

#include <SDL.h>

// For input on its way to a window or a box, first: takes in what the event
// tells of presses dropped earlier (a release ends the record of its press, a
// new press replaces it) and is true (and the event dropped) when the event
// belongs to such a press: its release, or a key's repeats and their text.
bool VellTakeInputOfDroppedPress(const SDL_Event& event);
// For input VellTakeInputOfDroppedPress let through that a modal box or
// dialog keeps from the window it was sent to, a close request too: true
// (and the event dropped, a press recorded so that its release goes too);
// false for other window events, pointer motion and releases. The repeats
// of a key held since before the box go with their text but are not
// recorded: the key's press got through, so its release does too.
bool VellDropModalInput(const SDL_Event& event);
// For a press a box or dialog took itself and whose release had not come by
// the time it ended: the release is dropped too, never given to the window
// below, which did not see the press.
void VellDropReleaseOfPress(const SDL_Event& press);
// Takes in what the display server has sent until now and drops the input
// among it: called as a box or dialog ends, when all of that was sent while
// it was up.
void VellDropInputSentSoFar();
