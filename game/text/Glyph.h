// One character of the wide-text font: its UTF-16 code unit and its
// rectangle inside the font image; the width is also the pen advance.
#pragma once

#include <cstdint>

namespace Tessarine {

struct Glyph {
    uint16_t Code = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

}  // namespace Tessarine
