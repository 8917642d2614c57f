/*
 * Passes DirectDraw calls to an inner object with their arguments unchanged, and lets a test steer
 * two of them through public fields. GetAvailableVidMem and CreatePalette read those fields on
 * each call, so a test may change them between calls. The wrapper holds one reference to the inner
 * object from construction to destruction. QueryInterface is forwarded as well, so an interface
 * obtained there comes from the inner object and not from this wrapper.
 */
#include "ForwardingDirectDraw.h"

ForwardingDirectDraw::ForwardingDirectDraw(IDirectDraw7* inner) : mInner(inner)
{
    mInner->AddRef();
}

ForwardingDirectDraw::~ForwardingDirectDraw()
{
    mInner->Release();
}

HRESULT ForwardingDirectDraw::QueryInterface(REFIID iid, void** object)
{
    return mInner->QueryInterface(iid, object);
}

HRESULT ForwardingDirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** clipper,
                                            IUnknown* outer)
{
    return mInner->CreateClipper(flags, clipper, outer);
}

HRESULT ForwardingDirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** surface,
                                            IUnknown* outer)
{
    return mInner->CreateSurface(desc, surface, outer);
}

HRESULT ForwardingDirectDraw::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free)
{
    // A chosen failure returns before the inner object is asked, leaving total and free as the
    // caller had them.
    if (FAILED(mVideoMemoryResult))
        return mVideoMemoryResult;
    const HRESULT result = mInner->GetAvailableVidMem(caps, total, free);
    // The chosen amount replaces only a successful answer, so a real failure still gets through.
    // Total and free receive the same figure, and either pointer may be null.
    if (SUCCEEDED(result) && mOverrideVideoMemory) {
        if (total)
            *total = mVideoMemory;
        if (free)
            *free = mVideoMemory;
    }
    return result;
}

HRESULT ForwardingDirectDraw::GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps)
{
    return mInner->GetCaps(driverCaps, emulationCaps);
}

HRESULT ForwardingDirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc)
{
    return mInner->GetDisplayMode(desc);
}

HRESULT ForwardingDirectDraw::GetMonitorFrequency(LPDWORD frequency)
{
    return mInner->GetMonitorFrequency(frequency);
}

HRESULT ForwardingDirectDraw::GetScanLine(LPDWORD line)
{
    return mInner->GetScanLine(line);
}

HRESULT ForwardingDirectDraw::RestoreDisplayMode()
{
    return mInner->RestoreDisplayMode();
}

HRESULT ForwardingDirectDraw::SetCooperativeLevel(HWND window, DWORD flags)
{
    return mInner->SetCooperativeLevel(window, flags);
}

HRESULT ForwardingDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                             DWORD refreshRate, DWORD flags)
{
    return mInner->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
}

HRESULT ForwardingDirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    return mInner->WaitForVerticalBlank(flags, event);
}

HRESULT ForwardingDirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                            IDirectDrawPalette** palette, IUnknown* outer)
{
    // Counted before the refusal, so refused requests are included.
    ++mPaletteRequests;
    if (FAILED(mPaletteResult)) {
        // Clears the output so that the caller is not left with an old pointer after a refusal.
        if (palette)
            *palette = nullptr;
        return mPaletteResult;
    }
    return mInner->CreatePalette(flags, entries, palette, outer);
}

HRESULT ForwardingDirectDraw::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags)
{
    return mInner->GetDeviceIdentifier(identifier, flags);
}
