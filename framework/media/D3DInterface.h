// The Direct3D 7 renderer of the display: set-up on the display's DirectDraw
// objects, the frame's scene, the per-image texture grids and the drawing
// operations that images on the 3D draw surface hand to it.
#pragma once

#include <set>
#include <string>

#include "framework/media/TexturedVertex.h"
#include "platform/d3d7/D3D7.h"
#include "platform/ddraw/DDraw.h"

namespace Vell {

class Color;
class DDInterface;
class Image;
class Mat3;
class MemoryImage;
class Point;
class Rect;
class TriVertex;
class VellAppBase;
class VertexList;

// Renderer state shared by the whole program (there is one display).
extern std::string gD3DErrorText;    // last failure of this frame; leaves 3D at presentation
extern bool gD3DRenderTargetFailed;  // the last frame could not set its render target
extern int gMinTextureWidth;
extern int gMinTextureHeight;
extern int gMaxTextureWidth;
extern int gMaxTextureHeight;
extern int gMaxTextureAspect;
extern DWORD gSupportedTextureFormats;  // TextureFormatId bits the device offers
extern bool gLinearFiltering;           // stage 0 currently filters linearly

class D3DInterface {
public:
    HWND mHWnd;
    IDirectDraw7* mDD7;  // borrowed from the display
    IDirectDrawSurface7* mDrawSurface;
    IDirect3D7* mD3D;
    IDirect3DDevice7* mD3DDevice;
    D3DVIEWPORT7 mViewport;
    bool mSceneBegun;
    std::set<MemoryImage*> mTexturedImages;
    VellAppBase* mApp;

    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    bool InitFromDisplay(DDInterface* display);
    void ReleaseAll();
    bool BeginFrame();
    void EndFrame();
    static bool ReportError(HRESULT result, const std::string& context);

    bool PrepareTexture(MemoryImage* image);
    void ReleaseTexture(MemoryImage* image);
    bool ReadBackTexture(MemoryImage* image);
    // Reads the textures into a pixel array of the image's size.
    bool ReadBackTexture(MemoryImage* image, DWORD* bits);

    // Drawing; each opens the frame first and draws nothing when it cannot.
    void DrawImage(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                   int drawMode, bool smooth);
    void DrawImageClipped(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode);
    void DrawImageMirrored(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                           int drawMode, bool smooth);
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                            const Rect* clipRect, const Color& color, int drawMode, bool fast,
                            bool mirror);
    void DrawImageRotated(Image* image, float x, float y, const Rect* clipRect, const Color& color,
                          int drawMode, double angle, float centerX, float centerY,
                          const Rect& srcRect);
    void DrawImageTransformed(Image* image, const Rect* clipRect, const Color& color, int drawMode,
                              const Rect& srcRect, const Mat3& transform, bool smooth,
                              float offsetX, float offsetY, bool centered);
    void DrawTexturedTriangles(const TriVertex (*triangles)[3], int triangleCount,
                               const Color& color, int drawMode, Image* image, float offsetX,
                               float offsetY, bool smooth);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    void FillPolygon(const Point* points, int count, const Rect* clipRect, const Color& color,
                     int drawMode, int offsetX, int offsetY);
    void SetBlendMode(int drawMode, const Color& color, Image* image);
    void SetLinearFilter(IDirect3DDevice7* device, bool on);

    static DWORD PackColor(const Color& color);

private:
    void ReadTextureLimits(const D3DDEVICEDESC7& desc);
    void ReadTextureFormats(const D3DDEVICEDESC7& desc);
    void SetFrameStates();
    // Texture-ready image for a drawing operation, or null.
    MemoryImage* BeginImageDraw(Image* image, int drawMode, bool smooth);
    void DrawTrianglesOneTexture(MemoryImage* image, const TriVertex (*triangles)[3],
                                 int triangleCount, DWORD diffuse, float offsetX, float offsetY);
    void DrawTrianglesTiled(MemoryImage* image, const TriVertex (*triangles)[3], int triangleCount,
                            DWORD diffuse, float offsetX, float offsetY);
    void DrawFan(VertexList& vertices, const char* context);
};

}  // namespace Vell
