/*
 * Reaches the X11 side of SDL windows and provokes the errors that windows already destroyed
 * cause. One function sends an event to a dead window on SDL's connection, so the error comes back
 * to this process's handler; the other destroys a live window from a second connection, so SDL's
 * side learns nothing beforehand.
 */
#include "X11WindowId.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/user32/SdlWindow.h"

unsigned long X11WindowIdOf(HWND hwnd)
{
    SDL_Window* window = VellSdlWindowOf(hwnd);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks the version the caller fills in, so this has to come before the
    // call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool SendEventToADestroyedWindow()
{
    typedef Status (*SendEventProc)(Display*, Window, Bool, long, XEvent*);
    typedef int (*SyncProc)(Display*, Bool);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, and loads nothing
    // itself. The handle still counts as a reference, which dlclose gives back at the end.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library || !VellEnsureSdlVideo())
        return false;
    auto sendEvent = reinterpret_cast<SendEventProc>(dlsym(library, "XSendEvent"));
    auto sync = reinterpret_cast<SyncProc>(dlsym(library, "XSync"));
    SDL_Window* window = SDL_CreateWindow("gone", 0, 0, 40, 30, SDL_WINDOW_SHOWN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sendEvent || !sync || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window gone = info.info.x11.window;
    SDL_DestroyWindow(window);
    // Completes the destruction, so that the id kept in gone names no window when the event is
    // sent.
    sync(display, False);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    // The server accepts only 8, 16 or 32 as a client message's format; a zero would bring
    // BadValue instead of BadWindow.
    event.xclient.format = 32;
    sendEvent(display, gone, False, NoEventMask, &event);
    // Waits until the error has come back and been handled. If the handler ends the process, the
    // return below is never reached.
    sync(display, False);
    dlclose(library);
    return true;
}

bool X11DestroyWindowElsewhere(unsigned long window)
{
    typedef Display* (*OpenProc)(const char*);
    typedef int (*CloseProc)(Display*);
    typedef int (*DestroyProc)(Display*, Window);
    typedef int (*SyncProc)(Display*, Bool);
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    if (!library)
        return false;
    auto open = reinterpret_cast<OpenProc>(dlsym(library, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseProc>(dlsym(library, "XCloseDisplay"));
    auto destroy = reinterpret_cast<DestroyProc>(dlsym(library, "XDestroyWindow"));
    auto sync = reinterpret_cast<SyncProc>(dlsym(library, "XSync"));
    // A window id of 0 is turned down here, before a connection is opened, and the function
    // returns false.
    Display* display = open && close && destroy && sync && window ? open(nullptr) : nullptr;
    if (display) {
        destroy(display, Window(window));
        // The server has handled the request before the caller goes on to use the window.
        sync(display, False);
        close(display);
    }
    dlclose(library);
    return display != nullptr;
}
