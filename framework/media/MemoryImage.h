// The software image: 32-bit ARGB pixels in main memory (or a palette with
// indices), derived caches for fast blits to the display, transparency flags
// and software versions of the drawing operations.
#pragma once

#include "framework/media/Image.h"
#include "platform/win32/WinTypes.h"

class KeyRunTable;

namespace Vell {

class VellAppBase;
class NativeDisplay;
class TextureGrid;

// Destination pixel layouts of the triangle rasterizer.
enum PixelFormatCode {
    PIXELFORMAT_8888 = 0x8888,
    PIXELFORMAT_888 = 0x888,
    PIXELFORMAT_565 = 0x565,
    PIXELFORMAT_555 = 0x555,
};

// Bits of the texture flags read by the 3D renderer.
enum TextureFlag {
    TEXFLAG_EXACT_POW2 = 1,
    TEXFLAG_64X64_TILES = 2,
    TEXFLAG_PREFER_4444 = 4,
    TEXFLAG_NO_565 = 8,
};

// Written after the last pixel whenever a pixel array is made.
const DWORD kBitsSentinel = 0x4BEEFADE;
const int kPaletteSize = 256;

class MemoryImage : public Image {
public:
    DWORD* mBits;
    int mChangeCount;
    TextureGrid* mTextureGrid;
    int mTextureFlags;
    DWORD* mPalette;
    BYTE* mIndices;
    bool Forced;
    bool HasTrans;
    bool HasAlpha;
    bool Volatile;
    bool mPurgeBits;
    bool Palletized;
    DWORD* NativeAlpha;
    BYTE* RLAlpha;
    BYTE* RLAdditive;
    // Where the opaque pixels lie, when every pixel is opaque or clear.
    KeyRunTable* mKeyedRuns;
    bool mKeyedRunsChecked;
    // The low 16 bits of the native values of a keyed picture.
    WORD* mKeyedNative16;
    bool mRescan;
    VellAppBase* mApp;

    explicit MemoryImage(VellAppBase* app);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                  int drawMode) override;
    void DrawImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                    const Color& color, int drawMode) override;
    void DrawImageRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, double angle, float centerX,
                          float centerY) override;
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode,
                            bool fastStretch) override;
    void DrawImageTransformed(Image* image, float x, float y, const Mat3& transform,
                              const Rect& clipRect, const Color& color, int drawMode,
                              const Rect& srcRect, bool smooth) override;
    void DrawTexturedTriangles(Image* texture, const TriVertex (*vertices)[3], int triangleCount,
                               const Rect& clipRect, const Color& color, int drawMode, float tx,
                               float ty, bool smooth) override;

    virtual DWORD* GetNativeAlphaData(NativeDisplay* display);
    virtual BYTE* GetRLAlphaData();
    virtual BYTE* GetRLAdditiveData(NativeDisplay* display);
    // The runs of opaque pixels, row by row, of a picture whose pixels are
    // all opaque or clear (a keyed sprite); null for any other picture.
    // Found at the first keyed blit, dropped with the other derived caches.
    const KeyRunTable* GetKeyedRuns();
    // A keyed picture's native values as 16-bit display pixels, for its runs
    // onto 16-bit surfaces; null when the picture is not keyed. Dropped with
    // the native values.
    const WORD* GetKeyedNative16(NativeDisplay* display);
    virtual void ReleaseBits();
    virtual void FreeSoftwareCaches();
    virtual void FreeTextureData();
    virtual void FreeAllCaches();
    virtual bool ReapplyStorageFlags();
    virtual void OnBitsChanged();
    virtual void ScanTransparency();
    bool IsOpaque() override;
    virtual void FreeNativeCaches();
    virtual void ClearAll();
    virtual void SetBits(const DWORD* bits, int width, int height, bool scanTransparency = true);
    // As SetBits, but takes over the array (from NewPixelArray, width x
    // height pixels and one spare word for the sentinel) instead of copying.
    void AdoptBits(DWORD* bits, int width, int height, bool scanTransparency = true);
    virtual void SetSize(int width, int height);
    virtual DWORD* GetBits();
    virtual void SetForcedTransparency(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool Palletize();

    // The software blits behind DrawImage (source rect inside the source,
    // destination area inside this image).
    void BlitNormal(MemoryImage* source, int x, int y, const Rect& srcRect, const Color& color);
    void BlitAdditive(MemoryImage* source, int x, int y, const Rect& srcRect, const Color& color);

    // Destination bounding box of a rotated draw, clipped; false when empty.
    static bool SetupRotation(float x, float y, const Rect& srcRect, const Rect& clipRect,
                              double angle, float centerX, float centerY, double& boxLeft,
                              double& boxTop, double& boxWidth, double& boxHeight);

    // Clipped destination rect and the matching source area; false when
    // nothing is left to draw.
    static bool ClipStretch(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                            Rect& clippedDest, double& srcX, double& srcY, double& srcWidth,
                            double& srcHeight);
    static bool ClipStretchMirror(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                                  Rect& clippedDest, double& srcX, double& srcY, double& srcWidth,
                                  double& srcHeight);
    void StretchBlitClipped(MemoryImage* source, const Rect& clippedDest, double srcX, double srcY,
                            double srcWidth, double srcHeight, const Color& color);
    void SmoothStretchBlit(MemoryImage* source, const Rect& clippedDest, double srcX, double srcY,
                           double srcWidth, double srcHeight, const Color& color);

    // Rasterize into any destination (also a locked display surface).
    static void TransformedBlit(Image* image, float x, float y, const Mat3& transform,
                                const Rect& clipRect, const Color& color, int drawMode,
                                const Rect& srcRect, void* destPixels, int pitch, int format,
                                bool smooth);
    static void TexturedTriangles(Image* texture, const TriVertex (*vertices)[3], int triangleCount,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  void* destPixels, int pitch, int format, float tx, float ty,
                                  bool smooth);

    // The application's 512-entry saturation table, or a local copy of the
    // same content when there is no application.
    const BYTE* SaturationTable() const;
    // The 32-bit pixel at (x, y) of this image's picture (palette or bits).
    DWORD PixelAt(int x, int y);

protected:
    void FreeBits();
    void FreePaletteForm();
    void FreeDerivedCaches();
    void FreeNativeAlpha();
    void ReplacePicture(DWORD* bits, int width, int height, bool scanTransparency);
    // All 0 unless the caller fills every pixel itself (zeroed = false).
    DWORD* AllocateBits(int width, int height, bool zeroed = true);
    int DestFormatCode() const;
    void BlendPixelOver(DWORD& dest, DWORD src) const;
    // The opaque runs of a keyed source (its pixels sourceBits, sourceWidth
    // wide) onto this opaque image's mBits, which must be there; src is
    // already clipped to both.
    void BlitKeyedRuns(const KeyRunTable& runs, const DWORD* sourceBits, int sourceWidth, int x,
                       int y, const Rect& src);
    void RotatedRows(MemoryImage* source, float x, float y, const Rect& srcRect, const Color& color,
                     int drawMode, double angle, float centerX, float centerY, double boxLeft,
                     double boxTop, double boxWidth, double boxHeight);
};

// The image as a MemoryImage, or null when it is not one.
inline MemoryImage* AsMemoryImage(Image* image)
{
    return image && image->Kind() != ImageKind::Abstract ? static_cast<MemoryImage*>(image)
                                                         : nullptr;
}

}  // namespace Vell
