/*
 * Selects SubstructureNotify on the root and lets the events queue on its own connection until
 * somebody asks. Made() and WindowsMapped() both go through Catch(), which empties the queue into
 * the list and the counter together, so neither call loses events the other needs.
 */
#include "X11RootWatch.h"

#include <X11/Xlib.h>

X11RootWatch::X11RootWatch()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Once this returns the server has the selection, so a window made right after the constructor
    // is reported.
    XSync(display, False);
    mDisplay = display;
}

X11RootWatch::~X11RootWatch()
{
    if (mDisplay)
        XCloseDisplay(static_cast<Display*>(mDisplay));
}

void X11RootWatch::Catch()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (!display)
        return;
    // The server's answer comes after every event of what was done before.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify)
            mMade.push_back(event.xcreatewindow.window);
        // Counts events, not windows: one window mapped, unmapped and mapped again adds 2.
        mMapped += event.type == MapNotify ? 1 : 0;
    }
}

std::vector<unsigned long> X11RootWatch::Made()
{
    Catch();
    return mMade;
}

int X11RootWatch::WindowsMapped()
{
    Catch();
    return mMapped;
}
