// One glowing dot of a menu-particle trail: tinted, additive, fading by
// steps, dying when its life runs out; dead ones are reused by the emitter.
#pragma once

#include "framework/media/Rect.h"

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Common {

class Particle {
public:
    int FadeCounter = -1;  // -1: the fade was never set
    int Life = 1;
    int Red = 255;
    int Green = 255;
    int Blue = 255;
    int FadeStep = 1;
    int FadePeriod = 1;
    int Alpha = 255;
    int X = 0;  // centre
    int Y = 0;
    bool Alive = true;

    virtual ~Particle() = default;

    void SetFade(int step, int period);
    void Update();
    void Draw(Vell::Graphics* g);
    // Where the particle's picture is drawn, centred on it.
    Vell::Rect Area(const Vell::Image& picture) const;
};

}  // namespace Common
