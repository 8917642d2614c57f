#pragma once
// One level object or template as the generator lays it out, before it is
// turned into the game's own object and written by the game's record writer.
#include <string>

namespace Assets {

struct ObjectSpec {
    std::string name;
    std::string imageName;
    std::string templateName;
    std::string powerUp;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int active = 1;
    int visible = 1;
    int drawType = 0;
    int alphaLoop = 0;
    int alpha = 255;
    int alphaMax = 255;
    int alphaStep = 0;
    int alphaDelay = 1;
    int frameLoop = 0;
    int frame = 0;
    int frameCount = 1;
    int frameStep = 0;
    int frameDelay = 1;
};

// Frame loop kinds of the object animation.
const int kLoopOnce = 0;
const int kLoopRestart = 2;

}  // namespace Assets
