// The two-letter code of a brick sprite: that of its level object's name
// ("brick_dd_007" has the code "dd"). The code of a name and what each code
// means to the rules are in common/BrickCodes.h.
#pragma once

#include <string>

#include "common/BrickCodes.h"

namespace Common {
class ObjectTemplate;
}  // namespace Common

namespace Tessarine {
using namespace Common;

// The name-based forms stand beside the sprite ones.
using Common::BrickCodeOf;

class Sprite;

// Empty for a sprite without object.
std::string BrickCodeOf(const Sprite* brick);
bool HasBrickCode(const Sprite* brick, const char* code);

}  // namespace Tessarine
