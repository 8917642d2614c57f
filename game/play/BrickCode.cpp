// Brick codes read from brick sprites.
#include "game/play/BrickCode.h"

#include "common/ObjectTemplate.h"
#include "game/play/Sprite.h"

namespace Tessarine {
using namespace Common;

std::string BrickCodeOf(const Sprite* brick)
{
    if (brick == nullptr || brick->Object == nullptr)
        return std::string();
    return BrickCodeOf(brick->Object->Name);
}

bool HasBrickCode(const Sprite* brick, const char* code)
{
    return BrickCodeOf(brick) == code;
}

}  // namespace Tessarine
