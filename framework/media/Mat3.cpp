#include "framework/media/Mat3.h"

namespace Vell {

void Mat3::LoadIdentity()
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[row][col] = row == col ? 1.0f : 0.0f;
}

Mat3 Mat3::Multiply(const Mat3& other) const
{
    Mat3 result;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            long double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += (long double)m[row][k] * other.m[k][col];
            result.m[row][col] = float(sum);
        }
    }
    return result;
}

FloatPoint Mat3::TransformPoint(const FloatPoint& p) const
{
    long double x = (long double)m[0][0] * p.mX + (long double)m[0][1] * p.mY + m[0][2];
    long double y = (long double)m[1][0] * p.mX + (long double)m[1][1] * p.mY + m[1][2];
    return FloatPoint(float(x), float(y));
}

FloatTriple Mat3::TransformVector(const FloatTriple& v) const
{
    long double out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = (long double)m[row][0] * v.mX + (long double)m[row][1] * v.mY +
                   (long double)m[row][2] * v.mZ;
    return FloatTriple(float(out[0]), float(out[1]), float(out[2]));
}

}  // namespace Vell
