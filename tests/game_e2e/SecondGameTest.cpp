// A game leaves nothing behind for the next game in the same process (a
// replay after its recording, the autopilot's scenes one after another):
// whatever the game between did, the next plays a level exactly as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AutopilotGame.h"
#include "GameDataFolderTest.h"
#include "common/ParticleSystem.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"

using namespace Tessarine;
using namespace Common;

namespace {

const int kMaxUpdates = 100000;
// A short level whose backdrop draws from rand as the game goes, so a
// backdrop carried over from the game before changes how it plays.
const int kScene = 5;
const int kLevel = 1;
const int kEmittersTheMenusStart = 3;

struct LevelOutcome {
    int updates;
    int score;
    int livesLost;
};

class SecondGameTest : public GameDataFolderTest {
protected:
    static LevelOutcome PlayInNewGame(int scene, int level)
    {
        auto game = std::make_unique<AutopilotGame>();
        EXPECT_TRUE(game->Load()) << (game->popups.empty() ? "" : game->popups.front());
        int updates = game->PlayLevel(scene, level, kMaxUpdates);
        return LevelOutcome{updates, game->Score, game->livesLost};
    }

    // A game that leaves everything it can behind: the menus' particles, a
    // level played, and the next one left paused.
    static void PlayAndLeavePaused()
    {
        auto game = std::make_unique<AutopilotGame>();
        ASSERT_TRUE(game->Load());
        for (int i = 0; i < kEmittersTheMenusStart; i++)
            gParticleSystem.SpawnEmitter();
        EXPECT_GT(game->PlayLevel(kScene, kLevel + 1, kMaxUpdates), 0);
        game->StartGame(kScene, kLevel + 2, 3);
        ASSERT_TRUE(game->RunUntilServe(kMaxUpdates));
        game->mBoard->OpenPauseMenu();
        ASSERT_EQ(0, gSpriteManager.RunSwitch);
    }
};

TEST_F(SecondGameTest, AGameAfterAnotherInTheSameProcessStartsClean)
{
    LevelOutcome first = PlayInNewGame(kScene, kLevel);
    ASSERT_GT(first.updates, 0);

    PlayAndLeavePaused();
    EXPECT_TRUE(gSpriteManager.AllSprites.empty());
    EXPECT_EQ(1, gSpriteManager.RunSwitch) << "the sprites of the next game would stand still";
    EXPECT_TRUE(gLevelData.Templates.empty());
    EXPECT_TRUE(gLevelData.Objects.empty());
    EXPECT_TRUE(gGameLogic.EffectTable.empty());
    EXPECT_TRUE(gParticleSystem.Emitters.empty());

    LevelOutcome second = PlayInNewGame(kScene, kLevel);
    EXPECT_EQ(first.updates, second.updates);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.livesLost, second.livesLost);
}

}  // namespace
