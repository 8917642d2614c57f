// The Direct3D 7 object of a DirectDraw object: makes software devices on
// that object's surfaces.
#pragma once

#include <atomic>

#include "platform/d3d7/D3D7.h"

class SoftDirect3D final : public IDirect3D7 {
public:
    // Takes a reference to the DirectDraw object for its own lifetime.
    explicit SoftDirect3D(IDirectDraw7* directDraw);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateDevice(REFCLSID deviceType, LPDIRECTDRAWSURFACE7 renderTarget,
                         LPDIRECT3DDEVICE7* device) override;
    HRESULT EvictManagedTextures() override;

private:
    ~SoftDirect3D();

    std::atomic<ULONG> mRefCount;
    IDirectDraw7* mDirectDraw;
};
