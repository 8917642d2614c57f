// Key and button state, the pointer position, capture and the screen/client
// coordinate mapping.
#include "platform/user32/InputState.h"

#include <atomic>
#include <mutex>

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/ReplayedPointer.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/WindowRecord.h"

namespace {

constexpr int kVirtualKeyCount = 256;
constexpr SHORT kKeyDownBit = SHORT(0x8000);
constexpr SHORT kToggledBit = 0x0001;

// Guards the plain variables below; the two atomics do without it. It is not recursive, so code
// holding it must not call another function here that locks it.
std::mutex gMutex;
bool gKeyDown[kVirtualKeyCount] = {};
// Holds just the Caps Lock and Num Lock bits, which are toggles and so can't be read from
// gKeyDown.
Uint16 gLockMods = 0;
HWND gCapture = nullptr;
HWND gPointerWindow = nullptr;
POINT gPointerClient{0, 0};
// What GetCursorPos answers when it has no window to map from and may not ask the display server.
POINT gLastScreenPosition{0, 0};
bool gPointerReplayed = false;
HWND gReplayedWindow = nullptr;
POINT gReplayedClient{0, 0};
std::atomic<DWORD> gLastInputTick{0};
std::atomic<bool> gInputSeen{false};

// A client point lies on the screen at origin + offset + client * scale, for each axis.
struct Mapping {
    int originX;
    int originY;
    double scale;
    double offsetX;
    double offsetY;
};

// How client coordinates sit on the screen: the window's origin, and when
// the display shows a logical frame letterboxed into the window, its scale
// and offset (the same fit SDL_RenderSetLogicalSize makes).
Mapping MappingOf(const WindowRecord& window)
{
    // Without an SDL window the recorded position is used at scale 1.
    Mapping mapping{window.x, window.y, 1.0, 0.0, 0.0};
    if (window.sdl)
        SDL_GetWindowPosition(window.sdl, &mapping.originX, &mapping.originY);
    if (window.sdl && window.logicalWidth > 0 && window.logicalHeight > 0) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl, &width, &height);
        // The smaller scale lets the whole frame fit, and the rest is split into equal bars. A 640
        // by 480 frame in a 1920 by 1080 window has scales 3 and 2.25; 2.25 wins, the picture is
        // 1440 wide, offsetX is 240 and offsetY 0.
        double scaleX = double(width) / window.logicalWidth;
        double scaleY = double(height) / window.logicalHeight;
        mapping.scale = scaleX < scaleY ? scaleX : scaleY;
        mapping.offsetX = (width - window.logicalWidth * mapping.scale) / 2;
        mapping.offsetY = (height - window.logicalHeight * mapping.scale) / 2;
    }
    return mapping;
}

// Rounds down also below zero, where a cast rounds towards zero: -0.5 becomes -1, not 0. Otherwise
// a point just outside the left or top edge would count as column or row 0.
int Floor(double value)
{
    int truncated = int(value);
    return (value < truncated) ? truncated - 1 : truncated;
}

bool IsMouseButtonKey(int virtualKey)
{
    return virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON;
}

}  // namespace

void VellSetKeyState(UINT virtualKey, bool down)
{
    if (virtualKey >= kVirtualKeyCount)
        return;
    std::lock_guard<std::mutex> lock(gMutex);
    gKeyDown[virtualKey] = down;
}

// Reads the left and right keys, not the generic VK_SHIFT, VK_CONTROL and VK_MENU, so a modifier
// shows up here only when its side-specific key was recorded.
Uint16 VellCurrentKeyMods()
{
    std::lock_guard<std::mutex> lock(gMutex);
    Uint16 mods = gLockMods;
    if (gKeyDown[VK_LSHIFT])
        mods |= KMOD_LSHIFT;
    if (gKeyDown[VK_RSHIFT])
        mods |= KMOD_RSHIFT;
    if (gKeyDown[VK_LCONTROL])
        mods |= KMOD_LCTRL;
    if (gKeyDown[VK_RCONTROL])
        mods |= KMOD_RCTRL;
    if (gKeyDown[VK_LMENU])
        mods |= KMOD_LALT;
    if (gKeyDown[VK_RMENU])
        mods |= KMOD_RALT;
    return mods;
}

