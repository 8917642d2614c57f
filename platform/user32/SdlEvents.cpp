// SDL's events turned into window messages.
#include <set>
#include <string>

#include "platform/kernel32/CodePage1252.h"
#include "platform/user32/DoubleClicks.h"
#include "platform/user32/InputState.h"
#include "platform/user32/KeyTranslation.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/ModalInput.h"
#include "platform/user32/WindowRecord.h"
#include "platform/user32/WindowState.h"

namespace {

constexpr int kWheelDelta = WHEEL_DELTA;
const char kUnmappableCharacter = '?';
// The loop looks for messages many times per update; asking the display
// server each time costs system calls for nothing, so it is asked at most
// once in this many milliseconds (well under an update), and events already
// taken in are handed out between.
const Uint32 kServerPollIntervalMs = 4;

Uint32 gLastServerPoll = 0;
bool gServerPolled = false;

void PollServerWhenDue()
{
    Uint32 now = SDL_GetTicks();
    if (gServerPolled && now - gLastServerPoll < kServerPollIntervalMs)
        return;
    gServerPolled = true;
    gLastServerPoll = now;
    SDL_PumpEvents();
}

// The modifiers of the latest key event: text that follows a key belongs to
// it, so Alt+letter text is a system character.
Uint16 gLastKeyMods = KMOD_NONE;
// The keys whose press reached a window and whose release has not come yet.
// A key pressed where no window of the program saw it (in a dialog or box
// that has gone since, or in another program) and released or repeated in
// one afterwards was never that window's: its repeats, their text and its
// release go to none.
std::set<SDL_Scancode> gKeysPressedInWindows;
bool gTextOfKeyNotPressedHere = false;

// Takes in the key event's press or release; false when the event belongs
// to a press no window saw.
bool KeyPressedInWindows(const SDL_KeyboardEvent& event)
{
    const SDL_Scancode key = event.keysym.scancode;
    if (event.type == SDL_KEYDOWN && !event.repeat)
        gKeysPressedInWindows.insert(key);
    const bool pressedHere = gKeysPressedInWindows.count(key) > 0;
    if (event.type == SDL_KEYUP)
        gKeysPressedInWindows.erase(key);
    gTextOfKeyNotPressedHere = event.type == SDL_KEYDOWN && !pressedHere;
    return pressedHere;
}

LPARAM PointParam(int x, int y)
{
    return MAKELPARAM(x, y);
}

HWND MouseTarget(const WindowPtr& window)
{
    HWND capture = GetCapture();
    return capture ? capture : window->handle;
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        window->needsPaint = true;
        break;
    case SDL_WINDOWEVENT_MOVED:
        VellNoteWindowMoved(window, event.data1, event.data2, Delivery::Post);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        VellSetMinimized(window, true, Delivery::Post);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        VellSetMinimized(window, false, Delivery::Post);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        VellSetActiveWindow(window->handle, Delivery::Post);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (GetActiveWindow() == window->handle)
            VellSetActiveWindow(nullptr, Delivery::Post);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        VellNotePointerLeft(window->handle);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        VellQueueAppend(window->handle, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void NoteKeyState(UINT virtualKey, SDL_Scancode scancode, bool down, Uint16 mods)
{
    VellSetKeyState(virtualKey, down);
    if (UINT side = VellSideSpecificKey(scancode))
        VellSetKeyState(side, down);
    VellSetLockKeys(mods);
}

void TranslateKey(const SDL_KeyboardEvent& event)
{
    if (!KeyPressedInWindows(event))
        return;
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    if (!window)
        return;
    UINT virtualKey = 0;
    bool extended = false;
    if (!VellVirtualKeyFromSdl(event.keysym, virtualKey, extended))
        return;
    bool down = event.type == SDL_KEYDOWN;
    Uint16 mods = event.keysym.mod;
    gLastKeyMods = mods;
    NoteKeyState(virtualKey, event.keysym.scancode, down, mods);
    VellNoteInput();
    bool system = VellIsSystemKey(virtualKey, mods);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM param = VellKeyMessageParam(event.keysym, extended, down, event.repeat != 0,
                                       (mods & KMOD_ALT) != 0);
    VellQueueAppend(window->handle, message, virtualKey, param, mods);
}

void TranslateText(const SDL_TextInputEvent& event)
{
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    if (!window || gTextOfKeyNotPressedHere)
        return;
    Uint16 mods = gLastKeyMods;
    UINT message = ((mods & KMOD_ALT) && !(mods & KMOD_CTRL)) ? WM_SYSCHAR : WM_CHAR;
    uint64_t keyDown = VellQueueLastKeyDown();
    if (keyDown)
        VellQueueMarkTextFollowed(keyDown);
    for (char byte : VellUtf8ToCp1252(event.text, kUnmappableCharacter))
        VellQueueAppend(window->handle, message, WPARAM(static_cast<unsigned char>(byte)), 1);
}

void TranslateMotion(const SDL_MouseMotionEvent& event)
{
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    if (!window || event.which == SDL_TOUCH_MOUSEID)
        return;
    VellNotePointer(window->handle, event.x, event.y);
    VellNoteInput();
    HWND target = MouseTarget(window);
    WPARAM keys = VellMouseKeyFlags();
    LPARAM point = PointParam(event.x, event.y);
    if (VellQueueCoalesceMouseMove(target, keys, point))
        return;
    if (!GetCapture())
        VellQueueAppend(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    VellQueueAppend(target, WM_MOUSEMOVE, keys, point);
}

bool ButtonMessages(Uint8 button, UINT& virtualKey, UINT& down, UINT& up, UINT& doubleClick)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        virtualKey = VK_LBUTTON, down = WM_LBUTTONDOWN, up = WM_LBUTTONUP,
        doubleClick = WM_LBUTTONDBLCLK;
        return true;
    case SDL_BUTTON_RIGHT:
        virtualKey = VK_RBUTTON, down = WM_RBUTTONDOWN, up = WM_RBUTTONUP,
        doubleClick = WM_RBUTTONDBLCLK;
        return true;
    case SDL_BUTTON_MIDDLE:
        virtualKey = VK_MBUTTON, down = WM_MBUTTONDOWN, up = WM_MBUTTONUP,
        doubleClick = WM_MBUTTONDBLCLK;
        return true;
    default:
        return false;
    }
}

// SDL's own click count allows far more room than Windows does, so the
// layer judges presses itself.
bool IsDoubleClick(const WindowRecord& window, UINT virtualKey, int x, int y)
{
    return VellPressCompletesDoubleClick(window.handle, virtualKey, x, y) &&
           (window.classStyle & CS_DBLCLKS);
}

void TranslateButton(const SDL_MouseButtonEvent& event)
{
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    UINT virtualKey = 0, down = 0, up = 0, doubleClick = 0;
    if (!window || event.which == SDL_TOUCH_MOUSEID ||
        !ButtonMessages(event.button, virtualKey, down, up, doubleClick))
        return;
    bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
    VellSetMouseButtonState(virtualKey, pressed);
    VellNotePointer(window->handle, event.x, event.y);
    VellNoteInput();
    UINT message = !pressed                                               ? up
                   : IsDoubleClick(*window, virtualKey, event.x, event.y) ? doubleClick
                                                                          : down;
    VellQueueAppend(MouseTarget(window), message, VellMouseKeyFlags(),
                    PointParam(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event)
{
    WindowPtr window = VellFindWindowBySdlId(event.windowID);
    if (!window || event.y == 0 || event.which == SDL_TOUCH_MOUSEID)
        return;
    int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    VellNoteInput();
    POINT screen{0, 0};
    GetCursorPos(&screen);
    WPARAM param = MAKEWPARAM(VellMouseKeyFlags(), notches * kWheelDelta);
    VellQueueAppend(window->handle, WM_MOUSEWHEEL, param, PointParam(screen.x, screen.y));
}

void TranslateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        VellPostToTopLevelWindows(WM_ENDSESSION, TRUE, 0);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    default:
        break;
    }
}

}  // namespace

void VellPumpSdlEvents()
{
    PollServerWhenDue();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // The release of a press a box kept from its window goes the same way.
        if (!VellTakeInputOfDroppedPress(event))
            TranslateEvent(event);
    }
}
