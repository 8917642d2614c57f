/*
 * Translates SDL key events into the parts of Windows' keyboard messages. VellVirtualKeyFromSdl
 * finds the virtual key and its extended flag, which VellKeyMessageParam packs into lParam with
 * the scan code and key state. VellIsSystemKey tells WM_SYSKEY messages from plain ones, and that
 * answer serves as sysKey for VellCharacterForKey, which supplies the characters that follow from
 * the key alone. Nothing is remembered between calls: modifiers and repeat state come in as
 * arguments.
 */
#include "platform/user32/KeyTranslation.h"

namespace {

// The extended flag tells apart keys that share a virtual key, such as Return and the keypad's
// Enter, or the left and right Ctrl.
struct ScancodeKey {
    SDL_Scancode scancode;
    UINT virtualKey;
    bool extended;
};

// Keys found by position. Letters come from the layout's symbol first.
const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
    {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, true},
    {SDL_SCANCODE_HOME, VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, true},
    {SDL_SCANCODE_END, VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_UP, VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_LALT, VK_MENU, false},
    {SDL_SCANCODE_RALT, VK_MENU, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, true},
};

// Keypad keys: with Num Lock on they are digits, off they are the
// navigation keys printed on them.
struct KeypadKey {
    SDL_Scancode scancode;
    UINT withNumLock;
    UINT withoutNumLock;
};
// These are reported without the extended flag, so with Num Lock off the keypad's 7 differs from
// the real Home key by that flag alone.
const KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},        {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},        {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},       {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},          {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

constexpr Uint32 kRepeatCount = 1;
constexpr int kScanCodeShift = 16;
constexpr LPARAM kExtendedFlag = LPARAM(1) << 24;
constexpr LPARAM kAltContextFlag = LPARAM(1) << 29;
constexpr LPARAM kPreviousStateFlag = LPARAM(1) << 30;
// Shifted as an unsigned DWORD, because bit 31 is the sign bit of a 32-bit signed number.
constexpr LPARAM kTransitionFlag = LPARAM(DWORD(1) << 31);

constexpr WPARAM kBackspace = 8;
constexpr WPARAM kTab = 9;
constexpr WPARAM kLineFeed = 10;
constexpr WPARAM kCarriageReturn = 13;
constexpr WPARAM kEscape = 27;
constexpr WPARAM kDelete = 127;

// Follows the keyboard layout: on a French keyboard the key at the American Q position has the
// symbol a and so gives 'A'.
bool LetterFromSymbol(SDL_Keycode symbol, UINT& virtualKey)
{
    if (symbol >= SDLK_a && symbol <= SDLK_z) {
        virtualKey = UINT('A' + (symbol - SDLK_a));
        return true;
    }
    return false;
}

// The fallback for layouts whose symbols aren't Latin letters, such as Cyrillic, and the main path
// for digits and function keys. Digits go by position because some layouts put other symbols on
// the unshifted top row.
bool KeyFromPosition(SDL_Scancode scancode, UINT& virtualKey)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        virtualKey = UINT('A' + (scancode - SDL_SCANCODE_A));
        return true;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        virtualKey = UINT('1' + (scancode - SDL_SCANCODE_1));
        return true;
    }
    // SDL places 0 after 9, as on the keyboard, so it falls outside the range above.
    if (scancode == SDL_SCANCODE_0) {
        virtualKey = '0';
        return true;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        virtualKey = UINT(VK_F1 + (scancode - SDL_SCANCODE_F1));
        return true;
    }
    // SDL's codes for F13 and up don't follow F12 directly, so they need a range of their own.
    // Windows' codes do: F13 is VK_F12 + 1.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        virtualKey = UINT(VK_F12 + 1 + (scancode - SDL_SCANCODE_F13));
        return true;
    }
    return false;
}

bool IsLetter(UINT virtualKey)
{
    return virtualKey >= 'A' && virtualKey <= 'Z';
}

bool IsDigit(UINT virtualKey)
{
    return virtualKey >= '0' && virtualKey <= '9';
}

}  // namespace

