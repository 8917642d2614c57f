// DirectDraw as the framework calls it: the first and seventh versions of the
// DirectDraw object and of its surfaces, the clipper, the descriptions and the
// flag and result values (with their Win32 numbers, which demo files and error
// texts carry). The implementation keeps surfaces in ordinary memory and shows
// the primary surface in the application's SDL window.
#pragma once

#include "platform/win32/Unknwn.h"
#include "platform/win32/WinTypes.h"

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------
#define _FACDD 0x876
// Severity 1 makes the value negative, so FAILED catches it. Code 430, for example, becomes
// 0x80000000 | 0x08760000 | 0x1AE = 0x887601AE.
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)

#define DD_OK S_OK
// A success code: SUCCEEDED accepts it just like DD_OK, so code that cares about the difference
// must compare the value itself.
#define DD_FALSE S_FALSE
#define DDERR_ALREADYINITIALIZED MAKE_DDHRESULT(5)
#define DDERR_CANNOTATTACHSURFACE MAKE_DDHRESULT(10)
#define DDERR_CANNOTDETACHSURFACE MAKE_DDHRESULT(20)
#define DDERR_CURRENTLYNOTAVAIL MAKE_DDHRESULT(40)
#define DDERR_EXCEPTION MAKE_DDHRESULT(55)
// The same number as the general COM error, as are DDERR_INVALIDPARAMS, DDERR_OUTOFMEMORY and
// DDERR_UNSUPPORTED. A switch cannot list both names of such a pair.
#define DDERR_GENERIC E_FAIL
#define DDERR_HEIGHTALIGN MAKE_DDHRESULT(90)
#define DDERR_INCOMPATIBLEPRIMARY MAKE_DDHRESULT(95)
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDCLIPLIST MAKE_DDHRESULT(110)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_LOCKEDSURFACES MAKE_DDHRESULT(160)
#define DDERR_NO3D MAKE_DDHRESULT(170)
#define DDERR_NOALPHAHW MAKE_DDHRESULT(180)
#define DDERR_NOCLIPLIST MAKE_DDHRESULT(205)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOCOLORKEY MAKE_DDHRESULT(215)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOSTRETCHHW MAKE_DDHRESULT(310)
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_COLORKEYNOTSET MAKE_DDHRESULT(400)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_CANTLOCKSURFACE MAKE_DDHRESULT(435)
// In DirectDraw this means the surface's memory is gone while the object lives on. Restore brings
// back memory but not the picture, which has to be drawn again.
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_SURFACENOTATTACHED MAKE_DDHRESULT(460)
#define DDERR_TOOBIGHEIGHT MAKE_DDHRESULT(470)
#define DDERR_TOOBIGSIZE MAKE_DDHRESULT(480)
#define DDERR_TOOBIGWIDTH MAKE_DDHRESULT(490)
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_UNSUPPORTEDFORMAT MAKE_DDHRESULT(510)
#define DDERR_VERTICALBLANKINPROGRESS MAKE_DDHRESULT(537)
// A passing condition in DirectDraw, not a broken surface: the call may be repeated, or made with
// its own WAIT flag.
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_INVALIDDIRECTDRAWGUID MAKE_DDHRESULT(561)
#define DDERR_NODIRECTDRAWHW MAKE_DDHRESULT(563)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_NOCLIPPERATTACHED MAKE_DDHRESULT(568)
#define DDERR_NOPALETTEATTACHED MAKE_DDHRESULT(572)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_BLTFASTCANTCLIP MAKE_DDHRESULT(574)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_UNSUPPORTEDMODE MAKE_DDHRESULT(590)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)
// Lies outside the 0x876 facility, so a test on the facility alone does not recognise it as a
// DirectDraw error.
#define DDERR_NOTINITIALIZED ((HRESULT)0x800401F0L)
#ifndef CLASS_E_NOAGGREGATION
// Guarded because it is a general COM code that another Win32 header may already have defined.
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#endif

