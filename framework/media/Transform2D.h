// A 2-D transform built step by step; each step acts after the ones before
// it (the step's matrix goes on the left).
#pragma once

#include "framework/media/Mat3.h"

namespace Vell {

class Transform2D : public Mat3 {
public:
    Transform2D();
    Transform2D(const Mat3& other);
    Transform2D& operator=(const Mat3& other);

    void Translate(float tx, float ty);
    // Positive angles turn the picture counter-clockwise on a y-down screen.
    void RotateRad(float angle);
    void Scale(float sx, float sy);

private:
    void ApplyStep(const Mat3& step);
};

}  // namespace Vell
