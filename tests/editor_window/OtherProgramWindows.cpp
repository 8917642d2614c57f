/*
 * Makes real top-level windows come and go over an X connection of its own. The constructor opens
 * that connection, calls to ShowAndDestroy share it, and the destructor closes it. When it could
 * not be opened, ShowAndDestroy returns false without drawing.
 */
#include "OtherProgramWindows.h"

#include <X11/Xlib.h>

namespace {

const int kSide = 120;

}  // namespace

OtherProgramWindows::OtherProgramWindows() : display_(XOpenDisplay(nullptr)) {}

OtherProgramWindows::~OtherProgramWindows()
{
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

bool OtherProgramWindows::ShowAndDestroy(bool overrideRedirect)
{
    Display* display = static_cast<Display*>(display_);
    if (!display)
        return false;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, kSide, kSide, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    // XSync returns only once the server has handled the requests, so the attributes read next are
    // from after the map request.
    XSync(display, False);
    XWindowAttributes shown{};
    const bool mapped =
        XGetWindowAttributes(display, window, &shown) && shown.map_state == IsViewable;
    XDestroyWindow(display, window);
    XSync(display, False);
    return mapped;
}
