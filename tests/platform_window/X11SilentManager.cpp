/*
 * Claims the window manager's role by selecting SubstructureRedirect on the root, then advertises
 * one supported request in _NET_SUPPORTED. Nothing here reads events afterwards, so requests sent
 * to this client stay unanswered. The role lasts as long as the connection, which the destructor
 * closes before unloading the library its functions come from.
 */
#include "X11SilentManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

typedef Display* (*OpenProc)(const char*);
typedef int (*CloseProc)(Display*);
typedef int (*SelectProc)(Display*, Window, long);
typedef Atom (*InternProc)(Display*, const char*, Bool);
typedef int (*ChangeProc)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
typedef int (*SyncProc)(Display*, Bool);
typedef int (*HandlerProc)(Display*, XErrorEvent*);
typedef HandlerProc (*SetHandlerProc)(HandlerProc);

const int kAtomBits = 32;

template <typename Proc>
Proc Find(void* library, const char* name)
{
    return reinterpret_cast<Proc>(dlsym(library, name));
}

// Only one client may redirect the root's children; the server refuses a
// second with BadAccess.
bool gRefused = false;

// Stands in for Xlib's default handler, which would end the process on the BadAccess. It takes any
// error as a refusal, so it is installed only around the one request.
int NoteRefusal(Display*, XErrorEvent*)
{
    gRefused = true;
    return 0;
}

}  // namespace

X11SilentManager::X11SilentManager()
{
    mLibrary = dlopen("libX11.so.6", RTLD_LAZY);
    if (!mLibrary)
        return;
    auto open = Find<OpenProc>(mLibrary, "XOpenDisplay");
    auto select = Find<SelectProc>(mLibrary, "XSelectInput");
    auto intern = Find<InternProc>(mLibrary, "XInternAtom");
    auto change = Find<ChangeProc>(mLibrary, "XChangeProperty");
    auto sync = Find<SyncProc>(mLibrary, "XSync");
    auto setHandler = Find<SetHandlerProc>(mLibrary, "XSetErrorHandler");
    Display* display =
        open && select && intern && change && sync && setHandler ? open(nullptr) : nullptr;
    mDisplay = display;
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    // The flag is shared by the whole process and may still be set from an earlier object that was
    // refused.
    gRefused = false;
    HandlerProc previous = setHandler(NoteRefusal);
    select(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Errors arrive asynchronously. Without this round trip the refusal could come after the
    // previous handler is back, and gRefused would be read too early.
    sync(display, False);
    setHandler(previous);
    if (gRefused)
        return;
    const Atom request = intern(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    // For 32-bit items Xlib expects an array of C longs, even where a long has 64 bits; an Atom is
    // an unsigned long, so its address fits. The count is 1 item, not a number of bytes.
    change(display, root, intern(display, "_NET_SUPPORTED", False), XA_ATOM, kAtomBits,
           PropModeReplace, reinterpret_cast<const unsigned char*>(&request), 1);
    sync(display, False);
    mHolds = true;
}

X11SilentManager::~X11SilentManager()
{
    auto close = mLibrary ? Find<CloseProc>(mLibrary, "XCloseDisplay") : nullptr;
    if (mDisplay && close)
        close(static_cast<Display*>(mDisplay));
    if (mLibrary)
        dlclose(mLibrary);
}
