#pragma once
// The game's sound effects: one synthesis recipe per event.
#include <string>
#include <vector>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

struct EffectRecipe {
    std::string name;  // the id without its "SOUND_" prefix
    Samples (*make)();
};

// Every effect, in the order of the game's resource table.
const std::vector<EffectRecipe>& EffectRecipes();

}  // namespace Assets
