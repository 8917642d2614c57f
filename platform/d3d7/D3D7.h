// Direct3D 7 as the framework calls it: the Direct3D object reached from a
// seventh-version DirectDraw object, the device that renders into a
// DirectDraw surface, its description, viewport, render and texture-stage
// states and the pre-transformed vertex primitives, with Direct3D 7's own
// numbers. The device is a software rasteriser drawing into the surface's
// memory.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/win32/Unknwn.h"
#include "platform/win32/WinTypes.h"

typedef float D3DVALUE;
// Packed as alpha, red, green, blue from the top byte down: 0xFF0000FF is opaque blue.
typedef DWORD D3DCOLOR;

// ---------------------------------------------------------------------------
// Result codes (same facility as DirectDraw)
// ---------------------------------------------------------------------------
#define D3D_OK DD_OK
// These are failure codes, so FAILED catches them. The numbers have gaps because each code keeps
// its Direct3D 7 value; a new one must take its own number, not the next free one.
#define D3DERR_BADMAJORVERSION MAKE_DDHRESULT(700)
#define D3DERR_BADMINORVERSION MAKE_DDHRESULT(701)
#define D3DERR_INVALID_DEVICE MAKE_DDHRESULT(705)
#define D3DERR_INITFAILED MAKE_DDHRESULT(706)
#define D3DERR_TEXTURE_NO_SUPPORT MAKE_DDHRESULT(720)
#define D3DERR_TEXTURE_CREATE_FAILED MAKE_DDHRESULT(721)
#define D3DERR_INVALIDPRIMITIVETYPE MAKE_DDHRESULT(736)
#define D3DERR_INVALIDVERTEXTYPE MAKE_DDHRESULT(737)
#define D3DERR_TEXTURE_BADSIZE MAKE_DDHRESULT(738)
#define D3DERR_INVALIDPALETTE MAKE_DDHRESULT(744)
// This and the next belong to the pairing of BeginScene and EndScene: a scene begun inside an open
// one, and a call that needs an open scene without one.
#define D3DERR_SCENE_IN_SCENE MAKE_DDHRESULT(760)
#define D3DERR_SCENE_NOT_IN_SCENE MAKE_DDHRESULT(761)
#define D3DERR_SCENE_BEGIN_FAILED MAKE_DDHRESULT(762)
#define D3DERR_SCENE_END_FAILED MAKE_DDHRESULT(763)
#define D3DERR_INBEGIN MAKE_DDHRESULT(770)
#define D3DERR_NOTINBEGIN MAKE_DDHRESULT(771)
#define D3DERR_NOVIEWPORTS MAKE_DDHRESULT(772)
#define D3DERR_VIEWPORTDATANOTSET MAKE_DDHRESULT(773)
#define D3DERR_INVALIDVERTEXFORMAT MAKE_DDHRESULT(2048)
#define D3DERR_ZBUFFER_NOTPRESENT MAKE_DDHRESULT(2070)
#define D3DERR_WRONGTEXTUREFORMAT MAKE_DDHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_DDHRESULT(2073)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_DDHRESULT(2075)
#define D3DERR_UNSUPPORTEDFACTORVALUE MAKE_DDHRESULT(2079)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_DDHRESULT(2081)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_DDHRESULT(2082)
#define D3DERR_TOOMANYPRIMITIVES MAKE_DDHRESULT(2083)

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------
enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    // Each pair of vertices is a separate line, so 6 vertices make 3 lines; as a strip they make
    // 5.
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    // Each three vertices stand alone: 6 make 2 triangles.
    D3DPT_TRIANGLELIST = 4,
    // Each vertex after the second adds a triangle, so 6 make 4. The winding alternates along the
    // strip, which culling has to allow for.
    D3DPT_TRIANGLESTRIP = 5,
    // The triangles share the first vertex; 6 vertices again make 4.
    D3DPT_TRIANGLEFAN = 6,
};

