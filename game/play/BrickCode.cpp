// Brick codes read from brick sprites.
#include "game/play/BrickCode.h"

#include "game/play/Sprite.h"
#include "game/shared/ObjectTemplate.h"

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
