/*
 * Gives tests a window whose messages they can inspect and which they can feed with made-up SDL
 * input. The Push methods put SDL events stamped with the window's SDL ID into SDL's queue.
 * PumpAll then takes the resulting messages and dispatches them to Proc, which finds its object
 * through GWLP_USERDATA and appends to mMessages, where Messages reads them. A test therefore
 * pushes, pumps and only then looks at the record.
 */
#include "RecordingWindow.h"

#include <cstdio>

#include "platform/user32/SdlWindow.h"

namespace {
// Gives each window a class name of its own, such as RecordingWindow1 and then RecordingWindow2,
// because registering a name that is still in use fails.
int gClassCounter = 0;
}

RecordingWindow::RecordingWindow(UINT classStyle, int width, int height, bool show)
{
    snprintf(mClassName, sizeof mClassName, "RecordingWindow%d", ++gClassCounter);
    WNDCLASSA windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = mClassName;
    RegisterClassA(&windowClass);
    DWORD style = width > 0 ? kStyle : 0;
    mHandle = CreateWindowExA(0, mClassName, "Recording", style, 10, 20, width, height, nullptr,
                              nullptr, nullptr, nullptr);
    // Messages sent while CreateWindowExA runs reach Proc before this pointer is set, so they are
    // handled but not recorded.
    SetWindowLongPtrA(mHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (show)
        ShowWindow(mHandle, SW_SHOW);
    // Creation and showing leave messages behind. Dispatching them and then clearing the record
    // lets a test start from an empty one.
    PumpAll();
    Clear();
}

RecordingWindow::~RecordingWindow()
{
    // Detaching first means that the messages DestroyWindow sends are no longer recorded. The
    // class can only be unregistered once its window is gone.
    SetWindowLongPtrA(mHandle, GWLP_USERDATA, 0);
    DestroyWindow(mHandle);
    UnregisterClassA(mClassName, nullptr);
    MSG msg;
    // Throws away what is still queued for this thread, without dispatching it, so that the next
    // window does not start with leftovers.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

Uint32 RecordingWindow::SdlId() const
{
    SDL_Window* window = VellSdlWindowOf(mHandle);
    return window ? SDL_GetWindowID(window) : 0;
}

LRESULT CALLBACK RecordingWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self)
        self->mMessages.push_back(RecordedMessage{hwnd, message, wParam, lParam});
    // BeginPaint validates the update region. Without it WM_PAINT would be generated again and
    // again, and PumpAll would never find the queue empty.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    // DefWindowProcA would destroy the window here; swallowing the message keeps it alive for the
    // test.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RecordingWindow::PumpAll()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Must come before the dispatch: it is what turns key presses into character messages.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<RecordedMessage> RecordingWindow::Messages(const std::vector<UINT>& kinds) const
{
    std::vector<RecordedMessage> selected;
    for (const RecordedMessage& recorded : mMessages) {
        bool wanted = kinds.empty();
        for (UINT kind : kinds)
            wanted = wanted || recorded.message == kind;
        if (wanted)
            selected.push_back(recorded);
    }
    return selected;
}

void RecordingWindow::Clear()
{
    mMessages.clear();
}

void RecordingWindow::PushKey(SDL_Scancode scancode, SDL_Keycode symbol, bool down,
                              Uint16 mods) const
{
    PushKeyTo(SdlId(), scancode, symbol, down, mods);
}

void RecordingWindow::PushKeyTo(Uint32 sdlId, SDL_Scancode scancode, SDL_Keycode symbol, bool down,
                                Uint16 mods)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = sdlId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = mods;
    SDL_PushEvent(&event);
}

void RecordingWindow::PushKeyRepeat(SDL_Scancode scancode, SDL_Keycode symbol) const
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SdlId();
    event.key.state = SDL_PRESSED;
    // The repeat flag is what sets this event apart from the first press sent by PushKey.
    event.key.repeat = 1;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    SDL_PushEvent(&event);
}

void RecordingWindow::PushText(const char* utf8) const
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SdlId();
    // The event holds a small fixed array, so longer text is cut off at its size. The "%s" keeps
    // percent signs in the text literal.
    snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    SDL_PushEvent(&event);
}

void RecordingWindow::PushMotion(int x, int y) const
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SdlId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void RecordingWindow::PushButton(Uint8 button, bool down, int x, int y, Uint8 clicks) const
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SdlId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void RecordingWindow::PushWheel(int notches) const
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SdlId();
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void RecordingWindow::PushWindowEvent(SDL_WindowEventID windowEvent) const
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SdlId();
    event.window.event = Uint8(windowEvent);
    SDL_PushEvent(&event);
}
