/*
 * Answers the DirectDraw calls of a program in software, with an SDL window standing for the
 * screen. SetCooperativeLevel comes first: it records the window and, for exclusive use, claims a
 * process-wide owner slot that SetDisplayMode and flipping primaries require. A display mode is
 * just recorded numbers plus a window stretched over the desktop; ScreenFormat, DescribeMode and
 * CreatePrimary read those numbers, or the desktop's own while no mode is set. Both descriptor
 * versions are reduced to one Request, so surface creation has a single path that ends in
 * SoftSurface::Create.
 */
#include "platform/ddraw/SoftDirectDraw.h"

#include <cstring>
#include <new>

#include "platform/d3d7/AdapterIdentity.h"
#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/SoftDirect3D.h"
#include "platform/ddraw/DDrawGlobals.h"
#include "platform/ddraw/SoftClipper.h"
#include "platform/ddraw/SoftPalette.h"
#include "platform/ddraw/SoftSurface.h"
#include "platform/ddraw/VerticalBlank.h"
#include "platform/ddraw/WindowLink.h"

namespace {

// What a software "card" reports as video memory, in bytes.
const DWORD kReportedVideoMemory = 64u * 1024u * 1024u;
// Serves as a mask for two questions in CreateFromRequest: both bits set is a contradiction and is
// refused, neither set means the caller left the choice open and gets system memory.
const DWORD kCapsMemoryPlace = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;

}  // namespace

// Zero cooperative flags mean that no level has been set yet, which CreatePrimary tests. The mode
// numbers have no meaning while mModeSet is false.
SoftDirectDraw::SoftDirectDraw()
    : mWindow(nullptr),
      mCooperativeFlags(0),
      mModeSet(false),
      mModeWidth(0),
      mModeHeight(0),
      mModeBits(0),
      mSavedWindowRect{0, 0, 0, 0},
      mSavedBordered(true)
{
}

SoftDirectDraw::~SoftDirectDraw()
{
    // A mode can only be set by the exclusive owner, so an object that isn't the owner has nothing
    // to undo. The window is restored before the slot is cleared, so that another object can't
    // become exclusive while this one still covers the desktop.
    if (Exclusive()) {
        RestoreDisplayMode();
        DDrawGlobals::Get().exclusiveOwner = nullptr;
    }
}

// Direct3D is part of the DirectDraw object, as on Windows.
HRESULT SoftDirectDraw::QueryOther(REFIID riid, void** object)
{
    if (!IsEqualGUID(riid, IID_IDirect3D7))
        return ComObject::QueryOther(riid, object);
    // If the allocation gives null, the casts keep it null, so the caller receives a null pointer
    // together with the out-of-memory result.
    SoftDirect3D* made = new (std::nothrow) SoftDirect3D(static_cast<IDirectDraw7*>(this));
    *object = static_cast<IDirect3D7*>(made);
    return made ? DD_OK : DDERR_OUTOFMEMORY;
}

// Ownership is held in the shared globals and not in a member, so at most one object can be
// exclusive at a time.
bool SoftDirectDraw::Exclusive() const
{
    return DDrawGlobals::Get().exclusiveOwner == this;
}

// ---------------------------------------------------------------------------
// Cooperative level and display mode
// ---------------------------------------------------------------------------
HRESULT SoftDirectDraw::SetCooperativeLevel(HWND window, DWORD flags)
{
    const bool wantsExclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive and full screen must be asked for together: either flag alone makes the two sides
    // differ and is refused. Without them, the normal flag is mandatory, so the flags stored below
    // are never zero.
    if (wantsExclusive != ((flags & DDSCL_FULLSCREEN) != 0))
        return DDERR_INVALIDPARAMS;
    if (wantsExclusive && !window)
        return DDERR_NOHWND;
    if (!wantsExclusive && !(flags & DDSCL_NORMAL))
        return DDERR_INVALIDPARAMS;
    DDrawGlobals& globals = DDrawGlobals::Get();
    if (wantsExclusive) {
        SoftDirectDraw* expected = nullptr;
        // The exchange succeeds only if the slot is empty. On failure it writes the present owner
        // into expected, so an object that already owns the slot passes the second test and may
        // repeat the call, while a different owner causes the error.
        if (!globals.exclusiveOwner.compare_exchange_strong(expected, this) && expected != this)
            return DDERR_EXCLUSIVEMODEALREADYSET;
    } else if (Exclusive()) {
        // Stepping down from exclusive use ends the mode too. This has to happen before mWindow is
        // replaced below, because LeaveFullScreen looks up the window through it.
        RestoreDisplayMode();
        globals.exclusiveOwner = nullptr;
    }
    mWindow = window;
    mCooperativeFlags = flags;
    return DD_OK;
}