void VellSetLockKeys(Uint16 mods)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gLockMods = mods & (KMOD_CAPS | KMOD_NUM);
}

void VellSetMouseButtonState(UINT virtualKey, bool down)
{
    VellSetKeyState(virtualKey, down);
}

// Unlike VellCurrentKeyMods, this reads the generic VK_SHIFT and VK_CONTROL. Whoever records a
// modifier must set both the generic and the side-specific key for the two functions to agree.
WPARAM VellMouseKeyFlags()
{
    std::lock_guard<std::mutex> lock(gMutex);
    WPARAM flags = 0;
    if (gKeyDown[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (gKeyDown[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (gKeyDown[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (gKeyDown[VK_SHIFT])
        flags |= MK_SHIFT;
    if (gKeyDown[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

void VellNotePointer(HWND hwnd, int clientX, int clientY)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gPointerWindow = hwnd;
    gPointerClient = POINT{clientX, clientY};
}

// Ignored when the pointer has already been noted over another window, so a late leave can't erase
// the newer one. A window with the capture keeps the pointer outside its edges too.
void VellNotePointerLeft(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gPointerWindow == hwnd && gCapture != hwnd)
        gPointerWindow = nullptr;
}

void VellNoteInput()
{
    // The tick is stored before the flag, so a thread that sees the flag set also finds a tick.
    gLastInputTick = GetTickCount();
    gInputSeen = true;
}

// Drops the pointer and capture references to this window. Unlike ReleaseCapture it sends no
// WM_CAPTURECHANGED.
void VellForgetWindowInput(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gPointerWindow == hwnd)
        gPointerWindow = nullptr;
    if (gCapture == hwnd) {
        gCapture = nullptr;
        if (VellSdlVideoUp())
            SDL_CaptureMouse(SDL_FALSE);
    }
}

void VellSetClientScaling(HWND hwnd, int logicalWidth, int logicalHeight)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return;
    // Zero in either size turns the scaling off in MappingOf.
    window->logicalWidth = logicalWidth > 0 ? logicalWidth : 0;
    window->logicalHeight = logicalHeight > 0 ? logicalHeight : 0;
}

// With the window at (100, 50), scale 2.25 and offsetX 240, client (10, 10) becomes x = 100 +
// Floor(262.5) = 362 and y = 50 + Floor(22.5) = 72.
BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !point)
        return FALSE;
    Mapping mapping = MappingOf(*window);
    point->x = mapping.originX + Floor(mapping.offsetX + point->x * mapping.scale);
    point->y = mapping.originY + Floor(mapping.offsetY + point->y * mapping.scale);
    return TRUE;
}

// Points in the left or top bar come out negative: with origin 100, offset 240 and scale 2.25,
// screen x 100 gives Floor(-106.67) = -107.
BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !point)
        return FALSE;
    Mapping mapping = MappingOf(*window);
    point->x = Floor((point->x - mapping.originX - mapping.offsetX) / mapping.scale);
    point->y = Floor((point->y - mapping.originY - mapping.offsetY) / mapping.scale);
    return TRUE;
}

// Until VellEndReplayedPointer, this position takes precedence over the real pointer in
// GetCursorPos.
void VellSetReplayedPointer(HWND hwnd, int clientX, int clientY)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gPointerReplayed = true;
    gReplayedWindow = hwnd;
    gReplayedClient = POINT{clientX, clientY};
}

void VellEndReplayedPointer()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gPointerReplayed = false;
}

namespace {

// Copies the state under the lock and maps it after releasing, so that the window lookup and SDL
// calls run without gMutex.
bool ReplayedScreenPosition(LPPOINT point)
{
    HWND window;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gPointerReplayed)
            return false;
        window = gReplayedWindow;
        *point = gReplayedClient;
    }
    ClientToScreen(window, point);
    return true;
}

}  // namespace