// The symbol is tried before the position, or a French keyboard would get American letters. On
// false, virtualKey is left unset; extended is false unless the last table says otherwise.
bool VellVirtualKeyFromSdl(const SDL_Keysym& key, UINT& virtualKey, bool& extended)
{
    extended = false;
    if (LetterFromSymbol(key.sym, virtualKey) || KeyFromPosition(key.scancode, virtualKey))
        return true;
    for (const KeypadKey& keypad : kKeypadKeys) {
        if (keypad.scancode == key.scancode) {
            virtualKey = (key.mod & KMOD_NUM) ? keypad.withNumLock : keypad.withoutNumLock;
            return true;
        }
    }
    for (const ScancodeKey& entry : kScancodeKeys) {
        if (entry.scancode == key.scancode) {
            virtualKey = entry.virtualKey;
            extended = entry.extended;
            return true;
        }
    }
    return false;
}

// Gives 0 for keys that have no left and right version. VellVirtualKeyFromSdl reports the generic
// key for these same scancodes.
UINT VellSideSpecificKey(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    default:
        return 0;
    }
}

// A sided modifier matches under both names: the right Ctrl answers to VK_RCONTROL through the
// first test and to VK_CONTROL through the second.
bool VellScancodeMatchesVirtualKey(SDL_Scancode scancode, UINT virtualKey)
{
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = SDL_GetKeyFromScancode(scancode);
    // With Num Lock assumed on, the keypad's 0 matches VK_NUMPAD0 and not VK_INSERT.
    key.mod = KMOD_NUM;
    UINT found = 0;
    bool extended = false;
    if (VellSideSpecificKey(scancode) == virtualKey)
        return true;
    return VellVirtualKeyFromSdl(key, found, extended) && found == virtualKey;
}

// Left arrow, SDL scancode 0x50 and extended, gives 0x01500001 on the first press, 0x41500001 on a
// repeat and 0xC1500001 on release.
LPARAM VellKeyMessageParam(const SDL_Keysym& key, bool extended, bool down, bool repeat,
                           bool altHeld)
{
    LPARAM param = LPARAM(kRepeatCount) | (LPARAM(key.scancode & 0xFF) << kScanCodeShift);
    if (extended)
        param |= kExtendedFlag;
    if (altHeld)
        param |= kAltContextFlag;
    // A key being released was down before, so both flags go together.
    if (!down)
        param |= kPreviousStateFlag | kTransitionFlag;
    else if (repeat)
        param |= kPreviousStateFlag;
    return param;
}

// Handles keys whose character doesn't depend on the layout's text. On false, charMessage is set
// but character is not.
bool VellCharacterForKey(UINT virtualKey, Uint16 mods, bool sysKey, UINT& charMessage,
                         WPARAM& character)
{
    bool control = (mods & KMOD_CTRL) != 0;
    bool shift = (mods & KMOD_SHIFT) != 0;
    charMessage = sysKey ? WM_SYSCHAR : WM_CHAR;
    switch (virtualKey) {
    case VK_BACK:
        character = control ? kDelete : kBackspace;
        return true;
    case VK_TAB:
        character = kTab;
        return true;
    case VK_RETURN:
        character = control ? kLineFeed : kCarriageReturn;
        return true;
    case VK_ESCAPE:
        character = kEscape;
        return true;
    default:
        break;
    }
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (IsLetter(virtualKey) && control && !sysKey) {
        character = WPARAM(virtualKey - 'A' + 1);
        return true;
    }
    // Virtual keys for letters are capitals, so Alt+X gives 'x' (120) and Alt+Shift+X gives 'X'
    // (88). Digits pass unchanged, with or without Shift.
    if (sysKey && (IsLetter(virtualKey) || IsDigit(virtualKey))) {
        character =
            (IsLetter(virtualKey) && !shift) ? WPARAM(virtualKey - 'A' + 'a') : WPARAM(virtualKey);
        return true;
    }
    return false;
}

// Ctrl together with Alt is not a system key, because Windows treats AltGr as that pair and uses
// it for typing characters.
bool VellIsSystemKey(UINT virtualKey, Uint16 mods)
{
    bool control = (mods & KMOD_CTRL) != 0;
    bool alt = (mods & KMOD_ALT) != 0;
    if (virtualKey == VK_F10)
        return !control;
    // Alt itself is judged by its key, so the answer doesn't depend on whether mods already
    // includes it.
    if (virtualKey == VK_MENU)
        return !control;
    return alt && !control;
}