// The first interface version has no refresh rate or flags; zeros stand in for them, and the
// longer form doesn't consult either value.
HRESULT SoftDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel)
{
    return SetDisplayMode(width, height, bitsPerPixel, 0, 0);
}

HRESULT SoftDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                       DWORD refreshRate, DWORD flags)
{
    if (!Exclusive())
        return DDERR_NOEXCLUSIVEMODE;
    // The limit also keeps later int arithmetic in range: at four bytes a pixel the widest row is
    // 16384 * 4 = 65536 bytes, and 16384 such rows make 2^30 bytes, which still fits an int.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return DDERR_INVALIDMODE;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32)
        return DDERR_INVALIDMODE;
    // A mode change is SDL's desktop full screen; the frame of the mode's
    // size is scaled into it by the presentation.
    SDL_Window* window = WindowLink::SdlWindowOf(mWindow);
    // The window is covered on the first mode only. Going from 640x480 to 800x600 just changes the
    // recorded numbers; covering again would save the full-screen geometry over the place the
    // window has to return to. With no SDL window the mode is still recorded.
    if (window && !mModeSet && !CoverDesktop(window))
        return DDERR_UNSUPPORTEDMODE;
    // Reached only once the window step has succeeded or wasn't needed, so a refused mode leaves
    // the earlier mode numbers as they were.
    mModeSet = true;
    mModeWidth = int(width);
    mModeHeight = int(height);
    mModeBits = int(bitsPerPixel);
    return DD_OK;
}

// The window first covers the desktop itself, borderless, which is all a
// server without a window manager does; the full-screen request then lets a
// window manager take it out of its panels and decorations.
bool SoftDirectDraw::CoverDesktop(SDL_Window* window)
{
    // Position, size and border are read before anything is changed, since LeaveFullScreen has no
    // other source for them.
    SDL_GetWindowPosition(window, &mSavedWindowRect.x, &mSavedWindowRect.y);
    SDL_GetWindowSize(window, &mSavedWindowRect.w, &mSavedWindowRect.h);
    mSavedBordered = (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) == 0;
    SDL_Rect desktop;
    // SDL returns 0 for success. If the display's bounds can't be had, the manual covering is
    // skipped and the full-screen request below has to do the work alone.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    // The desktop variant keeps the monitor's own resolution, so the requested width and height
    // never reach the display hardware. This result alone decides whether the mode is accepted.
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

// Undoes CoverDesktop from the saved values, so it may only run after a mode was set;
// RestoreDisplayMode checks that.
void SoftDirectDraw::LeaveFullScreen()
{
    SDL_Window* window = WindowLink::SdlWindowOf(mWindow);
    // The window may be gone by now, in which case there is nothing to put back.
    if (!window)
        return;
    // Full screen is left first so that the border, size and position that follow apply to the
    // ordinary window.
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, mSavedBordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window, mSavedWindowRect.w, mSavedWindowRect.h);
    SDL_SetWindowPosition(window, mSavedWindowRect.x, mSavedWindowRect.y);
}

// Can be called repeatedly: with no mode set it changes nothing and still succeeds. The mode
// numbers keep their old values, but clearing mModeSet makes readers turn to the desktop's.
HRESULT SoftDirectDraw::RestoreDisplayMode()
{
    if (mModeSet)
        LeaveFullScreen();
    mModeSet = false;
    return DD_OK;
}

