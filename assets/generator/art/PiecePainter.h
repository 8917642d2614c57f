#pragma once
// The pieces in play: balls, paddles and the twenty power-up capsules.
#include <string>

#include "assets/generator/art/Canvas.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {

class PiecePainter {
public:
    explicit PiecePainter(const TextRenderer& text);

    Canvas Ball(const std::string& id, int size, int cels) const;
    Canvas Paddle(int width, int height) const;
    Canvas PowerUp(const std::string& id, int width, int height) const;
    Canvas UnknownObject(int width, int height) const;

private:
    void PaintIcon(Canvas& c, const std::string& name, float cx, float cy, float h) const;
    const TextRenderer& mText;
};

}  // namespace Assets
