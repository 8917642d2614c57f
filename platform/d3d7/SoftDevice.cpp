/*
 * Carries out a Direct3D 7 device in software. Most calls only store states, textures, a viewport
 * or a render target; pixels change in DrawPrimitive and Clear. DrawPrimitive checks its
 * arguments, the scene and the target, then PrepareState turns stage 0 and a few render states
 * into a RasterState, ClipRect gives the pixels that may be touched, and a Rasterizer made for
 * that one call draws. Clear uses the same clip but needs no open scene. The target and the
 * textures are held by COM reference until they are replaced or the device is destroyed.
 */
#include "platform/d3d7/SoftDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/Rasterizer.h"
#include "platform/ddraw/SoftPalette.h"
#include "platform/ddraw/SoftSurface.h"

namespace {

// Direct3D 7 holds pre-transformed vertex counts to 16 bits.
const DWORD kMaxVertexCount = 0xFFFF;
const DWORD kUnreportedTextureSide = 0;
const DWORD kRenderBitDepths = 0x00000400 | 0x00000200 | 0x00000100;  // DDBD_16 | DDBD_24 | DDBD_32
const DWORD kProfileFormatOrder[] = {D3DPROFILE_A8R8G8B8, D3DPROFILE_A4R4G4B4, D3DPROFILE_R5G6B5,
                                     D3DPROFILE_PALETTE8};

bool IsRenderFormat(const SurfaceFormat& format)
{
    if (format.palettized)
        return false;
    // At 16 bits the green mask tells 5-6-5 (0x7E0) from 5-5-5 (0x3E0), and an alpha mask rules
    // the format out. The 24 and 32-bit test below does not look at alpha, so 8-8-8 colour passes
    // with or without an alpha channel.
    if (format.bitsPerPixel == 16)
        return format.alphaMask == 0 && format.blueMask == 0x1F &&
               (format.greenMask == 0x7E0 || format.greenMask == 0x3E0);
    return (format.bitsPerPixel == 32 || format.bitsPerPixel == 24) && format.redMask == 0xFF0000 &&
           format.greenMask == 0xFF00 && format.blueMask == 0xFF;
}

// Gives lines and triangles the same capabilities. Fields not set here, such as dwMiscCaps, keep
// their earlier value, so GetCaps has to clear the whole description before calling this.
void FillPrimCaps(const D3DDeviceProfile& profile, D3DPRIMCAPS* caps)
{
    caps->dwSize = sizeof(D3DPRIMCAPS);
    caps->dwRasterCaps = D3DPRASTERCAPS_SUBPIXEL;
    caps->dwZCmpCaps = 0;
    const DWORD blends =
        D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;
    caps->dwSrcBlendCaps = blends;
    caps->dwDestBlendCaps = blends;
    caps->dwShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    caps->dwTextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_TRANSPARENCY;
    // A profile whose maxTextureWidth is 0 gets the power-of-two flag here and zero for both
    // maximum sides in GetCaps. One with a width of 1024, say, reports its own limits and no such
    // flag.
    if (!profile.maxTextureWidth)
        caps->dwTextureCaps |= D3DPTEXTURECAPS_POW2;
    if (profile.squareOnly)
        caps->dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    // Palette alpha is announced only along with the palettized format itself, so the capabilities
    // agree with what EnumTextureFormats offers.
    if (profile.alphaPalette && (profile.formats & D3DPROFILE_PALETTE8))
        caps->dwTextureCaps |= D3DPTEXTURECAPS_ALPHAPALETTE;
    caps->dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR |
                                D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
}

// The stage operations the rasteriser carries out.
bool IsSupportedOperation(DWORD op)
{
    // Relies on the consecutive values from D3DTOP_DISABLE (1) to D3DTOP_ADD (7), with the two
    // selects and the three modulates between them. A stored 0 or D3DTOP_ADDSIGNED (8) is refused.
    return op >= D3DTOP_DISABLE && op <= D3DTOP_ADD;
}

bool IsPrimitiveType(D3DPRIMITIVETYPE type)
{
    // The primitive types run without gaps from 1 to 6, so 0 and 7 both fail.
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

}  // namespace

// Used for device creation and for SetRenderTarget, so both accept the same surfaces. A surface
// that passes the format tests still fails if it is lost, because its own IsLost result is what
// comes back.
HRESULT SoftDevice::CheckRenderTarget(IDirectDrawSurface7* surface)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    DDSCAPS2 caps = {};
    surface->GetCaps(&caps);
    if (!(caps.dwCaps & DDSCAPS_3DDEVICE))
        return DDERR_INVALIDCAPS;
    if (!IsRenderFormat(SoftSurface::From(surface)->Format()))
        return DDERR_INVALIDPIXELFORMAT;
    return surface->IsLost();
}

