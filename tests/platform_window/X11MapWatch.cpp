/*
 * Selects the root window's substructure events on a private connection, then drains the queue on
 * request to count maps.
 */
#include "X11MapWatch.h"

#include <X11/Xlib.h>

X11MapWatch::X11MapWatch()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Sends the buffered selection now, so a window mapped right after construction is counted.
    XSync(display, False);
    mDisplay = display;
}

X11MapWatch::~X11MapWatch()
{
    if (mDisplay)
        XCloseDisplay(static_cast<Display*>(mDisplay));
}

int X11MapWatch::WindowsMapped()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (!display)
        return 0;
    // The round trip brings in every event of what the server has done.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // The mask also delivers creations, moves and unmaps, which add 0; the total carries over
        // between calls.
        mMapped += event.type == MapNotify ? 1 : 0;
    }
    return mMapped;
}
