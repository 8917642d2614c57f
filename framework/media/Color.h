// One colour with its opacity: four ints red, green, blue, alpha (0..255).
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

class Color {
public:
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;

    static const Color Black;
    static const Color White;

    Color();
    Color(int red, int green, int blue);
    Color(int red, int green, int blue, int alpha);
    // Packed 0xAARRGGBB; a word with top byte 0 counts as opaque.
    Color(DWORD packed);
    // The framework keeps constant colours as three-int arrays.
    Color(const int (&rgb)[3]);

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // Channels are shifted and OR-ed unmasked, so they must lie in 0..255.
    DWORD ToInt() const;

    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const;
};

}  // namespace Vell
