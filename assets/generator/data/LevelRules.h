#pragma once
// The rules every built-in and sample level keeps, so that the game can load
// it and the player can finish it: names with templates, bricks inside the
// play area, no overlaps, air around holes, something to clear, and no
// needed brick walled in by iron.
#include <set>
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace Assets {

struct LevelRuleInput {
    int templateSet = 0;
    std::vector<Common::ObjectTemplate> bricks;
    std::set<std::string> templateNames;  // "templatebrick_aa_001", ...
    int ballSize = 16;
};

// One text per broken rule; empty when the level is sound.
std::vector<std::string> CheckLevelRules(const LevelRuleInput& level);

}  // namespace Assets
