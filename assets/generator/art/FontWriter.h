#pragma once
// Writes the image fonts (glyph sheet plus descriptor) and the wide-text
// glyph sheet with its table.
#include <string>

#include "assets/generator/art/Canvas.h"
#include "assets/generator/art/FontSpecs.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {

class FontWriter {
public:
    FontWriter(const TextRenderer& text, const std::string& outDir);

    // fonts/<base>.png and fonts/<base>.txt; returns the glyph sheet.
    Canvas WriteFont(const FontSpec& spec);
    // The IMAGE_CNFONT sheet; also writes fonts/unicode.txt.
    Canvas PaintWideGlyphSheet(int width, int height);

    // The descriptor's way of naming one glyph character.
    static std::string QuoteChar(char c);

private:
    const TextRenderer& mText;
    std::string mOutDir;
};

}  // namespace Assets
