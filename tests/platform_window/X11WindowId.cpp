#include "X11WindowId.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include "platform/user32/SdlWindow.h"

unsigned long X11WindowIdOf(HWND hwnd)
{
    SDL_Window* window = VellSdlWindowOf(hwnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool X11FindTopLevel(const std::string& title, unsigned long& window, unsigned long& owner)
{
    typedef Display* (*OpenProc)(const char*);
    typedef int (*CloseProc)(Display*);
    typedef Status (*QueryTreeProc)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    typedef Status (*WmNameProc)(Display*, Window, XTextProperty*);
    typedef Status (*TransientProc)(Display*, Window, Window*);
    typedef int (*FreeProc)(void*);
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    if (!library)
        return false;
    auto open = reinterpret_cast<OpenProc>(dlsym(library, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseProc>(dlsym(library, "XCloseDisplay"));
    auto queryTree = reinterpret_cast<QueryTreeProc>(dlsym(library, "XQueryTree"));
    auto wmName = reinterpret_cast<WmNameProc>(dlsym(library, "XGetWMName"));
    auto transientFor = reinterpret_cast<TransientProc>(dlsym(library, "XGetTransientForHint"));
    auto release = reinterpret_cast<FreeProc>(dlsym(library, "XFree"));
    Display* display =
        open && close && queryTree && wmName && transientFor && release ? open(nullptr) : nullptr;
    if (!display)
        return false;
    bool found = false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (queryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            // Read as bytes: a box may name itself in UTF-8, which XFetchName refuses.
            XTextProperty name{};
            if (!wmName(display, children[i], &name) || !name.value)
                continue;
            found = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
            release(name.value);
            Window ownerWindow = 0;
            if (found)
                window = children[i];
            if (found)
                owner = transientFor(display, children[i], &ownerWindow) ? ownerWindow : 0;
        }
        if (children)
            release(children);
    }
    close(display);
    return found;
}

bool SendEventToADestroyedWindow()
{
    typedef Status (*SendEventProc)(Display*, Window, Bool, long, XEvent*);
    typedef int (*SyncProc)(Display*, Bool);
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library || !VellEnsureSdlVideo())
        return false;
    auto sendEvent = reinterpret_cast<SendEventProc>(dlsym(library, "XSendEvent"));
    auto sync = reinterpret_cast<SyncProc>(dlsym(library, "XSync"));
    SDL_Window* window = SDL_CreateWindow("gone", 0, 0, 40, 30, SDL_WINDOW_SHOWN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sendEvent || !sync || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window gone = info.info.x11.window;
    SDL_DestroyWindow(window);
    sync(display, False);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    sendEvent(display, gone, False, NoEventMask, &event);
    sync(display, False);
    dlclose(library);
    return true;
}

bool X11DestroyWindowElsewhere(unsigned long window)
{
    typedef Display* (*OpenProc)(const char*);
    typedef int (*CloseProc)(Display*);
    typedef int (*DestroyProc)(Display*, Window);
    typedef int (*SyncProc)(Display*, Bool);
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    if (!library)
        return false;
    auto open = reinterpret_cast<OpenProc>(dlsym(library, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseProc>(dlsym(library, "XCloseDisplay"));
    auto destroy = reinterpret_cast<DestroyProc>(dlsym(library, "XDestroyWindow"));
    auto sync = reinterpret_cast<SyncProc>(dlsym(library, "XSync"));
    Display* display = open && close && destroy && sync && window ? open(nullptr) : nullptr;
    if (display) {
        destroy(display, Window(window));
        sync(display, False);
        close(display);
    }
    dlclose(library);
    return display != nullptr;
}
