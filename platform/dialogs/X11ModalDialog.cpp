#include "platform/dialogs/X11ModalDialog.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

const int kAtomBits = 32;

void SetAtomProperty(Display* display, Window window, const char* property, const char* value)
{
    Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, kAtomBits,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&atom), 1);
}

}  // namespace

// Set on the window itself, which a client may do only before it maps it;
// afterwards the manager owns the state.
void VellMarkX11ModalDialog(SDL_Window* dialog)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!dialog || !SDL_GetWindowWMInfo(dialog, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    SetAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    SetAtomProperty(display, window, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
}
