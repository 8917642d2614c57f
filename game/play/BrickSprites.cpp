// Brick sprites made from level objects.
#include "game/play/BrickSprites.h"

#include "common/ObjectTemplate.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/GameLogic.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"

namespace Tessarine {
using namespace Common;

Sprite* BrickSprites::Create(ObjectTemplate* brick)
{
    gLevelData.ResolveImage(brick);
    Sprite* sprite = gSpriteManager.CreateForObject(brick, KindBrick);
    sprite->Name = brick->Name;
    sprite->PowerUp = brick->PowerUp;
    const float radius = ContactRadiusOfCode(BrickCodeOf(brick->Name));
    if (radius > 0.0f)
        sprite->Radius = radius;
    gGameLogic.SetBrickHits(sprite);
    return sprite;
}

}  // namespace Tessarine