// ---------------------------------------------------------------------------
// Flags
// ---------------------------------------------------------------------------
// Surface description fields
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
// Shares its field with DDSD_LINEARSIZE, so the flag decides whether the number is a row's step or
// a total size.
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
// Goes with DDSURFACEDESC, whose union has dwZBufferBitDepth; DDSURFACEDESC2 has no such field.
#define DDSD_ZBUFFERBITDEPTH 0x00000040
#define DDSD_ALPHABITDEPTH 0x00000080
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_CKDESTOVERLAY 0x00002000
#define DDSD_CKDESTBLT 0x00004000
#define DDSD_CKSRCOVERLAY 0x00008000
#define DDSD_CKSRCBLT 0x00010000
#define DDSD_MIPMAPCOUNT 0x00020000
#define DDSD_REFRESHRATE 0x00040000
#define DDSD_LINEARSIZE 0x00080000
// Goes with DDSURFACEDESC2, the only one of the two descriptions with a dwTextureStage.
#define DDSD_TEXTURESTAGE 0x00100000
// Not the sum of the flags above: it lacks DDSD_CAPS, bit 0, and has bits that no flag here names.
// Test single flags instead of comparing with it.
#define DDSD_ALL 0x00fff9ee

// Surface capabilities
#define DDSCAPS_ALPHA 0x00000002
#define DDSCAPS_BACKBUFFER 0x00000004
// In DirectDraw a flipping primary surface asks for this together with DDSCAPS_FLIP and a back
// buffer count: 0x200 | 0x10 | 0x8 = 0x218.
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_OVERLAY 0x00000080
#define DDSCAPS_PALETTE 0x00000100
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_TEXTURE 0x00001000
#define DDSCAPS_3DDEVICE 0x00002000
#define DDSCAPS_VIDEOMEMORY 0x00004000
#define DDSCAPS_VISIBLE 0x00008000
#define DDSCAPS_WRITEONLY 0x00010000
#define DDSCAPS_ZBUFFER 0x00020000
#define DDSCAPS_OWNDC 0x00040000
#define DDSCAPS_MIPMAP 0x00400000
// This and DDSCAPS_LOCALVIDMEM refine DDSCAPS_VIDEOMEMORY by saying which kind of video memory is
// meant.
#define DDSCAPS_NONLOCALVIDMEM 0x08000000
#define DDSCAPS_LOCALVIDMEM 0x10000000

// Second capability word
#define DDSCAPS2_TEXTUREMANAGE 0x00000010
// These bits belong in dwCaps2 and reuse numbers of the first word: 0x80 in dwCaps would mean
// DDSCAPS_OVERLAY.
#define DDSCAPS2_OPAQUE 0x00000080
// In dwCaps the same number is DDSCAPS_ZBUFFER, so the two words must not be mixed up.
#define DDSCAPS2_D3DTEXTUREMANAGE 0x00020000

// Palette capabilities
#define DDPCAPS_4BIT 0x00000001
#define DDPCAPS_8BITENTRIES 0x00000002
#define DDPCAPS_8BIT 0x00000004
// Zero, so it cannot be tested with a bitwise and.
#define DDPCAPS_INITIALIZE 0x00000000
#define DDPCAPS_ALLOW256 0x00000040
#define DDPCAPS_ALPHA 0x00000400

// Pixel format flags
#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_ALPHA 0x00000002
// With this flag dwFourCC names the format, and the colour masks do not describe it.
#define DDPF_FOURCC 0x00000004
// An 8-bit palette surface normally carries DDPF_RGB as well, giving 0x60, so test for this bit
// before reading the masks.
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// Cooperative levels
#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_ALLOWREBOOT 0x00000002
#define DDSCL_NOWINDOWCHANGES 0x00000004
#define DDSCL_NORMAL 0x00000008
// DirectDraw wants this together with DDSCL_FULLSCREEN, 0x11 in all; DDSCL_NORMAL is the windowed
// alternative to the pair.
#define DDSCL_EXCLUSIVE 0x00000010
#define DDSCL_ALLOWMODEX 0x00000040
#define DDSCL_MULTITHREADED 0x00000400

// Blt
#define DDBLT_ASYNC 0x00000200
// The colour comes from dwFillColor in the effects record, so a fill needs that record and no
// source surface.
#define DDBLT_COLORFILL 0x00000400
#define DDBLT_DDFX 0x00000800
#define DDBLT_KEYDEST 0x00002000
#define DDBLT_KEYDESTOVERRIDE 0x00004000
#define DDBLT_KEYSRC 0x00008000
// Takes the key from ddckSrcColorkey in the effects record, where DDBLT_KEYSRC takes the one set
// on the source surface.
#define DDBLT_KEYSRCOVERRIDE 0x00010000
// Each call has its own numbers for waiting: 0x01000000 here, 0x10 for BltFast and 0x1 for Lock
// and Flip. A flag passed to the wrong call turns into another flag or an unknown bit.
#define DDBLT_WAIT 0x01000000
#define DDBLT_DONOTWAIT 0x08000000

