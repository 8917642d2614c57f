// What the rules read and change of the running game: score, lives, speed
// level and sound effects.
#include "game/play/GameLogic.h"

#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Tessarine {

namespace {
const int kDefaultSpeedLevel = 2;
}

void GameLogic::PlaySound(int resourceId)
{
    if (SoundObserver)
        SoundObserver(resourceId);
    if (GameApp* app = TheGameApp())
        app->PlayEffect(GameSound(resourceId));
}

int GameLogic::SpeedLevel() const
{
    GameApp* app = TheGameApp();
    return app != nullptr ? app->SpeedLevel : kDefaultSpeedLevel;
}

void GameLogic::AddScore(int points)
{
    if (GameApp* app = TheGameApp())
        app->Score += points;
}

void GameLogic::AddLife()
{
    if (GameApp* app = TheGameApp())
        app->Lives += 1;
}

}  // namespace Tessarine
