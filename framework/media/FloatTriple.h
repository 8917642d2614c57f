// Three floats: a point in homogeneous coordinates that a 3 x 3 transform
// takes and gives.
#pragma once

namespace Vell {

class FloatTriple {
public:
    float mX;
    float mY;
    float mZ;

    FloatTriple() : mX(0), mY(0), mZ(0) {}
    FloatTriple(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
};

}  // namespace Vell
