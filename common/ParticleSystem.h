// The menu particles: the emitters behind the title, scene select and level
// screens whose backdrop is in mode 0, and behind the editor's board.
#pragma once

#include <list>
#include <vector>

#include "framework/media/Rect.h"

namespace Vell {
class Graphics;
}

namespace Common {

class ParticleEmitter;

struct ParticleColor {
    int Red;
    int Green;
    int Blue;
};

class ParticleSystem {
public:
    static const int kColorCount = 5;

    ParticleColor Colors[kColorCount];
    std::list<ParticleEmitter*> Emitters;  // owned

    ParticleSystem();
    virtual ~ParticleSystem();

    void Update();
    void Draw(Vell::Graphics* g);
    // Appends rectangles that hold every living particle's picture.
    void CollectAreas(std::vector<Vell::Rect>& areas) const;
    // Adds a running "down" emitter at a random point of the 14-pixel grid.
    void SpawnEmitter();
    void DeleteAll();
};

// Each program's one particle system.
extern ParticleSystem gParticleSystem;

}  // namespace Common
