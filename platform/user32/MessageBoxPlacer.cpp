#include "platform/user32/MessageBoxPlacer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/user32/X11WindowManager.h"

// What the watching thread works with; the connection is its alone while it
// runs.
struct MessageBoxPlacer::Watch {
    Display* display = nullptr;
    Window root = 0;
    Window owner = 0;
    SDL_Rect ownerArea{};
    SDL_Rect screen{};

    bool IsBoxOfOwner(Window window) const
    {
        Window transientFor = 0;
        return XGetTransientForHint(display, window, &transientFor) && transientFor == owner;
    }

    void Consider(Window window, int x, int y, int width, int height) const
    {
        if (!IsBoxOfOwner(window))
            return;
        const SDL_Point place = CentredOn(ownerArea, width, height, screen);
        if (place.x == x && place.y == y)
            return;
        XMoveWindow(display, window, place.x, place.y);
        XFlush(display);
    }

    // As a window manager would, and Windows does, the box takes the
    // keyboard once shown; the owner takes it back as the box ends. The
    // server is held meanwhile: a box gone between the look and the focus
    // would be an error that ends the program.
    void GiveKeyboard(Window box) const
    {
        XGrabServer(display);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, box, &attributes) && attributes.map_state == IsViewable)
            XSetInputFocus(display, box, RevertToParent, CurrentTime);
        XUngrabServer(display);
        XFlush(display);
    }

    // Only windows straight under the root: one a window manager took in
    // is placed by it.
    void Handle(const XEvent& event) const
    {
        if (event.type == ConfigureNotify && event.xconfigure.event == root) {
            const XConfigureEvent& c = event.xconfigure;
            Consider(c.window, c.x, c.y, c.width, c.height);
        } else if (event.type == MapNotify && event.xmap.event == root) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes))
                Consider(event.xmap.window, attributes.x, attributes.y, attributes.width,
                         attributes.height);
            if (IsBoxOfOwner(event.xmap.window))
                GiveKeyboard(event.xmap.window);
        }
    }
};

namespace {

// The placer of the box this thread is about to show, until its process has
// been forked.
thread_local MessageBoxPlacer* tWaitingPlacer = nullptr;

}  // namespace

void MessageBoxPlacer::StartAfterFork()
{
    MessageBoxPlacer* placer = tWaitingPlacer;
    tWaitingPlacer = nullptr;
    if (placer)
        placer->thread_ = std::thread([placer] { placer->Run(); });
}

SDL_Point MessageBoxPlacer::KeptOnScreen(SDL_Point corner, int width, int height,
                                         const SDL_Rect& screen)
{
    corner.x = std::max(screen.x, std::min(corner.x, screen.x + screen.w - width));
    corner.y = std::max(screen.y, std::min(corner.y, screen.y + screen.h - height));
    return corner;
}

SDL_Point MessageBoxPlacer::CentredOn(const SDL_Rect& owner, int width, int height,
                                      const SDL_Rect& screen)
{
    const SDL_Point centred{owner.x + (owner.w - width) / 2, owner.y + (owner.h - height) / 2};
    return KeptOnScreen(centred, width, height, screen);
}

MessageBoxPlacer::MessageBoxPlacer(SDL_Window* owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!owner || !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display)
        return;
    if (VellX11WindowManagerRuns(display)) {
        XCloseDisplay(display);
        return;
    }
    auto watch = new Watch();
    watch->display = display;
    watch->root = DefaultRootWindow(display);
    watch->owner = info.info.x11.window;
    XWindowAttributes ownerAttributes;
    Window child = 0;
    // Close-on-exec, as Xlib's connection is: a program started meanwhile
    // gets neither.
    if (!XGetWindowAttributes(display, watch->owner, &ownerAttributes) ||
        !XTranslateCoordinates(display, watch->owner, watch->root, 0, 0, &watch->ownerArea.x,
                               &watch->ownerArea.y, &child) ||
        pipe2(stopPipe_, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        delete watch;
        return;
    }
    watch->ownerArea.w = ownerAttributes.width;
    watch->ownerArea.h = ownerAttributes.height;
    watch->screen = SDL_Rect{0, 0, DisplayWidth(display, DefaultScreen(display)),
                             DisplayHeight(display, DefaultScreen(display))};
    // Watching from before the box is made: none of its moves is missed.
    XSelectInput(display, watch->root, SubstructureNotifyMask);
    XSync(display, False);
    watch_ = watch;
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, StartAfterFork, nullptr); });
    tWaitingPlacer = this;
}

MessageBoxPlacer::~MessageBoxPlacer()
{
    if (tWaitingPlacer == this)
        tWaitingPlacer = nullptr;
    if (thread_.joinable()) {
        const char stop = 1;
        while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    for (int& end : stopPipe_) {
        if (end >= 0)
            close(end);
        end = -1;
    }
    if (watch_) {
        XCloseDisplay(watch_->display);
        delete watch_;
        watch_ = nullptr;
    }
}

void MessageBoxPlacer::Run()
{
    pollfd waits[2] = {{ConnectionNumber(watch_->display), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        while (XPending(watch_->display)) {
            XEvent event;
            XNextEvent(watch_->display, &event);
            watch_->Handle(event);
        }
        if (poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        // Told to stop, or the server went away.
        if (waits[1].revents || (waits[0].revents & (POLLHUP | POLLERR)))
            return;
    }
}
