#include "X11WindowId.h"

#include <SDL_syswm.h>

#include "platform/user32/SdlWindow.h"

unsigned long X11WindowIdOf(HWND hwnd)
{
    SDL_Window* window = VellSdlWindowOf(hwnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}