// This is the format of a primary surface and the default for an off-screen surface whose
// descriptor brings no pixel format.
SurfaceFormat SoftDirectDraw::ScreenFormat() const
{
    if (mModeSet)
        return SurfaceFormat::ForDepth(mModeBits);
    int width = 0;
    int height = 0;
    int bits = 0;
    WindowLink::DesktopMode(&width, &height, &bits);
    return SurfaceFormat::ForDepth(bits);
}

template <class Desc>
void SoftDirectDraw::DescribeMode(Desc* desc) const
{
    // The size field is kept aside because the clearing below wipes it. Both callers have already
    // checked that it equals the size of Desc, so the clearing stays within the caller's
    // structure.
    const DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = size;
    int width = mModeWidth;
    int height = mModeHeight;
    int bits = mModeBits;
    // Width, height and depth are replaced together, so the description never mixes mode and
    // desktop values.
    if (!mModeSet)
        WindowLink::DesktopMode(&width, &height, &bits);
    const SurfaceFormat format = SurfaceFormat::ForDepth(bits);
    desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc->dwWidth = width;
    desc->dwHeight = height;
    // The pitch is that of tightly packed rows: 640 pixels at two bytes each give 1280.
    desc->lPitch = width * format.BytesPerPixel();
    desc->dwRefreshRate = VerticalBlank::MonitorFrequency();
    format.ToPixelFormat(&desc->ddpfPixelFormat);
}

HRESULT SoftDirectDraw::GetDisplayMode(LPDDSURFACEDESC desc)
{
    // The size field tells the descriptor versions apart; a mismatch is refused before anything is
    // written.
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    DescribeMode(desc);
    return DD_OK;
}

HRESULT SoftDirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    DescribeMode(desc);
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Timing
// ---------------------------------------------------------------------------
HRESULT SoftDirectDraw::GetMonitorFrequency(LPDWORD frequency)
{
    if (!frequency)
        return DDERR_INVALIDPARAMS;
    const int rate = VerticalBlank::MonitorFrequency();
    // A rate of zero or less counts as unknown and is reported as unsupported, leaving the
    // caller's variable untouched.
    if (rate <= 0)
        return DDERR_UNSUPPORTED;
    *frequency = DWORD(rate);
    return DD_OK;
}

// Linux gives no beam position.
HRESULT SoftDirectDraw::GetScanLine(LPDWORD line)
{
    // The output is set although the call fails, so a caller that ignores the result reads 0 and
    // not a leftover value.
    if (line)
        *line = 0;
    return DDERR_UNSUPPORTED;
}

HRESULT SoftDirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    // Signalling an event is refused because the wait here blocks the calling thread. The begin
    // and end variants both wait for the next blank.
    if (flags & DDWAITVB_BLOCKBEGINEVENT)
        return DDERR_UNSUPPORTED;
    VerticalBlank::WaitForNext();
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Capabilities
// ---------------------------------------------------------------------------
HRESULT SoftDirectDraw::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free)
{
    // The caps must be given but don't affect the answer. Free always equals total, since surfaces
    // made here aren't charged against the figure.
    if (!caps)
        return DDERR_INVALIDPARAMS;
    if (total)
        *total = kReportedVideoMemory;
    if (free)
        *free = kReportedVideoMemory;
    return DD_OK;
}

HRESULT SoftDirectDraw::GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps)
{
    // One of the two may be null, but not both. Driver and emulation receive identical values, as
    // both are the same software.
    if (!driverCaps && !emulationCaps)
        return DDERR_INVALIDPARAMS;
    for (LPDDCAPS caps : {driverCaps, emulationCaps}) {
        if (!caps)
            continue;
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof(*caps));
        caps->dwSize = size;
        caps->dwVidMemTotal = kReportedVideoMemory;
        caps->dwVidMemFree = kReportedVideoMemory;
    }
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------
HRESULT SoftDirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    *clipper = new SoftClipper();
    return DD_OK;
}

