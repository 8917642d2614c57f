// The font interface: metrics, measuring and drawing of byte strings. y given
// to a font is the baseline; x the left edge of the first character.
#pragma once

#include <string>

#include "framework/media/Color.h"
#include "framework/media/Rect.h"

namespace Vell {

class Graphics;

class Font {
public:
    int ascent;
    // Top pixels of the ascent that word-wrapped text may overlap.
    int ascentPadding;
    int height;
    int lineSpacingOffset;

    Font();
    Font(const Font& other);
    Font& operator=(const Font&) = default;
    virtual ~Font();

    virtual int Ascent();
    virtual int AscentPadding();
    virtual int Descent();
    virtual int Height();
    virtual int LineSpacingOffset();
    virtual int LineSpacing();
    virtual int TextWidth(const std::string& text);
    virtual int GlyphWidth(char character);
    virtual int KernedGlyphWidth(char character, char previous);
    virtual void DrawText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                          const Rect& clipRect);
    virtual Font* Clone() = 0;
};

}  // namespace Vell
