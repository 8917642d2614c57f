// One layer of a bitmap font: an image of glyphs with their rectangles,
// offsets, widths, kerning and draw order, plus the tags and point sizes it
// serves and the colour and placement it is drawn with.
#pragma once

#include <string>
#include <vector>

#include "framework/media/Color.h"
#include "framework/media/GlyphInfo.h"
#include "framework/media/SharedImageHandle.h"

namespace Vell {

class FontData;

class FontLayer {
public:
    static const int kKeepDrawMode = -1;
    static const int kNoMaxPointSize = -1;

    explicit FontLayer(FontData* owner = nullptr);
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer& other);

    FontData* owner;
    std::vector<std::string> requiredTags;
    std::vector<std::string> excludedTags;
    GlyphInfo glyphs[GlyphInfo::kCharacterCount];
    Color colorMult;
    Color colorAdd;
    SharedImageHandle image;
    int drawMode;
    int offsetX;
    int offsetY;
    int spacing;
    int minPointSize;
    int maxPointSize;
    int pointSize;
    int ascent;
    int ascentPadding;
    int height;
    int defaultHeight;
    int lineSpacingOffset;
    int baseOrder;
};

}  // namespace Vell
