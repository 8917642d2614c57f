/*
 * Converts between four separate channels and one packed 32-bit word with alpha in the top byte,
 * and compares colours channel by channel; constructors given only red, green and blue make the
 * colour opaque.
 */
#include "framework/media/Color.h"

namespace Vell {

namespace {
const DWORD kOpaqueThreshold = 0x1000000;
const int kOpaqueAlpha = 255;
}  // namespace

const Color Color::Black(0, 0, 0, 255);
const Color Color::White(255, 255, 255, 255);

Color::Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(kOpaqueAlpha) {}

Color::Color(int red, int green, int blue)
    : mRed(red), mGreen(green), mBlue(blue), mAlpha(kOpaqueAlpha)
{
}

Color::Color(int red, int green, int blue, int alpha)
    : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
{
}

// 0x80FF8000 gives 255, 128, 0 with alpha 128, while 0x00FF8000 gives the same channels with alpha
// 255. Alpha 0 therefore needs the four-int constructor.
Color::Color(DWORD packed)
    : mRed((packed >> 16) & 0xFF),
      mGreen((packed >> 8) & 0xFF),
      mBlue(packed & 0xFF),
      mAlpha(packed < kOpaqueThreshold ? kOpaqueAlpha : int((packed >> 24) & 0xFF))
{
}

Color::Color(const int (&rgb)[3])
    : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]), mAlpha(kOpaqueAlpha)
{
}

DWORD Color::ToInt() const
{
    // The casts come first because 255 << 24 does not fit a signed int.
    return (DWORD(mAlpha) << 24) | (DWORD(mRed) << 16) | (DWORD(mGreen) << 8) | DWORD(mBlue);
}

bool Color::operator==(const Color& other) const
{
    return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue &&
           mAlpha == other.mAlpha;
}

bool Color::operator!=(const Color& other) const
{
    return !(*this == other);
}

}  // namespace Vell
