// Whether the window manager on the test's X server (the one DISPLAY names)
// has acted on everything that reached it before: it handles what it gets
// in order, so once it answers a request sent now (putting its frame
// extents on a window of our own), it has also acted on a click on its
// frames made before, and what it sent a program for it (a close request)
// is on its way ahead of any input sent from then on.
#pragma once

// Waits for that answer; false when none came within the event patience.
bool WaitUntilTheManagerHasCaughtUp();
