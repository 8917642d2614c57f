// Platform-internal: the input state the layer learns from the events it
// translates (so it holds for real and for injected events alike).
#pragma once

#include <SDL.h>

#include "platform/user32/User32.h"

void VellSetKeyState(UINT virtualKey, bool down);
// The SDL modifier bits matching the keys held now.
Uint16 VellCurrentKeyMods();
void VellSetLockKeys(Uint16 mods);
void VellSetMouseButtonState(UINT virtualKey, bool down);
// Mouse-key flags (MK_*) for a mouse message's wParam.
WPARAM VellMouseKeyFlags();

// Where the pointer was last seen: over which window, at which client
// position. Cleared when it leaves every window.
void VellNotePointer(HWND hwnd, int clientX, int clientY);
void VellNotePointerLeft(HWND hwnd);
void VellNoteInput();
void VellForgetWindowInput(HWND hwnd);
