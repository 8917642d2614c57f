#pragma once
// Chooses the painter for each catalog image; an id without one is an error.
#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/art/BackdropPainter.h"
#include "assets/generator/art/BrickPainter.h"
#include "assets/generator/art/Canvas.h"
#include "assets/generator/art/EffectPainter.h"
#include "assets/generator/art/InterfacePainter.h"
#include "assets/generator/art/PiecePainter.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {

class ArtPainter {
public:
    explicit ArtPainter(const TextRenderer& text);
    Canvas Paint(const ImageAsset& asset) const;

private:
    BrickPainter mBricks;
    EffectPainter mEffects;
    PiecePainter mPieces;
    InterfacePainter mInterface;
    BackdropPainter mBackdrops;
};

}  // namespace Assets
