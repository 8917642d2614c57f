// The abstract image: a size, a grid of equal cels and an optional animation
// record, plus one virtual operation per drawing primitive. Coordinates given
// to these operations are destination pixels, already translated and clipped
// by Graphics.
#pragma once

#include "framework/media/Color.h"
#include "framework/media/Mat3.h"
#include "framework/media/Point.h"
#include "framework/media/Rect.h"
#include "framework/media/Span.h"
#include "framework/media/TriVertex.h"

namespace Vell {

class ImageAnimation;

enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

// What an image is beyond the abstract one, told by a field its constructor
// sets, so the drawing code can tell its sources apart on every draw
// without a run-time type search.
enum class ImageKind : unsigned char { Abstract, Memory, Surface };

class Image {
public:
    int mWidth;
    int mHeight;
    int mNumRows;
    int mNumCols;
    ImageAnimation* mAnimation;

    Image();
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    ImageKind Kind() const { return mKind; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // A grid of 0 or fewer rows or columns counts as one.
    int CelWidth() const;
    int CelHeight() const;
    int GetRows() const { return mNumRows; }
    int GetColumns() const { return mNumCols; }
    // True when every pixel is known to be fully opaque, so that drawing the
    // image hides whatever lies under it.
    virtual bool IsOpaque();

    // Takes the other image's cel grid and a deep copy of its animation.
    void CopyAttributes(const Image* other);
    // Takes ownership of the record (null removes the animation).
    void SetAnimation(ImageAnimation* animation);

    virtual bool FillPolygon(const Point* vertices, int count, const Rect& clipRect,
                             const Color& color, int drawMode, int tx, int ty, bool convex);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                          int drawMode);
    virtual void FillSpans(const Span* spans, int count, const Color& color, int drawMode);
    virtual void DrawImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode);
    virtual void DrawImageF(Image* image, float x, float y, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode);
    virtual void DrawImageRotated(Image* image, float x, float y, const Rect& srcRect,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  double angle, float centerX, float centerY);
    virtual void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    bool fastStretch);
    virtual void DrawImageTransformed(Image* image, float x, float y, const Mat3& transform,
                                      const Rect& clipRect, const Color& color, int drawMode,
                                      const Rect& srcRect, bool smooth);
    // vertices holds triangleCount triples.
    virtual void DrawTexturedTriangles(Image* texture, const TriVertex (*vertices)[3],
                                       int triangleCount, const Rect& clipRect, const Color& color,
                                       int drawMode, float tx, float ty, bool smooth);
    virtual void DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color, int drawMode);
    virtual void DrawImageStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                                            const Rect& clipRect, const Color& color, int drawMode,
                                            bool fastStretch);

protected:
    // Set by each constructor for its own class; a copy starts abstract too.
    ImageKind mKind = ImageKind::Abstract;
};

}  // namespace Vell
