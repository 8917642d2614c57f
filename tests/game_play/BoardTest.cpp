// The board: serve, launch, paddle, walls, contacts and the ends of play.
#include <cmath>

#include "PlayFixture.h"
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

// A board whose next screens are plain widgets, so tests see when it opens
// them.
class RecordingBoard : public Board {
public:
    // The counters rise on every creation, so a test can tell "opened once" from "opened again".
    int levelCompleteScreens = 0;
    int gameOverScreens = 0;
    int pauseDialogs = 0;
    // Holds the latest screen created. TearDown detaches and deletes it, so a test must not delete
    // it itself.
    Vell::Widget* nextScreen = nullptr;

    using Board::Board;

protected:
    Vell::Widget* CreateLevelCompleteScreen() override
    {
        ++levelCompleteScreens;
        return nextScreen = new Vell::Widget();
    }
    Vell::Widget* CreateGameOverScreen() override
    {
        ++gameOverScreens;
        return nextScreen = new Vell::Widget();
    }
    // Counts the request and hands back null, so no dialog opens and the board stays in its
    // current state for the next step of the test.
    Vell::Dialog* CreatePauseDialog() override
    {
        ++pauseDialogs;
        return nullptr;
    }
};

class BoardTest : public PlayFixture {
protected:
    // Owned by the fixture while mApp->mBoard is set. Once the board has closed itself, that
    // pointer is null and TearDown leaves the delete to the application.
    RecordingBoard* mBoard = nullptr;

    // The base SetUp comes first, because mApp is used from the next line on. The cursor starts at
    // x 400, the middle of the 800 wide field, which gives the serve its expected positions.
    void SetUp() override
    {
        PlayFixture::SetUp();
        mBoard = new RecordingBoard(mApp);
        mBoard->Resize(0, 0, 800, 600);
        // Set by hand so that a null here later shows that the board has ended and let go of
        // itself.
        mApp->mBoard = mBoard;
        mApp->mWidgetManager->AttachChild(mBoard);
        SetCursorPos(400, 300);
    }
    void TearDown() override
    {
        // Read before anything is deleted: either branch below may destroy the board, and the
        // screen pointer lives in it.
        Vell::Widget* nextScreen = mBoard->nextScreen;
        if (mApp->mBoard != nullptr) {
            mApp->mWidgetManager->DetachChild(mBoard);
            delete mBoard;
            // The application deletes the screens it still holds at exit.
            mApp->mBoard = nullptr;
        }
        // Must run while the application still exists, so before the base TearDown.
        mApp->RunDeferredDeletes();
        if (nextScreen != nullptr) {
            mApp->mWidgetManager->DetachChild(nextScreen);
            delete nextScreen;
        }
        PlayFixture::TearDown();
    }

    // One game update is Update, which drives the states, followed by UpdateF(1.0f), which moves
    // the sprites by a hundredth of their velocity.
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i) {
            mBoard->Update();
            mBoard->UpdateF(1.0f);
        }
    }
    // Serves and waits until the ball can be launched.
    void ServeToAiming()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        Updates(Board::ReadyUpdates);
        ASSERT_EQ(StateAiming, mBoard->State);
    }
    // The Update between cursor and click matters: it brings the paddle, and the ball resting on
    // it, to pointerX before the launch is judged. With pointerX 400 the ball lies at x 390.
    void LaunchAt(int pointerX)
    {
        SetCursorPos(pointerX, 300);
        mBoard->Update();
        mBoard->OnMouseUp(pointerX, 300, 1);
    }
};