// BltFast
#define DDBLTFAST_NOCOLORKEY 0x00000000
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_DESTCOLORKEY 0x00000002
#define DDBLTFAST_WAIT 0x00000010
#define DDBLTFAST_DONOTWAIT 0x00000020

// Lock
#define DDLOCK_SURFACEMEMORYPTR 0x00000000
#define DDLOCK_WAIT 0x00000001
// The same number as DDBLTFAST_WAIT; the compiler will not notice a mix-up, since both are plain
// integers.
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020
#define DDLOCK_NOSYSLOCK 0x00000800
#define DDLOCK_DONOTWAIT 0x00004000

// Flip
#define DDFLIP_WAIT 0x00000001
#define DDFLIP_NOVSYNC 0x00000008

// Colour keys
#define DDCKEY_COLORSPACE 0x00000001
#define DDCKEY_DESTBLT 0x00000002
#define DDCKEY_DESTOVERLAY 0x00000004
// Tells SetColorKey and GetColorKey which of a surface's keys is meant; this is the one a blit
// uses when the surface is its source.
#define DDCKEY_SRCBLT 0x00000008
#define DDCKEY_SRCOVERLAY 0x00000010

// WaitForVerticalBlank
#define DDWAITVB_BLOCKBEGIN 0x00000001
#define DDWAITVB_BLOCKBEGINEVENT 0x00000002
#define DDWAITVB_BLOCKEND 0x00000004

