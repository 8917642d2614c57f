#pragma once
// Paints the bricks: glass tiles by hue, framed and tiled tougher bricks,
// iron, explosive, the power gem and the three vortex holes.
#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/Canvas.h"

namespace Assets {

class BrickPainter {
public:
    Canvas Paint(const BrickShape& brick) const;

private:
    void PaintPlain(Canvas& c, const BrickShape& b) const;
    void PaintTough(Canvas& c, const BrickShape& b, int level) const;
    void PaintIron(Canvas& c, const BrickShape& b) const;
    void PaintExplosive(Canvas& c, const BrickShape& b) const;
    void PaintGem(Canvas& c, const BrickShape& b) const;
    void PaintHole(Canvas& c, const BrickShape& b, int cel) const;
};

}  // namespace Assets
