/*
 * Selects SubstructureNotify on the root and collects CreateNotify events when Made() is called.
 * Between calls the events wait on the connection; the list only grows, so each call returns the
 * earlier windows as well as the new ones.
 */
#include "X11WindowCreations.h"

#include <X11/Xlib.h>

X11WindowCreations::X11WindowCreations()
{
    Display* display = XOpenDisplay(nullptr);
    mDisplay = display;
    if (!display)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Makes the selection take effect before the constructor returns, so no later creation is
    // missed.
    XSync(display, False);
}

X11WindowCreations::~X11WindowCreations()
{
    if (mDisplay)
        XCloseDisplay(static_cast<Display*>(mDisplay));
}

std::vector<unsigned long> X11WindowCreations::Made()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (!display)
        return mMade;
    // The server's answer comes after every event of what was done before.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // The same mask also delivers map, configure and destroy events; they are taken off the
        // queue and dropped.
        if (event.type == CreateNotify)
            mMade.push_back(event.xcreatewindow.window);
    }
    return mMade;
}
