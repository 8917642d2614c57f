// The small value types: colours packed and unpacked, rectangle intersection
// and containment, and 2-D transforms and matrices.
#include <cmath>

#include <gtest/gtest.h>

#include "framework/media/Color.h"
#include "framework/media/Rect.h"
#include "framework/media/Transform2D.h"

using namespace Vell;

// A 0xAARRGGBB word and the channels that a Color built from it must report.
struct PackedCase {
    DWORD packed;
    int red, green, blue, alpha;
};

TEST(ColorTest, PackedWordsUnpackWithTopByteZeroOpaque)
{
    // A top byte of zero reads as alpha 255, so 0x00000000 is opaque black. The word with top byte
    // 1 keeps alpha 1, which shows that the exception does not reach the next value.
    const PackedCase cases[] = {
        {0x00123456, 0x12, 0x34, 0x56, 255}, {0x01000000, 0, 0, 0, 1},   {0xFF000000, 0, 0, 0, 255},
        {0x80FF0000, 255, 0, 0, 128},        {0x00000000, 0, 0, 0, 255},
    };
    for (const PackedCase& c : cases) {
        Color color(c.packed);
        EXPECT_EQ(color.GetRed(), c.red) << std::hex << c.packed;
        EXPECT_EQ(color.GetGreen(), c.green) << std::hex << c.packed;
        EXPECT_EQ(color.GetBlue(), c.blue) << std::hex << c.packed;
        EXPECT_EQ(color.GetAlpha(), c.alpha) << std::hex << c.packed;
    }
}

TEST(ColorTest, ConstructorsDefaultsAndPacking)
{
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color(1, 2, 3), Color(1, 2, 3, 255));
    const int rgb[3] = {7, 8, 9};
    EXPECT_EQ(Color(rgb), Color(7, 8, 9, 255));
    // Alpha goes in the top byte: 40, 10, 20 and 30 are 0x28, 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(Color(10, 20, 30, 40).ToInt(), 0x280A141Eu);
    EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

struct IntersectCase {
    Rect a, b, expected;
};

TEST(RectTest, IntersectionKeepsTouchingEdgesAndEmptiesDisjoint)
{
    // A rectangle starting at x = 10 touches the first one's right edge, so the result keeps its
    // place and height with zero width. Starting at 11 it is disjoint, and the result is all
    // zeros. In the last case x plus width is 4000000000, more than a 32-bit int holds, and the
    // result must still be empty.
    const IntersectCase cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5)},
        {Rect(0, 0, 10, 10), Rect(0, 10, 5, 5), Rect(0, 10, 5, 0)},
        {Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect(0, 0, 0, 0)},
        {Rect(0, 0, 10, 10), Rect(-5, -5, 3, 3), Rect(0, 0, 0, 0)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
        {Rect(0, 0, 10, 10), Rect(2000000000, 0, 2000000000, 5), Rect(0, 0, 0, 0)},
    };
    for (const IntersectCase& c : cases) {
        Rect result = c.a.Intersection(c.b);
        EXPECT_EQ(result, c.expected)
            << c.b.mX << "," << c.b.mY << " " << c.b.mWidth << "x" << c.b.mHeight;
    }
}

TEST(RectTest, ContainsExcludesRightAndBottomEdges)
{
    // The rectangle covers x from 2 to 5 and y from 3 to 7. The edges at 2 + 4 = 6 and 3 + 5 = 8
    // lie outside.
    Rect r(2, 3, 4, 5);
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(5, 7));
    EXPECT_FALSE(r.Contains(6, 3));
    EXPECT_FALSE(r.Contains(2, 8));
    EXPECT_FALSE(r.Contains(1, 3));
}

TEST(TransformTest, StepsApplyInTheOrderGiven)
{
    const float halfPi = float(M_PI / 2);
    Transform2D translateThenRotate;
    // The origin moves to (10, 0) and the quarter turn then takes it to (0, -10). This fixes the
    // direction of a positive angle as well as the order of the steps.
    translateThenRotate.Translate(10, 0);
    translateThenRotate.RotateRad(halfPi);
    FloatPoint p = translateThenRotate.TransformPoint(FloatPoint(0, 0));
    EXPECT_NEAR(p.mX, 0.0f, 1e-4);
    EXPECT_NEAR(p.mY, -10.0f, 1e-4);

    Transform2D rotateThenTranslate;
    // Turning the origin leaves it where it is, so only the later move shows.
    rotateThenTranslate.RotateRad(halfPi);
    rotateThenTranslate.Translate(10, 0);
    p = rotateThenTranslate.TransformPoint(FloatPoint(0, 0));
    EXPECT_NEAR(p.mX, 10.0f, 1e-4);
    EXPECT_NEAR(p.mY, 0.0f, 1e-4);
}

TEST(TransformTest, ScaleAndFullVectorProduct)
{
    Transform2D t;
    // The point (1, 1) is scaled to (2, 3) and then moved to (3, 4). The third component stays 1.
    t.Scale(2, 3);
    t.Translate(1, 1);
    FloatTriple v = t.TransformVector(FloatTriple(1, 1, 1));
    EXPECT_FLOAT_EQ(v.mX, 3);
    EXPECT_FLOAT_EQ(v.mY, 4);
    EXPECT_FLOAT_EQ(v.mZ, 1);
}

TEST(Mat3Test, MultiplyMayTargetAnOperand)
{
    Mat3 a;
    a.LoadIdentity();
    a.m[0][1] = 2;
    a.m[1][0] = 3;
    // The product is kept apart before the next line assigns the same product over its own
    // operand. By hand, the first row of the square is 1 * 1 + 2 * 3 = 7 and 1 * 2 + 2 * 1 = 4.
    Mat3 expected = a.Multiply(a);
    a = a.Multiply(a);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(a.m[r][c], expected.m[r][c]);
    EXPECT_FLOAT_EQ(a.m[0][0], 7);
    EXPECT_FLOAT_EQ(a.m[0][1], 4);
}