// DirectDrawCreateEx device choices
#define DDCREATE_HARDWAREONLY 0x00000001
#define DDCREATE_EMULATIONONLY 0x00000002

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
struct DDCOLORKEY {
    // The two values bound a range, both ends included; a key of one colour has them equal. They
    // are raw pixels in the surface's own format: magenta is 0xF81F in 565.
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDSCAPS {
    DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

// Sixteen bytes against the four of DDSCAPS, so the two cannot stand in for each other in a
// description or a GetAttachedSurface call.
struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
typedef DDSCAPS2* LPDDSCAPS2;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    // Counts the bits a pixel occupies, unused ones included: a format with eight bits each of
    // red, green and blue and a spare byte has 32.
    DWORD dwRGBBitCount;
    // The masks tell apart layouts with the same bit count: 16-bit red is 0xF800 in 565 and 0x7C00
    // in 555.
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    // Has a meaning only when dwFlags holds DDPF_ALPHAPIXELS.
    DWORD dwRGBAlphaBitMask;
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;

// First-version surface description.
struct DDSURFACEDESC {
    // Set this with sizeof before passing the record on. A literal would not do, because lpSurface
    // changes the size: 108 bytes with four-byte pointers, 120 with eight-byte ones.
    DWORD dwSize;
    DWORD dwFlags;
    // Height comes before width, which is easy to get wrong in an initialiser list.
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        // Bytes from one row to the next, signed and possibly more than the width needs. Row y
        // starts at lpSurface + y * lPitch, counted in bytes; stepping by width times pixel size
        // skews the picture when rows are padded.
        LONG lPitch;
        DWORD dwLinearSize;
    };
    DWORD dwBackBufferCount;
    // One DWORD under three names; dwFlags says which is meant, so only one of their flags can
    // apply at a time.
    union {
        DWORD dwMipMapCount;
        DWORD dwZBufferBitDepth;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Filled by Lock and good until the matching Unlock. When a rectangle was locked, DirectDraw
    // points it at that rectangle's top left pixel, not at the surface's.
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

// Seventh-version surface description.
struct DDSURFACEDESC2 {
    // Its size tells it from DDSURFACEDESC: 124 bytes with four-byte pointers, 136 with eight-byte
    // ones. The longer ddsCaps and the extra field at the end make a cast between the two wrong.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        LONG lPitch;
        DWORD dwLinearSize;
    };
    union {
        DWORD dwBackBufferCount;
        DWORD dwDepth;
    };
    union {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
        DWORD dwSrcVBHandle;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    union {
        DDCOLORKEY ddckCKDestOverlay;
        DWORD dwEmptyFaceColor;
    };
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    // dwFVF lies over the first DWORD of the pixel format, its dwSize, so writing one destroys the
    // other.
    union {
        DDPIXELFORMAT ddpfPixelFormat;
        DWORD dwFVF;
    };
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
typedef DDSURFACEDESC2* LPDDSURFACEDESC2;

// Blit effects; only the DWORD members are kept, so the record has its
// 32-bit size of 100 bytes on every host.
struct DDBLTFX {
    // Twenty DWORDs, the fill union and two keys of eight bytes: 80 + 4 + 16 = 100.
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    // The fill value is a raw pixel of the destination, not a converted colour: pure red is 0xF800
    // on a 565 surface and 0x00FF0000 on a 32-bit one.
    union {
        DWORD dwFillColor;
        DWORD dwFillDepth;
        DWORD dwFillPixel;
    };
    // Read for DDBLT_KEYDESTOVERRIDE, as the key below it is for DDBLT_KEYSRCOVERRIDE.
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
typedef DDBLTFX* LPDDBLTFX;

// Driver capabilities: the fields a caller may look at; the rest of the
// real record is kept as reserved space.
struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwAlphaBltConstBitDepths;
    DWORD dwAlphaBltPixelBitDepths;
    DWORD dwAlphaBltSurfaceBitDepths;
    DWORD dwAlphaOverlayConstBitDepths;
    DWORD dwAlphaOverlayPixelBitDepths;
    DWORD dwAlphaOverlaySurfaceBitDepths;
    DWORD dwZBufferBitDepths;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    // Brings the record to 17 + 64 DWORDs, 324 bytes. A new named field should take its place out
    // of this array if the size is to stay the same.
    DWORD dwReservedRest[64];
};
typedef DDCAPS* LPDDCAPS;

// The length includes the terminating zero, leaving 511 characters of text.
#define MAX_DDDEVICEID_STRING 512

struct DDDEVICEIDENTIFIER2 {
    char szDriver[MAX_DDDEVICEID_STRING];
    char szDescription[MAX_DDDEVICEID_STRING];
    LARGE_INTEGER liDriverVersion;
    DWORD dwVendorId;
    DWORD dwDeviceId;
    DWORD dwSubSysId;
    DWORD dwRevision;
    GUID guidDeviceIdentifier;
    DWORD dwWHQLLevel;
};
typedef DDDEVICEIDENTIFIER2* LPDDDEVICEIDENTIFIER2;

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------
extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDrawPalette;
extern const GUID IID_IDirectDraw7;
extern const GUID IID_IDirectDrawSurface;
extern const GUID IID_IDirectDrawSurface7;
extern const GUID IID_IDirectDrawClipper;

struct IDirectDrawSurface;
struct IDirectDrawSurface7;

// An 8-bit surface's colour table of 256 entries.
struct IDirectDrawPalette : IUnknown {
    virtual HRESULT GetCaps(LPDWORD caps) = 0;
    // base and count pick a run within the 256 entries, so their sum should not pass 256, and
    // entries must have room for count records.
    virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) = 0;
    virtual HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) = 0;

protected:
    // Protected and not virtual, here and in the other interfaces: deleting through an interface
    // pointer does not compile, so an object's life ends through Release.
    ~IDirectDrawPalette() = default;
};
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

// In DirectDraw a clipper is made with CreateClipper, tied to a window with SetHWnd and then given
// to the primary surface, which keeps blits inside the window's visible part.
struct IDirectDrawClipper : IUnknown {
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;

protected:
    ~IDirectDrawClipper() = default;
};
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

// Holds a selection of the Win32 methods, so its virtual table does not match the system's. A
// pointer obtained from the system's own ddraw.dll must not be called through it.
struct IDirectDrawSurface : IUnknown {
    // A null rectangle means the whole surface, and rectangles of different sizes ask for scaling.
    // BltFast takes a position instead, cannot scale and uses the DDBLTFAST flags.
    virtual HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                        LPDDBLTFX effects) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT sourceRect,
                            DWORD trans) = 0;
    // By DirectDraw's rule the surface objects stay and their memory changes places, so a caller
    // keeps drawing through the same back buffer pointer.
    virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    // By COM's rule a returned interface carries a reference that the caller releases.
    virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) = 0;
    virtual HRESULT GetCaps(LPDDSCAPS caps) = 0;
    virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    // Pairs with ReleaseDC, as Lock does with Unlock; each must be closed before the surface is
    // used for a blit or a flip.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT Unlock(LPVOID surfaceData) = 0;

