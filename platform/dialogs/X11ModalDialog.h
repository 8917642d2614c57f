// Tells an X window manager that a dialog's window, not yet shown, is a
// dialog modal for the window it is transient for: the manager then keeps
// it above its owner and, when the owner is clicked, gives the keyboard to
// the dialog, as Windows does for a modal dialog's owner. Without X11, or
// without a window manager, nothing changes.
#pragma once

#include <SDL.h>

void VellMarkX11ModalDialog(SDL_Window* dialog);
