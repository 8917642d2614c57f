#pragma once
// What each image font holds: the face and size it is rendered from, its
// glyphs (a character, or for the caption fonts a code letter standing for a
// whole word piece) and, for the caption fonts, the captions the programs
// draw with it.
#include <string>
#include <utility>
#include <vector>

#include "assets/generator/art/TextRenderer.h"

namespace Assets {

struct FontSpec {
    std::string id;        // "FONT_CN1"
    std::string baseName;  // "cn1": fonts/cn1.txt and fonts/cn1.png
    Face face = Face::SansBold;
    int pixelSize = 14;
    float outlineWidth = 1.f;
    bool shadow = true;
    float shadowBlur = 1.2f;  // pixels; a crisp shadow (0) ends one row under the outline
    // glyph character -> text it shows; an empty text is a joint that neither
    // draws nor advances.
    std::vector<std::pair<char, std::string>> glyphs;
    std::vector<std::string> captions;  // strings of glyph characters
};

const std::vector<FontSpec>& FontSpecs();
const FontSpec* FindFontSpec(const std::string& id);

}  // namespace Assets
