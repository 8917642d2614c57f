#include "AutopilotGame.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Autopilot.h"
#include "common/AnimatedBackground.h"
#include "framework/widgets/WidgetManager.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/LoadingScreen.h"
#include "platform/user32/User32.h"

using namespace Tessarine;
using namespace Common;

namespace {
const int kLevelBackdropUnset = 2;
const int kStartingLives = 3;
}  // namespace

AutopilotGame::AutopilotGame()
{
    mProductName = "TessarineAutopilot" + std::to_string(getpid());
    mSingleInstance = false;
    mRegKey = "";
    mCommandLineRead = true;
    mAutoEnable3D = false;
}

AutopilotGame::~AutopilotGame()
{
    LeaveLevel();
}

bool AutopilotGame::Load()
{
    Initialize();
    if (mLoadingFailed)
        return false;
    // The loading body runs here rather than on its own thread: the
    // autopilot has nothing to show meanwhile.
    LoadingThreadBody();
    if (mLoadingFailed)
        return false;
    mWidgetManager->DetachChild(mLoadingScreen);
    delete mLoadingScreen;
    mLoadingScreen = nullptr;
    gAnimatedBackground.SetMode(kLevelBackdropUnset);
    if (!gLevelData.ReadTemplates("data\\template.dat")) {
        popups.push_back("the template table did not load");
        return false;
    }
    gGameLogic.ReadEffects("data\\effect.txt");
    // Shown as the run loop shows it: the pointer is the window's from now.
    ShowWindow(mHWnd, SW_SHOW);
    return true;
}

void AutopilotGame::OneUpdate()
{
    mWidgetManager->TickWidgets();
    mWidgetManager->TickWidgetsF(1.0f);
    RunDeferredDeletes();
}

void AutopilotGame::StartGame(int scene, int level, int lives)
{
    Scene = scene;
    Level = level;
    Score = 0;
    Lives = lives;
    LevelStartScreen::Open(this);
}

LevelStartScreen* AutopilotGame::StartCustomGame(const std::list<std::string>& queue)
{
    CustomMode = true;
    CustomLevelQueue = queue;
    Score = 0;
    Lives = kStartingLives;
    return LevelStartScreen::Open(this);
}

int AutopilotGame::PlayLevel(int scene, int level, int maxUpdates)
{
    // The same game every run: power-ups and blasts draw from rand.
    std::srand((unsigned)(scene * 100 + level));
    StartGame(scene, level, kStartingLives);
    return PlayUntilCleared((uint32_t)(scene * 100 + level), maxUpdates);
}

int AutopilotGame::PlayUntilCleared(uint32_t seed, int maxUpdates)
{
    Autopilot pilot(this, seed);
    int updates = 0;
    while (updates < maxUpdates) {
        pilot.SteerBeforeUpdate();
        OneUpdate();
        ++updates;
        if (mBoard == nullptr)
            continue;  // the bricks are still being revealed
        if (mBoard->State == StateLevelCleared)
            break;
        // The autopilot is not tested here, the level is: a lost ball
        // costs nothing but the updates it takes to serve again.
        if (Lives < kStartingLives) {
            livesLost += kStartingLives - Lives;
            Lives = kStartingLives;
        }
        pilot.ServeIfAiming();
    }
    bool cleared = mBoard != nullptr && mBoard->State == StateLevelCleared;
    if (!cleared)
        ListBricksLeft();
    LeaveLevel();
    return cleared ? updates : -1;
}

bool AutopilotGame::RunUntilServe(int maxUpdates)
{
    for (int updates = 0; updates < maxUpdates; ++updates) {
        if (mBoard != nullptr && mBoard->State == StateAiming)
            return true;
        OneUpdate();
    }
    return false;
}

// What kept a level from being cleared, for the level's designer.
void AutopilotGame::ListBricksLeft()
{
    for (Sprite* brick : gSpriteManager.ListOf(KindBrick))
        if (brick->Live)
            std::printf("left standing: %s at %.0f,%.0f, %d hits to go\n", brick->Name.c_str(),
                        brick->X, brick->Y, brick->Hits);
}

void AutopilotGame::LeaveLevel()
{
    if (mLevelStartScreen != nullptr) {
        mWidgetManager->DetachChild(mLevelStartScreen);
        delete mLevelStartScreen;
        mLevelStartScreen = nullptr;
    }
    if (mBoard != nullptr) {
        mWidgetManager->DetachChild(mBoard);
        delete mBoard;
        mBoard = nullptr;
    }
    RunDeferredDeletes();
    gSpriteManager.Clear();
    gLevelData.ClearObjects();
}
