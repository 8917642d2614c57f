/*
 * Brings up a Direct3D 7 device on the display's draw surface, opens and closes its scene, and
 * tracks which images hold textures. InitFromDisplay must have created the device before
 * BeginFrame can open a scene or PrepareTexture can build a grid. The device's texture limits and
 * formats go into globals shared by the program. PrepareTexture registers an image and may drop
 * its pixels; ReleaseTexture unregisters one, and ReleaseAll fetches purged pixels back before it
 * lets go of textures, device and surface, in that order.
 */
#include "framework/media/D3DInterface.h"

#include <algorithm>
#include <cstring>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDInterface.h"
#include "framework/media/DirectXErrors.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/TextureGrid.h"
#include "platform/user32/User32.h"

namespace Vell {

std::string gD3DErrorText;
bool gD3DRenderTargetFailed = false;
int gMinTextureWidth = 64;
int gMinTextureHeight = 64;
int gMaxTextureWidth = 64;
int gMaxTextureHeight = 64;
int gMaxTextureAspect = 1;
DWORD gSupportedTextureFormats = 0;
bool gLinearFiltering = false;

namespace {

const int kDefaultTextureSide = 64;
const int kLargestTextureSide = 1024;
const int kUnlimitedAspect = 65536;
const D3DCOLOR kClearColor = 0xFF000000;
const char* const kRuntimeErrorValue = "Test3D\\RuntimeError";

// Runs once per format the device offers and ORs its id into the DWORD behind context. Returning
// D3DENUMRET_OK keeps the enumeration going to the end.
HRESULT CALLBACK CollectTextureFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    DWORD* formats = static_cast<DWORD*>(context);
    if (format)
        *formats |= DWORD(TextureGrid::FormatIdOf(*format));
    return D3DENUMRET_OK;
}

}  // namespace

D3DInterface::D3DInterface()
    : mHWnd(nullptr),
      mDD7(nullptr),
      mDrawSurface(nullptr),
      mD3D(nullptr),
      mD3DDevice(nullptr),
      mSceneBegun(false),
      mApp(nullptr)
{
    std::memset(&mViewport, 0, sizeof(mViewport));
    // The limits are globals, so they are reset here; otherwise a new renderer would start with
    // those of an earlier device.
    gMinTextureWidth = gMinTextureHeight = kDefaultTextureSide;
    gMaxTextureWidth = gMaxTextureHeight = kDefaultTextureSide;
    gMaxTextureAspect = 1;
}

D3DInterface::~D3DInterface()
{
    ReleaseAll();
}

// True means failure, so callers bail out when it returns true. Success codes other than zero,
// such as S_FALSE, count as success and leave the stored text alone.
bool D3DInterface::ReportError(HRESULT result, const std::string& context)
{
    if (!FAILED(result))
        return false;
    gD3DErrorText = context + ": " + GetDirectXErrorString(result);
    if (gVellApp)
        gVellApp->RegWriteString(kRuntimeErrorValue, gD3DErrorText);
    return true;
}