// The numbers are keys passed to SetRenderState with a DWORD value whose meaning depends on the
// state. They are sparse, so a table indexed by them needs room for the highest, 144, and not just
// for the number of names.
enum D3DRENDERSTATETYPE {
    D3DRENDERSTATE_ANTIALIAS = 2,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_ZENABLE = 7,
    // Takes a D3DZBUFFERTYPE, not just on or off.
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_LINEPATTERN = 10,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_LASTPIXEL = 16,
    // This and DESTBLEND take D3DBLEND factors, and matter only while ALPHABLENDENABLE is on.
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    // The reference that ALPHAFUNC compares a pixel's alpha with. With D3DCMP_GREATER and 0x80,
    // alpha 0x81 passes and 0x80 is rejected.
    D3DRENDERSTATE_ALPHAREF = 24,
    D3DRENDERSTATE_ALPHAFUNC = 25,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_ZVISIBLE = 30,
    D3DRENDERSTATE_STIPPLEDALPHA = 33,
    D3DRENDERSTATE_FOGCOLOR = 34,
    D3DRENDERSTATE_EDGEANTIALIAS = 40,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_ZBIAS = 47,
    D3DRENDERSTATE_STENCILENABLE = 52,
    // The constant colour that a texture stage reads through D3DTA_TFACTOR.
    D3DRENDERSTATE_TEXTUREFACTOR = 60,
    D3DRENDERSTATE_CLIPPING = 136,
    // Has no bearing on D3DFVF_XYZRHW vertices, which arrive already transformed and lit.
    D3DRENDERSTATE_LIGHTING = 137,
    D3DRENDERSTATE_AMBIENT = 139,
    D3DRENDERSTATE_COLORVERTEX = 141,
    D3DRENDERSTATE_NORMALIZENORMALS = 143,
    D3DRENDERSTATE_COLORKEYBLENDENABLE = 144,
};

// Kept for each texture stage and numbered apart from the render states: 2 is COLORARG1 here but
// ANTIALIAS there, so the two kinds of key must not share a table.
enum D3DTEXTURESTAGESTATETYPE {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    // Sets the U and V modes together; the next two set them singly.
    D3DTSS_ADDRESS = 12,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    // Used only where an address mode is D3DTADDRESS_BORDER.
    D3DTSS_BORDERCOLOR = 15,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MIPMAPLODBIAS = 19,
    D3DTSS_MAXMIPLEVEL = 20,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};

enum D3DTEXTUREOP {
    // As a colour operation it ends the chain: this stage and the later ones add nothing.
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    // Multiplies the two arguments as fractions of full intensity. For 0.5 and 0.5 this gives
    // 0.25, MODULATE2X 0.5 and MODULATE4X 1.0; larger results are held at 1.0.
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    // The sum is held at full intensity: 0.75 + 0.5 gives 1.0.
    D3DTOP_ADD = 7,
};

// Texture argument selectors and modifiers.
#define D3DTA_SELECTMASK 0x0000000F
#define D3DTA_DIFFUSE 0x00000000
// The result of the stage before; at stage 0 it is the diffuse colour.
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002
#define D3DTA_TFACTOR 0x00000003
#define D3DTA_SPECULAR 0x00000004
// The modifiers lie above the selector mask and are combined with a selector: 0x12 is the inverted
// texture colour, and 0x12 & D3DTA_SELECTMASK gives back D3DTA_TEXTURE.
#define D3DTA_COMPLEMENT 0x00000010
#define D3DTA_ALPHAREPLICATE 0x00000020

enum D3DTEXTUREADDRESS {
    // For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75 and CLAMP at the edge, 1.0.
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
};

// The three filter enumerations do not share numbers: anisotropic is 5 here but 3 for minifying,
// and POINT is 1 here but 2 for mipmaps, where 1 means none. A value must not be carried from one
// to another.
enum D3DTEXTUREMAGFILTER {
    D3DTFG_POINT = 1,
    D3DTFG_LINEAR = 2,
    D3DTFG_FLATCUBIC = 3,
    D3DTFG_GAUSSIANCUBIC = 4,
    D3DTFG_ANISOTROPIC = 5,
};

enum D3DTEXTUREMINFILTER {
    D3DTFN_POINT = 1,
    D3DTFN_LINEAR = 2,
    D3DTFN_ANISOTROPIC = 3,
};

enum D3DTEXTUREMIPFILTER {
    D3DTFP_NONE = 1,
    D3DTFP_POINT = 2,
    D3DTFP_LINEAR = 3,
};

// Factors for source * SRCBLEND + destination * DESTBLEND. With SRCALPHA and INVSRCALPHA, alpha
// 0.25, source 0.8 and destination 0.4 give 0.2 + 0.3 = 0.5.
enum D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
};

// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

// The new value stands on the left: LESS passes when the incoming depth is below the stored one,
// or when the alpha is below the reference.
enum D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };

// Flexible vertex format bits.
#define D3DFVF_XYZ 0x002
// Four floats: a screen position with depth, and the reciprocal of w.
#define D3DFVF_XYZRHW 0x004
// The position kind is a field of several bits, so mask it and compare the result instead of
// testing one bit.
#define D3DFVF_POSITION_MASK 0x00E
#define D3DFVF_NORMAL 0x010
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
// The number of texture coordinate sets is in bits 8 to 11. 0x144 is XYZRHW, DIFFUSE and one set:
// (0x144 & 0xF00) >> 8 is 1, and with two floats in the set a vertex takes 16 + 4 + 8 = 28 bytes.
#define D3DFVF_TEXCOUNT_MASK 0xF00
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100

// DrawPrimitive flags.
#define D3DDP_WAIT 0x00000001
// The caller's promise that the vertices need no clipping.
#define D3DDP_DONOTCLIP 0x00000004
#define D3DDP_DONOTUPDATEEXTENTS 0x00000008
#define D3DDP_DONOTLIGHT 0x00000010

// Clear flags.
#define D3DCLEAR_TARGET 0x00000001
// The flags combine: 3 clears the colour target and the depth buffer in one call.
#define D3DCLEAR_ZBUFFER 0x00000002
#define D3DCLEAR_STENCIL 0x00000004

// Enumeration callback answers.
#define D3DENUMRET_CANCEL 0
#define D3DENUMRET_OK 1

// Device capability bits.
#define D3DDEVCAPS_FLOATTLVERTEX 0x00000001
#define D3DDEVCAPS_EXECUTESYSTEMMEMORY 0x00000010
#define D3DDEVCAPS_TLVERTEXSYSTEMMEMORY 0x00000040
#define D3DDEVCAPS_TEXTURESYSTEMMEMORY 0x00000100
#define D3DDEVCAPS_DRAWPRIMTLVERTEX 0x00000400
#define D3DDEVCAPS_HWRASTERIZATION 0x00080000

// Primitive capability bits: texture caps.
#define D3DPTEXTURECAPS_PERSPECTIVE 0x00000001
// Sides must be powers of two, such as 64 by 32; SQUAREONLY would rule that size out as well.
#define D3DPTEXTURECAPS_POW2 0x00000002
#define D3DPTEXTURECAPS_ALPHA 0x00000004
#define D3DPTEXTURECAPS_TRANSPARENCY 0x00000008
#define D3DPTEXTURECAPS_BORDER 0x00000010
#define D3DPTEXTURECAPS_SQUAREONLY 0x00000020
#define D3DPTEXTURECAPS_ALPHAPALETTE 0x00000080

// Shade caps.
#define D3DPSHADECAPS_COLORGOURAUDRGB 0x00000008
#define D3DPSHADECAPS_ALPHAGOURAUDBLEND 0x00004000

// Texture filter caps.
#define D3DPTFILTERCAPS_NEAREST 0x00000001
#define D3DPTFILTERCAPS_LINEAR 0x00000002
#define D3DPTFILTERCAPS_MINFPOINT 0x00000100
#define D3DPTFILTERCAPS_MINFLINEAR 0x00000200
#define D3DPTFILTERCAPS_MAGFPOINT 0x01000000
#define D3DPTFILTERCAPS_MAGFLINEAR 0x02000000

// Texture address caps.
#define D3DPTADDRESSCAPS_WRAP 0x00000001
#define D3DPTADDRESSCAPS_CLAMP 0x00000004

// Blend caps.
#define D3DPBLENDCAPS_ZERO 0x00000001
#define D3DPBLENDCAPS_ONE 0x00000002
#define D3DPBLENDCAPS_SRCALPHA 0x00000010
#define D3DPBLENDCAPS_INVSRCALPHA 0x00000020

// Raster caps.
#define D3DPRASTERCAPS_DITHER 0x00000001
#define D3DPRASTERCAPS_SUBPIXEL 0x00000020

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
struct D3DRECT {
    // The right and bottom edges are exclusive: 0, 0, 640, 480 covers 640 by 480 pixels.
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};
typedef D3DRECT* LPD3DRECT;

