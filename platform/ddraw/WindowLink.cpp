/*
 * Answers the DirectDraw module's questions about windows and the desktop by asking the window
 * module and SDL. Null window handles are handled here, so callers may pass one: queries then
 * report nothing known and SetClientScaling does nothing. The desktop query always fills its
 * outputs, if need be from fallback constants.
 */
#include "platform/ddraw/WindowLink.h"

#include "platform/ddraw/DDrawGlobals.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace WindowLink {

namespace {
const int kFallbackDesktopWidth = 1024;
const int kFallbackDesktopHeight = 768;
const int kFallbackDesktopBits = 32;
}  // namespace

bool DisplayAvailable()
{
    return VellEnsureSdlVideo();
}

SDL_Window* SdlWindowOf(HWND window)
{
    if (!window)
        return nullptr;
    return VellSdlWindowOf(window);
}

POINT ClientOrigin(HWND window)
{
    POINT origin = {0, 0};
    if (window)
        ClientToScreen(window, &origin);
    return origin;
}

bool ClientSize(HWND window, int* width, int* height)
{
    if (!window)
        return false;
    RECT rect = {0, 0, 0, 0};
    if (GetClientRect(window, &rect)) {
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return true;
    }
    // Without a client rectangle, the size SDL reports for the window stands in. On failure width
    // and height are left untouched.
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (!sdlWindow)
        return false;
    SDL_GetWindowSize(sdlWindow, width, height);
    return true;
}

void SetClientScaling(HWND window, int width, int height)
{
    if (window)
        VellSetClientScaling(window, width, height);
}

void DesktopMode(int* width, int* height, int* bitsPerPixel)
{
    *width = kFallbackDesktopWidth;
    *height = kFallbackDesktopHeight;
    *bitsPerPixel = kFallbackDesktopBits;
    // The fallbacks set above remain when there is no display or SDL cannot tell its mode.
    SDL_DisplayMode mode;
    if (DisplayAvailable() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        // X servers of depth 24 keep 32-bit pixels; only the byte size counts.
        const int bytes = SDL_BYTESPERPIXEL(mode.format);
        *bitsPerPixel = bytes == 2 ? 16 : bytes * 8;
    }
    // Applied last, so a positive override wins over both the detected depth and the fallback.
    const int forced = DDrawGlobals::Get().desktopBitsOverride;
    if (forced > 0)
        *bitsPerPixel = forced;
}

}  // namespace WindowLink
