#pragma once
// A 3 x 5 pixel font of capital letters, digits and a few signs: the
// letters of the letter levels and the labels of the level review sheet.
#include <string>

namespace Assets {

const int kTinyFontWidth = 3;
const int kTinyFontHeight = 5;

// Row 0..4 of the glyph, three characters of '#' and '.'; a blank glyph for
// a character the font lacks.
std::string TinyGlyphRow(char c, int row);
// Width in pixels of a text: 3 per character and 1 between characters.
int TinyTextWidth(const std::string& text);

}  // namespace Assets