protected:
    ~IDirectDrawSurface() = default;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

// Not derived from IDirectDrawSurface, so one cannot be cast to the other; going between them
// takes QueryInterface.
struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT Blt(LPRECT destRect, IDirectDrawSurface7* source, LPRECT sourceRect,
                        DWORD flags, LPDDBLTFX effects) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, LPRECT sourceRect,
                            DWORD trans) = 0;
    virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** attached) = 0;
    virtual HRESULT GetCaps(LPDDSCAPS2 caps) = 0;
    virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    // Takes the rectangle that was locked, where the first version takes the surface pointer.
    virtual HRESULT Unlock(LPRECT rect) = 0;
    virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;

protected:
    ~IDirectDrawSurface7() = default;
};
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;

struct IDirectDraw : IUnknown {
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** surface,
                                  IUnknown* outer) = 0;
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT GetMonitorFrequency(LPDWORD frequency) = 0;
    virtual HRESULT GetScanLine(LPDWORD line) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    // DirectDraw expects this call before surfaces are created or the display mode is changed.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

protected:
    ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;

struct IDirectDraw7 : IUnknown {
    // outer is COM's aggregation argument, normally null; CLASS_E_NOAGGREGATION is the usual
    // refusal of anything else.
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** surface,
                                  IUnknown* outer) = 0;
    virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) = 0;
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
    virtual HRESULT GetMonitorFrequency(LPDWORD frequency) = 0;
    virtual HRESULT GetScanLine(LPDWORD line) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Two arguments more than in the first version; in Win32 a refreshRate of 0 leaves the choice
    // to the driver.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, IDirectDrawPalette** palette,
                                  IUnknown* outer) = 0;
    virtual HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags) = 0;

protected:
    ~IDirectDraw7() = default;
};
typedef IDirectDraw7* LPDIRECTDRAW7;

// ---------------------------------------------------------------------------
// Entry points of "ddraw.dll"
// ---------------------------------------------------------------------------
// A null GUID pointer names the default display device.
HRESULT WINAPI DirectDrawCreate(GUID* device, IDirectDraw** directDraw, IUnknown* outer);
// The result is untyped, so iid must name the interface the caller's pointer is declared as; the
// compiler cannot check it.
HRESULT WINAPI DirectDrawCreateEx(GUID* device, LPVOID* directDraw, REFIID iid, IUnknown* outer);

// For callers that look the entry point up by name. It must follow the declaration above exactly,
// since the cast from a looked-up address hides any difference.
typedef HRESULT(WINAPI* LPDIRECTDRAWCREATE)(GUID*, IDirectDraw**, IUnknown*);
typedef HRESULT(WINAPI* LPDIRECTDRAWCREATEEX)(GUID*, LPVOID*, REFIID, IUnknown*);

// Ties the interface type to its id, so that generic code can get the id from the type. A full
// specialisation is not inline by itself; without the keyword, each source file including this
// header would define it again.
template <>
inline const GUID& IidOf<IDirectDraw>()
{
    return IID_IDirectDraw;
}
template <>
inline const GUID& IidOf<IDirectDraw7>()
{
    return IID_IDirectDraw7;
}
template <>
inline const GUID& IidOf<IDirectDrawPalette>()
{
    return IID_IDirectDrawPalette;
}
template <>
inline const GUID& IidOf<IDirectDrawSurface>()
{
    return IID_IDirectDrawSurface;
}
// Must name the seventh version's own id: a mix-up with the first would compile and then hand out
// an object with other methods in its table.
template <>
inline const GUID& IidOf<IDirectDrawSurface7>()
{
    return IID_IDirectDrawSurface7;
}
// An interface added to this header needs a specialisation like these before IidOf is used with
// it.
template <>
inline const GUID& IidOf<IDirectDrawClipper>()
{
    return IID_IDirectDrawClipper;
}
