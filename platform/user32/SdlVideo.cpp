// Bringing SDL's video subsystem up on first use.
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/user32/MessageBoxChild.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/WindowFrames.h"
#include "platform/user32/WindowRecord.h"
#include "platform/user32/X11InputCorrections.h"
#include "platform/user32/XErrorGuard.h"

namespace {

// SDL falls back to these when it finds no display; they show nothing.
const char* const kHeadlessDrivers[] = {"offscreen", "dummy"};
const char kDriverListSeparator = ',';

std::mutex gMutex;
bool gVideoUp = false;
// Video could not start, or found no display; remembered so that later
// calls answer at once.
bool gNoDisplay = false;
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

bool IsHeadlessDriver(const char* driver)
{
    if (!driver)
        return true;
    for (const char* headless : kHeadlessDrivers) {
        if (SDL_strcasecmp(driver, headless) == 0)
            return true;
    }
    return false;
}

// Whether SDL_VIDEODRIVER names the driver; like SDL, it may list several,
// separated by commas, in any letter case.
bool DriverAskedFor(const char* driver)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !driver)
        return false;
    std::istringstream list(asked);
    std::string name;
    while (std::getline(list, name, kDriverListSeparator)) {
        if (SDL_strcasecmp(name.c_str(), driver) == 0)
            return true;
    }
    return false;
}

// Says once why the program has no display; the program itself goes on to
// report the display it could not set up.
void NoteNoDisplay(const std::string& why)
{
    gNoDisplay = true;
    fprintf(stderr, "No display: %s\n", why.c_str());
}

}  // namespace

bool VellEnsureSdlVideo()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVideoUp)
        return true;
    if (gNoDisplay)
        return false;
    SetHintsBeforeStart();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        NoteNoDisplay(std::string("SDL's video did not start: ") + SDL_GetError());
        return false;
    }
    // A headless driver SDL fell back to on its own would run the program
    // where nobody sees it; only one asked for by name (tests) counts.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver) && !DriverAskedFor(driver)) {
        NoteNoDisplay(std::string("SDL found only its \"") + (driver ? driver : "") +
                      "\" video driver, which shows nothing");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    VellGuardXErrors();
    VellCorrectInputByX11();
    // SDL has set its handlers of the ending signals by now.
    MessageBoxChild::WatchEndingSignals();
    gVideoUp = true;
    gVideoThread = std::this_thread::get_id();
    return true;
}

void VellQuitSdlVideo()
{
    // First, while a window kept for one to come can still be destroyed.
    VellForgetFrames();
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVideoUp)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoUp = false;
    gNoDisplay = false;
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
    return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}
