// Platform-internal: SDL keys to Windows virtual-key codes and key-message
// parameters, and the characters TranslateMessage makes for keys that SDL
// sends no text for.
#pragma once

#include <SDL.h>

#include "platform/user32/User32.h"

// The virtual key of an SDL key: letters by the layout's symbol, everything
// else by position. Left and right Shift, Control and Alt give VK_SHIFT,
// VK_CONTROL and VK_MENU. False for keys Windows has no code for.
bool VellVirtualKeyFromSdl(const SDL_Keysym& key, UINT& virtualKey, bool& extended);
// The side-specific code (VK_LSHIFT...) for a modifier key, else 0.
UINT VellSideSpecificKey(SDL_Scancode scancode);
// The SDL scancodes that make up a virtual key, for the key-state queries.
bool VellScancodeMatchesVirtualKey(SDL_Scancode scancode, UINT virtualKey);

// lParam of a key message: repeat count 1, scan code, extended flag, Alt
// context, previous state and transition.
LPARAM VellKeyMessageParam(const SDL_Keysym& key, bool extended, bool down, bool repeat,
                           bool altHeld);

// The character message TranslateMessage makes for a key-down that brought
// no SDL text: Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl+letter 1-26,
// Ctrl+Backspace 127, Ctrl+Enter 10, and Alt+letter as WM_SYSCHAR.
bool VellCharacterForKey(UINT virtualKey, Uint16 mods, bool sysKey, UINT& charMessage,
                         WPARAM& character);

// Whether a key-down or key-up is a system key message: Alt held without
// Control, or F10, or the Alt key itself.
bool VellIsSystemKey(UINT virtualKey, Uint16 mods);