// The count is 1 + 38 + 1 = 40: the 39th update still counts down and the 40th reaches aiming and
// shows the ball.
TEST_F(BoardTest, TheServeTakesFortyUpdatesToAiming)
{
    mBoard->Update();
    EXPECT_EQ(StateReadyCountdown, mBoard->State);
    Sprite* paddle = mBoard->FindPaddle();
    Sprite* ball = mBoard->FindBall();
    ASSERT_NE(nullptr, paddle);
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(1, paddle->Object->Visible);
    EXPECT_EQ(0, ball->Object->Visible);
    // The paddle is 100 wide and the ball 20, both centred on the pointer: 400 - 50 = 350 and 400
    // - 10 = 390. The ball's bottom, 540 + 20, rests on the paddle's top at 560.
    EXPECT_FLOAT_EQ(350.0f, paddle->X);
    EXPECT_FLOAT_EQ(560.0f, paddle->Y);
    EXPECT_FLOAT_EQ(390.0f, ball->X);
    EXPECT_FLOAT_EQ(540.0f, ball->Y);
    EXPECT_FLOAT_EQ(10.0f, ball->Radius);
    EXPECT_FLOAT_EQ(-mApp->Pi, (float)ball->Object->Rotation);
    EXPECT_EQ(1, CountSound(SOUND_BALLAPPEAR));
    EXPECT_EQ(Vell::CURSOR_NONE, mApp->mCursorMode);

    Updates(38);
    EXPECT_EQ(StateReadyCountdown, mBoard->State);
    Updates(1);
    EXPECT_EQ(StateAiming, mBoard->State);
    EXPECT_EQ(1, ball->Object->Visible);
}

TEST_F(BoardTest, ClicksAndEscapeDoNothingDuringTheCountdown)
{
    Updates(5);
    mBoard->OnMouseUp(400, 300, 1);
    mBoard->OnMouseUp(400, 300, -1);
    // 27 is the key code of Escape.
    mBoard->OnKeyUp(27);
    EXPECT_EQ(StateReadyCountdown, mBoard->State);
    EXPECT_EQ(0, mBoard->pauseDialogs);
}

TEST_F(BoardTest, PauseOpensOnRightClickOrEscapeInAimingAndPlaying)
{
    ServeToAiming();
    mBoard->OnMouseUp(400, 300, -1);
    // Neither 2 nor -2 opens the pause dialog, so the count stays at one after three clicks.
    mBoard->OnMouseUp(400, 300, 2);
    mBoard->OnMouseUp(400, 300, -2);
    EXPECT_EQ(1, mBoard->pauseDialogs);
    LaunchAt(400);
    mBoard->OnKeyUp(27);
    EXPECT_EQ(2, mBoard->pauseDialogs);
}

// One launch attempt. When it is refused, the ball must keep a vy of 0 and the board must stay in
// aiming.
struct LaunchCase {
    int speedLevel;
    int pointerX;
    bool launches;
    float vy;
};

// The launch speed is 200 times the speed level, upwards. The ball's x is the pointer's less 10,
// and both edges are refused: pointer 10 gives x 0, and pointer 790 gives x 780, whose right side
// is at 800. One pixel further in, at 11 and 789, it launches.
TEST_F(BoardTest, LaunchGoesStraightUpUnlessTheBallSticksOut)
{
    const LaunchCase cases[] = {
        {1, 400, true, -200.0f}, {2, 400, true, -400.0f}, {3, 400, true, -600.0f},
        {2, 10, false, 0.0f},  // ball x 0: refused
        {2, 11, true, -400.0f},  {2, 789, true, -400.0f}, {2, 790, false, 0.0f},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.speedLevel) + " at x " +
                     std::to_string(c.pointerX));
        // Clearing the sprites and going back to the serve state gives each case a new paddle and
        // ball at rest.
        gSpriteManager.Clear();
        mBoard->State = StateServeStart;
        mApp->SpeedLevel = c.speedLevel;
        ServeToAiming();
        LaunchAt(c.pointerX);
        Sprite* ball = mBoard->FindBall();
        EXPECT_EQ(c.launches ? StatePlaying : StateAiming, mBoard->State);
        EXPECT_EQ(0.0f, ball->VX);
        EXPECT_EQ(c.vy, ball->VY);
    }
}

TEST_F(BoardTest, ABallHalfAPixelIntoTheFieldIsNotLaunched)
{
    ServeToAiming();
    Sprite* ball = mBoard->FindBall();
    // Set directly and with no Update before the click, since Update would place the ball back
    // over the paddle. An x of 0.5 is refused although 1 is enough.
    ball->X = 0.5f;
    mBoard->OnMouseUp(10, 300, 1);
    EXPECT_EQ(StateAiming, mBoard->State);
}

