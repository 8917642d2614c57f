// The two-letter code of a brick sprite: that of its level object's name
// ("brick_dd_007" has the code "dd"). The code of a name and what each code
// means to the rules are in game/shared/BrickCodes.h.
#pragma once

#include <string>

#include "game/shared/BrickCodes.h"

class ObjectTemplate;
class Sprite;

// Empty for a sprite without object.
std::string BrickCodeOf(const Sprite* brick);
bool HasBrickCode(const Sprite* brick, const char* code);
