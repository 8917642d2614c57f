/*
 * Opens DirectDraw on a window or the full screen, learns the display's pixel layout and puts
 * finished frames on it. Init tears down the previous set-up and builds a new one in order:
 * DirectDraw objects, the 3D decision, surfaces, refresh rate, cursor areas, channel tables,
 * screen image and, where wanted, Direct3D. Frames collect in an off-screen surface, and Redraw or
 * RedrawParts copies or flips them to the primary one. These steps share one lock, which nested
 * calls take again, and mInitialized keeps frames out until Init has fully succeeded.
 */
#include "framework/media/DDInterface.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/D3DTester.h"

#include <cstring>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DirectXErrors.h"
#include "framework/media/Rect.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

const int kCursorAreaSize = 64;
const int kMinRefreshRate = 60;
const int kMaxRefreshRate = 100;
const int kDefaultRefreshRate = 60;
const DWORD kScanLineGiveUpMs = 200;
const int kScanLineMaxFailures = 3;

// Indexed by the result code itself, so the order has to follow the codes from RESULT_OK to
// RESULT_INVALID_COLORDEPTH. ResultName tests that range before it looks here.
const char* const kResultNames[] = {
    "RESULT_OK",
    "RESULT_FAIL",
    "RESULT_DD_CREATE_FAIL",
    "RESULT_SURFACE_FAIL",
    "RESULT_EXCLUSIVE_FAIL",
    "RESULT_DISPCHANGE_FAIL",
    "RESULT_INVALID_COLORDEPTH",
};

int LowestSetBit(DWORD mask)
{
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit))
            return bit;
    return 0;
}

// An empty mask gives -1 here and 0 from LowestSetBit, so the channel width worked out from the
// two, high - low + 1, comes to 0.
int HighestSetBit(DWORD mask)
{
    for (int bit = 31; bit >= 0; --bit)
        if (mask & (1u << bit))
            return bit;
    return -1;
}

// Caps the sum of two channel values without a branch: the sum is the index, so the table runs to
// 2 * max. For 5 bits max is 31, there are 63 entries, and 20 + 20 reads entry 40, which holds 31.
// The caller owns the array.
int* MakeSaturationTable(int bits)
{
    const int max = (1 << bits) - 1;
    int* table = new int[2 * max + 1];
    for (int i = 0; i <= 2 * max; ++i)
        table[i] = i < max ? i : max;
    return table;
}

// Spreads 0 to 255 over a channel in place. With mask 0xF800, 128 gives 128 * 63488 / 255 = 31868,
// and the mask cuts that to 0x7800, or 15 of 31. The product needs 64 bits, because a mask in the
// top byte would overflow 32.
void FillConversionTable(DWORD* table, DWORD mask)
{
    for (uint32_t v = 0; v < 256; ++v)
        table[v] = mask & uint32_t((uint64_t(v) * mask) / 255u);
}

DDBLTFX EmptyBltFx()
{
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    return fx;
}

RECT ToRECT(const Rect& rect)
{
    RECT r = {rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
    return r;
}

}  // namespace

DDInterface::DDInterface(VellAppBase* app)
    : mApp(app),
      mD3DInterface(new D3DInterface()),
      mD3DTester(nullptr),
      mIs3D(false),
      mInRedraw(false),
      mDD(nullptr),
      mDD7(nullptr),
      mPrimarySurface(nullptr),
      mSecondarySurface(nullptr),
      mDrawSurface(nullptr),
      mWidth(0),
      mHeight(0),
      mFullscreenBits(0),
      mRefreshRate(kDefaultRefreshRate),
      mMillisecondsPerFrame(1000 / kDefaultRefreshRate),
      mScanLineFailCount(0),
      mRedAddTable(nullptr),
      mGreenAddTable(nullptr),
      mBlueAddTable(nullptr),
      mInitialized(false),
      mHWnd(nullptr),
      mIsWindowed(false),
      mScreenImage(nullptr),
      mVideoOnlyDraw(false),
      mCursorWidth(kCursorAreaSize),
      mCursorHeight(kCursorAreaSize),
      mCursorX(0),
      mCursorY(0),
      mCursorDrawnX(0),
      mCursorDrawnY(0),
      mCursorImage(nullptr),
      mHasOldCursorArea(false),
      mOldCursorArea(nullptr),
      mNewCursorArea(nullptr),
      mOldCursorAreaImage(nullptr),
      mNewCursorAreaImage(nullptr),
      mDirectDrawCreate(nullptr),
      mDirectDrawCreateEx(nullptr)
{
    std::memset(mRedConvTable, 0, sizeof(mRedConvTable));
    std::memset(mGreenConvTable, 0, sizeof(mGreenConvTable));
    std::memset(mBlueConvTable, 0, sizeof(mBlueConvTable));
    // GetModuleHandleA finds the library only if it is already loaded. Otherwise both entry points
    // stay null and Init ends with RESULT_DD_CREATE_FAIL.
    HMODULE library = GetModuleHandleA("ddraw.dll");
    if (library) {
        mDirectDrawCreate = reinterpret_cast<DirectDrawCreateFunc>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreate")));
        mDirectDrawCreateEx = reinterpret_cast<DirectDrawCreateExFunc>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreateEx")));
    }
}