// The pointer is held to 0 to 800 before half the paddle's width is taken off: -300 counts as 0
// and gives -50, 900 counts as 800 and gives 750. Half the paddle may therefore hang over either
// side.
TEST_F(BoardTest, ThePaddleCentreStaysOnTheField)
{
    const std::pair<int, float> cases[] = {
        {0, -50.0f}, {-300, -50.0f}, {900, 750.0f}, {400, 350.0f}, {799, 749.0f}};
    ServeToAiming();
    for (const auto& c : cases) {
        SetCursorPos(c.first, 590);
        mBoard->Update();
        EXPECT_FLOAT_EQ(c.second, mBoard->FindPaddle()->X) << "pointer x " << c.first;
        // The waiting ball stays centred on the paddle: (100 - 20) / 2 = 40 from its left edge.
        EXPECT_FLOAT_EQ(c.second + 40.0f, mBoard->FindBall()->X);
    }
    // The same limit has to hold once the ball is in play.
    LaunchAt(400);
    SetCursorPos(900, 0);
    mBoard->Update();
    EXPECT_FLOAT_EQ(750.0f, mBoard->FindPaddle()->X);
}

// x and y are where the ball would be after the step if no wall were there; the fields starting
// with e are the expected results.
struct WallCase {
    const char* what;
    float x, y, vx, vy;
    float ex, ey, evx, evy;
    bool bounces;
};

// A bounce puts the ball back on the limit and flips one velocity part. The limits for its top
// left corner are 22 at the top, 0 at the left and 780 at the right, which is 800 less the ball's
// width of 20.
TEST_F(BoardTest, WallsTurnTheBallBackAndTheBottomLosesIt)
{
    const WallCase cases[] = {
        {"top", 300, 21, 0, -100, 300, 22, 0, 100, true},
        {"on the bar", 300, 22, 0, -100, 300, 22, 0, 100, true},
        {"in the bar moving down", 300, 21, 0, 100, 300, 22, 0, -100, true},
        {"below the bar", 300, 22.5f, 0, -100, 300, 22.5f, 0, -100, false},
        {"left", -0.5f, 300, -100, 0, 0, 300, 100, 0, true},
        {"right", 781, 300, 100, 0, 780, 300, -100, 0, true},
        {"free", 400, 300, 100, 100, 400, 300, 100, 100, false},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSpriteManager.Clear();
        ForgetSounds();
        mBoard->State = StatePlaying;
        // Starts the ball one step back, so that UpdateF lands it on x, y. For "top" it starts at
        // y 22, moves to 21 and is put back to 22.
        Sprite* ball = AddBall("balllarge", c.x - c.vx * 0.01f, c.y - c.vy * 0.01f, c.vx, c.vy);
        ball->Object->Rotation = 0.5;
        mBoard->UpdateF(1.0f);
        EXPECT_NEAR(c.ex, ball->X, 1e-3);
        EXPECT_NEAR(c.ey, ball->Y, 1e-3);
        EXPECT_EQ(c.evx, ball->VX);
        EXPECT_EQ(c.evy, ball->VY);
        EXPECT_EQ(c.bounces ? 1 : 0, CountSound(SOUND_HITBORDER));
        EXPECT_EQ(c.bounces ? -0.5 : 0.5, ball->Object->Rotation);
        // The frame direction follows the vy the ball had before the bounce, not after it: in
        // "top" the ball leaves with vy 100 but the step is -1.
        EXPECT_EQ(c.vy > 0 ? 1 : -1, ball->Object->FrameStep);
    }
}

