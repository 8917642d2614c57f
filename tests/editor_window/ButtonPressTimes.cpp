/*
 * Opens its own X connection, asks there for raw button presses on the root window, and hands out
 * their server times in batches. Both early returns in the constructor leave watching_ false, so
 * Take() then gives an empty list.
 */
#include "ButtonPressTimes.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

ButtonPressTimes::ButtonPressTimes() : display_(XOpenDisplay(nullptr))
{
    Display* display = static_cast<Display*>(display_);
    int event = 0, error = 0;
    if (!display || !XQueryExtension(display, "XInputExtension", &extension_, &event, &error))
        return;
    int major = 2, minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success)
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    // The mask holds one bit per event type: XI_RawButtonPress is 15, so bit 7 of byte 1 is set.
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Returns once the server has handled the selection, so presses made after construction are
    // reported.
    XSync(display, False);
    watching_ = true;
}

ButtonPressTimes::~ButtonPressTimes()
{
    // Tests display_, not watching_: the connection may be open although XInput 2 was refused.
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<unsigned long> ButtonPressTimes::Take()
{
    std::vector<unsigned long> times;
    Display* display = static_cast<Display*>(display_);
    if (!watching_)
        return times;
    // What the server had made before it answers is on its way in first.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        // The order matters: event data is fetched only for this extension's events, and only
        // fetched data reaches XFreeEventData below.
        if (cookie.type != GenericEvent || cookie.extension != extension_ ||
            !XGetEventData(display, &cookie))
            continue;
        const XIRawEvent* raw = static_cast<const XIRawEvent*>(cookie.data);
        if (raw->evtype == XI_RawButtonPress)
            times.push_back(raw->time);
        XFreeEventData(display, &cookie);
    }
    return times;
}