DDInterface::~DDInterface()
{
    delete[] mRedAddTable;
    delete[] mGreenAddTable;
    delete[] mBlueAddTable;
    // Has to run before mD3DInterface is deleted, since it still calls into it.
    ReleaseAll();
    delete mD3DInterface;
    mD3DInterface = nullptr;
    delete mD3DTester;
    mD3DTester = nullptr;
    mDDImageSet.clear();
}

std::string DDInterface::ResultName(int result)
{
    if (result >= RESULT_OK && result <= RESULT_INVALID_COLORDEPTH)
        return kResultNames[result];
    return "RESULT_UNKNOWN";
}

// True means failure, so callers can report and leave in one test. On success mErrorString keeps
// its earlier text.
bool DDInterface::ReportDXError(HRESULT result, const std::string& context)
{
    if (!FAILED(result))
        return false;
    mErrorString = FormatString("%s: %s", context.c_str(), GetDirectXErrorString(result).c_str());
    return true;
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------
int DDInterface::Init(HWND window, bool windowed)
{
    CriticalSectionLock lock(mCritSect);
    mInitialized = false;
    // Makes a repeated Init possible. A failed Init leaves what it had made in place, and this
    // call or the destructor's releases it.
    ReleaseAll();

    HRESULT createResult = DD_OK;
    if (mDirectDrawCreateEx) {
        // Both interfaces belong to one DirectDraw object, each with its own reference, so
        // ReleaseAll releases both.
        HRESULT result = mDirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDD7),
                                             IID_IDirectDraw7, nullptr);
        if (ReportDXError(result, "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        result = mDD7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&mDD));
        if (ReportDXError(result, "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    } else if (mDirectDrawCreate) {
        // This path leaves mDD7 null, which later sends CreateSurface down its older branch. A
        // failure isn't reported until the hardware test has had its turn and the window fields
        // are filled in.
        createResult = mDirectDrawCreate(nullptr, &mDD, nullptr);
    } else {
        // Neither entry point could be found in the library.
        createResult = DDERR_NOTINITIALIZED;
    }

    // The hook hears of a decision only when it was made now, not when it
    // came from the cache.
    if (RunHardwareTest(window) && mD3DTester->mResultsChanged)
        mApp->On3DTestHook();

    mHWnd = window;
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
    mFullscreenBits = mApp->mBitsPerPixel;
    mIsWindowed = windowed;
    mHasOldCursorArea = false;

    if (ReportDXError(createResult, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    // Comes after the 3D decision, because mIs3D chooses the surface capabilities.
    const int surfaces = windowed ? CreateWindowedSurfaces() : CreateFullScreenSurfaces();
    if (surfaces != RESULT_OK)
        return surfaces;

    // Read only now, so that in full screen it is the rate of the mode just set.
    ReadRefreshRate();

    const int cursorAreas = CreateCursorAreas();
    if (cursorAreas != RESULT_OK)
        return cursorAreas;

    const int format = ReadPixelFormat();
    if (format != RESULT_OK)
        return format;

    RecreateScreenImage(mVideoOnlyDraw);

    if (mIs3D && !mD3DInterface->InitFromDisplay(this)) {
        mErrorString = "3D init error: " + gD3DErrorText;
        return RESULT_3D_FAIL;
    }

    mInitialized = true;
    return RESULT_OK;
}

// Describes the surface that frames are drawn on. 3D needs a render target in video memory;
// software drawing gets system memory, which the processor reads far faster when blending.
DDSURFACEDESC2 DDInterface::DrawSurfaceDesc() const
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mWidth;
    desc.dwHeight = mHeight;
    desc.ddsCaps.dwCaps = mIs3D ? (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY)
                                : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    return desc;
}

// The clipper keeps blits to the primary surface inside the visible part of the window. SetClipper
// takes its own reference, so the local one is dropped whether or not the clipper was attached.
int DDInterface::AttachClipper(const char* context)
{
    IDirectDrawClipper* clipper = nullptr;
    if (ReportDXError(mDD->CreateClipper(0, &clipper, nullptr), context))
        return RESULT_FAIL;
    if (SUCCEEDED(clipper->SetHWnd(0, mHWnd)))
        mPrimarySurface->SetClipper(clipper);
    clipper->Release();
    return RESULT_OK;
}

int DDInterface::CreateWindowedSurfaces()
{
    mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    desc.dwBackBufferCount = 1;
    HRESULT result = CreateSurface(&desc, &mPrimarySurface);
    if (result == DDERR_INVALIDPIXELFORMAT)
        return RESULT_INVALID_COLORDEPTH;
    if (ReportDXError(result, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;

    desc = DrawSurfaceDesc();
    if (ReportDXError(CreateSurface(&desc, &mDrawSurface), "CreateSurface Windowed DrawSurface"))
        return RESULT_SURFACE_FAIL;

    return AttachClipper("CreateClipper Windowed");
}

// DirectDraw dictates the order: exclusive control first, then the display mode, then a primary
// surface that can flip. The draw surface and clipper follow as they do for a window.
int DDInterface::CreateFullScreenSurfaces()
{
    if (ReportDXError(mDD->SetCooperativeLevel(mHWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                      "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (ReportDXError(mDD->SetDisplayMode(mWidth, mHeight, mFullscreenBits),
                      "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    if (ReportDXError(CreateSurface(&desc, &mPrimarySurface), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;

    // The back buffer was made along with the primary surface and is only fetched here.
    // GetAttachedSurface adds a reference, which ReleaseAll gives back through mSecondarySurface.
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    if (ReportDXError(mPrimarySurface->GetAttachedSurface(&caps, &mSecondarySurface),
                      "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;

    desc = DrawSurfaceDesc();
    if (ReportDXError(CreateSurface(&desc, &mDrawSurface), "CreateSurface FullScreen DrawSurface"))
        return RESULT_SURFACE_FAIL;

    return AttachClipper("CreateClipper FullScreen");
}

// Forces the rate into 60 to 100 and marks vertical sync as broken if it had to. A monitor at 144
// counts as 100 with 10 ms a frame; at 60 the division gives 16. A failed query ends up at 60.
void DDInterface::ReadRefreshRate()
{
    DWORD frequency = 0;
    const HRESULT result = mDD->GetMonitorFrequency(&frequency);
    mRefreshRate = int(frequency);
    if (FAILED(result) || mRefreshRate < kMinRefreshRate) {
        mRefreshRate = kMinRefreshRate;
        mApp->mVSyncBroken = true;
    } else if (mRefreshRate > kMaxRefreshRate) {
        mRefreshRate = kMaxRefreshRate;
        mApp->mVSyncBroken = true;
    }
    mMillisecondsPerFrame = 1000 / mRefreshRate;
}

int DDInterface::CreateCursorAreas()
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mCursorWidth;
    desc.dwHeight = mCursorHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (ReportDXError(CreateSurface(&desc, &mOldCursorArea), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (ReportDXError(CreateSurface(&desc, &mNewCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    mOldCursorAreaImage = new DDImage(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->SetForcedTransparency(false, false);
    mNewCursorAreaImage = new DDImage(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->SetForcedTransparency(false, false);
    return RESULT_OK;
}

// Reads the primary surface's channel masks and derives shifts, widths and lookup tables from
// them. A green mask of 0x07E0 has lowest bit 5 and highest bit 10, so the shift is 5 and the
// width 10 - 5 + 1 = 6. Depths other than 16 and 32 are refused before any field changes.
int DDInterface::ReadPixelFormat()
{
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    mPrimarySurface->GetSurfaceDesc(&desc);
    const int bits = int(desc.ddpfPixelFormat.dwRGBBitCount);
    if (bits != 16 && bits != 32)
        return RESULT_INVALID_COLORDEPTH;
    mRGBBits = bits;
    mRedMask = desc.ddpfPixelFormat.dwRBitMask;
    mGreenMask = desc.ddpfPixelFormat.dwGBitMask;
    mBlueMask = desc.ddpfPixelFormat.dwBBitMask;
    mRedShift = LowestSetBit(mRedMask);
    mGreenShift = LowestSetBit(mGreenMask);
    mBlueShift = LowestSetBit(mBlueMask);
    mRedBits = HighestSetBit(mRedMask) - mRedShift + 1;
    mGreenBits = HighestSetBit(mGreenMask) - mGreenShift + 1;
    mBlueBits = HighestSetBit(mBlueMask) - mBlueShift + 1;

    // Init can run more than once, so the old tables go first; on the first run they are null and
    // delete[] does nothing.
    delete[] mRedAddTable;
    delete[] mGreenAddTable;
    delete[] mBlueAddTable;
    mRedAddTable = MakeSaturationTable(mRedBits);
    mGreenAddTable = MakeSaturationTable(mGreenBits);
    mBlueAddTable = MakeSaturationTable(mBlueBits);
    FillConversionTable(mRedConvTable, mRedMask);
    FillConversionTable(mGreenConvTable, mGreenMask);
    FillConversionTable(mBlueConvTable, mBlueMask);
    return RESULT_OK;
}

// Hands back the first-version surface interface whichever DirectDraw version made it, so callers
// deal with a single type. *surface is cleared at the start, so an early failure leaves no stale
// pointer behind.
HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface)
{
    CriticalSectionLock lock(mCritSect);
    *surface = nullptr;
    if (!mDD)
        return DDERR_NOTINITIALIZED;
    HRESULT result;
    if (mDD7) {
        IDirectDrawSurface7* seventh = nullptr;
        result = mDD7->CreateSurface(desc, &seventh, nullptr);
        if (FAILED(result))
            return result;
        result = seventh->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(surface));
        // Dropped before the result is tested, so neither outcome leaks it; on success the queried
        // interface keeps the surface alive.
        seventh->Release();
        if (FAILED(result))
            return result;
    } else {
        DDSURFACEDESC first;
        std::memset(&first, 0, sizeof(first));
        first.dwSize = sizeof(first);
        // The older structure has a different layout, so the fields are copied one by one, with
        // just the first capability word.
        first.dwFlags = desc->dwFlags;
        first.dwHeight = desc->dwHeight;
        first.dwWidth = desc->dwWidth;
        first.lPitch = desc->lPitch;
        first.dwBackBufferCount = desc->dwBackBufferCount;
        first.dwMipMapCount = desc->dwMipMapCount;
        first.dwAlphaBitDepth = desc->dwAlphaBitDepth;
        first.dwReserved = desc->dwReserved;
        first.lpSurface = desc->lpSurface;
        first.ddpfPixelFormat = desc->ddpfPixelFormat;
        first.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
        result = mDD->CreateSurface(&first, surface, nullptr);
        if (FAILED(result))
            return result;
    }

    // The first surface made is the primary itself, so its own depth is examined; later ones are
    // judged by the primary's depth.
    IDirectDrawSurface* screen = mPrimarySurface ? mPrimarySurface : *surface;
    DDSURFACEDESC screenDesc;
    std::memset(&screenDesc, 0, sizeof(screenDesc));
    screenDesc.dwSize = sizeof(screenDesc);
    screenDesc.dwFlags = DDSD_PIXELFORMAT;
    screen->GetSurfaceDesc(&screenDesc);
    const DWORD bits = screenDesc.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 16 && bits != 32) {
        (*surface)->Release();
        *surface = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
    }
    return DD_OK;
}

DDImage* DDInterface::GetScreenImage()
{
    return mScreenImage;
}

// Points the screen image at the secondary surface for video-memory drawing, or at mDrawSurface
// otherwise. In full screen the secondary surface is the back buffer; in a window it is made here
// and kept for later calls.
void DDInterface::RecreateScreenImage(bool useVideoMemory)
{
    CriticalSectionLock lock(mCritSect);
    mVideoOnlyDraw = useVideoMemory;
    if (!mSecondarySurface) {
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwWidth = mWidth;
        desc.dwHeight = mHeight;
        desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        // Without a secondary surface, drawing falls back to mDrawSurface, whatever was asked for.
        if (FAILED(CreateSurface(&desc, &mSecondarySurface)))
            mVideoOnlyDraw = false;
    }
    delete mScreenImage;
    mScreenImage = new DDImage(this);
    IDirectDrawSurface* surface = mVideoOnlyDraw ? mSecondarySurface : mDrawSurface;
    if (surface)
        mScreenImage->SetSurface(surface);
    mScreenImage->mNoDirectAccess = mVideoOnlyDraw;
    mScreenImage->mUseVideoMemory = mVideoOnlyDraw;
    mScreenImage->SetForcedTransparency(false, false);
}

// The 3D decision, made once per display: only a clean result turns 3D on
// by itself, a failure always turns it off, and a fresh doubtful result
// overrides a stored wish for 3D.
bool DDInterface::RunHardwareTest(HWND window)
{
    // The tester is kept after its run, so the test happens once in the object's life. Init looks
    // at mD3DTester only after true, when it is sure to exist.
    if (mD3DTester)
        return false;
    if (!mApp->mTest3D && !mApp->mAutoEnable3D)
        return false;
    mD3DTester = new D3DTester();
    mD3DTester->SetVideoMemoryThresholds(DWORD(mApp->mMinVidMemory3D),
                                         DWORD(mApp->mRecommendedVidMemory3D));
    mD3DTester->Run(window, mDD7);
    const bool failed = !mD3DTester->mFailureReason.empty();
    const bool warned = !mD3DTester->mWarning.empty();
    if (mApp->mAutoEnable3D && !failed && !warned)
        mIs3D = true;
    if (failed)
        mIs3D = false;
    // A doubtful result from the cache leaves mIs3D as it was; the same result freshly made turns
    // it off.
    if (mD3DTester->mResultsChanged && (failed || warned))
        mIs3D = false;
    return true;
}

void DDInterface::AddDDImage(DDImage* image)
{
    CriticalSectionLock lock(mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    CriticalSectionLock lock(mCritSect);
    mDDImageSet.erase(image);
}

// The test matters late in the object's life: the destructor sets the pointer to null once the 3D
// side is deleted.
void DDInterface::ReleaseTexture(MemoryImage* image)
{
    if (mD3DInterface)
        mD3DInterface->ReleaseTexture(image);
}

// Takes things down in the reverse of their dependence: 3D resources, then images before the
// surfaces they were given, then surfaces before DirectDraw. The released pointers are cleared, so
// a repeated call finds nothing left to release twice.
void DDInterface::ReleaseAll()
{
    CriticalSectionLock lock(mCritSect);
    mInitialized = false;
    if (mD3DInterface)
        mD3DInterface->ReleaseAll();
    delete mOldCursorAreaImage;
    mOldCursorAreaImage = nullptr;
    delete mNewCursorAreaImage;
    mNewCursorAreaImage = nullptr;
    ReleaseSurface(mOldCursorArea);
    ReleaseSurface(mNewCursorArea);
    delete mScreenImage;
    mScreenImage = nullptr;
    ReleaseSurface(mDrawSurface);
    ReleaseSurface(mSecondarySurface);
    ReleaseSurface(mPrimarySurface);
    if (mDD) {
        // Gives up exclusive full-screen control before the object goes.
        mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
        mDD->Release();
        mDD = nullptr;
    }
    if (mDD7) {
        mDD7->Release();
        mDD7 = nullptr;
    }
}

void DDInterface::ReleaseSurface(IDirectDrawSurface*& surface)
{
    if (surface)
        surface->Release();
    surface = nullptr;
}

// ---------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------
POINT DDInterface::ClientOrigin() const
{
    // The primary surface spans the whole screen, so blits need the client area's corner in screen
    // coordinates.
    POINT origin = {0, 0};
    ClientToScreen(mHWnd, &origin);
    return origin;
}

// Presents one rectangle of the frame, or the whole frame for null. mInRedraw is raised here and
// lowered by the present method that finishes the job.
bool DDInterface::Redraw(Rect* rect)
{
    CriticalSectionLock lock(mCritSect);
    if (!mInitialized)
        return false;
    mInRedraw = true;
    if (mIs3D) {
        if (!gD3DErrorText.empty()) {
            // A Direct3D call failed during the frame: leave 3D unpresented.
            mInRedraw = false;
            // Turning 3D off here lets the next call take the 2D path instead of stopping at the
            // same error again.
            mIs3D = false;
            return false;
        }
        mD3DInterface->EndFrame();
    }

    RECT source = rect ? ToRECT(*rect) : RECT{0, 0, mWidth, mHeight};
    const POINT origin = ClientOrigin();
    // Same size, moved to the window: a source of 0, 0, 800, 600 with the client area at 100, 50
    // goes to 100, 50, 900, 650.
    RECT dest = {source.left + origin.x, source.top + origin.y, source.right + origin.x,
                 source.bottom + origin.y};
    DDBLTFX fx = EmptyBltFx();
    const bool presented =
        mIsWindowed ? PresentWindowed(source, dest, fx) : PresentFullScreen(source, dest, fx);
    return presented;
}

bool DDInterface::RedrawParts(const std::vector<Rect>& parts)
{
    // A cursor drawn into the frame, a wait for the vertical blank and the
    // 3-D and video-memory paths present whole frames.
    const bool waitWanted = mApp->mWaitForVSync && !mApp->mSoftVSyncWait;
    // An empty list also means the whole frame, not nothing.
    if (parts.empty() || !mIsWindowed || mVideoOnlyDraw || mIs3D || mCursorImage != nullptr ||
        waitWanted)
        return Redraw(nullptr);
    CriticalSectionLock lock(mCritSect);
    if (!mInitialized)
        return false;
    mInRedraw = true;
    const POINT origin = ClientOrigin();
    DDBLTFX fx = EmptyBltFx();
    HRESULT result = DD_OK;
    // The pieces go as one frame: all but the last are blitted without being
    // shown, the last shows them all.
    for (size_t i = 0; i < parts.size() && SUCCEEDED(result); ++i) {
        RECT source = ToRECT(parts[i]);
        RECT dest = {source.left + origin.x, source.top + origin.y, source.right + origin.x,
                     source.bottom + origin.y};
        const DWORD flags = DDBLT_WAIT | (i + 1 < parts.size() ? DDBLT_ASYNC : 0);
        // The first failing piece ends the loop, and its result is the one reported.
        result = mPrimarySurface->Blt(&dest, mDrawSurface, &source, flags, &fx);
    }
    mInRedraw = false;
    return !ReportDXError(result, "Redraw Windowed");
}

// Draws the cursor onto the surface about to be copied, then copies it. With video-memory drawing
// that is the secondary surface, and no split blit is tried.
bool DDInterface::PresentWindowed(RECT& source, RECT& dest, DDBLTFX& fx)
{
    const bool waitWanted = mApp->mWaitForVSync && !mApp->mSoftVSyncWait;
    HRESULT result;
    if (mVideoOnlyDraw) {
        if (waitWanted)
            mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mSecondarySurface, false);
        result = mPrimarySurface->Blt(&dest, mSecondarySurface, &source, DDBLT_WAIT, &fx);
    } else {
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mDrawSurface, false);
        bool split = false;
        // Three failed split blits in a row end the attempts; a success before that sets the count
        // back to 0.
        if (waitWanted && mScanLineFailCount < kScanLineMaxFailures)
            split = SplitBlit(source, dest, fx, &result);
        if (!split) {
            if (waitWanted)
                mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
            result = mPrimarySurface->Blt(&dest, mDrawSurface, &source, DDBLT_WAIT, &fx);
        }
        if (mHasOldCursorArea) {
            // The blit had to read the frame with the cursor in it, so the restore comes
            // afterwards.
            RestoreCursorArea(mDrawSurface, false);
            mHasOldCursorArea = true;
        }
    }
    mInRedraw = false;
    return !ReportDXError(result, "Redraw Windowed");
}

bool DDInterface::PresentFullScreen(RECT& source, RECT& dest, DDBLTFX& fx)
{
    HRESULT result;
    if (mApp->mInPopup || !mApp->mFullScreenFlip) {
        result = mPrimarySurface->Blt(&dest, mDrawSurface, &source, DDBLT_WAIT, &fx);
        mInRedraw = false;
        return !ReportDXError(result, "Redraw FullScreen Blt");
    }
    // With video-memory drawing the frame is already in the back buffer. Otherwise it is copied
    // there, and the cursor goes on the copy, so mDrawSurface needs no restoring.
    if (!mVideoOnlyDraw)
        mSecondarySurface->Blt(&dest, mDrawSurface, &source, DDBLT_WAIT, &fx);
    mCursorDrawnX = mCursorX;
    mCursorDrawnY = mCursorY;
    DrawCursor(mSecondarySurface, true);
    result = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
    mInRedraw = false;
    return !ReportDXError(result, "Redraw FullScreen Flip");
}

// Copies the frame in two halves, each while the beam is elsewhere. Linux
// reports no beam position, so here this gives up at the first poll.
bool DDInterface::SplitBlit(RECT& source, RECT& dest, DDBLTFX& fx, HRESULT* result)
{
    // With a height of 600 and a window top of 50, half is 300, mid 350 and bottom 650. half
    // counts source rows, while mid and bottom are screen lines like those GetScanLine reports.
    const int half = mApp->mHeight / 2;
    const LONG mid = dest.top + half;
    const LONG bottom = dest.top + mHeight;
    const DWORD screenHeight = DWORD(GetSystemMetrics(SM_CYSCREEN));
    const DWORD start = GetTickCount();
    bool seenAbove = false;
    bool ready = false;
    DWORD lastLine = 0;
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    while (GetTickCount() - start < kScanLineGiveUpMs) {
        DWORD line = 0;
        const HRESULT polled = mDD->GetScanLine(&line);
        if (SUCCEEDED(polled)) {
            lastLine = line;
            // The beam has to be seen above the middle first; only then does a later reading, at
            // or below mid or in the blank, mean it has passed. If the beam starts out below, the
            // loop waits for the next pass.
            if (LONG(line) < mid && line < screenHeight) {
                seenAbove = true;
                continue;
            }
        } else if (polled != DDERR_VERTICALBLANKINPROGRESS) {
            // Any other error means no position can be had, so the caller's plain blit takes over.
            break;
        }
        if (seenAbove) {
            ready = true;
            break;
        }
    }
    if (!ready) {
        mScanLineFailCount++;
        return false;
    }
    mScanLineFailCount = 0;
    RECT upperSource = {source.left, source.top, source.right, half};
    RECT upperDest = {dest.left, dest.top, dest.right, mid};
    mPrimarySurface->Blt(&upperDest, mDrawSurface, &upperSource, DDBLT_WAIT, &fx);
    // Wait for the beam to wrap; bounded so a driver that stops answering
    // cannot hang the frame.
    const DWORD waitStart = GetTickCount();
    while (GetTickCount() - waitStart < kScanLineGiveUpMs) {
        DWORD line = 0;
        // The wait ends when the line number drops, which means a new pass, or once the beam is
        // below the window. A failed poll keeps waiting until the limit.
        if (SUCCEEDED(mDD->GetScanLine(&line)) && (line < lastLine || LONG(line) >= bottom))
            break;
    }
    RECT lowerSource = {source.left, half, source.right, source.bottom};
    RECT lowerDest = {dest.left, mid, dest.right, dest.bottom};
    *result = mPrimarySurface->Blt(&lowerDest, mDrawSurface, &lowerSource, DDBLT_WAIT, &fx);
    // True promises that *result holds the lower blit's outcome; after false it is unset and the
    // caller has to blit the frame itself.
    return true;
}

}  // namespace Vell
