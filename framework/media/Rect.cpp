/*
 * Computes containment, intersection, union and equality for integer rectangles. The two edge
 * helpers give the exclusive right and bottom edges, and the other operations compare those edges
 * rather than sizes. Extents become int again just when a result is built.
 */
#include "framework/media/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Vell {

namespace {
// Edges are summed in 64 bits so huge rectangles cannot overflow.
int64_t RightEdge(const Rect& r)
{
    return int64_t(r.mX) + r.mWidth;
}
int64_t BottomEdge(const Rect& r)
{
    return int64_t(r.mY) + r.mHeight;
}
}  // namespace

bool Rect::Contains(int px, int py) const
{
    // The far edges are excluded: with mX 10 and mWidth 5, px may be 10 to 14.
    return px >= mX && px < RightEdge(*this) && py >= mY && py < BottomEdge(*this);
}

Rect Rect::Intersection(const Rect& other) const
{
    int64_t left = std::max(mX, other.mX);
    int64_t right = std::min(RightEdge(*this), RightEdge(other));
    int64_t top = std::max(mY, other.mY);
    int64_t bottom = std::min(BottomEdge(*this), BottomEdge(other));
    if (right - left < 0 || bottom - top < 0)
        return Rect();
    return Rect(int(left), int(top), int(right - left), int(bottom - top));
}

Rect Rect::Union(const Rect& other) const
{
    // An empty operand must return early, or its corner would still stretch the result, Rect() for
    // instance as far as (0, 0).
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    int64_t left = std::min(mX, other.mX);
    int64_t top = std::min(mY, other.mY);
    int64_t right = std::max(RightEdge(*this), RightEdge(other));
    int64_t bottom = std::max(BottomEdge(*this), BottomEdge(other));
    return Rect(int(left), int(top), int(right - left), int(bottom - top));
}

bool Rect::operator==(const Rect& other) const
{
    return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
}

bool Rect::operator!=(const Rect& other) const
{
    return !(*this == other);
}

}  // namespace Vell
