// Where one glyph of a font layer sits in the layer's image and how it moves
// the pen.
#pragma once

#include <cstdint>

#include "framework/media/Rect.h"

namespace Vell {

struct GlyphInfo {
    static const int kCharacterCount = 256;

    Rect rect;
    int offsetX = 0;
    int offsetY = 0;
    // Indexed by the glyph character that follows this one.
    int8_t kerning[kCharacterCount] = {};
    int width = 0;
    int order = 0;
};

}  // namespace Vell
