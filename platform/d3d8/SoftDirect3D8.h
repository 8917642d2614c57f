// The Direct3D 8 object of "d3d8.dll": one adapter, our rasteriser, with
// the same identity DirectDraw reports for it.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/win32/ComObject.h"

class SoftDirect3D8 final : public ComObject<IDirect3D8> {
public:
    SoftDirect3D8() = default;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                 D3DADAPTER_IDENTIFIER8* identifier) override;

private:
    ~SoftDirect3D8() = default;
};
