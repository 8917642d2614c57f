// The Direct3D 8 object of "d3d8.dll": one adapter, our rasteriser, with
// the same identity DirectDraw reports for it.
#pragma once

#include <atomic>

#include "platform/d3d8/D3D8.h"

class SoftDirect3D8 final : public IDirect3D8 {
public:
    SoftDirect3D8();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                 D3DADAPTER_IDENTIFIER8* identifier) override;

private:
    ~SoftDirect3D8() = default;

    std::atomic<ULONG> mRefCount;
};
