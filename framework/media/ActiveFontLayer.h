// A font layer prepared for one font's point size and scale: the image to
// draw its glyphs from (the layer's own or a scaled copy) and where each
// glyph sits in it.
#pragma once

#include "framework/media/GlyphInfo.h"
#include "framework/media/Rect.h"

namespace Vell {

class FontLayer;
class Image;

class ActiveFontLayer {
public:
    ActiveFontLayer();
    // An owned image is duplicated, so each copy deletes only its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    FontLayer* baseLayer;
    Image* image;
    bool ownsImage;
    Rect glyphRects[GlyphInfo::kCharacterCount];
};

}  // namespace Vell
