#pragma once
// The five songs in the order the game registers them: the menus, three
// level songs and game over.
#include <vector>

#include "assets/generator/audio/SongPlan.h"

namespace Assets {

const std::vector<SongPlan>& SongPlans();

}  // namespace Assets
