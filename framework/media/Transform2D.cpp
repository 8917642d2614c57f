/*
 * Composes translations, rotations and scalings into one 3x3 matrix that starts as the identity.
 */
#include "framework/media/Transform2D.h"

#include <cmath>

namespace Vell {

Transform2D::Transform2D()
{
    LoadIdentity();
}

Transform2D::Transform2D(const Mat3& other) : Mat3(other) {}

Transform2D& Transform2D::operator=(const Mat3& other)
{
    Mat3::operator=(other);
    return *this;
}

void Transform2D::ApplyStep(const Mat3& step)
{
    // Order matters: Translate(10, 0) then Scale(2, 2) sends the origin to (20, 0), the reverse to
    // (10, 0).
    Mat3::operator=(step.Multiply(*this));
}

void Transform2D::Translate(float tx, float ty)
{
    Mat3 step;
    step.LoadIdentity();
    step.m[0][2] = tx;
    step.m[1][2] = ty;
    ApplyStep(step);
}

void Transform2D::RotateRad(float angle)
{
    Mat3 step;
    step.LoadIdentity();
    float c = std::cos(angle);
    float s = std::sin(angle);
    // A quarter turn sends (1, 0) to (0, -1), which is up on screen.
    step.m[0][0] = c;
    step.m[0][1] = s;
    step.m[1][0] = -s;
    step.m[1][1] = c;
    ApplyStep(step);
}

void Transform2D::Scale(float sx, float sy)
{
    Mat3 step;
    step.LoadIdentity();
    step.m[0][0] = sx;
    step.m[1][1] = sy;
    ApplyStep(step);
}

}  // namespace Vell
