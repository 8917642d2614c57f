// The Direct3D 7 object of a DirectDraw object: makes software devices on
// that object's surfaces.
#pragma once

#include "platform/d3d7/D3D7.h"
#include "platform/win32/ComObject.h"

class SoftDirect3D final : public ComObject<IDirect3D7> {
public:
    // Takes a reference to the DirectDraw object for its own lifetime.
    explicit SoftDirect3D(IDirectDraw7* directDraw);

    HRESULT CreateDevice(REFCLSID deviceType, LPDIRECTDRAWSURFACE7 renderTarget,
                         LPDIRECT3DDEVICE7* device) override;
    HRESULT EvictManagedTextures() override;

private:
    HRESULT QueryOther(REFIID riid, void** object) override;
    ~SoftDirect3D();

    IDirectDraw7* mDirectDraw;
};
