/*
 * Stands in for a Direct3D device by storing states and the current texture and answering queries
 * from them. DrawPrimitive combines that stored state with a copy of the vertices into one record,
 * so a test can check afterwards what was in force at each draw. States must therefore be set
 * before the draw they belong to.
 */
#include "RecordingDevice.h"

#include <cstring>

#include "framework/media/TextureGrid.h"

HRESULT RecordingDevice::QueryInterface(REFIID, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT RecordingDevice::GetCaps(LPD3DDEVICEDESC7 desc)
{
    std::memset(desc, 0, sizeof(*desc));
    return D3D_OK;
}

HRESULT RecordingDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context)
{
    // The ids double as bits of mOfferedFormats: 0x5 offers formats 1 and 4, in that order. The
    // callback ends the enumeration early by returning something other than D3DENUMRET_OK.
    for (int id : {1, 2, 4, 8}) {
        if (!(mOfferedFormats & DWORD(id)))
            continue;
        DDPIXELFORMAT format = Vell::TextureGrid::PixelFormatOf(id);
        if (callback(&format, context) != D3DENUMRET_OK)
            break;
    }
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* surface)
{
    *surface = nullptr;
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    mRenderStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value)
{
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD, LPVOID vertices,
                                       DWORD vertexCount, DWORD)
{
    RecordedPrimitive primitive;
    primitive.type = type;
    // The vertex format argument is ignored, so callers must pass TexturedVertex data. The
    // vertices are copied because the caller may reuse its buffer after the call.
    const Vell::TexturedVertex* first = static_cast<const Vell::TexturedVertex*>(vertices);
    primitive.vertices.assign(first, first + vertexCount);
    primitive.texture = mTexture;
    primitive.destBlend = mRenderStates[D3DRENDERSTATE_DESTBLEND];
    primitive.magFilter = mStageStates[D3DTSS_MAGFILTER];
    mPrimitives.push_back(primitive);
    return D3D_OK;
}

HRESULT RecordingDevice::GetTexture(DWORD, LPDIRECTDRAWSURFACE7* texture)
{
    *texture = mTexture;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD, LPDIRECTDRAWSURFACE7 texture)
{
    mTexture = texture;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE state, LPDWORD value)
{
    *value = mStageStates[state];
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    mStageStates[state] = value;
    return D3D_OK;
}
