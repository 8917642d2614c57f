/*
 * Builds and copies font layers. A new layer starts with a white multiplier, an added colour of
 * zeros and zero metrics, and a copy points at the same owner instead of duplicating it. Copy
 * construction is left to the members, while assignment goes through them by hand because the
 * image handle needs two cases.
 */
#include "framework/media/FontLayer.h"

#include <algorithm>

namespace Vell {

FontLayer::FontLayer(FontData* owner)
    : owner(owner),
      colorMult(Color::White),
      colorAdd(0, 0, 0, 0),
      drawMode(kKeepDrawMode),
      offsetX(0),
      offsetY(0),
      spacing(0),
      minPointSize(-1),
      maxPointSize(kNoMaxPointSize),
      pointSize(0),
      ascent(0),
      ascentPadding(0),
      height(0),
      defaultHeight(0),
      lineSpacingOffset(0),
      baseOrder(0)
{
}

FontLayer::FontLayer(const FontLayer& other) = default;

FontLayer& FontLayer::operator=(const FontLayer& other)
{
    // Self-assignment has to leave early: std::copy must not write into the range it is reading
    // from.
    if (&other == this)
        return *this;
    // A member added to the class needs a line here too; the defaulted copy constructor picks it
    // up by itself.
    owner = other.owner;
    requiredTags = other.requiredTags;
    excludedTags = other.excludedTags;
    std::copy(other.glyphs, other.glyphs + GlyphInfo::kCharacterCount, glyphs);
    colorMult = other.colorMult;
    colorAdd = other.colorAdd;
    // The handle's own assignment passes only a shared entry on; an image
    // held without a count must follow as well.
    if (other.image.mEntry)
        image = other.image;
    else
        image = other.image.mUnsharedImage;
    drawMode = other.drawMode;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    spacing = other.spacing;
    minPointSize = other.minPointSize;
    maxPointSize = other.maxPointSize;
    pointSize = other.pointSize;
    ascent = other.ascent;
    ascentPadding = other.ascentPadding;
    height = other.height;
    defaultHeight = other.defaultHeight;
    lineSpacingOffset = other.lineSpacingOffset;
    baseOrder = other.baseOrder;
    return *this;
}

}  // namespace Vell
