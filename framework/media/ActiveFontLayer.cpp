/*
 * Keeps one deleter for each owned glyph image when prepared font layers are copied or destroyed.
 * A borrowed image is shared by pointer, while an owned one is duplicated through the application
 * or, without one, as a memory image.
 */
#include "framework/media/ActiveFontLayer.h"

#include <algorithm>

#include "framework/core/VellAppBase.h"
#include "framework/media/FontData.h"
#include "framework/media/FontLayer.h"
#include "framework/media/DDImage.h"
#include "framework/media/MemoryImage.h"

namespace Vell {

namespace {

Image* CopyOwnedImage(const ActiveFontLayer& layer)
{
    VellAppBase* app =
        layer.baseLayer && layer.baseLayer->owner ? layer.baseLayer->owner->app : nullptr;
    if (app)
        return app->DuplicateImage(layer.image);
    // A font made from an image and a widths file has no application to ask.
    MemoryImage* memory = dynamic_cast<MemoryImage*>(layer.image);
    // An image of some other type gives null here, since only a MemoryImage can be copied without
    // the application.
    return memory ? new MemoryImage(*memory) : nullptr;
}

}  // namespace

ActiveFontLayer::ActiveFontLayer() : baseLayer(nullptr), image(nullptr), ownsImage(false) {}

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : baseLayer(other.baseLayer), image(other.image), ownsImage(other.ownsImage)
{
    std::copy(other.glyphRects, other.glyphRects + GlyphInfo::kCharacterCount, glyphRects);
    // The initialiser list has already copied the source's pointer, so it must be replaced before
    // this object counts as an owner. If duplication gives null, ownsImage goes false with it.
    if (ownsImage && image) {
        image = CopyOwnedImage(other);
        ownsImage = image != nullptr;
    }
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (ownsImage)
        delete image;
}

}  // namespace Vell