// Sources in order of preference: the replayed pointer, the position last noted over a window that
// still exists, SDL's global mouse, and the last known screen position.
BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    if (ReplayedScreenPosition(point))
        return TRUE;
    HWND window;
    POINT client;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        window = gPointerWindow;
        client = gPointerClient;
    }
    if (window && VellFindWindow(window)) {
        *point = client;
        ClientToScreen(window, point);
    } else if (VellOnSdlVideoThread() && !VellVideoIsHeadless()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        *point = POINT{x, y};
    } else {
        // Only SDL's own thread may ask the display server; others, and
        // every thread of a headless display, get the position last seen
        // there or set by SetCursorPos.
        std::lock_guard<std::mutex> lock(gMutex);
        *point = gLastScreenPosition;
        return TRUE;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    // Kept for threads that can't ask SDL. A replayed position returns earlier and is not stored.
    gLastScreenPosition = *point;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    {
        // Where the pointer now is, also for callers off SDL's thread and
        // when no window lies under it.
        std::lock_guard<std::mutex> lock(gMutex);
        gLastScreenPosition = POINT{x, y};
    }
    // The first visible SDL window that contains the point becomes the pointer's window, so the
    // order of the list decides between overlapping ones.
    for (const WindowPtr& window : VellTopLevelWindows()) {
        if (!window->sdl || !window->visible)
            continue;
        POINT client{x, y};
        ScreenToClient(window->handle, &client);
        // ScreenToClient answers in logical units when scaling is on, so the bounds must be
        // logical too.
        int width = window->logicalWidth ? window->logicalWidth : window->width;
        int height = window->logicalHeight ? window->logicalHeight : window->height;
        if (client.x >= 0 && client.y >= 0 && client.x < width && client.y < height) {
            VellNotePointer(window->handle, client.x, client.y);
            break;
        }
    }
    if (VellSdlVideoUp())
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    for (const WindowPtr& window : VellTopLevelWindows()) {
        // A window without an SDL counterpart can still be hit, provided it has an area.
        if (!window->visible || (!window->sdl && (window->width <= 0 || window->height <= 0)))
            continue;
        POINT client = point;
        ScreenToClient(window->handle, &client);
        int width = window->logicalWidth ? window->logicalWidth : window->width;
        int height = window->logicalHeight ? window->logicalHeight : window->height;
        if (client.x >= 0 && client.y >= 0 && client.x < width && client.y < height)
            return window->handle;
    }
    return nullptr;
}

HWND SetCapture(HWND hwnd)
{
    // An unknown window leaves the present capture as it is.
    if (!VellFindWindow(hwnd))
        return nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    HWND previous = gCapture;
    gCapture = hwnd;
    if (VellSdlVideoUp())
        SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        previous = gCapture;
        gCapture = nullptr;
        if (VellSdlVideoUp())
            SDL_CaptureMouse(SDL_FALSE);
    }
    // Sent after the lock is released: the window's procedure may call GetCapture or SetCapture,
    // which would deadlock on gMutex.
    if (previous)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gCapture;
}

// The high bit means held, the low bit toggled. Caps Lock held down while its light is on gives
// 0x8001; keys other than the two lock keys never report the low bit.
SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount)
        return 0;
    std::lock_guard<std::mutex> lock(gMutex);
    SHORT state = gKeyDown[virtualKey] ? kKeyDownBit : 0;
    if ((virtualKey == VK_CAPITAL && (gLockMods & KMOD_CAPS)) ||
        (virtualKey == VK_NUMLOCK && (gLockMods & KMOD_NUM)))
        state |= kToggledBit;
    return state;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    // On SDL's thread the buttons are asked for directly, so a press whose event is still waiting
    // is seen already. Other threads and headless displays use the recorded state.
    if (IsMouseButtonKey(virtualKey) && VellOnSdlVideoThread() && !VellVideoIsHeadless()) {
        Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
        Uint32 mask = virtualKey == VK_LBUTTON   ? SDL_BUTTON_LMASK
                      : virtualKey == VK_RBUTTON ? SDL_BUTTON_RMASK
                                                 : SDL_BUTTON_MMASK;
        return (buttons & mask) ? kKeyDownBit : 0;
    }
    return SHORT(GetKeyState(virtualKey) & kKeyDownBit);
}

UINT GetDoubleClickTime()
{
    return 500;
}

BOOL GetLastInputInfo(PLASTINPUTINFO info)
{
    if (!info || info->cbSize != sizeof(LASTINPUTINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Before any input the session counts as just started.
    if (!gInputSeen.exchange(true))
        gLastInputTick = GetTickCount();
    // A first call with no input yet has just stored the present tick, and later calls keep
    // returning it until VellNoteInput runs.
    info->dwTime = gLastInputTick;
    return TRUE;
}