// Numeric fields are taken only where the descriptor's flags declare them valid and are otherwise
// zero, so stray values in unused fields do no harm. The pixel format and colour keys are copied
// regardless; check request.flags before using them.
template <class Desc>
SoftDirectDraw::Request SoftDirectDraw::RequestFrom(const Desc& desc)
{
    Request request;
    request.flags = desc.dwFlags;
    request.width = (desc.dwFlags & DDSD_WIDTH) ? int(desc.dwWidth) : 0;
    request.height = (desc.dwFlags & DDSD_HEIGHT) ? int(desc.dwHeight) : 0;
    request.caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : 0;
    request.backBufferCount = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) ? desc.dwBackBufferCount : 0;
    request.pixelFormat = desc.ddpfPixelFormat;
    request.srcKey = desc.ddckCKSrcBlt;
    request.destKey = desc.ddckCKDestBlt;
    return request;
}

HRESULT SoftDirectDraw::CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** surface,
                                      IUnknown* outer)
{
    if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    SoftSurface* made = nullptr;
    const HRESULT result = CreateFromRequest(RequestFrom(*desc), &made);
    // The output was cleared above, so a failure leaves it null. On success the assignment
    // converts to the interface version this overload returns.
    if (SUCCEEDED(result))
        *surface = made;
    return result;
}

HRESULT SoftDirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** surface,
                                      IUnknown* outer)
{
    if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    SoftSurface* made = nullptr;
    const HRESULT result = CreateFromRequest(RequestFrom(*desc), &made);
    if (SUCCEEDED(result))
        *surface = made;
    return result;
}

HRESULT SoftDirectDraw::CreateFromRequest(const Request& request, SoftSurface** surface)
{
    if ((request.caps & kCapsMemoryPlace) == kCapsMemoryPlace)
        return DDERR_INVALIDCAPS;
    // Primaries branch off before the size check because their size comes from the mode or
    // desktop, not from the request.
    if (request.caps & DDSCAPS_PRIMARYSURFACE)
        return CreatePrimary(request, surface);
    if (!(request.flags & DDSD_WIDTH) || !(request.flags & DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    // Flip chains are built only together with a primary, so a separate back buffer is refused
    // here.
    if (request.caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER))
        return DDERR_INVALIDCAPS;
    // The screen's format is the starting value; a pixel format in the descriptor replaces it or,
    // if it can't be matched, fails the call.
    SurfaceFormat format = ScreenFormat();
    if ((request.flags & DDSD_PIXELFORMAT) &&
        !SurfaceFormat::FromPixelFormat(request.pixelFormat, &format))
        return DDERR_INVALIDPIXELFORMAT;
    // Textures follow what the 3D device accepts.
    if ((request.caps & DDSCAPS_TEXTURE) && (request.flags & DDSD_PIXELFORMAT) &&
        !DeviceProfile::AllowsTexture(request.width, request.height, request.pixelFormat))
        return DDERR_INVALIDPIXELFORMAT;
    // Fills in what the caller left open. A request with no caps ends as system memory plus
    // off-screen plain; a video memory texture gains local video memory but isn't marked plain.
    DWORD caps = request.caps;
    if (!(caps & kCapsMemoryPlace))
        caps |= DDSCAPS_SYSTEMMEMORY;
    if (caps & DDSCAPS_VIDEOMEMORY)
        caps |= DDSCAPS_LOCALVIDMEM;
    if (!(caps & (DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | DDSCAPS_ZBUFFER)))
        caps |= DDSCAPS_OFFSCREENPLAIN;
    const HRESULT result = SoftSurface::Create(SoftSurface::Kind::OffScreen, request.width,
                                               request.height, format, caps, surface);
    if (FAILED(result))
        return result;
    if (request.flags & DDSD_CKSRCBLT) {
        // SetColorKey takes a pointer to a modifiable key while the request is const, hence the
        // copy.
        DDCOLORKEY key = request.srcKey;
        (*surface)->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key);
    }
    if (request.flags & DDSD_CKDESTBLT) {
        DDCOLORKEY key = request.destKey;
        (*surface)->SetColorKey(DDCKEY_DESTBLT | DDCKEY_COLORSPACE, &key);
    }
    return DD_OK;
}

