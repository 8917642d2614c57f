// Dispatch from catalog ids to the painters.
#include "assets/generator/art/ArtPainter.h"

#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
float IdHue(const std::string& id) {
    unsigned h = 0;
    for (char c : id)
        h = h * 31u + static_cast<unsigned char>(c);
    return float(h % 360u);
}
}  // namespace

ArtPainter::ArtPainter(const TextRenderer& text) : mText(text), mPieces(text), mInterface(text) {}

Canvas ArtPainter::Placeholder(const ImageAsset& asset) {
    Canvas c(asset.width, asset.height);
    int cw = asset.width / asset.cols, ch = asset.height / asset.rows;
    TileLook look;
    look.base = Hsl(IdHue(asset.id), 0.6f, 0.5f);
    for (int row = 0; row < asset.rows; ++row)
        for (int col = 0; col < asset.cols; ++col)
            PaintTile(c, float(col * cw), float(row * ch), float(cw), float(ch), look);
    return c;
}

Canvas ArtPainter::Paint(const ImageAsset& asset) const {
    for (const BrickShape& b : BrickShapes())
        if (b.id == asset.id)
            return mBricks.Paint(b);
    for (const EffectStrip& e : EffectStrips())
        if (e.id == asset.id)
            return mEffects.Paint(e);
    const std::string& id = asset.id;
    if (id.rfind("IMAGE_UPS_", 0) == 0)
        return mPieces.PowerUp(id, asset.width, asset.height);
    if (id == "IMAGE_SMALLBALL" || id == "IMAGE_LARGEBALL" || id == "IMAGE_FIREBALL")
        return mPieces.Ball(id, asset.height, asset.cols);
    if (id.rfind("IMAGE_PADDLE", 0) == 0)
        return mPieces.Paddle(asset.width, asset.height);
    if (mBackdrops.Paints(id))
        return mBackdrops.Paint(id, asset.width, asset.height, asset.cols);
    if (mInterface.Paints(asset))
        return mInterface.Paint(asset);
    if (id == "IMAGE_DEFAULT")
        return mPieces.UnknownObject(asset.width, asset.height);
    return Placeholder(asset);
}

}  // namespace Assets
