// A Direct3D device that draws nothing and records what it is asked: the
// primitives with their vertices, the texture set, and the states.
#pragma once

#include <map>
#include <vector>

#include "framework/media/TexturedVertex.h"
#include "platform/d3d7/D3D7.h"

// One draw call with the state in force at that moment; later state changes do not alter it.
struct RecordedPrimitive {
    D3DPRIMITIVETYPE type;
    std::vector<Vell::TexturedVertex> vertices;
    // A plain pointer without a reference, good for comparing; it does not keep the surface alive.
    IDirectDrawSurface7* texture;
    DWORD destBlend;
    DWORD magFilter;
};

class RecordingDevice : public IDirect3DDevice7 {
public:
    std::vector<RecordedPrimitive> mPrimitives;
    // Reading a state that was never set adds it with the value 0, so the defaults of a real
    // device do not appear here.
    std::map<int, DWORD> mRenderStates;
    // Keyed by state alone: the stage number is dropped, so setting the same state on two stages
    // keeps the later value.
    std::map<int, DWORD> mStageStates;
    // Shared by all stages in the same way, and held without a reference.
    IDirectDrawSurface7* mTexture = nullptr;
    DWORD mOfferedFormats = 0x1;  // texture format ids given to the enumeration

    HRESULT QueryInterface(REFIID, void** object) override;
    // The count is fixed and Release never deletes, so whoever creates the device owns it and must
    // keep it alive while it is in use.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7, DWORD) override { return D3D_OK; }
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) override;
    HRESULT Clear(DWORD, LPD3DRECT, DWORD, D3DCOLOR, D3DVALUE, DWORD) override { return D3D_OK; }
    HRESULT SetViewport(LPD3DVIEWPORT7) override { return D3D_OK; }
    // Reports success but leaves the caller's structure as it was.
    HRESULT GetViewport(LPD3DVIEWPORT7) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                          DWORD vertexCount, DWORD flags) override;
    HRESULT GetTexture(DWORD, LPDIRECTDRAWSURFACE7* texture) override;
    HRESULT SetTexture(DWORD, LPDIRECTDRAWSURFACE7 texture) override;
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) override;
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
};