bool D3DInterface::InitFromDisplay(DDInterface* display)
{
    gD3DErrorText.clear();
    mApp = display->mApp;
    mDD7 = display->mDD7;
    mHWnd = display->mHWnd;

    if (!display->mDrawSurface) {
        ReportError(DDERR_GENERIC, "Query DrawSurface");
        return false;
    }
    // QueryInterface adds a reference to the surface, which ReleaseAll gives back. mDD7 above is a
    // plain pointer copy and is never released here.
    HRESULT result = display->mDrawSurface->QueryInterface(IID_IDirectDrawSurface7,
                                                           reinterpret_cast<void**>(&mDrawSurface));
    if (ReportError(result, "Query DrawSurface"))
        return false;
    // Only a seventh-version DirectDraw leads to Direct3D 7.
    result = mDD7 ? mDD7->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D))
                  : E_NOINTERFACE;
    if (ReportError(result, "QueryInterface IID_IDirect3D7"))
        return false;
    result = mD3D->CreateDevice(IID_IDirect3DHALDevice, mDrawSurface, &mD3DDevice);
    if (ReportError(result, "CreateDevice IID_IDirect3DHALDevice"))
        return false;

    D3DDEVICEDESC7 desc;
    std::memset(&desc, 0, sizeof(desc));
    if (ReportError(mD3DDevice->GetCaps(&desc), ""))
        return false;
    ReadTextureLimits(desc);
    ReadTextureFormats(desc);

    RECT client = {0, 0, 0, 0};
    int width = 0, height = 0;
    if (mHWnd && GetClientRect(mHWnd, &client)) {
        POINT topLeft = {client.left, client.top};
        POINT bottomRight = {client.right, client.bottom};
        ClientToScreen(mHWnd, &topLeft);
        ClientToScreen(mHWnd, &bottomRight);
        width = bottomRight.x - topLeft.x;
        height = bottomRight.y - topLeft.y;
    }
    if (width <= 0 || height <= 0) {
        // No window to measure (a display without one): the display's size.
        width = display->mWidth;
        height = display->mHeight;
    }
    mViewport.dwX = 0;
    mViewport.dwY = 0;
    mViewport.dwWidth = DWORD(width);
    mViewport.dwHeight = DWORD(height);
    mViewport.dvMinZ = 0.0f;
    mViewport.dvMaxZ = 1.0f;
    mD3DDevice->SetViewport(&mViewport);
    // With a count of 0 and no rectangles, Clear covers the whole viewport, so the viewport has to
    // be set first. Only the colour target is cleared; the depth and stencil arguments have no
    // effect.
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
    return true;
}

void D3DInterface::ReadTextureLimits(const D3DDEVICEDESC7& desc)
{
    // A reported width of 0 is taken as no usable limits: textures are then fixed at 64 by 64 with
    // aspect 1.
    if (desc.dwMaxTextureWidth == 0) {
        gMinTextureWidth = gMinTextureHeight = kDefaultTextureSide;
        gMaxTextureWidth = gMaxTextureHeight = kDefaultTextureSide;
        gMaxTextureAspect = 1;
        return;
    }
    gMinTextureWidth = std::max(int(desc.dwMinTextureWidth), 1);
    gMinTextureHeight = std::max(int(desc.dwMinTextureHeight), 1);
    // The minimum is taken on unsigned values before the cast, so a huge reported size cannot turn
    // negative. A device offering 2048 is held to 1024, one offering 256 keeps 256.
    gMaxTextureWidth = int(std::min<DWORD>(desc.dwMaxTextureWidth, kLargestTextureSide));
    gMaxTextureHeight = int(std::min<DWORD>(desc.dwMaxTextureHeight, kLargestTextureSide));
    if (gMaxTextureHeight < 1)
        gMaxTextureHeight = 1;
    // An aspect ratio of 0 means the device sets no limit, so it becomes 65536 rather than a ratio
    // nothing could meet.
    gMaxTextureAspect = desc.dwMaxTextureAspectRatio == 0
                            ? kUnlimitedAspect
                            : int(std::min<DWORD>(desc.dwMaxTextureAspectRatio, kUnlimitedAspect));
}

