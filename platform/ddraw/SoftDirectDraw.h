// The DirectDraw object, first and seventh version in one: cooperative
// level, display mode (SDL's desktop full screen with the frame scaled),
// surface and clipper creation, refresh rate and vertical blank.
#pragma once

#include <SDL.h>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/SurfaceFormat.h"
#include "platform/win32/ComObject.h"

class SoftSurface;

// One object serves both interface versions, so they share cooperative level and mode. A rule to
// keep: mModeSet is true only while this object is the exclusive owner, because setting a mode
// needs ownership and giving it up restores the mode first.
class SoftDirectDraw final : public ComObject<IDirectDraw, IDirectDraw7> {
public:
    SoftDirectDraw();

    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** surface,
                          IUnknown* outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override;
    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC desc) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
    HRESULT GetMonitorFrequency(LPDWORD frequency) override;
    HRESULT GetScanLine(LPDWORD line) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, IDirectDrawPalette** palette,
                          IUnknown* outer) override;
    HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags) override;

private:
    // Handles the Direct3D interface and leaves other unknown identifiers to the base class.
    HRESULT QueryOther(REFIID riid, void** object) override;
    // Private, so outside code can't delete the object directly or place it on the stack.
    ~SoftDirectDraw();

    // The common form of both descriptor versions. Zero in a numeric field can mean that the
    // caller didn't give it; flags holds the original answer.
    struct Request {
        DWORD flags;
        int width;
        int height;
        DWORD caps;
        DWORD backBufferCount;
        DDPIXELFORMAT pixelFormat;
        DDCOLORKEY srcKey;
        DDCOLORKEY destKey;
    };
    template <class Desc>
    static Request RequestFrom(const Desc& desc);
    // Both creators expect a valid output pointer, which the public overloads supply.
    HRESULT CreateFromRequest(const Request& request, SoftSurface** surface);
    HRESULT CreatePrimary(const Request& request, SoftSurface** surface);
    SurfaceFormat ScreenFormat() const;
    bool Exclusive() const;
    bool CoverDesktop(SDL_Window* window);
    void LeaveFullScreen();
    template <class Desc>
    void DescribeMode(Desc* desc) const;

    // Set by SetCooperativeLevel; may be null at the normal level, but not when exclusive use is
    // requested.
    HWND mWindow;
    // Zero until a cooperative level has been accepted.
    DWORD mCooperativeFlags;
    // Decides whether the three numbers below or the desktop's values describe the screen.
    bool mModeSet;
    int mModeWidth;
    int mModeHeight;
    int mModeBits;
    SDL_Rect mSavedWindowRect;  // the window's place before full screen
    // Whether the window had a border before it covered the desktop; valid, like the rectangle,
    // once CoverDesktop has run.
    bool mSavedBordered;
};