struct D3DVIEWPORT7 {
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    // The depth range the viewport maps to, normally 0 to 1.
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};
typedef D3DVIEWPORT7* LPD3DVIEWPORT7;

struct D3DPRIMCAPS {
    // The size of this record in bytes. D3DDEVICEDESC7 has no such field of its own, so its layout
    // cannot be told from the data and has to stay fixed.
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};
typedef D3DPRIMCAPS* LPD3DPRIMCAPS;

// The order and widths of the fields are the contract with callers; inserting or reordering one
// shifts those after it.
struct D3DDEVICEDESC7 {
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMaxTextureRepeat;
    DWORD dwMaxTextureAspectRatio;
    DWORD dwMaxAnisotropy;
    D3DVALUE dvGuardBandLeft;
    D3DVALUE dvGuardBandTop;
    D3DVALUE dvGuardBandRight;
    D3DVALUE dvGuardBandBottom;
    D3DVALUE dvExtentsAdjust;
    DWORD dwStencilCaps;
    DWORD dwFVFCaps;
    DWORD dwTextureOpCaps;
    // The WORD fields come in pairs that fill a DWORD, here and below at wMaxUserClipPlanes, so
    // the fields after them keep their alignment without padding.
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
    DWORD dwMaxActiveLights;
    D3DVALUE dvMaxVertexW;
    GUID deviceGUID;
    WORD wMaxUserClipPlanes;
    WORD wMaxVertexBlendMatrices;
    DWORD dwVertexProcessingCaps;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwReserved3;
    DWORD dwReserved4;
};
typedef D3DDEVICEDESC7* LPD3DDEVICEDESC7;

// The context is the caller's own pointer from EnumTextureFormats; the answer is one of the
// D3DENUMRET values.
typedef HRESULT(CALLBACK* LPD3DENUMPIXELFORMATSCALLBACK)(LPDDPIXELFORMAT format, LPVOID context);

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------
typedef GUID CLSID;
typedef const CLSID& REFCLSID;

extern const GUID IID_IDirect3D7;
extern const GUID IID_IDirect3DDevice7;
// This and the next two name kinds of device for CreateDevice's deviceType; the two before them
// name interfaces.
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRGBDevice;
extern const GUID IID_IDirect3DTnLHalDevice;

// The methods are pure virtual and their order sets the layout of the virtual table, so code built
// against another order would call the wrong one.
struct IDirect3DDevice7 : IUnknown {
    virtual HRESULT GetCaps(LPD3DDEVICEDESC7 desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) = 0;
    // By COM's convention an interface handed out this way carries a reference that the caller
    // releases; the same goes for GetTexture and CreateDevice.
    virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) = 0;
    // A count of 0 with null rects means the whole viewport. The colour, depth and stencil values
    // count only where their flag is given.
    virtual HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                          DWORD stencil) = 0;
    virtual HRESULT SetViewport(LPD3DVIEWPORT7 viewport) = 0;
    virtual HRESULT GetViewport(LPD3DVIEWPORT7 viewport) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
    // Takes the number of vertices, not of primitives: two triangles as a list need 6. The format
    // has to describe the vertices' real layout, since their pointer is untyped.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                  DWORD vertexCount, DWORD flags) = 0;
    virtual HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         LPDWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD value) = 0;

protected:
    // Protected and not virtual, so deleting through an interface pointer does not compile;
    // lifetime goes through Release.
    ~IDirect3DDevice7() = default;
};
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;

struct IDirect3D7 : IUnknown {
    virtual HRESULT CreateDevice(REFCLSID deviceType, LPDIRECTDRAWSURFACE7 renderTarget,
                                 LPDIRECT3DDEVICE7* device) = 0;
    virtual HRESULT EvictManagedTextures() = 0;

protected:
    ~IDirect3D7() = default;
};
typedef IDirect3D7* LPDIRECT3D7;

// Ties the interface type to its id, so generic code can ask for IidOf with a type. A full
// specialisation is an ordinary function, and without inline each source file that includes this
// header would define it again.
template <>
inline const GUID& IidOf<IDirect3D7>()
{
    return IID_IDirect3D7;
}
template <>
inline const GUID& IidOf<IDirect3DDevice7>()
{
    return IID_IDirect3DDevice7;
}
