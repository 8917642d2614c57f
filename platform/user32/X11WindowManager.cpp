#include "platform/user32/X11WindowManager.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace {

const char* const kRequestFrameExtents = "_NET_REQUEST_FRAME_EXTENTS";
const char* const kFrameExtents = "_NET_FRAME_EXTENTS";
const char* const kSupported = "_NET_SUPPORTED";
const int kCardinalBits = 32;
// _NET_FRAME_EXTENTS: left, right, top, bottom.
const unsigned long kFrameValues = 4;
// More atoms than any window manager lists as supported.
const long kMaxSupportedAtoms = 4096;
// A manager answers at once; the bound only keeps a stuck one from holding
// up the window's creation.
constexpr std::chrono::milliseconds kAnswerPatience(2000);
// A manager that is still starting up, though it already says it manages
// the screen, drops what it is sent, so the request is sent again.
constexpr std::chrono::milliseconds kResendPause(100);

bool ManagerSupports(Display* display, const char* request)
{
    const Atom wanted = XInternAtom(display, request, True);
    if (wanted == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, kSupported, False), 0, kMaxSupportedAtoms, False,
                           XA_ATOM, &type, &format, &count, &remaining, &data) != Success)
        return false;
    bool supported = false;
    if (data && type == XA_ATOM && format == kCardinalBits) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !supported; ++i)
            supported = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return supported;
}

bool ReadFrameExtents(Display* display, Window window, FrameExtents* frame)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, kFrameExtents, False), 0,
                           kFrameValues, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success)
        return false;
    const bool read =
        data && type == XA_CARDINAL && format == kCardinalBits && count == kFrameValues;
    if (read) {
        // Format 32 properties come as longs.
        const long* values = reinterpret_cast<const long*>(data);
        frame->left = int(values[0]);
        frame->right = int(values[1]);
        frame->top = int(values[2]);
        frame->bottom = int(values[3]);
    }
    if (data)
        XFree(data);
    return read;
}

void SendFrameRequest(Display* display, Window window)
{
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, kRequestFrameExtents, False);
    request.xclient.format = kCardinalBits;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

// The manager answers by setting the property on the window; every change
// of a property of the window wakes the wait.
bool AskAndWait(Display* display, Window window, FrameExtents* frame)
{
    using Clock = std::chrono::steady_clock;
    XSelectInput(display, window, PropertyChangeMask);
    const Clock::time_point end = Clock::now() + kAnswerPatience;
    Clock::time_point nextSend = Clock::now();
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (ReadFrameExtents(display, window, frame))
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        if (now >= nextSend) {
            SendFrameRequest(display, window);
            nextSend = now + kResendPause;
        }
        // The property's reply may have brought the change's event along.
        if (XPending(display) == 0) {
            const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::min(end, nextSend) - now);
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, int(pause.count()) + 1);
        }
    }
}

}  // namespace

bool VellX11WindowManagerRuns(Display* display)
{
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask);
}

bool VellX11WindowManagerRunsFor(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
           VellX11WindowManagerRuns(info.info.x11.display);
}

bool VellAskX11FrameExtents(SDL_Window* window, FrameExtents* frame)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // A connection of our own, so that the wait takes no events from SDL's.
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display)
        return false;
    const bool answered = VellX11WindowManagerRuns(display) &&
                          ManagerSupports(display, kRequestFrameExtents) &&
                          AskAndWait(display, info.info.x11.window, frame);
    XCloseDisplay(display);
    return answered;
}
