// The brick code of a sprite: that of its level object's name
// ("brick_dd_007" has the code "dd"), and what that code makes the brick.
// The codes of names and the table of what each code means to the rules are
// in common/BrickCodes.h.
#pragma once

#include <string>

#include "common/BrickCodes.h"

namespace Tessarine {

// The name-based forms stand beside the sprite ones.
using Common::BrickCodeOf;

class Sprite;

// Empty for a sprite without object.
std::string BrickCodeOf(const Sprite* brick);
// Unknown for a sprite without object.
Common::BrickRole BrickRoleOf(const Sprite* brick);

}  // namespace Tessarine
