#include "platform/user32/X11BoxEndMark.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <set>

#include "platform/user32/SdlVideo.h"

namespace {

// Touched only on the thread that pumps SDL's events.
bool gWatching = false;
bool gMarked = false;
// The windows other programs showed while the box was up: the box's own
// among them, or the frame a window manager put around it.
std::set<Window> gShownMeanwhile;

Uint32 MarkType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

}  // namespace

X11BoxEndMark::X11BoxEndMark(SDL_Window* owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!owner || !VellOnSdlVideoThread() || MarkType() == Uint32(-1) ||
        !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11 ||
        SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE)
        return;
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return;
    display_ = display;
    root_ = root;
    oldMask_ = attributes.your_event_mask;
    XSelectInput(display, root, oldMask_ | SubstructureNotifyMask);
    // The box's process is forked next: the request must be on its way.
    XFlush(display);
    gShownMeanwhile.clear();
    gMarked = false;
    gWatching = true;
}

X11BoxEndMark::~X11BoxEndMark()
{
    if (!display_)
        return;
    gWatching = false;
    gShownMeanwhile.clear();
    XSelectInput(static_cast<Display*>(display_), root_, oldMask_);
    XFlush(static_cast<Display*>(display_));
}

bool X11BoxEndMark::TurnIntoMark(SDL_Event& event)
{
    if (!gWatching || gMarked || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    const Window root = DefaultRootWindow(x.xany.display);
    if (x.type == MapNotify && x.xmap.event == root) {
        gShownMeanwhile.insert(x.xmap.window);
        return false;
    }
    const bool gone = (x.type == UnmapNotify && x.xunmap.event == root &&
                       gShownMeanwhile.count(x.xunmap.window)) ||
                      (x.type == DestroyNotify && x.xdestroywindow.event == root &&
                       gShownMeanwhile.count(x.xdestroywindow.window));
    if (!gone)
        return false;
    gMarked = true;
    SDL_zero(event);
    event.type = MarkType();
    event.user.timestamp = SDL_GetTicks();
    return true;
}

bool X11BoxEndMark::IsMark(const SDL_Event& event)
{
    return event.type == MarkType() && MarkType() != Uint32(-1);
}
