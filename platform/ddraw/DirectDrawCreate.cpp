// The entry points of "ddraw.dll" and the interface identifiers.
#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/SoftDirectDraw.h"
#include "platform/ddraw/WindowLink.h"

const GUID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const GUID IID_IDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const GUID IID_IDirectDrawPalette = {
    0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDrawClipper = {
    0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Only the default display device exists, and only where there is a display.
HRESULT WINAPI DirectDrawCreate(GUID* device, IDirectDraw** directDraw, IUnknown* outer)
{
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // The result is already null here, so each failure from this point on leaves the caller a null
    // pointer and not a stale one.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (device)
        return DDERR_INVALIDDIRECTDRAWGUID;
    // Tested last, so a bad argument is reported as such even on a machine without a display.
    if (!WindowLink::DisplayAvailable())
        return DDERR_NODIRECTDRAWHW;
    *directDraw = new SoftDirectDraw();
    return DD_OK;
}

HRESULT WINAPI DirectDrawCreateEx(GUID* device, LPVOID* directDraw, REFIID iid, IUnknown* outer)
{
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (device)
        return DDERR_INVALIDDIRECTDRAWGUID;
    // Stricter than DirectDrawCreate: even IID_IDirectDraw is refused here, with the result left
    // null.
    if (!IsEqualGUID(iid, IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    if (!WindowLink::DisplayAvailable())
        return DDERR_NODIRECTDRAWHW;
    // The result parameter is untyped, so the cast has to come before the store: it selects the
    // address of the IDirectDraw7 part, which need not be the address of the whole object.
    SoftDirectDraw* made = new SoftDirectDraw();
    *directDraw = static_cast<IDirectDraw7*>(made);
    return DD_OK;
}
