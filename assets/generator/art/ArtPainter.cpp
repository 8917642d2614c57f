// Dispatch from catalog ids to the painters.
#include "assets/generator/art/ArtPainter.h"

#include <stdexcept>

#include "assets/generator/art/ArtSizes.h"

namespace Assets {

// Tries the painters in a fixed order and returns from the first match: the brick and effect
// tables, the piece names, then whatever the backdrop and interface painters claim.
ArtPainter::ArtPainter(const TextRenderer& text) : mPieces(text), mInterface(text) {}

Canvas ArtPainter::Paint(const ImageAsset& asset) const
{
    for (const BrickShape& b : BrickShapes())
        if (b.id == asset.id)
            return mBricks.Paint(b);
    for (const EffectStrip& e : EffectStrips())
        if (e.id == asset.id)
            return mEffects.Paint(e);
    const std::string& id = asset.id;
    if (id.rfind("IMAGE_UPS_", 0) == 0)
        return mPieces.PowerUp(id, asset.width, asset.height);
    // The height serves as the cel size, because the width spans all cels: a small ball is 112 by
    // 14.
    if (id == "IMAGE_SMALLBALL" || id == "IMAGE_LARGEBALL" || id == "IMAGE_FIREBALL")
        return mPieces.Ball(id, asset.height, asset.cols);
    if (id.rfind("IMAGE_PADDLE", 0) == 0)
        return mPieces.Paddle(asset.width, asset.height);
    // Ask first: BackdropPainter::Paint draws a mote for an id it does not know.
    if (mBackdrops.Paints(id))
        return mBackdrops.Paint(id, asset.width, asset.height, asset.cols);
    if (mInterface.Paints(asset))
        return mInterface.Paint(asset);
    if (id == "IMAGE_DEFAULT")
        return mPieces.UnknownObject(asset.width, asset.height);
    throw std::runtime_error("no painter for " + id);
}

}  // namespace Assets
