// Every built-in level can be cleared: the autopilot plays each one on the
// generated data, from the level start screen to the cleared board.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AutopilotGame.h"
#include "GameDataFolderTest.h"

namespace {

const int kMaxUpdatesPerLevel = 100000;
const int kLevelsPerScene = 10;

class AllLevelsClearTest : public GameDataFolderTest, public ::testing::WithParamInterface<int> {};

// The levels of a scene this build plays: all ten, or in the slower
// sanitizer build the one that shares the scene's number.
std::vector<int> LevelsToPlay(int scene)
{
#ifdef VELL_AUTOPILOT_ONE_LEVEL_PER_SCENE
    return {scene};
#else
    std::vector<int> levels;
    for (int level = 1; level <= kLevelsPerScene; level++)
        levels.push_back(level);
    return levels;
#endif
}

}  // namespace

TEST_P(AllLevelsClearTest, EveryLevelOfTheSceneIsCleared)
{
    int scene = GetParam();
    AutopilotGame* game = new AutopilotGame();
    ASSERT_TRUE(game->Load()) << (game->popups.empty() ? "" : game->popups.front());
    auto start = std::chrono::steady_clock::now();
    std::vector<int> taken;
    for (int level : LevelsToPlay(scene)) {
        int updates = game->PlayLevel(scene, level, kMaxUpdatesPerLevel);
        EXPECT_GT(updates, 0) << "level " << scene << "_" << level << " not cleared in "
                              << kMaxUpdatesPerLevel << " updates";
        std::printf("level %d_%d: %d updates\n", scene, level, updates);
        taken.push_back(updates);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(taken.begin(), taken.end());
    std::printf("scene %d: min %d, median %d, max %d updates; %d balls lost; %.1f s\n", scene,
                taken.front(), taken[taken.size() / 2], taken.back(), game->livesLost, seconds);
    EXPECT_TRUE(game->popups.empty()) << (game->popups.empty() ? "" : game->popups.front());
    delete game;
}

INSTANTIATE_TEST_SUITE_P(Scenes, AllLevelsClearTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scene" + std::to_string(info.param);
                         });
