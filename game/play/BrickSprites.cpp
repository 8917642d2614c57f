// Brick sprites made from level objects.
#include "game/play/BrickSprites.h"

#include <string>

#include "game/level/LevelData.h"
#include "game/play/BrickCode.h"
#include "game/play/GameLogic.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/shared/ObjectTemplate.h"

namespace {
const float kGemRadius = 5.0f;
const float kVortexRadius = 15.0f;
}

Sprite* BrickSprites::Create(ObjectTemplate* brick)
{
    gLevelData.ResolveImage(brick);
    Sprite* sprite = gSpriteManager.CreateForObject(brick, KindBrick);
    sprite->Name = brick->Name;
    sprite->PowerUp = brick->PowerUp;
    std::string code = BrickCodeOf(brick->Name);
    if (code == "gg" || code == "hh" || code == "ii")
        sprite->Radius = kGemRadius;
    else if (code == "ff")
        sprite->Radius = kVortexRadius;
    gGameLogic.SetBrickHits(sprite);
    return sprite;
}
