#include "platform/user32/X11KeyRepeats.h"

#include <bitset>

namespace {

// X key codes fit a byte; the keymap the server sends covers them all.
const int kKeyCodes = 256;
const int kBitsPerByte = 8;

// Touched only inside SDL's event filter, which SDL calls under a lock of
// its own.
std::bitset<kKeyCodes> gHeldAtServer;
// The X event SDL turns into events of its own right now is a press that
// repeats a key held at the server: valid until the next X event comes in.
bool gCurrentIsRepeat = false;

void TakeKeymap(const XKeymapEvent& keymap)
{
    // The first byte would hold key codes 0 to 7, which no key has.
    for (int code = kBitsPerByte; code < kKeyCodes; ++code)
        gHeldAtServer[code] = (keymap.key_vector[code / kBitsPerByte] >> (code % kBitsPerByte)) & 1;
}

}  // namespace

void VellNoteX11KeyEvent(const XEvent& event)
{
    gCurrentIsRepeat = false;
    switch (event.type) {
    case KeyPress:
        gCurrentIsRepeat = gHeldAtServer[event.xkey.keycode % kKeyCodes];
        gHeldAtServer[event.xkey.keycode % kKeyCodes] = true;
        break;
    case KeyRelease:
        gHeldAtServer[event.xkey.keycode % kKeyCodes] = false;
        break;
    case KeymapNotify:
        TakeKeymap(event.xkeymap);
        break;
    default:
        break;
    }
}

void VellMarkX11KeyRepeat(SDL_KeyboardEvent& key)
{
    if (key.type == SDL_KEYDOWN && gCurrentIsRepeat)
        key.repeat = 1;
    gCurrentIsRepeat = false;
}
