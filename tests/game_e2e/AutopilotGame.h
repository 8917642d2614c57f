// The real game on the generated data tree without its run loop: it loads
// as the program does, then plays built-in levels update by update, as fast
// as the machine allows, with the autopilot at the pointer.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/screens/LevelStartScreen.h"

using namespace Tessarine;

class AutopilotGame : public GameApp {
public:
    AutopilotGame();
    ~AutopilotGame() override;

    // Loads the data tree in the current folder; false with popups set when
    // it could not.
    bool Load();
    // Opens level scene_level through the level start screen and plays it
    // until it is cleared; the number of updates it took, or -1 when it was
    // not cleared within maxUpdates.
    int PlayLevel(int scene, int level, int maxUpdates);
    // Starts a game at level scene_level with the given lives, through the
    // level start screen, as the scene select screen does.
    void StartGame(int scene, int level, int lives);
    // Starts custom play on the queue, first file first, as the custom level
    // dialog does; the level start screen, or null when no level was left.
    LevelStartScreen* StartCustomGame(const std::list<std::string>& queue);
    // Plays the level the game has opened until it is cleared, the pilot
    // drawing from the seed; the number of updates it took, or -1 when it was
    // not cleared within maxUpdates.
    int PlayUntilCleared(uint32_t seed, int maxUpdates);

    // Runs updates with nobody at the mouse; true once the Board waits for
    // the serve.
    bool RunUntilServe(int maxUpdates);

    bool KeepFolderHook(const std::string&) override { return true; }
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    std::vector<std::string> popups;
    int livesLost = 0;

private:
    void OneUpdate();
    void LeaveLevel();
    void ListBricksLeft();
};
