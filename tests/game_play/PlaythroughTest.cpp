// Plays a small level by program, as a player would: the pointer is moved
// under the ball before every update, the board reads it itself, and a left
// click launches. The widget manager runs the board's passes.
#include <algorithm>

#include "PlayFixture.h"
#include "common/BrickCodes.h"
#include "common/ObjectTemplate.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "platform/user32/User32.h"

using namespace Tessarine;
using namespace Common;

using namespace PlayTest;

namespace {

const int kMaxUpdates = 60000;  // ten minutes of play

class EndScreenBoard : public Board {
public:
    std::vector<std::string> screens;
    std::vector<Vell::Widget*> made;
    using Board::Board;

protected:
    Vell::Widget* CreateLevelCompleteScreen() override
    {
        screens.push_back("level complete");
        made.push_back(new Vell::Widget());
        return made.back();
    }
    Vell::Widget* CreateGameOverScreen() override
    {
        screens.push_back("game over");
        made.push_back(new Vell::Widget());
        return made.back();
    }
};

class PlaythroughTest : public PlayFixture {
protected:
    EndScreenBoard* mBoard = nullptr;
    std::vector<Vell::Widget*> mScreens;
    std::vector<int> mStates;  // every state the board went through, once
    int mUpdates = 0;

    void SetUp() override
    {
        PlayFixture::SetUp();
        AddTemplate("brick_aa_015", 60, 20);
        // A small level: two plain bricks and a two-hit brick in a row, an
        // iron brick that does not keep the level going.
        AddBrick("brick_aa_001", 250, 150);
        AddBrick("brick_bb_015", 370, 150);
        AddBrick("brick_aa_002", 490, 150);
        AddBrick("brick_dd_001", 40, 300);
        mBoard = new EndScreenBoard(mApp);
        mBoard->Resize(0, 0, 800, 600);
        mApp->mBoard = mBoard;
        mApp->mWidgetManager->AttachChild(mBoard);
        mApp->mWidgetManager->SetFocusWidget(mBoard);
    }
    void TearDown() override
    {
        if (mApp->mBoard != nullptr) {
            mApp->mWidgetManager->DetachChild(mBoard);
            delete mBoard;
            // The application deletes the screens it still holds at exit.
            mApp->mBoard = nullptr;
        }
        mApp->RunDeferredDeletes();
        for (Vell::Widget* screen : mScreens) {
            mApp->mWidgetManager->DetachChild(screen);
            delete screen;
        }
        PlayFixture::TearDown();
    }

    // Where the player puts the pointer: under the ball, a little to the
    // side that sends it towards the nearest brick still standing.
    int AimPointer()
    {
        Sprite* ball = gSpriteManager.FindByName("ball");
        if (ball == nullptr)
            return 400;
        float ballX = ball->CenterX();
        float target = ballX;
        float nearest = 1e9f;
        for (Sprite* brick : gSpriteManager.ListOf(KindBrick)) {
            if (!brick->Live || brick->Hits < 0 || IsIronCode(BrickCodeOf(brick->Name)))
                continue;
            float distance = std::abs(brick->CenterX() - ballX);
            if (distance < nearest) {
                nearest = distance;
                target = brick->CenterX();
            }
        }
        float lean = std::max(-30.0f, std::min(30.0f, (ballX - target) * 0.2f));
        return (int)(ballX + lean);
    }

    // One update of the application: pointer, update pass, fractional pass.
    void PlayOneUpdate(bool followBall)
    {
        // A player who does not follow keeps the paddle at the right, away
        // from the ball, which is served from the left edge.
        int pointerX = followBall ? AimPointer() : 780;
        SetCursorPos(pointerX, 580);
        Vell::WidgetManager* manager = mApp->mWidgetManager;
        manager->TickWidgets();
        manager->TickWidgetsF(1.0f);
        ++mUpdates;
        if (mApp->mBoard == nullptr)
            return;
        if (mStates.empty() || mStates.back() != mBoard->State)
            mStates.push_back(mBoard->State);
        if (mBoard->State == StateAiming) {
            pointerX = followBall ? AimPointer() : 20;
            SetCursorPos(pointerX, 580);
            manager->RouteMouseMove(pointerX, 580);
            manager->RouteMouseDown(pointerX, 580, 1);
            manager->RouteMouseUp(pointerX, 580, 1);
        }
    }

    // Plays until the board has gone; false when it never does.
    bool PlayUntilTheBoardEnds(bool followBall)
    {
        while (mApp->mBoard != nullptr && mUpdates < kMaxUpdates)
            PlayOneUpdate(followBall);
        if (mApp->mBoard != nullptr)
            return false;
        mScreens = mBoard->made;
        std::vector<std::string> screens = mBoard->screens;
        mApp->RunDeferredDeletes();
        mBoard = nullptr;
        mScreensSeen = screens;
        return true;
    }
    std::vector<std::string> mScreensSeen;
};

TEST_F(PlaythroughTest, APlayerFollowingTheBallClearsTheLevel)
{
    ASSERT_TRUE(PlayUntilTheBoardEnds(true)) << "not cleared in " << kMaxUpdates << " updates";
    // Two points for every brick hit: two plain bricks, a brick that takes two.
    EXPECT_EQ(8, mApp->Score);
    EXPECT_EQ(3, mApp->Lives);
    EXPECT_EQ(std::vector<std::string>{"level complete"}, mScreensSeen);
    const std::vector<int> expected = {StateReadyCountdown, StateAiming, StatePlaying,
                                       StateLevelCleared};
    EXPECT_EQ(expected, mStates);
    EXPECT_EQ(1, CountSound(SOUND_BTNSLIDE));
    EXPECT_EQ(3, CountSound(SOUND_BALLDEAD));  // the softened brick dies as a plain one
    EXPECT_EQ(1, CountSound(SOUND_HITCRASH));
    EXPECT_GE(CountSound(SOUND_BALLHITPADDLE), 1);
    EXPECT_EQ(mScreens.at(0), mApp->mWidgetManager->mFocusWidget);
    EXPECT_TRUE(gSpriteManager.AllSprites.empty());
}

TEST_F(PlaythroughTest, APlayerWhoLetsTheBallFallLosesEveryLife)
{
    ASSERT_TRUE(PlayUntilTheBoardEnds(false));
    EXPECT_EQ(0, mApp->Lives);
    EXPECT_EQ(std::vector<std::string>{"game over"}, mScreensSeen);
    const std::vector<int> expected = {
        StateReadyCountdown, StateAiming, StatePlaying, StateLifeLost, StateServeStart,
        StateReadyCountdown, StateAiming, StatePlaying, StateLifeLost, StateServeStart,
        StateReadyCountdown, StateAiming, StatePlaying, StateGameOver};
    EXPECT_EQ(expected, mStates);
    EXPECT_EQ(3, CountSound(SOUND_BALLAPPEAR));
    EXPECT_EQ(1, CountSound(SOUND_GAMEOVER));
    EXPECT_EQ(SONG_END, mApp->CurrentSong);
}

}  // namespace
