// A game played by the autopilot with demo recording on comes back from its
// demo file the same: score, lives, level and every brick alike at each level
// end, at the playback's own pace and at fast-forward.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameDataFolderTest.h"
#include "ReplayGame.h"
#include "support/TestFolder.h"

namespace {

// Two short levels of one scene, so the game crosses a level change; the
// slower sanitizer build plays the first only.
const int kScene = 2;
const int kFirstLevel = 5;
#ifdef VELL_AUTOPILOT_ONE_LEVEL_PER_SCENE
const int kLevelEnds = 1;
#else
const int kLevelEnds = 2;
#endif
// Enough that the pilot's misses do not end the game early.
const int kStartingLives = 9;
const uint32_t kPilotSeed = 7;
// Eight presses of '+' ask for about 25 times the normal pace: the playback
// still runs paced, a step at a time, only without waiting between updates.
const char* const kQuickerPace = "++++++++";
const char* const kFastForward = "m";

// "level 2_5" of a fingerprint.
std::string LevelOf(const std::string& fingerprint)
{
    size_t at = fingerprint.find("level ");
    return fingerprint.substr(at, fingerprint.find(' ', at + 6) - at);
}

class GameReplayTest : public GameDataFolderTest {
protected:
    // The game starts the same way in the recording and in every playback:
    // loaded, then the first level opened before the first update.
    std::unique_ptr<ReplayGame> StartGame(const std::string& demoSwitch)
    {
        auto game = std::make_unique<ReplayGame>(demoSwitch, folder.Path("game.dmo"));
        EXPECT_TRUE(game->Load()) << (game->popups.empty() ? "" : game->popups.front());
        game->StartGame(kScene, kFirstLevel, kStartingLives);
        return game;
    }

    // What a run is compared by: its level ends, its checkpoints in play and
    // the update at which its window closed.
    struct Run {
        std::vector<std::string> levelEnds;
        std::vector<std::string> checkpoints;
        int closedAt = -1;
    };

    static Run Outcome(const ReplayGame& game)
    {
        return Run{game.levelEnds, game.checkpoints, game.mUpdateCount};
    }

    Run Record()
    {
        std::unique_ptr<ReplayGame> game = StartGame("-record");
        EXPECT_TRUE(game->RecordGame(kLevelEnds, kPilotSeed)) << "the recording never closed";
        return Outcome(*game);
    }

    Run Play(const std::string& paceKeys)
    {
        std::unique_ptr<ReplayGame> game = StartGame("-play");
        EXPECT_TRUE(game->PlayBack(paceKeys)) << "the recorded close never came";
        EXPECT_TRUE(game->popups.empty()) << (game->popups.empty() ? "" : game->popups.front());
        return Outcome(*game);
    }

    static void ExpectSame(const Run& recorded, const Run& played, const char* pace)
    {
        EXPECT_EQ(recorded.levelEnds, played.levelEnds) << pace;
        EXPECT_EQ(recorded.checkpoints, played.checkpoints) << pace;
        EXPECT_EQ(recorded.closedAt, played.closedAt) << pace;
    }

    TestFolder folder{"game-replay"};
};

TEST_F(GameReplayTest, ARecordedGamePlaysBackToTheSameStateAtEveryLevelEnd)
{
    Run recorded = Record();
    ASSERT_EQ((size_t)kLevelEnds, recorded.levelEnds.size());
    // Two level ends are two levels: the game went on to the next one.
    for (size_t end = 1; end < recorded.levelEnds.size(); end++)
        EXPECT_NE(LevelOf(recorded.levelEnds[end - 1]), LevelOf(recorded.levelEnds[end]));
    for (const std::string& end : recorded.levelEnds)
        std::printf("%.70s\n", end.c_str());
    ExpectSame(recorded, Play(kQuickerPace), "at the playback's pace");
    ExpectSame(recorded, Play(kFastForward), "at fast-forward");
}

}  // namespace
