// A point that runs through the field in one direction and leaves one
// particle behind per update, reusing dead particles from its pool.
#pragma once

#include <list>
#include <string>

#include "framework/media/Rect.h"

namespace Vell {
class Graphics;
}

namespace Common {

class Particle;

class ParticleEmitter {
public:
    int MoveCountdown = 1;
    std::list<Particle*> Particles;  // owned
    int EmitCount = 1;
    int Red = 91;
    int Green = 42;
    int Blue = 42;
    int MovePeriod = 1;
    int Life = 50;
    int LifeSpread = 0;
    int FadeStep = 5;
    int FadePeriod = 1;
    int X = 0;
    int Y = 0;
    int Speed = 1;
    bool Active = true;
    std::string Direction = "down";  // "up", "down", "left" or "right"

    virtual ~ParticleEmitter();

    void Update();
    void Move();
    void Emit();
    void EmitOne();
    void UpdateParticles();
    void DrawParticles(Vell::Graphics* g);
    void DeleteParticles();

private:
    // Holds every living particle's picture; worked out again after the
    // particles changed.
    const Vell::Rect& Bounds();

    Vell::Rect mBounds;
    bool mBoundsStale = true;
};

}  // namespace Common
