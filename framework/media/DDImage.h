// A software image that can also keep its picture in a DirectDraw surface of
// the display and draw straight into that surface.
#pragma once

#include "framework/media/MemoryImage.h"
#include "framework/media/SurfaceTarget.h"
#include "platform/ddraw/DDraw.h"

namespace Vell {

// Draws either through DirectDraw or by writing pixels into the locked surface. Most direct
// routines start with BeginSurfaceDraw, which gets the surface, locks it and fills a
// SurfaceTarget; they then clip or check bounds, write, and unlock. Blits first choose a path from
// the source's transparency, tint and storage. The lock count and the locked description are
// shared by these paths, so each successful lock needs its own unlock, and a DirectDraw blit made
// during a lock can change the pixel address.
class DDInterface;

class DDImage : public MemoryImage {
public:
    DDInterface* mDDInterface;
    IDirectDrawSurface* mSurface;
    bool mBound;           // surface handed in from outside with SetSurface
    // Direct drawing returns false when this is set. The DirectDraw copy in BlitToSurface does not
    // test it, since the processor touches no pixels there.
    bool mNoDirectAccess;  // keep the processor away from the surface memory
    // A source with this set is not copied by DirectDraw to a destination without it;
    // BlitToSurface goes on to its processor paths instead.
    bool mUseVideoMemory;
    bool mWantSurface;
    // Locks nest: additive blits take two and release two. HardwareStretch sets this to 0 when it
    // cannot lock again.
    int mLockCount;
    // Pixel address and pitch hold only during a lock; read them again after HardwareStretch.
    DDSURFACEDESC mLockedSurfaceDesc;

    explicit DDImage(DDInterface* display);
    // A copy would share the raw surface pointer but count its locks separately.
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    bool FillPolygon(const Point* vertices, int count, const Rect& clipRect, const Color& color,
                     int drawMode, int tx, int ty, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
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
    void DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode) override;
    void DrawImageStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    bool fastStretch) override;

    void ReleaseBits() override;
    void FreeAllCaches() override;
    bool ReapplyStorageFlags() override;
    void OnBitsChanged() override;
    void ScanTransparency() override;
    void FreeNativeCaches() override;
    void SetSize(int width, int height) override;
    DWORD* GetBits() override;
    bool Palletize() override;

    virtual void SetUseVideoMemory(bool useVideoMemory);
    virtual void SetColorKeyFromSurface();
    virtual bool SurfaceFillRect(const Rect& rect, const Color& color);
    // Each channel gains colour times alpha over 255, cut to its bit depth: 200 at alpha 128 gives
    // 100, which is 12 in a 5-bit channel.
    virtual bool SurfaceFillRectAdditive(const Rect& rect, const Color& color);
    virtual void SurfaceBlit(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool SurfaceBlitAdditive(Image* image, int x, int y, const Rect& srcRect,
                                     const Color& color);
    // Both ends are drawn: (0,0) to (4,2) plots (0,0), (1,0), (2,1), (3,1), (4,2). Pixels off the
    // surface are skipped one by one, so the ends may lie outside.
    virtual bool SurfaceLine(double x1, double y1, double x2, double y2, const Color& color);
    // The longer axis is picked from whole-number lengths: 3.9 across and 3.2 down tie at 3, so
    // the walk follows y. An opaque SurfaceLine on 16 bits compares the fractions and follows x.
    virtual bool SurfaceLineAdditive(double x1, double y1, double x2, double y2,
                                     const Color& color);
    virtual bool SurfaceBlitMirrored(Image* image, int x, int y, const Rect& srcRect,
                                     const Color& color);
    virtual void SurfaceBlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                             const Color& color);
    virtual bool LockSurface();
    // Fills and lines return this result, so false can also mean that pixels were written but the
    // unlock failed.
    virtual bool UnlockSurface();
    virtual void SetSurface(IDirectDrawSurface* surface);

    IDirectDrawSurface* GetSurface();
    bool GenerateSurface();
    void ReleaseSurface();
    void DeleteMemoryCopies();
    bool IsDrawSurfaceIn3D();

private:
    bool SurfaceEligible() const;
    void DrawImageFIn3D(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                        const Color& color, int drawMode);
    bool IsCursorWorkImage() const;
    void DropSurfaceUnread();
    void WritePixelsToSurface();
    void WritePixels16(const DWORD mask[3]);
    void WritePixels32(const DWORD mask[3]);
    // Locks the surface and describes it; false (nothing locked) when the
    // no-direct-access flag is set or the lock fails.
    bool BeginSurfaceDraw(SurfaceTarget* target);
    bool LockForRasterizer(SurfaceTarget* target, int* format);
    void HardwareBlit(DDImage* source, int x, int y, const Rect& srcRect);
    // Both surfaces must already exist. Without an outstanding lock it returns true whatever the
    // blit reports, so true tells only that the lock state still holds.
    bool HardwareStretch(DDImage* source, const RECT& from, const RECT& to);
    // Transparency is scanned first because HasAlpha and HasTrans choose the path. Processor paths
    // reject a destination that is not wholly inside instead of clipping it.
    bool BlitToSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                       bool mirrored);
    bool BlitKeyedRuns(MemoryImage& source, const KeyRunTable& runs, int x, int y,
                       const Rect& srcRect);
    // A keyed sprite whose runs and values are known, onto this surface held
    // locked; false (nothing done) when BlitToSurface has to choose.
    bool BlitKnownKeyedRuns(MemoryImage& source, const KeyRunTable& runs, int x, int y,
                            const Rect& srcRect, const Color& color);
    // True means the pixels were drawn; unlike BlitToSurface, it ignores the unlock results.
    bool AdditiveBlitToSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                               bool mirrored);
    bool SurfaceRotate(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                       const Color& color, int drawMode, double angle, float centerX,
                       float centerY);
    bool SurfaceStretchFast(Image* image, const Rect& destRect, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode, bool mirrored);
    void SurfaceStretchSmooth(Image* image, const Rect& destRect, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode);
};

// The image as a DDImage, or null when it is not one.
inline DDImage* AsDDImage(Image* image)
{
    // The cast relies on Kind alone, so a class reporting Surface must derive from DDImage.
    return image && image->Kind() == ImageKind::Surface ? static_cast<DDImage*>(image) : nullptr;
}

}  // namespace Vell
