// An integer point: the vertices of filled polygons.
#pragma once

namespace Vell {

class Point {
public:
    int mX;
    int mY;

    Point() : mX(0), mY(0) {}
    Point(int x, int y) : mX(x), mY(y) {}
};

}  // namespace Vell
