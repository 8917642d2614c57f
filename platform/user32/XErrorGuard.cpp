/*
 * Puts a filter into Xlib's process-wide error handler slot and keeps the handler it displaced,
 * which still receives everything but BadWindow. Window destruction ends in a round trip to the
 * server, so that late errors arrive during that call.
 */
#include "platform/user32/XErrorGuard.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

typedef int (*XErrorHandlerProc)(Display*, XErrorEvent*);
typedef XErrorHandlerProc (*XSetErrorHandlerProc)(XErrorHandlerProc);

// SDL loads the X library itself; the guard only looks it up.
const char* const kXLibrary = "libX11.so.6";

XErrorHandlerProc gPrevious = nullptr;
std::atomic<int> gIgnored{0};

int GuardHandler(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow) {
        ++gIgnored;
        std::fprintf(
            stderr,
            "X error ignored: BadWindow (request %d) for window 0x%lx that is already gone\n",
            error->request_code, error->resourceid);
        return 0;
    }
    return gPrevious ? gPrevious(display, error) : 0;
}

}  // namespace

void VellGuardXErrors()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    // RTLD_NOLOAD yields a handle only if the library is already loaded; dlclose below gives back
    // just that reference.
    void* library = dlopen(kXLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    auto setHandler = reinterpret_cast<XSetErrorHandlerProc>(dlsym(library, "XSetErrorHandler"));
    if (setHandler) {
        XErrorHandlerProc current = setHandler(GuardHandler);
        // On a repeated call the slot may still hold GuardHandler; saved as gPrevious, it would
        // call itself without end.
        if (current != GuardHandler)
            gPrevious = current;
    }
    dlclose(library);
}

int VellIgnoredXWindowErrors()
{
    return gIgnored;
}

void VellDestroySdlWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Read before the destroy, since the window cannot be queried afterwards.
    const bool onX11 = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
    SDL_DestroyWindow(window);
    if (onX11)
        XSync(info.info.x11.display, False);
}
