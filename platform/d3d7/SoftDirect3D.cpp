/*
 * Defines the Direct3D 7 interface and device identifiers and the object that creates devices. It
 * holds a reference to the DirectDraw object it came from and passes unknown interface queries to
 * it. A device gets only its render target, not this object.
 */
#include "platform/d3d7/SoftDirect3D.h"

#include <new>

#include "platform/d3d7/SoftDevice.h"

const GUID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
const GUID IID_IDirect3DDevice7 = {
    0xF5049E79, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
const GUID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
const GUID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID IID_IDirect3DTnLHalDevice = {
    0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};

SoftDirect3D::SoftDirect3D(IDirectDraw7* directDraw) : mDirectDraw(directDraw)
{
    if (mDirectDraw)
        mDirectDraw->AddRef();
}

SoftDirect3D::~SoftDirect3D()
{
    if (mDirectDraw)
        mDirectDraw->Release();
}

// The DirectDraw object it came from answers for itself.
HRESULT SoftDirect3D::QueryOther(REFIID riid, void** object)
{
    if (mDirectDraw)
        return mDirectDraw->QueryInterface(riid, object);
    // Reached only when the object was made without a DirectDraw object.
    return ComObject::QueryOther(riid, object);
}

HRESULT SoftDirect3D::CreateDevice(REFCLSID deviceType, LPDIRECTDRAWSURFACE7 renderTarget,
                                   LPDIRECT3DDEVICE7* device)
{
    if (!device)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    // All three device types lead to the same software device; the type is checked but not passed
    // on.
    const bool known = IsEqualGUID(deviceType, IID_IDirect3DHALDevice) ||
                       IsEqualGUID(deviceType, IID_IDirect3DRGBDevice) ||
                       IsEqualGUID(deviceType, IID_IDirect3DTnLHalDevice);
    if (!known)
        return D3DERR_INVALID_DEVICE;
    // SoftDevice's constructor relies on this check, which also turns away a null surface. The
    // output pointer was cleared earlier, so a failure from here on leaves the caller with null.
    const HRESULT usable = SoftDevice::CheckRenderTarget(renderTarget);
    if (FAILED(usable))
        return usable;
    SoftDevice* made = new (std::nothrow) SoftDevice(renderTarget);
    if (!made)
        return DDERR_OUTOFMEMORY;
    *device = made;
    return D3D_OK;
}

// Textures live in ordinary memory; there is nothing to evict.
HRESULT SoftDirect3D::EvictManagedTextures()
{
    return D3D_OK;
}