// Makes the screen surface and, for a flip request, its single back buffer, then ties the surface
// to the window for presentation.
HRESULT SoftDirectDraw::CreatePrimary(const Request& request, SoftSurface** surface)
{
    if (!mCooperativeFlags)
        return DDERR_NOCOOPERATIVELEVELSET;
    const bool flipping = (request.caps & DDSCAPS_FLIP) != 0;
    if (flipping) {
        if (!Exclusive())
            return DDERR_NOEXCLUSIVEMODE;
        // A flipping primary must be complex and name its back buffers. More than one is reported
        // as unsupported rather than invalid, since only one is created and attached below.
        if (!(request.caps & DDSCAPS_COMPLEX) || request.backBufferCount == 0)
            return DDERR_INVALIDCAPS;
        if (request.backBufferCount != 1)
            return DDERR_UNSUPPORTED;
    }
    // Exclusive use alone isn't enough: until a mode is set, the primary is of the windowed kind
    // and has the desktop's size.
    const bool fullScreen = Exclusive() && mModeSet;
    int width = mModeWidth;
    int height = mModeHeight;
    if (!fullScreen) {
        int bits = 0;
        WindowLink::DesktopMode(&width, &height, &bits);
    }
    const SurfaceFormat format = ScreenFormat();
    const DWORD placeCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    // The request's system memory bit is dropped and video memory put in its place, so the caps
    // read back never name both.
    const DWORD caps = (request.caps & ~DDSCAPS_SYSTEMMEMORY) | placeCaps | DDSCAPS_VISIBLE |
                       (flipping ? DDSCAPS_FRONTBUFFER : 0);
    const SoftSurface::Kind kind =
        fullScreen ? SoftSurface::Kind::FullScreenPrimary : SoftSurface::Kind::WindowedPrimary;
    HRESULT result = SoftSurface::Create(kind, width, height, format, caps, surface);
    if (FAILED(result))
        return result;
    if (flipping) {
        SoftSurface* back = nullptr;
        // The back buffer copies size and format from the front. The 3D device bit is passed on so
        // that a chain requested for 3D carries it on both surfaces.
        const DWORD backCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | placeCaps |
                               (request.caps & DDSCAPS_3DDEVICE);
        result = SoftSurface::Create(SoftSurface::Kind::BackBuffer, width, height, format, backCaps,
                                     &back);
        // The front surface already exists at this point; it is released and the output cleared so
        // that the caller doesn't get half a chain.
        if (FAILED(result)) {
            (*surface)->Release();
            *surface = nullptr;
            return result;
        }
        (*surface)->AttachBackBuffer(back);
    }
    (*surface)->AttachPresenter(mWindow);
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Palettes and identity
// ---------------------------------------------------------------------------
HRESULT SoftDirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                      IDirectDrawPalette** palette, IUnknown* outer)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    SoftPalette* made = nullptr;
    const HRESULT result = SoftPalette::Create(flags, entries, &made);
    // SoftPalette::Create does the checking of flags and entries; its error code is passed on with
    // the output still null.
    if (SUCCEEDED(result))
        *palette = made;
    return result;
}

HRESULT SoftDirectDraw::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags)
{
    if (!identifier)
        return DDERR_INVALIDPARAMS;
    *identifier = DDDEVICEIDENTIFIER2();
    // The whole structure was zeroed first, so fields not filled in here, such as the driver
    // version, read as zero. Each copy is given the size of its destination array.
    CopyAdapterText(identifier->szDriver, sizeof(identifier->szDriver), kSoftAdapterDriver);
    CopyAdapterText(identifier->szDescription, sizeof(identifier->szDescription),
                    kSoftAdapterDescription);
    identifier->dwVendorId = kSoftAdapterVendorId;
    identifier->dwDeviceId = kSoftAdapterDeviceId;
    identifier->guidDeviceIdentifier = kSoftAdapterGuid;
    return DD_OK;
}
