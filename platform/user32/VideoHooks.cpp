// Linked only by tests: the programs never reach these.
#include "platform/user32/VideoHooks.h"

#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/WindowRecord.h"

bool VellShutdownSdlVideo()
{
    // Checks all windows before releasing anything, so a refusal leaves SDL's video untouched.
    for (const WindowPtr& window : VellAllWindows()) {
        if (window->sdl)
            return false;
    }
    // Cursors go first, while the video subsystem they belong to still runs.
    VellReleaseSdlCursors();
    VellQuitSdlVideo();
    return true;
}

bool VellHasSdlWindow(HWND hwnd)
{
    return VellSdlWindowOf(hwnd) != nullptr;
}
