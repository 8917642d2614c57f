#include "platform/user32/WindowFrames.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"
#include "platform/user32/X11WindowManager.h"
#include "platform/user32/XErrorGuard.h"

namespace {

// What decides a window's frame: a border at all, and the resize handles a
// manager may add to a window that can be resized.
const Uint32 kFrameFlags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
// Far smaller than a screen, so that no manager takes the stand-in for a
// full-screen window and leaves it unframed.
const int kProbeSize = 64;

std::mutex gMutex;
// By the frame flags of the SDL window.
std::map<Uint32, FrameExtents> gFrames;
// Made to ask where no manager runs, and kept, hidden, for the window to
// come: a desktop without a manager pays for no window of its own. Only the
// thread that pumps SDL's events makes, takes and drops it.
SDL_Window* gKept = nullptr;
Uint32 gKeptFlags = 0;

void DropKeptWindow()
{
    if (gKept)
        VellDestroySdlWindow(gKept);
    gKept = nullptr;
}

void KeepWindow(SDL_Window* window, Uint32 flags)
{
    DropKeptWindow();
    gKept = window;
    gKeptFlags = flags;
}

// A hidden window of the same kind asks for the one to come, which may not
// exist yet. Whether a manager runs is asked on SDL's own connection; only
// a running one is asked for its frame, on a connection of its own.
FrameExtents AskManager(Uint32 flags)
{
    FrameExtents frame;
    SDL_Window* asking = SDL_CreateWindow("", 0, 0, kProbeSize, kProbeSize, flags);
    if (!asking)
        return frame;
    if (!VellX11WindowManagerRunsFor(asking)) {
        KeepWindow(asking, flags);
        return frame;
    }
    if (!VellAskX11FrameExtents(asking, &frame))
        frame = FrameExtents();
    SDL_DestroyWindow(asking);
    return frame;
}

bool IsX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

Uint32 VellSdlFlagsFor(DWORD style, DWORD exStyle)
{
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_POPUP) && !(style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    if (exStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

SDL_Window* VellMakeSdlWindow(const char* title, int x, int y, int width, int height, Uint32 flags)
{
    if (!VellOnSdlVideoThread() || !gKept || gKeptFlags != flags)
        return SDL_CreateWindow(title, x, y, width, height, flags);
    SDL_Window* window = gKept;
    gKept = nullptr;
    SDL_SetWindowTitle(window, title);
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowSize(window, width, height);
    return window;
}

FrameExtents VellExpectedFrame(DWORD style, DWORD exStyle)
{
    const Uint32 flags = VellSdlFlagsFor(style, exStyle);
    if (flags & SDL_WINDOW_BORDERLESS)
        return FrameExtents();
    const Uint32 kind = flags & kFrameFlags;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        auto known = gFrames.find(kind);
        if (known != gFrames.end())
            return known->second;
    }
    // SDL's windows are made on the thread that pumps its events, and only
    // an answer had there is kept, so that every window of the style counts
    // the same frame.
    if (!VellEnsureSdlVideo() || !VellOnSdlVideoThread())
        return FrameExtents();
    const FrameExtents asked = IsX11() ? AskManager(flags) : FrameExtents();
    std::lock_guard<std::mutex> lock(gMutex);
    return gFrames.emplace(kind, asked).first->second;
}

void VellLearnFrame(DWORD style, DWORD exStyle, const FrameExtents& seen)
{
    if (seen.IsEmpty())
        return;
    std::lock_guard<std::mutex> lock(gMutex);
    FrameExtents& known = gFrames[VellSdlFlagsFor(style, exStyle) & kFrameFlags];
    if (known.IsEmpty())
        known = seen;
}

void VellForgetFrames()
{
    // Off that thread SDL's video is ending, and the window goes with it.
    if (VellOnSdlVideoThread())
        DropKeptWindow();
    gKept = nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    gFrames.clear();
}
