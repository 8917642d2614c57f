// The Direct3D 7 device of our software rasteriser. It renders straight
// into its render target's memory (a DirectDraw surface of this layer), so
// its output mixes with blits, GDI text and read-backs on the same pixels.
// States start at Direct3D 7's defaults.
#pragma once

#include "platform/d3d7/D3D7.h"
#include "platform/win32/ComObject.h"

class SoftSurface;
struct RasterState;

class SoftDevice final : public ComObject<IDirect3DDevice7> {
public:
    static constexpr int kStageCount = 8;
    static constexpr int kRenderStateCount = 256;
    static constexpr int kStageStateCount = 32;

    // D3D_OK when the surface can be rendered into: a 3D-capable surface of
    // this layer in 16 (5-6-5 or 5-5-5), 24 or 32 bits per pixel.
    static HRESULT CheckRenderTarget(IDirectDrawSurface7* surface);

    // The target must have passed CheckRenderTarget.
    explicit SoftDevice(IDirectDrawSurface7* renderTarget);

    HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) override;
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) override;
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                  DWORD stencil) override;
    HRESULT SetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT GetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                          DWORD vertexCount, DWORD flags) override;
    HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) override;
    HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 LPDWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;

private:
    ~SoftDevice();

    void SetDefaultStates();
    void ResetViewport();
    // The pixels a draw or clear may touch: viewport and surface together.
    RECT ClipRect() const;
    // The states a draw renders with, taken from stage 0 and the render
    // states; fails for a texture the rasteriser cannot read.
    HRESULT PrepareState(RasterState* state) const;

    SoftSurface* mTarget;
    SoftSurface* mTextures[kStageCount];
    D3DVIEWPORT7 mViewport;
    bool mInScene;
    DWORD mRenderStates[kRenderStateCount];
    DWORD mStageStates[kStageCount][kStageStateCount];
};
