#pragma once
// The three backdrops and their animated layers: clouds that tile from left
// to right, lightning, the sweeping light and the falling streaks, flashes
// and the menu particle.
#include <string>

#include "assets/generator/art/Canvas.h"

namespace Assets {

class BackdropPainter {
public:
    // True for the ids this painter paints.
    bool Paints(const std::string& id) const;
    Canvas Paint(const std::string& id, int width, int height, int cels) const;

private:
    Canvas Menu(int w, int h) const;
    Canvas Hills(int w, int h) const;
    Canvas Clouds(int w, int h) const;
    Canvas Lightning(int w, int h, int seed) const;
    Canvas Dusk(int w, int h) const;
    Canvas Sweep(int celWidth, int h, int cels) const;
    Canvas Streak(int w, int h) const;
    Canvas SoftLight(int w, int h, float falloff) const;
    Canvas Mote(int w, int h) const;
};

}  // namespace Assets
