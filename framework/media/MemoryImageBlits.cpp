// Software lines, blits, rotated, stretched and transformed draws of
// MemoryImage.
#include "framework/media/MemoryImage.h"

#include "framework/media/PixelMath.h"
#include "framework/media/TriangleRasterizer.h"

namespace Vell {

void MemoryImage::DrawLine(double, double, double, double, const Color&, int) {}

void MemoryImage::DrawImage(Image*, int, int, const Rect&, const Color&, int) {}

void MemoryImage::DrawImageF(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode) {
    DrawImageRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::DrawImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&,
                                   int, double, float, float) {}

void MemoryImage::DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&,
                                     int, bool) {}

void MemoryImage::DrawImageTransformed(Image*, float, float, const Mat3&, const Rect&,
                                       const Color&, int, const Rect&, bool) {}

void MemoryImage::DrawTexturedTriangles(Image*, const TriVertex (*)[3], int, const Rect&,
                                        const Color&, int, float, float, bool) {}

void MemoryImage::BlitNormal(MemoryImage*, int, int, const Rect&, const Color&) {}

void MemoryImage::BlitAdditive(MemoryImage*, int, int, const Rect&, const Color&) {}

bool MemoryImage::SetupRotation(float, float, const Rect&, const Rect&, double, float, float,
                                double&, double&, double&, double&) {
    return false;
}

bool MemoryImage::ClipStretch(const Rect&, const Rect&, const Rect&, Rect&, double&, double&,
                              double&, double&) {
    return false;
}

bool MemoryImage::ClipStretchMirror(const Rect&, const Rect&, const Rect&, Rect&, double&,
                                    double&, double&, double&) {
    return false;
}

void MemoryImage::StretchBlitClipped(MemoryImage*, const Rect&, double, double, double, double,
                                     const Color&) {}

void MemoryImage::SmoothStretchBlit(MemoryImage*, const Rect&, double, double, double, double,
                                    const Color&) {}

void MemoryImage::TransformedBlit(Image*, float, float, const Mat3&, const Rect&, const Color&,
                                  int, const Rect&, void*, int, int, bool) {}

void MemoryImage::TexturedTriangles(Image*, const TriVertex (*)[3], int, const Rect&,
                                    const Color&, int, void*, int, int, float, float, bool) {}

void MemoryImage::RotatedRows(MemoryImage*, float, float, const Rect&, const Color&, int, double,
                              float, float, double, double, double, double) {}

} // namespace Vell
