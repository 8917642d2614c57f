// Corrects SDL's input from the X events behind it. Mouse buttons: SDL's
// X11 driver ignores a button event's own position: it reports the pointer
// position it last accepted, and decides from that alone which of its
// windows the button belongs to. That position goes stale when the pointer
// comes back into a window SDL still takes as holding it (after a grab
// ended, say) without moving on, since SDL then drops the crossing's motion
// as no change; the next click is reported at the old spot, or, when that
// lies outside, for no window at all and so lost. The X event of each
// button comes just before SDL's own events for it, so those are corrected
// from it: window, position, and the pointer motion SDL makes up on the
// way. Keys: the same watch tells the server's key repeats from new presses
// (X11KeyRepeats.h). Other drivers are left alone.
#pragma once

// Starts the corrections when SDL's video runs on X11; called as the video
// comes up, before any window exists. Safe to call again after SDL's video
// is restarted.
void VellCorrectInputByX11();
