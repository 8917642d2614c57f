// The autopilot's game with demo recording on, and a later instance that
// plays its demo file back. Both note the game's state at every level end,
// so the playback can be held against the recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AutopilotGame.h"

class ReplayGame : public AutopilotGame {
public:
    // demoSwitch is "-record" or "-play", as on the program's command line.
    ReplayGame(const std::string& demoSwitch, const std::string& demoFile);

    // Plays through the window's mouse messages, as a player's mouse would,
    // until levelEnds level ends have passed, then closes the window; false
    // when the close did not come within the time allowed.
    bool RecordGame(int levelEnds, uint32_t pilotSeed);
    // Plays the demo file back until its recorded close, with the playback
    // keys typed first ('+' quicker pace, 'm' fast-forward); false when the
    // close did not come within the time allowed.
    bool PlayBack(const std::string& paceKeys);

    bool RunUpdate() override;

    // One line per level end: the update, level, score, lives, every brick's
    // type, hits left, life and place, and where the balls are.
    std::vector<std::string> levelEnds;
    // The same, every thousand updates of play in between.
    std::vector<std::string> checkpoints;

private:
    void NoteState();
    int mLastBoardState = 0;
};

// What a level end is compared by (see ReplayGame::levelEnds).
std::string GameStateFingerprint(const GameApp& app, int boardState);
