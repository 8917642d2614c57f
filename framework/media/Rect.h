// An integer rectangle; the right and bottom edges (x+width, y+height) are
// outside it.
#pragma once

namespace Vell {

class Rect {
public:
    int mX;
    int mY;
    int mWidth;
    int mHeight;

    Rect() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    bool Contains(int px, int py) const;
    // Rectangles that only touch keep a zero-width (or -height) result at
    // the shared edge; disjoint ones give (0, 0, 0, 0).
    Rect Intersection(const Rect& other) const;
    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect Union(const Rect& other) const;

    bool operator==(const Rect& other) const;
    bool operator!=(const Rect& other) const;
};

}  // namespace Vell