// With movement stopped the ball stays on the limit, where a wall check that ignored the pause
// would turn it in every update.
TEST_F(BoardTest, APausedBallRestingOnAWallKeepsItsDirectionAndMakesNoSound)
{
    // Each ball has just bounced: it touches its wall and moves away from it.
    const WallCase cases[] = {
        {"left", 0, 300, 100, 0, 0, 300, 100, 0, false},
        {"right", 780, 300, -100, 0, 780, 300, -100, 0, false},
        {"top", 300, 22, 0, 100, 300, 22, 0, 100, false},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSpriteManager.Clear();
        ForgetSounds();
        mBoard->State = StatePlaying;
        Sprite* ball = AddBall("balllarge", c.x, c.y, c.vx, c.vy);
        gSpriteManager.RunSwitch = 0;  // as the pause menu leaves it
        // Three is odd on purpose for the check: a flip in each update would leave the velocity
        // reversed, while two flips would cancel out.
        for (int i = 0; i < 3; ++i)
            mBoard->UpdateF(1.0f);
        EXPECT_EQ(c.ex, ball->X);
        EXPECT_EQ(c.ey, ball->Y);
        EXPECT_EQ(c.evx, ball->VX);
        EXPECT_EQ(c.evy, ball->VY);
        EXPECT_EQ(0, CountSound(SOUND_HITBORDER));
        // The sprite manager is shared by the tests, so it must be left running.
        gSpriteManager.RunSwitch = 1;
    }
}

TEST_F(BoardTest, ABallBelowTheFieldDiesWithItsOverlay)
{
    mBoard->State = StatePlaying;
    AddBrick("brick_aa_001", 0, 100);
    // The step adds 50 * 0.01 = 0.5, taking the ball from y 600 to 600.5, just past the bottom of
    // the field.
    Sprite* ball = AddBall("ballfire", 400, 600.5f - 0.5f, 0, 50);
    // Fetched before the update, so the check does not depend on what the dead ball still points
    // to.
    ObjectTemplate* flame = ball->Overlay;
    mBoard->UpdateF(1.0f);
    EXPECT_EQ(0, ball->Live);
    EXPECT_EQ(0, ball->Object->Active);
    EXPECT_EQ(0, flame->Active);
}

// The pad compares the ball's bottom with its own top at 590: 570.5 + 20 = 590.5 bounces, 570 + 20
// = 590 does not. It works once, so a bounce also ends the pad, and the ball's direction does not
// matter.
TEST_F(BoardTest, TheTopPadTurnsBackABallWhoseBottomIsBelowItsTop)
{
    struct PadCase {
        const char* what;
        float y;
        float vy;
        bool lives;
        bool bounces;
    };
    // The pad lies at y 590 (600 less its height of 10); the ball is 20 high.
    const PadCase cases[] = {
        {"bottom just past the pad", 570.5f, 100, true, true},
        {"bottom on the pad", 570, 100, true, false},
        {"rising through the pad", 575, -100, true, true},
        {"below the field: lost, and the pad check still runs", 600.5f, 100, false, true},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSpriteManager.Clear();
        mBoard->State = StatePlaying;
        gGameLogic.AddBouncePad();
        // Must be fetched right after the pad is added, while it is still the last pending sprite.
        Sprite* pad = gSpriteManager.PendingSprites.back();
        Sprite* ball = AddBall("balllarge", 400, c.y - c.vy * 0.01f, 0, c.vy);
        ForgetSounds();
        mBoard->UpdateF(1.0f);
        EXPECT_FLOAT_EQ(590.0f, pad->Y);
        EXPECT_EQ(c.lives ? 1 : 0, ball->Live);
        EXPECT_EQ(c.bounces ? 0 : 1, pad->Live);
        EXPECT_EQ(c.bounces ? -c.vy : c.vy, ball->VY);
        EXPECT_EQ(c.bounces ? 1 : 0, CountSound(SOUND_HITBORDER));
    }
}

TEST_F(BoardTest, LosingTheLastBallOfTheLastLifeEndsTheGame)
{
    mApp->Lives = 1;
    // The brick keeps the level from counting as cleared, which would win over the lost ball.
    AddBrick("brick_aa_001", 0, 100);
    ServeToAiming();
    LaunchAt(400);
    mBoard->FindBall()->Live = 0;
    mBoard->Update();
    EXPECT_EQ(StateGameOver, mBoard->State);
    EXPECT_EQ(0, mApp->Lives);
    ForgetSounds();
    // The screen opens on the 99th update after the one that noticed the loss, and not one
    // earlier.
    Updates(98);
    EXPECT_EQ(0, mBoard->gameOverScreens);
    Updates(1);
    EXPECT_EQ(1, mBoard->gameOverScreens);
    // The board has let go of the application and its parent but is not deleted yet, so reading it
    // here is still valid until the deferred deletes run.
    EXPECT_EQ(nullptr, mApp->mBoard);
    EXPECT_EQ(nullptr, mBoard->mParent);
    EXPECT_EQ(SONG_END, mApp->CurrentSong);
    EXPECT_EQ(std::vector<int>{SOUND_GAMEOVER}, mSounds);
    EXPECT_EQ(Vell::CURSOR_POINTER, mApp->mCursorMode);
    EXPECT_EQ(mBoard->nextScreen, mApp->mWidgetManager->mFocusWidget);
}

