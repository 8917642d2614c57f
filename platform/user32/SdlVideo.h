// Platform-internal state of SDL's video subsystem, for user32's own files.
#pragma once

// True once VellEnsureSdlVideo succeeded (and until it is shut down).
bool VellSdlVideoUp();
// True on the thread that brought SDL's video up: only it pumps events.
bool VellOnSdlVideoThread();
// Frees the SDL cursors made so far; they are made again when next used.
void VellReleaseSdlCursors();
