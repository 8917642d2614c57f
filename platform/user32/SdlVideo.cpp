// Bringing SDL's video subsystem up on first use.
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/WindowRecord.h"
#include "platform/user32/X11ButtonPlacement.h"
#include "platform/user32/XErrorGuard.h"

namespace {

std::mutex gMutex;
bool gVideoUp = false;
std::thread::id gVideoThread;

void SetHintsBeforeStart()
{
    // A window's close button asks the program (WM_CLOSE); only a signal or
    // the session ending is a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates the window is also delivered, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

}  // namespace

bool VellEnsureSdlVideo()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVideoUp)
        return true;
    SetHintsBeforeStart();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    VellGuardXErrors();
    VellPlaceButtonsByX11();
    gVideoUp = true;
    gVideoThread = std::this_thread::get_id();
    return true;
}

void VellQuitSdlVideo()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVideoUp)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoUp = false;
}

bool VellSdlVideoUp()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gVideoUp;
}

bool VellOnSdlVideoThread()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gVideoUp && gVideoThread == std::this_thread::get_id();
}

bool VellVideoIsHeadless()
{
    if (!VellSdlVideoUp())
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
}
