// Platform-internal: window state changes that come both from the program's
// calls and from SDL's window events; each posts its messages only when the
// state really changes.
#pragma once

#include "platform/user32/WindowRecord.h"

// How the messages go out: a change the program asked for is sent at once,
// as Windows sends it; one SDL reports is queued.
enum class Delivery { Send, Post };

// WM_SIZE with SIZE_MINIMIZED or SIZE_RESTORED.
void VellSetMinimized(const WindowPtr& window, bool minimized, Delivery delivery);
// Makes `hwnd` the active window (null: none of ours). Deactivation posts
// WM_ACTIVATE (WA_INACTIVE), WM_ACTIVATEAPP (FALSE) to every top-level
// window and WM_KILLFOCUS; activation WM_ACTIVATEAPP (TRUE) to every
// top-level window, WM_ACTIVATE (WA_ACTIVE) and WM_SETFOCUS.
void VellSetActiveWindow(HWND hwnd, Delivery delivery);
// WM_MOVE when the client origin moved.
void VellNoteWindowMoved(const WindowPtr& window, int x, int y, Delivery delivery);
