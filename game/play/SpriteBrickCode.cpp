// Brick codes read from brick sprites.
#include "game/play/SpriteBrickCode.h"

#include "common/ObjectTemplate.h"
#include "game/play/Sprite.h"

namespace Tessarine {
using namespace Common;

// Both functions go by the name of the sprite's level object, not by the sprite's own Name; the
// role is derived from the code.
std::string BrickCodeOf(const Sprite* brick)
{
    if (brick == nullptr || brick->Object == nullptr)
        return std::string();
    return BrickCodeOf(brick->Object->Name);
}

BrickRole BrickRoleOf(const Sprite* brick)
{
    return RoleOfCode(BrickCodeOf(brick));
}

}  // namespace Tessarine
