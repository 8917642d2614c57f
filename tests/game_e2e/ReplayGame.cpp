#include "ReplayGame.h"

#include <chrono>
#include <sstream>

#include "Autopilot.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "platform/user32/User32.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

using namespace Tessarine;
using namespace Common;
#endif

namespace {

// The recording runs flat out: its pace only decides how often a frame is
// drawn, never what an update does.
const double kRecordingPace = 1000.0;
// Generous: a sanitizer build on a loaded machine plays many times slower.
const std::chrono::seconds kLongestRun(240);
const int kFingerprintDigits = 9;
// Play is also compared this often between level ends, so a difference that
// evens out again before the end still shows.
const int kCheckpointUpdates = 1000;

// Frames presented by one application after another load and unload the
// display's GL driver, whose allocations the leak checker can then neither
// name nor suppress. The game code these loops run is leak-checked by the
// autopilot's level tests.
struct [[maybe_unused]] DriverLeaksIgnored {
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler disabler;
#endif
};

bool EndsLevel(int boardState)
{
    return boardState == StateLevelCleared || boardState == StateGameOver;
}

}  // namespace

std::string GameStateFingerprint(const GameApp& app, int boardState)
{
    std::ostringstream out;
    out.precision(kFingerprintDigits);
    out << "update " << app.mUpdateCount << ": level " << app.Scene << "_" << app.Level << " state "
        << boardState << ", score " << app.Score << ", lives " << app.Lives << "; bricks";
    for (Sprite* brick : gSpriteManager.ListOf(KindBrick))
        out << " " << BrickCodeOf(brick) << "/" << brick->Hits
            << (brick->Live ? "/live@" : "/gone@") << brick->X << "," << brick->Y;
    out << "; balls";
    for (Sprite* ball : gSpriteManager.ListOf(KindBall))
        out << " " << ball->X << "," << ball->Y;
    return out.str();
}

ReplayGame::ReplayGame(const std::string& demoSwitch, const std::string& demoFile)
{
    ParseCommandLineText(demoSwitch + " -demofile=" + demoFile);
    // Silent: what is heard has no part in what is played.
    mNoSound = true;
}

bool ReplayGame::RunUpdate()
{
    if (!AutopilotGame::RunUpdate())
        return false;
    NoteState();
    return true;
}

void ReplayGame::NoteState()
{
    int state = mBoard != nullptr ? mBoard->State : 0;
    if (state != mLastBoardState && EndsLevel(state))
        levelEnds.push_back(GameStateFingerprint(*this, state));
    else if (mBoard != nullptr && mUpdateCount % kCheckpointUpdates == 0)
        checkpoints.push_back(GameStateFingerprint(*this, state));
    mLastBoardState = state;
}

bool ReplayGame::RecordGame(int wantedLevelEnds, uint32_t pilotSeed)
{
    DriverLeaksIgnored ignored;
    Autopilot pilot(this, pilotSeed, PilotHand::WindowMessages);
    mUpdateMultiplier = kRecordingPace;
    int actedAt = -1;
    auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    while (!mShuttingDown && std::chrono::steady_clock::now() < deadline) {
        // The pilot's hand moves only where the next step takes input, so
        // no update reads a pointer the recording has not heard of yet.
        bool inputNext = mStepState == Vell::STEP_INPUT || mStepState == Vell::STEP_ENDED;
        if (inputNext && mUpdateCount != actedAt) {
            actedAt = mUpdateCount;
            if ((int)levelEnds.size() >= wantedLevelEnds) {
                HandleWindowMessage(mHWnd, WM_CLOSE, 0, 0);
            } else {
                pilot.SteerBeforeUpdate();
                pilot.ServeIfAiming();
                pilot.ContinueIfLevelComplete();
            }
        }
        StepOnce(nullptr);
    }
    return mShuttingDown;
}

bool ReplayGame::PlayBack(const std::string& paceKeys)
{
    DriverLeaksIgnored ignored;
    for (char key : paceKeys)
        HandleDemoPlaybackKey(key);
    bool fastForward = mRunToEnd;
    auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    while (!mShuttingDown && std::chrono::steady_clock::now() < deadline) {
        // Fast-forward pauses to draw a frame now and then; the viewer
        // presses on.
        if (fastForward && !mRunToEnd)
            HandleDemoPlaybackKey('m');
        StepOnce(nullptr);
    }
    return mShuttingDown;
}
