// A blit onto a surface its caller keeps locked over many draws.
#pragma once

#include "platform/ddraw/DDraw.h"

// Does what Unlock, Blt and Lock of the whole surface into the caller's
// description would do, in one call. A surface off the screen, locked whole
// by the caller, keeps its memory where it is, so the lock is taken again
// without describing the surface anew; elsewhere the three calls are made.
// The blit's own result is ignored; the result is that of the lock taken
// again (on failure the surface is left unlocked).
HRESULT BltUnderLock(IDirectDrawSurface* dest, LPRECT destRect, IDirectDrawSurface* source,
                     LPRECT sourceRect, DWORD flags, LPDDBLTFX effects, LPDDSURFACEDESC lockDesc);
