/*
 * Gives fonts their default metrics from four plain fields, with measuring and drawing stubs for a
 * real font to override. GlyphWidth goes through the virtual TextWidth, and KernedGlyphWidth
 * through GlyphWidth, so overriding TextWidth alone changes both. Here TextWidth is 0 and DrawText
 * draws nothing.
 */
#include "framework/media/Font.h"

namespace Vell {

Font::Font() : ascent(0), ascentPadding(0), height(0), lineSpacingOffset(0) {}

Font::Font(const Font& other)
    : ascent(other.ascent),
      ascentPadding(other.ascentPadding),
      height(other.height),
      lineSpacingOffset(other.lineSpacingOffset)
{
}

Font::~Font() {}

int Font::Ascent()
{
    return ascent;
}

int Font::AscentPadding()
{
    return ascentPadding;
}

int Font::Descent()
{
    return height - ascent;
}

int Font::Height()
{
    return height;
}

int Font::LineSpacingOffset()
{
    return lineSpacingOffset;
}

int Font::LineSpacing()
{
    return height + lineSpacingOffset;
}

int Font::TextWidth(const std::string&)
{
    return 0;
}

int Font::GlyphWidth(char character)
{
    // The character 0 stands for the empty text.
    return TextWidth(character == 0 ? std::string() : std::string(1, character));
}

int Font::KernedGlyphWidth(char character, char)
{
    // The previous character is ignored: no kerning by default.
    return GlyphWidth(character);
}

void Font::DrawText(Graphics*, int, int, const std::string&, const Color&, const Rect&) {}

}  // namespace Vell
