#include "platform/ddraw/WindowLink.h"

#include "platform/ddraw/DDrawGlobals.h"

// The window module may not be linked into every program that uses the
// DirectDraw module (its own tests), so its entry points are taken weakly.
SDL_Window* VellSdlWindowOf(HWND hwnd) __attribute__((weak));
void VellSetClientScaling(HWND hwnd, int logicalWidth, int logicalHeight) __attribute__((weak));
bool VellEnsureSdlVideo() __attribute__((weak));
BOOL ClientToScreen(HWND window, LPPOINT point) __attribute__((weak));
BOOL GetClientRect(HWND window, LPRECT rect) __attribute__((weak));

namespace WindowLink {

namespace {
const int kFallbackDesktopWidth = 1024;
const int kFallbackDesktopHeight = 768;
const int kFallbackDesktopBits = 32;
}  // namespace

SDL_Window* SdlWindowOf(HWND window)
{
    if (!window || !VellSdlWindowOf)
        return nullptr;
    return VellSdlWindowOf(window);
}

POINT ClientOrigin(HWND window)
{
    POINT origin = {0, 0};
    if (window && ClientToScreen)
        ClientToScreen(window, &origin);
    return origin;
}

bool ClientSize(HWND window, int* width, int* height)
{
    if (!window)
        return false;
    if (GetClientRect) {
        RECT rect = {0, 0, 0, 0};
        if (GetClientRect(window, &rect)) {
            *width = rect.right - rect.left;
            *height = rect.bottom - rect.top;
            return true;
        }
    }
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (!sdlWindow)
        return false;
    SDL_GetWindowSize(sdlWindow, width, height);
    return true;
}

void SetClientScaling(HWND window, int width, int height)
{
    if (window && VellSetClientScaling)
        VellSetClientScaling(window, width, height);
}

void DesktopMode(int* width, int* height, int* bitsPerPixel)
{
    *width = kFallbackDesktopWidth;
    *height = kFallbackDesktopHeight;
    *bitsPerPixel = kFallbackDesktopBits;
    if (VellEnsureSdlVideo)
        VellEnsureSdlVideo();
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        // X servers of depth 24 keep 32-bit pixels; only the byte size counts.
        const int bytes = SDL_BYTESPERPIXEL(mode.format);
        *bitsPerPixel = bytes == 2 ? 16 : bytes * 8;
    }
    const int forced = DDrawGlobals::Get().desktopBitsOverride;
    if (forced > 0)
        *bitsPerPixel = forced;
}

}  // namespace WindowLink
