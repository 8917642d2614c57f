// A DirectDraw object that passes every call to a real one, except that it
// can report a chosen amount of video memory (or fail to report it) and
// refuse to make palettes, as some cards do.
#pragma once

#include "platform/ddraw/DDraw.h"

class ForwardingDirectDraw : public IDirectDraw7 {
public:
    // Takes a reference to the real object and gives it back on destruction.
    explicit ForwardingDirectDraw(IDirectDraw7* inner);
    ~ForwardingDirectDraw();
    ForwardingDirectDraw(const ForwardingDirectDraw&) = delete;
    ForwardingDirectDraw& operator=(const ForwardingDirectDraw&) = delete;

    // Reported total video memory; S_OK keeps the real object's answer
    // unless a total is set.
    bool mOverrideVideoMemory = false;
    DWORD mVideoMemory = 0;
    HRESULT mVideoMemoryResult = S_OK;
    HRESULT mPaletteResult = S_OK;  // a failure refuses every palette
    int mPaletteRequests = 0;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // The object lives on the test's stack; counting is the inner's.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override;
    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
    HRESULT GetMonitorFrequency(LPDWORD frequency) override;
    HRESULT GetScanLine(LPDWORD line) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, IDirectDrawPalette** palette,
                          IUnknown* outer) override;
    HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags) override;

private:
    IDirectDraw7* mInner;
};
