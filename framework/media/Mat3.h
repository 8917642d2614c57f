// A 3 x 3 float matrix; a point (x, y) is the column (x, y, 1), so m[0][2]
// and m[1][2] hold the translation.
#pragma once

#include "framework/media/FloatPoint.h"
#include "framework/media/FloatTriple.h"

namespace Vell {

class Mat3 {
public:
    float m[3][3];

    // Leaves the values unset, as callers load the identity or assign.
    Mat3() {}

    void LoadIdentity();
    // this x other; the operands may alias the target.
    Mat3 Multiply(const Mat3& other) const;
    FloatPoint TransformPoint(const FloatPoint& point) const;
    FloatTriple TransformVector(const FloatTriple& vector) const;
};

}  // namespace Vell