void D3DInterface::ReadTextureFormats(const D3DDEVICEDESC7& desc)
{
    DWORD formats = 0;
    mD3DDevice->EnumTextureFormats(CollectTextureFormat, &formats);
    // Without alpha in palettes, a palettized texture could not carry transparency, so the format
    // is withdrawn even if the device listed it.
    if (!(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        formats &= ~DWORD(TEXFMT_PALETTE8);
    gSupportedTextureFormats = formats;
}

void D3DInterface::ReleaseAll()
{
    // The scene must end while the device still exists.
    EndFrame();
    for (MemoryImage* image : mTexturedImages) {
        // A purged picture lives only in its textures: bring it home first,
        // or a re-created display would find the image blank.
        if (!image->mBits && !(image->mPalette && image->mIndices) && !image->NativeAlpha)
            image->GetBits();
        delete image->mTextureGrid;
        image->mTextureGrid = nullptr;
    }
    mTexturedImages.clear();
    if (mD3DDevice)
        mD3DDevice->Release();
    mD3DDevice = nullptr;
    if (mD3D)
        mD3D->Release();
    mD3D = nullptr;
    if (mDrawSurface)
        mDrawSurface->Release();
    mDrawSurface = nullptr;
}

bool D3DInterface::BeginFrame()
{
    // Tested before mSceneBegun, so a minimized application gets false even while a scene is open.
    if (mApp && mApp->mMinimized)
        return false;
    // Several drawing calls share one scene; only the first in a frame sets the target and states.
    if (mSceneBegun)
        return true;
    if (!mD3DDevice)
        return false;
    if (FAILED(mD3DDevice->SetRenderTarget(mDrawSurface, 0))) {
        gD3DRenderTargetFailed = true;
        return false;
    }
    gD3DRenderTargetFailed = false;
    mD3DDevice->BeginScene();
    SetFrameStates();
    mSceneBegun = true;
    // Matches the point filters SetFrameStates has just set; a stale true would misreport stage 0.
    gLinearFiltering = false;
    return true;
}

void D3DInterface::SetFrameStates()
{
    IDirect3DDevice7* d = mD3DDevice;
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    // Depth testing is off, so later drawing covers earlier drawing. Culling is off too, so
    // triangles of either winding appear, as mirroring needs.
    d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

void D3DInterface::EndFrame()
{
    // The error text stays: a text drawn with GDI ends the scene in the
    // middle of a frame, and the display must still see an earlier failure
    // when it presents. The display clears it after its check.
    if (!mSceneBegun)
        return;
    if (mD3DDevice)
        mD3DDevice->EndScene();
    mSceneBegun = false;
}

bool D3DInterface::PrepareTexture(MemoryImage* image)
{
    // An image without an application could not tell the renderer when it
    // goes away, so it gets no textures.
    if (!image || !image->mApp || !mD3DDevice || !mDD7)
        return false;
    bool created = false;
    bool purge = false;
    if (!image->mTextureGrid) {
        // The set holds raw pointers for ReleaseAll to walk, so an image must go through
        // ReleaseTexture before it is destroyed.
        mTexturedImages.insert(image);
        image->mTextureGrid = new TextureGrid();
        created = true;
        purge = image->mPurgeBits;
    }
    TextureGrid* grid = image->mTextureGrid;
    // Runs on every call, not just after creation, so an existing grid can follow changes to the
    // image.
    grid->Refresh(image, mD3DDevice, mDD7);
    const bool usable = grid->mTextureFormat != TEXFMT_NONE;
    // Pixels go only once the textures really hold the picture.
    if (created && purge && usable)
        image->ReleaseBits();
    return usable;
}

// Drops the textures without reading them back: if the image's pixels were purged and are still
// wanted, they must be fetched before this call.
void D3DInterface::ReleaseTexture(MemoryImage* image)
{
    if (!image || !image->mTextureGrid)
        return;
    delete image->mTextureGrid;
    image->mTextureGrid = nullptr;
    mTexturedImages.erase(image);
}

bool D3DInterface::ReadBackTexture(MemoryImage* image)
{
    if (!image || !image->mTextureGrid)
        return false;
    // The grid is checked first, so an image without textures is never asked for its pixels here.
    DWORD* bits = image->GetBits();
    return bits && image->mTextureGrid->ReadBack(image->mWidth, image->mHeight, bits);
}

// The caller owns bits, which needs room for mWidth * mHeight DWORDs: a 100 by 50 image takes
// 5000. The image's own pixel array is not requested.
bool D3DInterface::ReadBackTexture(MemoryImage* image, DWORD* bits)
{
    if (!image || !image->mTextureGrid)
        return false;
    return image->mTextureGrid->ReadBack(image->mWidth, image->mHeight, bits);
}

}  // namespace Vell
