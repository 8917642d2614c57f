/*
 * Runs openbox as a child process and learns what it has done from the X server: root-window
 * properties come as text from xprop, frame extents straight from Xlib. Start spawns it, then
 * waits in two stages, first for its word on the root window and then for an answer to a request,
 * and drops the child again if either fails to come. The static queries look only at the display,
 * so they work whether or not an object of this class started the manager.
 */
#include "support/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

#include "support/ChildProcess.h"
#include "support/HelperStep.h"
#include "support/Patience.h"
#include "support/TopLevelWindows.h"
#include "support/XvfbServer.h"

namespace {

// What xprop says of a property of the root window; empty when xprop is
// missing or fails.
std::string RootProperty(const char* name)
{
    const std::string xprop = XvfbServer::FindProgram("xprop");
    if (xprop.empty())
        return std::string();
    ChildProcess query({xprop, "-root", name}, {});
    return query.WaitForExit(kEventPatience) == 0 ? query.Output() : std::string();
}

// Whether the manager has put its frame extents on the window.
bool HasFrameExtents(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reading a property the window lacks still returns Success, with type None, so the type and
    // count decide. The four values are the left, right, top and bottom widths of the frame.
    const bool read =
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_CARDINAL && count == 4;
    if (data)
        XFree(data);
    return read;
}

}  // namespace

WindowManager::WindowManager() = default;

WindowManager::~WindowManager()
{
    if (mManager)
        mManager->Kill();
}

bool WindowManager::ManagesTheScreen()
{
    // xprop prints "window id # 0x..." for a property that is set. For a missing one, or when
    // xprop fails, those words are absent and the answer is no.
    return RootProperty("_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

bool WindowManager::HasCaughtUp()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    // The probe is never mapped, so asking about its frame puts nothing on the screen.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const bool answered = WaitUntil(
        [&] {
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = probe;
            request.xclient.message_type =
                XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
            request.xclient.format = 32;
            // A window manager selects these events on the root, so a message sent there reaches
            // it even though it concerns the probe.
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &request);
            // After this the server has the message, but the manager answers in its own time, so
            // the extents may only turn up in a later round.
            XSync(display, False);
            return HasFrameExtents(display, probe);
        },
        kEventPatience);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}

std::vector<unsigned long> WindowManager::StackedBottomToTop()
{
    std::vector<unsigned long> windows;
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400002, 0x40000f"
    const std::string output = RootProperty("_NET_CLIENT_LIST_STACKING");
    const size_t list = output.find('#');
    if (list == std::string::npos)
        return windows;
    std::istringstream ids(output.substr(list + 1));
    std::string id;
    // strtoul stops at the comma, so "0x400002," becomes 4194306.
    while (ids >> id)
        windows.push_back(std::strtoul(id.c_str(), nullptr, 16));
    return windows;
}

bool WindowManager::FindFrameHandles(const std::string& title, FrameHandles* handles)
{
    TopLevelWindow frame, window;
    if (!FindOuterWindow(title, &frame, &window) || frame.id == window.id)
        return false;
    // For a frame at 100, 50 that is 402 wide, around a window at 101, 70 that is 400 wide, the
    // bar is 20 high and the right edge 1 wide. The title point is then 301, 60 and the close
    // point 491, 60.
    const int bar = window.y - frame.y;
    const int rightEdge = frame.x + frame.width - (window.x + window.width);
    if (bar <= 0 || rightEdge < 0)
        return false;
    handles->titleX = frame.x + frame.width / 2;
    handles->titleY = frame.y + bar / 2;
    handles->closeX = frame.x + frame.width - rightEdge - bar / 2;
    handles->closeY = handles->titleY;
    return true;
}

bool WindowManager::Start(std::string* whyNot)
{
    const std::string openbox = XvfbServer::FindProgram("openbox");
    if (openbox.empty() || XvfbServer::FindProgram("xprop").empty()) {
        if (whyNot)
            *whyNot = "openbox and xprop are needed (Debian packages openbox, x11-utils)";
        return false;
    }
    mManager.reset(new ChildProcess({openbox}, {}));
    const bool says = WaitUntil([] { return ManagesTheScreen(); }, kEventPatience);
    if (says && HasCaughtUp())
        return true;
    // This comes before the Kill below, so the message tells how openbox itself fared; -1 means it
    // is still running.
    const int status = mManager->WaitForExit(kPollPause);
    const std::string why =
        std::string("openbox did not come up: ") +
        (says ? "it said on the root window that it manages the screen, but answered no request "
                "for a window's frame"
              : "it never said on the root window that it manages the screen") +
        " within " + std::to_string(kEventPatience.count()) + " s; it was " +
        (status == -1 ? "still running" : "ended (" + DescribeExit(status) + ")") +
        "; its output: " + mManager->Output();
    HelperStep("WindowManager::Start").GiveUp(why);
    if (whyNot)
        *whyNot = why;
    mManager->Kill();
    mManager.reset();
    return false;
}
