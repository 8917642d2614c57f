/*
 * Searches the root's direct children for a title, using the one connection opened in the
 * constructor. Each Find() asks the server afresh, so it sees the windows that exist at that
 * moment, and it leaves both output arguments untouched when it returns false.
 */
#include "X11TopLevelFinder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11TopLevelFinder::X11TopLevelFinder() : mDisplay(XOpenDisplay(nullptr)) {}

X11TopLevelFinder::~X11TopLevelFinder()
{
    if (mDisplay)
        XCloseDisplay(static_cast<Display*>(mDisplay));
}

bool X11TopLevelFinder::Find(const std::string& title, unsigned long& window, unsigned long& owner)
{
    Display* display = static_cast<Display*>(mDisplay);
    if (!display)
        return false;
    bool found = false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // XQueryTree lists children from bottom to top, so of several windows with the same title
        // the lowest in the stack is found.
        for (unsigned int i = 0; i < count && !found; ++i) {
            // Read as bytes: a box may name itself in UTF-8, which XFetchName refuses.
            XTextProperty name{};
            if (!XGetWMName(display, children[i], &name) || !name.value)
                continue;
            // The comparison covers all nitems bytes: "Save" does not match "Save as".
            found = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
            Window ownerWindow = 0;
            if (found) {
                window = children[i];
                owner = XGetTransientForHint(display, children[i], &ownerWindow) ? ownerWindow : 0;
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}
