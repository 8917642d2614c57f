// The font for file and folder names in any language: glyph rectangles in
// one image, read from a text table with one glyph per line, for instance
// A(0,0,12,16). It also converts between the narrow (ANSI) code page, in
// which folders are searched, and UTF-16.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/text/Glyph.h"

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Tessarine {

class UnicodeFont {
public:
    // The longest table line read, in UTF-16 code units.
    static const int MaxLineUnits = 1023;

    std::vector<std::unique_ptr<Glyph>> Glyphs;
    Vell::Image* GlyphImage = nullptr;

    UnicodeFont();
    ~UnicodeFont();

    // Appends a glyph per valid line; a file that cannot be opened adds
    // nothing.
    void Load(const std::string& path);
    // Parses one line of the table (without its line end) as the file
    // reader does; false when it defines no glyph.
    static bool ParseLine(const std::u16string& line, Glyph& glyph);
    void SetImage(Vell::Image* image);
    const Glyph* FindGlyph(uint16_t code) const;
    void DrawString(Vell::Graphics* g, const std::u16string& text, float x, float y) const;
    // The pen advance of the text.
    int TextWidth(const std::u16string& text) const;
    void Clear();

    static std::u16string ToWide(const std::string& narrow);
    static std::string ToNarrow(const std::u16string& wide);
};

// The one program-wide instance.
extern UnicodeFont gUnicodeFont;

}  // namespace Tessarine
