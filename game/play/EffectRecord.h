// One brick's animations from the effect table: which level-object
// templates show when the brick is hit, destroyed, blown up or burnt.
#pragma once

#include <string>

namespace Tessarine {

struct EffectRecord {
    std::string BrickName;
    std::string HitName;
    std::string DeadName;
    std::string ExplodeName;
    std::string FireballName;
};

}  // namespace Tessarine
