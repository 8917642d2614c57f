// Screen metrics and system settings. Linux has no screen saver that a
// program could ask about; the answer is "none", and the screen is kept awake
// with SDL while windows are open (Windows.cpp).
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace {

// Used when there is no display to measure.
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;
constexpr int kDoubleClickArea = 4;
constexpr int kMouseButtons = 3;

SDL_Rect ScreenBounds()
{
    SDL_Rect bounds{0, 0, kFallbackScreenWidth, kFallbackScreenHeight};
    if (VellEnsureSdlVideo())
        SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// The work area: the screen less panels and docks.
SDL_Rect UsableBounds()
{
    SDL_Rect bounds = ScreenBounds();
    if (VellEnsureSdlVideo())
        SDL_GetDisplayUsableBounds(0, &bounds);
    return bounds;
}

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return ScreenBounds().w;
    case SM_CYSCREEN:
        return ScreenBounds().h;
    // Windows here have no caption of their own, so a full-screen window's
    // client area is the whole work area.
    case SM_CXFULLSCREEN:
        return UsableBounds().w;
    case SM_CYFULLSCREEN:
        return UsableBounds().h;
    case SM_CYCAPTION:
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 0;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kDoubleClickArea;
    case SM_CMOUSEBUTTONS:
        return kMouseButtons;
    default:
        return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT)
{
    switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
        if (!pvParam)
            return FALSE;
        *static_cast<BOOL*>(pvParam) = FALSE;
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        if (!pvParam)
            return FALSE;
        *static_cast<int*>(pvParam) = 0;
        return TRUE;
    case SPI_GETWORKAREA: {
        if (!pvParam)
            return FALSE;
        SDL_Rect area = UsableBounds();
        *static_cast<RECT*>(pvParam) = RECT{area.x, area.y, area.x + area.w, area.y + area.h};
        return TRUE;
    }
    case SPI_SETSCREENSAVEACTIVE:
    case SPI_SETSCREENSAVETIMEOUT:
    case SPI_SCREENSAVERRUNNING:
        return TRUE;
    default:
        return FALSE;
    }
}
