// Platform-internal: one window as the layer keeps it, and the table from
// handles to windows. A window may have no SDL window behind it (the hidden
// 0 x 0 window, or any window while there is no display).
#pragma once

#include <SDL.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/user32/FrameExtents.h"
#include "platform/user32/User32.h"

struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    // Client-area origin on the screen and client size. Windows here have no
    // frame of their own: the window manager draws it outside the client.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The manager's frame the window's outer sizes count, one figure for the
    // window's life so that its client size never drifts by a difference
    // between the frame expected and the one it got.
    FrameExtents frame;
    // The program's frame size when the display shows it scaled; 0 when not.
    int logicalWidth = 0;
    int logicalHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool needsPaint = false;
    SDL_Window* sdl = nullptr;
};

typedef std::shared_ptr<WindowRecord> WindowPtr;

// The table. Lookups return copies of the shared pointer, so a window being
// destroyed on the way stays valid for the caller's call.
WindowPtr VellFindWindow(HWND hwnd);
WindowPtr VellFindWindowBySdlId(Uint32 sdlWindowId);
std::vector<WindowPtr> VellAllWindows();
std::vector<WindowPtr> VellTopLevelWindows();
HWND VellAddWindow(const WindowPtr& window);
void VellRemoveWindow(HWND hwnd);

// Calls the window's procedure (nothing, returning 0, for unknown handles).
LRESULT VellCallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
