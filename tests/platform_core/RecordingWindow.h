// A real window of the platform layer whose procedure records every message
// it receives, and helpers to inject SDL events into it.
#pragma once

#include <SDL.h>
#include <vector>

#include "platform/user32/User32.h"

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    // The style of a window with an area: framed under a window manager.
    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

    // Creates a window of the given class style and size, which is the
    // outer one, frame included, as CreateWindowExA takes it (0 x 0 makes a
    // window without an SDL window); shows it when asked.
    RecordingWindow(UINT classStyle, int width, int height, bool show);
    ~RecordingWindow();

    HWND Handle() const { return mHandle; }
    Uint32 SdlId() const;

    // Peeks, translates and dispatches until the queue is empty.
    void PumpAll();
    // The recorded messages of the given kinds, in order (all when empty).
    std::vector<RecordedMessage> Messages(const std::vector<UINT>& kinds = {}) const;
    void Clear();

    void PushKey(SDL_Scancode scancode, SDL_Keycode symbol, bool down,
                 Uint16 mods = KMOD_NONE) const;
    // The same for another SDL window, such as a dialog's.
    static void PushKeyTo(Uint32 sdlId, SDL_Scancode scancode, SDL_Keycode symbol, bool down,
                          Uint16 mods = KMOD_NONE);
    // A press the key's auto-repeat sends while it is held.
    void PushKeyRepeat(SDL_Scancode scancode, SDL_Keycode symbol) const;
    void PushText(const char* utf8) const;
    void PushMotion(int x, int y) const;
    void PushButton(Uint8 button, bool down, int x, int y, Uint8 clicks = 1) const;
    void PushWheel(int notches) const;
    void PushWindowEvent(SDL_WindowEventID event) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND mHandle = nullptr;
    char mClassName[64];
    std::vector<RecordedMessage> mMessages;
};
