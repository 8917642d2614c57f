// Brick codes read from level object names.
#include "game/play/BrickCode.h"

#include "game/play/Sprite.h"
#include "game/shared/ObjectTemplate.h"

namespace {
const size_t kCodeStart = 6;
const size_t kCodeLength = 2;
}

std::string BrickCodeOf(const std::string& objectName)
{
    if (objectName.size() < kCodeStart + kCodeLength)
        return std::string();
    return objectName.substr(kCodeStart, kCodeLength);
}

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