// Textures start as null pointers, which SetTexture and the destructor depend on when they decide
// whether there is something to release. The target must be in place before ResetViewport runs,
// since that reads its size.
SoftDevice::SoftDevice(IDirectDrawSurface7* renderTarget)
    : mTarget(SoftSurface::From(renderTarget)),
      mTextures(),
      mViewport(),
      mInScene(false),
      mRenderStates(),
      mStageStates()
{
    mTarget->AddRef();
    SetDefaultStates();
    ResetViewport();
}

SoftDevice::~SoftDevice()
{
    for (SoftSurface*& texture : mTextures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    mTarget->Release();
}

// Direct3D 7's initial states for a device without a depth buffer.
void SoftDevice::SetDefaultStates()
{
    // States not named below stay 0, so the fill has to come first. GetRenderState can return any
    // of them, but a draw reads just six: texture factor, cull mode, shade mode, both blend
    // factors and the alpha blend switch.
    std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
    mRenderStates[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = TRUE;
    mRenderStates[D3DRENDERSTATE_ZENABLE] = D3DZB_FALSE;
    mRenderStates[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    mRenderStates[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    mRenderStates[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    mRenderStates[D3DRENDERSTATE_ALPHATESTENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_LASTPIXEL] = TRUE;
    mRenderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    mRenderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    // Counter-clockwise triangles are culled from the start; a caller that draws quads in either
    // winding has to set D3DCULL_NONE.
    mRenderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    mRenderStates[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    mRenderStates[D3DRENDERSTATE_ALPHAREF] = 0;
    mRenderStates[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    mRenderStates[D3DRENDERSTATE_DITHERENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_FOGENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_SPECULARENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_COLORKEYENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_STENCILENABLE] = FALSE;
    mRenderStates[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
    mRenderStates[D3DRENDERSTATE_CLIPPING] = TRUE;
    mRenderStates[D3DRENDERSTATE_LIGHTING] = TRUE;
    mRenderStates[D3DRENDERSTATE_COLORVERTEX] = TRUE;
    for (int stage = 0; stage < kStageCount; ++stage) {
        DWORD* states = mStageStates[stage];
        std::fill(states, states + kStageStateCount, 0u);
        // Stage 0 starts by multiplying the texture with the current colour, which at the first
        // stage is the vertex diffuse, and takes alpha from the texture alone. The later stages
        // start disabled.
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        states[D3DTSS_TEXCOORDINDEX] = DWORD(stage);
        states[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
        states[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        states[D3DTSS_MINFILTER] = D3DTFN_POINT;
        states[D3DTSS_MIPFILTER] = D3DTFP_NONE;
        states[D3DTSS_MAXANISOTROPY] = 1;
    }
}

void SoftDevice::ResetViewport()
{
    mViewport.dwX = 0;
    mViewport.dwY = 0;
    mViewport.dwWidth = DWORD(mTarget->Width());
    mViewport.dwHeight = DWORD(mTarget->Height());
    mViewport.dvMinZ = 0.0f;
    mViewport.dvMaxZ = 1.0f;
}

// Right and bottom are worked out first and then bound left and top, so the result may be empty
// but never inverted. On a 640 pixel wide target, a viewport at x 600 with width 40 gives 600 to
// 640. The sum cannot wrap round, because SetViewport accepts only viewports inside the target.
RECT SoftDevice::ClipRect() const
{
    const LONG right =
        LONG(std::min<DWORD>(mViewport.dwX + mViewport.dwWidth, DWORD(mTarget->Width())));
    const LONG bottom =
        LONG(std::min<DWORD>(mViewport.dwY + mViewport.dwHeight, DWORD(mTarget->Height())));
    RECT clip = {LONG(std::min<DWORD>(mViewport.dwX, DWORD(right))),
                 LONG(std::min<DWORD>(mViewport.dwY, DWORD(bottom))), right, bottom};
    return clip;
}

// ---------------------------------------------------------------------------
// COM
// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Description
// ---------------------------------------------------------------------------
HRESULT SoftDevice::GetCaps(LPD3DDEVICEDESC7 desc)
{
    if (!desc)
        return DDERR_INVALIDPARAMS;
    // The profile is read afresh on each call and not kept in the device, so a changed profile
    // shows up in the next query.
    const D3DDeviceProfile profile = DeviceProfile::Current();
    *desc = D3DDEVICEDESC7();
    desc->dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY |
                      D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                      D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION;
    FillPrimCaps(profile, &desc->dpcLineCaps);
    FillPrimCaps(profile, &desc->dpcTriCaps);
    desc->dwDeviceRenderBitDepth = kRenderBitDepths;
    desc->dwMinTextureWidth = profile.minTextureWidth;
    desc->dwMinTextureHeight = profile.minTextureHeight;
    desc->dwMaxTextureWidth =
        profile.maxTextureWidth ? profile.maxTextureWidth : kUnreportedTextureSide;
    // The height also hangs on maxTextureWidth: with a width of 0, a height of 256 in the profile
    // is still reported as 0.
    desc->dwMaxTextureHeight =
        profile.maxTextureWidth ? profile.maxTextureHeight : kUnreportedTextureSide;
    desc->dwMaxTextureRepeat = 0;
    desc->dwMaxTextureAspectRatio = profile.maxTextureAspectRatio;
    desc->dwMaxAnisotropy = 1;
    desc->dvGuardBandLeft = 0.0f;
    desc->dvGuardBandTop = 0.0f;
    desc->dvGuardBandRight = 0.0f;
    desc->dvGuardBandBottom = 0.0f;
    desc->dwFVFCaps = 1;
    desc->dwTextureOpCaps = 0x00000001 | 0x00000002 | 0x00000004 | 0x00000008;
    desc->wMaxTextureBlendStages = 1;
    desc->wMaxSimultaneousTextures = 1;
    desc->dvMaxVertexW = 1.0e10f;
    // The hardware device's identifier is reported whichever device type was asked for, as the
    // constructor is not told the type.
    desc->deviceGUID = IID_IDirect3DHALDevice;
    return D3D_OK;
}

HRESULT SoftDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context)
{
    if (!callback)
        return DDERR_INVALIDPARAMS;
    const D3DDeviceProfile profile = DeviceProfile::Current();
    // The order of the table, not of the bits in the profile, decides the order in which the
    // callback sees the formats. That matters to callers that take the first format that suits
    // them.
    for (DWORD bit : kProfileFormatOrder) {
        if (!(profile.formats & bit))
            continue;
        // The description lives only for this round of the loop, so a callback that wants to keep
        // it must copy it. Cancelling ends the enumeration early and still counts as success.
        DDPIXELFORMAT format;
        DeviceProfile::DescribeFormat(bit, &format);
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Scene, target and viewport
// ---------------------------------------------------------------------------
HRESULT SoftDevice::BeginScene()
{
    if (mInScene)
        return D3DERR_SCENE_IN_SCENE;
    // A lost target leaves the scene closed, so a matching EndScene then fails too. EndScene
    // itself does not look at the target, which lets a scene be closed after its surface was lost
    // mid-way.
    if (FAILED(mTarget->IsLost()))
        return DDERR_SURFACELOST;
    mInScene = true;
    return D3D_OK;
}

HRESULT SoftDevice::EndScene()
{
    if (!mInScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    mInScene = false;
    return D3D_OK;
}

// The new surface is checked before anything changes, so a failure leaves the old target in use.
// The flags are not read, and the switch is allowed inside a scene.
HRESULT SoftDevice::SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags)
{
    const HRESULT usable = CheckRenderTarget(surface);
    if (FAILED(usable))
        return usable;
    SoftSurface* next = SoftSurface::From(surface);
    // The new reference is taken before the old one is dropped, so setting the current target
    // again cannot destroy it. The sizes are likewise compared while the old target is still held.
    next->AddRef();
    const bool sameSize = next->Width() == mTarget->Width() && next->Height() == mTarget->Height();
    mTarget->Release();
    mTarget = next;
    // A new target gets a viewport of its own size, as Direct3D 7 does.
    if (!sameSize)
        ResetViewport();
    return D3D_OK;
}

HRESULT SoftDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* surface)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    // The caller receives its own reference and must release it.
    mTarget->AddRef();
    *surface = mTarget;
    return D3D_OK;
}

HRESULT SoftDevice::SetViewport(LPD3DVIEWPORT7 viewport)
{
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    // The offsets are tested first, so the unsigned subtractions cannot wrap round. On a 640 pixel
    // wide target, dwX 600 leaves room for a width of 40; 41 is refused.
    const bool inside = viewport->dwX <= DWORD(mTarget->Width()) &&
                        viewport->dwY <= DWORD(mTarget->Height()) &&
                        viewport->dwWidth <= DWORD(mTarget->Width()) - viewport->dwX &&
                        viewport->dwHeight <= DWORD(mTarget->Height()) - viewport->dwY;
    // Written as a negated comparison so that a NaN depth bound is refused as well.
    if (!inside || !(viewport->dvMinZ <= viewport->dvMaxZ))
        return DDERR_INVALIDPARAMS;
    mViewport = *viewport;
    return D3D_OK;
}

HRESULT SoftDevice::GetViewport(LPD3DVIEWPORT7 viewport)
{
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    *viewport = mViewport;
    return D3D_OK;
}

HRESULT SoftDevice::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                          DWORD stencil)
{
    // There is no depth or stencil buffer, so asking for either fails the whole call, even when
    // D3DCLEAR_TARGET is set too; no colour is written in that case.
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
        return D3DERR_ZBUFFER_NOTPRESENT;
    if (count > 0 && !rects)
        return DDERR_INVALIDPARAMS;
    if (FAILED(mTarget->IsLost()))
        return DDERR_SURFACELOST;
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    const RECT clip = ClipRect();
    const RasterTarget target = RasterTarget::Of(mTarget, clip);
    if (count == 0) {
        Rasterizer::Clear(target, clip, color);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        // Rectangles are in target coordinates, not relative to the viewport. With a viewport from
        // x 100 to 300, a rectangle from 50 to 150 clears 100 to 150.
        const RECT area = {std::max(rects[i].x1, clip.left), std::max(rects[i].y1, clip.top),
                           std::min(rects[i].x2, clip.right), std::min(rects[i].y2, clip.bottom)};
        Rasterizer::Clear(target, area, color);
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// States and textures
// ---------------------------------------------------------------------------
HRESULT SoftDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The cast to unsigned also turns a negative state into a large number, so one comparison
    // guards both ends of the array. Values are stored unchecked; PrepareState judges the ones it
    // needs when something is drawn.
    if (DWORD(state) >= DWORD(kRenderStateCount))
        return DDERR_INVALIDPARAMS;
    mRenderStates[state] = value;
    return D3D_OK;
}

HRESULT SoftDevice::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value)
{
    if (!value || DWORD(state) >= DWORD(kRenderStateCount))
        return DDERR_INVALIDPARAMS;
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT SoftDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (stage >= DWORD(kStageCount) || DWORD(state) >= DWORD(kStageStateCount))
        return DDERR_INVALIDPARAMS;
    mStageStates[stage][state] = value;
    // The combined address state sets both directions.
    if (state == D3DTSS_ADDRESS) {
        // Draws read only the two separate directions, so the combined value has to be copied into
        // them. A later change to D3DTSS_ADDRESSU alone wins for that direction, while
        // D3DTSS_ADDRESS still reads back its old value.
        mStageStates[stage][D3DTSS_ADDRESSU] = value;
        mStageStates[stage][D3DTSS_ADDRESSV] = value;
    }
    return D3D_OK;
}

HRESULT SoftDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value)
{
    if (!value || stage >= DWORD(kStageCount) || DWORD(state) >= DWORD(kStageStateCount))
        return DDERR_INVALIDPARAMS;
    *value = mStageStates[stage][state];
    return D3D_OK;
}

// All eight stages can hold a texture, though a draw samples only stage 0. A null surface empties
// the stage, and a surface without the texture capability leaves the earlier binding alone.
HRESULT SoftDevice::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture)
{
    if (stage >= DWORD(kStageCount))
        return DDERR_INVALIDPARAMS;
    SoftSurface* next = SoftSurface::From(texture);
    if (next) {
        DDSCAPS2 caps = {};
        next->GetCaps(&caps);
        if (!(caps.dwCaps & DDSCAPS_TEXTURE))
            return DDERR_INVALIDCAPS;
        // Taken before the old texture is released, so binding the same texture again cannot free
        // it in between.
        next->AddRef();
    }
    if (mTextures[stage])
        mTextures[stage]->Release();
    mTextures[stage] = next;
    return D3D_OK;
}

HRESULT SoftDevice::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture)
{
    if (!texture || stage >= DWORD(kStageCount))
        return DDERR_INVALIDPARAMS;
    *texture = mTextures[stage];
    // An empty stage succeeds with a null pointer; otherwise the caller owns the added reference.
    if (mTextures[stage])
        mTextures[stage]->AddRef();
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
HRESULT SoftDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                  DWORD vertexCount, DWORD flags)
{
    // Argument errors are reported before scene and surface errors, and nothing is drawn until all
    // checks have passed. The flags are not read.
    if (!IsPrimitiveType(type))
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (!vertices || vertexCount > kMaxVertexCount)
        return DDERR_INVALIDPARAMS;
    VertexLayout layout;
    if (!VertexLayout::FromFormat(vertexFormat, &layout))
        return D3DERR_INVALIDVERTEXTYPE;
    if (!mInScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (FAILED(mTarget->IsLost()))
        return DDERR_SURFACELOST;
    RasterState state;
    const HRESULT prepared = PrepareState(&state);
    if (FAILED(prepared))
        return prepared;
    const RECT clip = ClipRect();
    // Built anew for each draw from the states of that moment, so a state change takes effect with
    // the next call and needs no invalidation.
    Rasterizer rasterizer(RasterTarget::Of(mTarget, clip), state);
    rasterizer.Draw(type, layout, static_cast<const BYTE*>(vertices), vertexCount);
    return D3D_OK;
}

// Translates the stored Direct3D values into what the rasteriser takes. On failure the state may
// be half filled, so the caller must drop it, as DrawPrimitive does.
HRESULT SoftDevice::PrepareState(RasterState* state) const
{
    const DWORD* stage = mStageStates[0];
    state->colorOp = stage[D3DTSS_COLOROP];
    state->colorArg1 = stage[D3DTSS_COLORARG1];
    state->colorArg2 = stage[D3DTSS_COLORARG2];
    state->alphaOp = stage[D3DTSS_ALPHAOP];
    state->alphaArg1 = stage[D3DTSS_ALPHAARG1];
    state->alphaArg2 = stage[D3DTSS_ALPHAARG2];
    if (!IsSupportedOperation(state->colorOp))
        return D3DERR_UNSUPPORTEDCOLOROPERATION;
    if (!IsSupportedOperation(state->alphaOp))
        return D3DERR_UNSUPPORTEDALPHAOPERATION;
    state->textureFactor = mRenderStates[D3DRENDERSTATE_TEXTUREFACTOR];
    // One filter serves magnification and minification: linear in either of them, for example
    // MAGFILTER linear with MINFILTER point, makes the whole draw bilinear.
    state->linear =
        stage[D3DTSS_MAGFILTER] != D3DTFG_POINT || stage[D3DTSS_MINFILTER] != D3DTFN_POINT;
    // Every mode other than clamp is treated as wrap, D3DTADDRESS_MIRROR included.
    state->wrapU = stage[D3DTSS_ADDRESSU] != D3DTADDRESS_CLAMP;
    state->wrapV = stage[D3DTSS_ADDRESSV] != D3DTADDRESS_CLAMP;
    state->cullMode = mRenderStates[D3DRENDERSTATE_CULLMODE];
    state->flatShade = mRenderStates[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT;
    state->srcBlend = mRenderStates[D3DRENDERSTATE_SRCBLEND];
    state->destBlend = mRenderStates[D3DRENDERSTATE_DESTBLEND];
    state->blend = Rasterizer::BlendKindOf(mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != FALSE,
                                           state->srcBlend, state->destBlend);
    SoftSurface* texture = mTextures[0];
    // A disabled colour operation turns the texture off entirely. The early return below then
    // skips the remaining checks, so a lost or palette-less texture does not fail a draw that
    // would not sample it.
    state->textured = texture != nullptr && state->colorOp != D3DTOP_DISABLE;
    if (!state->textured)
        return D3D_OK;
    if (FAILED(texture->IsLost()))
        return DDERR_SURFACELOST;
    RasterTexture& view = state->texture;
    const RECT whole = {0, 0, texture->Width(), texture->Height()};
    // RasterTarget::Of is borrowed here to find the texture's pixels, pitch and layout; the
    // full-size rectangle keeps the whole texture in view.
    const RasterTarget asTarget = RasterTarget::Of(texture, whole);
    view.pixels = asTarget.pixels;
    view.pitch = asTarget.pitch;
    view.width = texture->Width();
    view.height = texture->Height();
    view.layout = asTarget.layout;
    if (view.layout == PixelLayout::Palette8) {
        // Palettized texels are only indices, so without an attached palette there are no colours
        // to draw with and the draw fails.
        SoftPalette* palette = texture->Palette();
        if (!palette)
            return D3DERR_INVALIDPALETTE;
        view.palette = palette->Colors();
    }
    return D3D_OK;
}
