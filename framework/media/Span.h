// One horizontal run of pixels: on row y from column x, width pixels long.
#pragma once

namespace Vell {

class Span {
public:
    int mY;
    int mX;
    int mWidth;

    Span() : mY(0), mX(0), mWidth(0) {}
    Span(int y, int x, int width) : mY(y), mX(x), mWidth(width) {}
};

}  // namespace Vell
