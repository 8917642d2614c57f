/*
 * Holds the state common to images and gives every drawing operation a default. Most of those
 * defaults do nothing, or return false where a result is due, while DrawRect and FillSpans are
 * built on the virtual FillRect, so a subclass that overrides FillRect gets both. The animation
 * record belongs to the image: copies are deep, and the destructor, CopyAttributes and
 * SetAnimation each delete the record they drop.
 */
#include "framework/media/Image.h"

#include "framework/media/ImageAnimation.h"

namespace Vell {

namespace {
ImageAnimation* CopyAnimation(const ImageAnimation* animation)
{
    return animation ? new ImageAnimation(*animation) : nullptr;
}
}  // namespace

Image::Image() : mWidth(0), mHeight(0), mNumRows(1), mNumCols(1), mAnimation(nullptr) {}

Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimation(CopyAnimation(other.mAnimation))
{
}

Image::~Image()
{
    delete mAnimation;
}

// Integer division drops the remainder: a width of 100 in 3 columns gives cels of 33, and the last
// pixel column belongs to no cel.
int Image::CelWidth() const
{
    return mNumCols > 0 ? mWidth / mNumCols : mWidth;
}

int Image::CelHeight() const
{
    return mNumRows > 0 ? mHeight / mNumRows : mHeight;
}

void Image::CopyAttributes(const Image* other)
{
    delete mAnimation;
    mAnimation = nullptr;
    // With a null source the animation is already gone, but the cel grid stays as it was.
    if (!other)
        return;
    mNumRows = other->mNumRows;
    mNumCols = other->mNumCols;
    mAnimation = CopyAnimation(other->mAnimation);
}

void Image::SetAnimation(ImageAnimation* animation)
{
    // Setting the record already held must do nothing, or the delete below would leave mAnimation
    // pointing at freed memory.
    if (animation == mAnimation)
        return;
    delete mAnimation;
    mAnimation = animation;
}

bool Image::FillPolygon(const Point*, int, const Rect&, const Color&, int, int, int, bool)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// The outline reaches one pixel past the width and height: a 10 by 5 rect at 0,0 covers columns 0
// to 10 and rows 0 to 5. The top and bottom strips own the corners and the sides fill rows 1 to 4,
// so no pixel is drawn twice, which would show with additive or translucent colours.
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode)
{
    FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
    FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

bool Image::IsOpaque()
{
    return false;
}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::FillSpans(const Span* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::DrawImage(Image*, int, int, const Rect&, const Color&, int) {}

void Image::DrawImageF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::DrawImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int,
                             double, float, float)
{
}

void Image::DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int,
                               bool)
{
}

void Image::DrawImageTransformed(Image*, float, float, const Mat3&, const Rect&, const Color&, int,
                                 const Rect&, bool)
{
}

void Image::DrawTexturedTriangles(Image*, const TriVertex (*)[3], int, const Rect&, const Color&,
                                  int, float, float, bool)
{
}

void Image::DrawImageMirrored(Image*, int, int, const Rect&, const Color&, int) {}

void Image::DrawImageStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&,
                                       int, bool)
{
}

}  // namespace Vell