TEST_F(BoardTest, ALostBallWithLivesLeftServesAgainAfterOneSecond)
{
    AddBrick("brick_aa_001", 0, 100);
    ServeToAiming();
    LaunchAt(400);
    mBoard->FindBall()->Live = 0;
    mBoard->Update();
    EXPECT_EQ(StateLifeLost, mBoard->State);
    EXPECT_EQ(2, mApp->Lives);
    Updates(98);
    EXPECT_EQ(StateLifeLost, mBoard->State);
    // Forgotten just before the update that leaves the lost state, so the paddle sounds counted
    // below belong to the new serve.
    ForgetSounds();
    Updates(1);
    EXPECT_EQ(StateServeStart, mBoard->State);
    Updates(1);
    EXPECT_EQ(StateReadyCountdown, mBoard->State);
    // The paddle is brought back to the middle size: two shortenings and one
    // lengthening, each with its sound.
    EXPECT_EQ(3, CountSound(SOUND_CHANGEPADDLE));
    EXPECT_EQ("paddlemiddle", mBoard->FindPaddle()->Name);
}

// The five staying bricks live to the end of the test. The level goes on while the ee brick lives
// and is cleared in the update after it dies.
TEST_F(BoardTest, OnlyAaBbCcAndEeBricksKeepALevelGoing)
{
    const char* staying[] = {"brick_dd_001", "brick_ff_003", "brick_gg_001", "brick_hh_001",
                             "brick_ii_001"};
    for (const char* name : staying)
        AddBrick(name, 100, 100);
    Sprite* last = AddBrick("brick_ee_001", 300, 100);
    ServeToAiming();
    LaunchAt(400);
    mBoard->Update();
    EXPECT_EQ(StatePlaying, mBoard->State);
    last->Live = 0;
    ForgetSounds();
    mBoard->Update();
    EXPECT_EQ(StateLevelCleared, mBoard->State);
    Updates(99);
    EXPECT_EQ(1, mBoard->levelCompleteScreens);
    EXPECT_EQ(std::vector<int>{SOUND_BTNSLIDE}, mSounds);
    EXPECT_EQ(nullptr, mApp->mBoard);
}

// Both ends are due in one update. Cleared is chosen and the lost ball costs no life, so the three
// lives remain.
TEST_F(BoardTest, ClearingTheLevelWinsOverLosingTheBallInTheSameUpdate)
{
    Sprite* last = AddBrick("brick_aa_001", 300, 100);
    ServeToAiming();
    LaunchAt(400);
    last->Live = 0;
    mBoard->FindBall()->Live = 0;
    mBoard->Update();
    EXPECT_EQ(StateLevelCleared, mBoard->State);
    EXPECT_EQ(3, mApp->Lives);
}

// The angle is -0.45 pi times the offset, so 0.5 gives -0.225 and 1.1 gives -0.495. The speed is
// kept: 300 and 400 make 500 before and after.
TEST_F(BoardTest, ThePaddleSendsTheBallOffByWhereItHits)
{
    struct AngleCase {
        float offset;  // ball centre minus paddle centre, in half widths
        double angle;  // from vertical, in pi, positive to the left
    };
    const AngleCase cases[] = {
        {0.0f, 0.0}, {-0.5f, 0.225}, {0.5f, -0.225}, {-1.0f, 0.45}, {1.1f, -0.495}};
    for (const AngleCase& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        gSpriteManager.Clear();
        Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
        // The paddle's centre is at 350 and its half width is 50. Offset -1 puts the ball's centre
        // on the left edge at 300, so its x is 290.
        Sprite* ball = AddBall("balllarge", 350 + c.offset * 50 - 10, 545, 300, 400);
        mBoard->OnCollision(ball, paddle, ContactBallPaddle);
        // Both parts are negated so that straight up gives 0 and a ball leaving to the left gives
        // a positive angle.
        double angle = std::atan2(-ball->VX, -ball->VY) / 3.14159265358979;
        EXPECT_NEAR(c.angle, angle, 1e-5);
        EXPECT_NEAR(500.0, ball->Speed(), 1e-3);
        EXPECT_NEAR(c.angle * 3.14159265358979, ball->Object->Rotation, 1e-5);
    }
    // Sounds are not forgotten between the cases, so this is one for each of the five.
    EXPECT_EQ(5, CountSound(SOUND_BALLHITPADDLE));
}

