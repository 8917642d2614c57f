#pragma once
// The brick effect table data/effect.txt: for every brick the animations of
// a hit, its destruction, a blast and a fireball.
#include <string>

namespace Assets {

// The cels a blast animation needs: the game blows up the bricks around it
// at cel 5.
const int kBlastMinCels = 6;

std::string EffectTableText();

}  // namespace Assets
