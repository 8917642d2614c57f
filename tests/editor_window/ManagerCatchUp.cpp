/*
 * Asks the window manager a question and waits for the reply, to learn that it has worked through
 * earlier events. The function opens its own connection, creates a window it never maps, sends the
 * root a request naming that window, then polls until HasFrameExtents finds the property on it.
 * Window and connection must last until the wait ends, since each poll uses both.
 */
#include "ManagerCatchUp.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/Patience.h"

namespace {

// XGetWindowProperty also succeeds when the property is missing, leaving type None, so type and
// count decide the result.
bool HasFrameExtents(Display* display, Window window, Atom extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type,
                                         &format, &count, &remaining, &data) == Success &&
                      type == XA_CARDINAL && count == 4;
    if (data)
        XFree(data);
    return read;
}

}  // namespace

bool WaitUntilTheManagerHasCaughtUp()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    // A window the manager has never seen, so it has no extents before the
    // answer.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    const bool answered =
        WaitUntil([&] { return HasFrameExtents(display, probe, extents); }, kEventPatience);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}