TEST_F(BoardTest, AnEdgeContactWithThePaddleDoesNotBounce)
{
    Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
    // The ball's right side is 280 + 20 = 300, exactly the paddle's left edge: the boxes touch but
    // share no pixel.
    Sprite* ball = AddBall("balllarge", 280, 545, 100, 200);
    EXPECT_TRUE(SpriteManager::BoxesTouch(ball, paddle));
    mBoard->OnCollision(ball, paddle, ContactBallPaddle);
    EXPECT_EQ(200.0f, ball->VY);
    // Below the paddle's bottom edge the centre gets no bounce either.
    ball->X = 350;
    // The ball's centre is now 571 + 10 = 581, past the paddle's bottom at 560 + 20 = 580,
    // although the two still overlap.
    ball->Y = 571;
    mBoard->OnCollision(ball, paddle, ContactBallPaddle);
    EXPECT_EQ(200.0f, ball->VY);
}

// The paddle image is 100 by 20, so valid pixels run to 99, 19. Anything outside, or a null image,
// counts as not opaque; that is why the overlapping ball without an image passes with its vy
// unchanged.
TEST_F(BoardTest, OnlyOpaquePixelsOfBothImagesCount)
{
    Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
    Sprite* ball = AddBall("balllarge", 340, 545, 0, 200);
    EXPECT_FALSE(Board::IsOpaquePixel(paddle->Object->Image, -1, 0));
    EXPECT_FALSE(Board::IsOpaquePixel(paddle->Object->Image, 100, 0));
    EXPECT_FALSE(Board::IsOpaquePixel(paddle->Object->Image, 0, 20));
    EXPECT_TRUE(Board::IsOpaquePixel(paddle->Object->Image, 99, 19));
    EXPECT_FALSE(Board::IsOpaquePixel(nullptr, 0, 0));
    ball->Object->Image = nullptr;
    mBoard->OnCollision(ball, paddle, ContactBallPaddle);
    EXPECT_EQ(200.0f, ball->VY);
}

// prevX and prevY are the ball's place before the move, x and y its place at the contact. The
// bounce is decided from both.
struct BrickContactCase {
    const char* what;
    float prevX, prevY, x, y, vx, vy;
    float evx, evy;
    bool hits;
};

// The ball's centre is 10 in from its corner. From above it goes from y 188 to 192 and crosses
// 190, so vy flips. In the corner case it goes from 188, 188 to 193, 193, crosses two sides and
// flips both parts. In the last case it starts at x 191, already inside, so no side is crossed and
// nothing is hit.
TEST_F(BoardTest, ABallBouncesOffTheBrickEdgesItsCentreCrossed)
{
    // Brick 60 x 20 at (200, 200); ball radius 10: the grown box is
    // (190, 190) to (270, 230).
    const BrickContactCase cases[] = {
        {"from above", 220, 178, 220, 182, 0, 400, 0, -400, true},
        {"from below", 220, 222, 220, 218, 0, -400, 0, 400, true},
        {"from the left", 178, 200, 182, 200, 400, 0, -400, 0, true},
        {"through the top near the left corner, also across the left side", 178, 178, 183, 183, 500,
         500, -500, -500, true},
        {"already touching before the move", 181, 200, 183, 200, 200, 0, 200, 0, false},
    };
    for (const BrickContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSpriteManager.Clear();
        Sprite* brick = AddBrick("brick_bb_015", 200, 200, 60, 20);
        AddTemplate("brick_aa_015", 60, 20);
        Sprite* ball = AddBall("balllarge", c.x, c.y, c.vx, c.vy);
        ball->PrevX = c.prevX;
        ball->PrevY = c.prevY;
        // The score carries over from case to case, so each hit is measured as a gain of 2.
        int score = mApp->Score;
        mBoard->OnCollision(ball, brick, ContactBallBrick);
        EXPECT_EQ(c.evx, ball->VX);
        EXPECT_EQ(c.evy, ball->VY);
        EXPECT_EQ(c.hits ? score + 2 : score, mApp->Score);
        if (c.hits) {
            // A hit also puts the ball back where it was before the move, outside the grown box.
            EXPECT_FLOAT_EQ(c.prevX, ball->X);
            EXPECT_FLOAT_EQ(c.prevY, ball->Y);
        }
    }
}

