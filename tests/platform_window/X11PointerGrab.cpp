/*
 * Holds the pointer on a private Xlib connection from constructor to destructor. Xlib is loaded
 * with dlopen and its functions are looked up by name, so the library must outlive the connection:
 * the destructor ungrabs, closes the display and only then unloads.
 */
#include "X11PointerGrab.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

typedef Display* (*OpenProc)(const char*);
typedef int (*CloseProc)(Display*);
typedef int (*GrabProc)(Display*, Window, Bool, unsigned int, int, int, Window, Cursor, Time);
typedef int (*UngrabProc)(Display*, Time);
typedef int (*SyncProc)(Display*, Bool);

const unsigned int kGrabbedEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

template <typename Proc>
Proc Find(void* library, const char* name)
{
    return reinterpret_cast<Proc>(dlsym(library, name));
}

}  // namespace

X11PointerGrab::X11PointerGrab()
{
    mLibrary = dlopen("libX11.so.6", RTLD_LAZY);
    if (!mLibrary)
        return;
    auto open = Find<OpenProc>(mLibrary, "XOpenDisplay");
    auto grab = Find<GrabProc>(mLibrary, "XGrabPointer");
    auto sync = Find<SyncProc>(mLibrary, "XSync");
    // The display is opened only when grab and sync were found too, so a non-null display means
    // both can be called below.
    Display* display = open && grab && sync ? open(nullptr) : nullptr;
    mDisplay = display;
    if (!display)
        return;
    // Any answer but GrabSuccess, such as AlreadyGrabbed, leaves mHeld false while the connection
    // stays open for the destructor to close.
    mHeld = grab(display, DefaultRootWindow(display), False, kGrabbedEvents, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    sync(display, False);
}

X11PointerGrab::~X11PointerGrab()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (display) {
        auto ungrab = Find<UngrabProc>(mLibrary, "XUngrabPointer");
        auto sync = Find<SyncProc>(mLibrary, "XSync");
        auto close = Find<CloseProc>(mLibrary, "XCloseDisplay");
        if (mHeld && ungrab && sync) {
            ungrab(display, CurrentTime);
            // XUngrabPointer only queues a request; the round trip makes the server act on it
            // before the destructor returns.
            sync(display, False);
        }
        if (close)
            close(display);
    }
    if (mLibrary)
        dlclose(mLibrary);
}
