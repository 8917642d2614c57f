// A point of two floats, as a transform takes and gives it.
#pragma once

namespace Vell {

class FloatPoint {
public:
    float mX;
    float mY;

    FloatPoint() : mX(0), mY(0) {}
    FloatPoint(float x, float y) : mX(x), mY(y) {}
};

}  // namespace Vell