TEST_F(BoardTest, ThruBallsAndHolesDoNotDeflect)
{
    Sprite* brick = AddBrick("brick_aa_001", 200, 200, 60, 20);
    Sprite* ball = AddBall("ballthru", 220, 182, 0, 400);
    // The same path as "from above", which turns an ordinary ball: here the brick dies and the
    // ball keeps its vy.
    ball->PrevX = 220;
    ball->PrevY = 178;
    mBoard->OnCollision(ball, brick, ContactBallBrick);
    EXPECT_EQ(0, brick->Live);
    EXPECT_EQ(400.0f, ball->VY);

    Sprite* hole = AddBrick("brick_hh_001", 400, 200, 30, 30);
    Sprite* large = AddBall("balllarge", 405, 190, 0, 400);
    large->PrevX = 405;
    large->PrevY = 170;
    mBoard->OnCollision(large, hole, ContactBallBrick);
    // The hole stops the ball and keeps hold of it; the old velocity is saved in the ball so that
    // it is not lost.
    EXPECT_EQ(large, hole->HeldBall);
    EXPECT_EQ(0.0f, large->VY);
    EXPECT_EQ(400.0f, large->SavedVY);
}

TEST_F(BoardTest, CatchingAPowerUpScoresBeforeItActs)
{
    AddTemplate("ups_addlive", 30, 15);
    Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
    gGameLogic.DropPowerUp("ups_addlive", 350, 560);
    // The dropped power-up is pending until this call; before it, the list of live sprites would
    // not contain it.
    gSpriteManager.AddPending();
    Sprite* powerUp = Live(KindPowerUp).at(0);
    int lives = mApp->Lives;
    mBoard->OnCollision(powerUp, paddle, ContactPowerUpPaddle);
    EXPECT_EQ(3, mApp->Score);
    EXPECT_EQ(lives + 1, mApp->Lives);
    EXPECT_EQ(0, powerUp->Live);
    EXPECT_EQ(0, powerUp->Object->Active);
}

// The same ball is used for every state, so movement in any of them would show. A cleared level is
// the exception: there the ball moves on by 100 * 0.01 = 1.
TEST_F(BoardTest, NothingMovesOutsidePlay)
{
    Sprite* ball = AddBall("balllarge", 400, 300, 100, 100);
    const int still[] = {StateReadyCountdown, StateAiming, StateLifeLost, StateGameOver};
    for (int state : still) {
        mBoard->State = state;
        mBoard->UpdateF(1.0f);
        EXPECT_FLOAT_EQ(400.0f, ball->X) << "state " << state;
    }
    mBoard->State = StateLevelCleared;
    mBoard->UpdateF(1.0f);
    EXPECT_FLOAT_EQ(401.0f, ball->X);
}

TEST_F(BoardTest, WithoutPaddleOrBallTemplatesTheServeWaitsSafely)
{
    gLevelData.ClearTemplates();
    // Sixty updates are well past the forty of a normal serve, yet the board must still be waiting
    // for its paddle. The click that follows finds no ball to launch.
    Updates(60);
    EXPECT_EQ(StateWaitPaddle, mBoard->State);
    mBoard->OnMouseUp(400, 300, 1);
    EXPECT_EQ(nullptr, mBoard->FindBall());
}

}  // namespace
