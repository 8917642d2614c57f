#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "common/ObjectTemplate.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/LevelCompleteScreen.h"
#include "platform/user32/User32.h"

using namespace Tessarine;
using namespace Common;

namespace {

// The paddle's bounce turns by up to this share of half a turn at its ends.
const float kBounceSpread = 0.45f;
// Never aim with the paddle's outer tenth: the ball could slip past it.
const float kUsableHalf = 0.8f;
const int kPointerY = 580;
// Updates without a brick going before iron walls become targets too: a
// pocket behind them is reached by wearing the iron down.
const int kStallUpdates = 5000;
// The middle of the level complete screen's continue button.
const int kContinueX = 744;
const int kContinueY = 582;

LPARAM ClientPoint(int x, int y)
{
    return (LPARAM)(((DWORD)(WORD)y << 16) | (DWORD)(WORD)x);
}

bool MustGo(const Sprite* brick)
{
    return brick->Live && IsMustGoCode(BrickCodeOf(brick));
}

bool IsBreakableIron(const Sprite* brick)
{
    return brick->Live && brick->Hits > 0 && IsIronCode(BrickCodeOf(brick));
}

}  // namespace

Sprite* Autopilot::BallToFollow()
{
    Sprite* chosen = nullptr;
    for (Sprite* ball : gSpriteManager.ListOf(KindBall)) {
        if (!ball->Live)
            continue;
        // The ball nearest to the paddle line among those coming down.
        bool falling = ball->VY >= 0.0f;
        if (chosen == nullptr || (falling && (chosen->VY < 0.0f || ball->Y > chosen->Y)))
            chosen = ball;
    }
    return chosen;
}

// A pseudo-random brick that must still go; a new one after every bounce, so
// a path that keeps missing a brick is not repeated for ever.
Sprite* Autopilot::PickTarget()
{
    std::vector<Sprite*> left;
    bool stalled = mUpdatesSinceProgress > kStallUpdates;
    for (Sprite* brick : gSpriteManager.ListOf(KindBrick))
        if (MustGo(brick) || (stalled && IsBreakableIron(brick)))
            left.push_back(brick);
    if (left.empty())
        return nullptr;
    mRandom = mRandom * 1664525u + 1013904223u;
    return left[(mRandom >> 8) % left.size()];
}

float Autopilot::PaddleCentre()
{
    Sprite* ball = BallToFollow();
    Sprite* paddle = gSpriteManager.FindByName("paddle");
    if (ball == nullptr || paddle == nullptr)
        return Board::FieldWidth / 2.0f;
    bool rising = ball->VY < 0.0f;
    if (rising && !mBallWasRising)
        mTarget = nullptr;
    mBallWasRising = rising;
    bool targetGone = mTarget == nullptr ||
                      std::find(gSpriteManager.AllSprites.begin(), gSpriteManager.AllSprites.end(),
                                mTarget) == gSpriteManager.AllSprites.end() ||
                      !(MustGo(mTarget) || IsBreakableIron(mTarget));
    if (targetGone)
        mTarget = PickTarget();
    float ballX = ball->X + ball->Radius;
    if (mTarget == nullptr)
        return ballX;
    // The angle from upright the ball must leave at to reach the target.
    float rise = std::max(1.0f, (float)Board::PaddleY - mTarget->CenterY());
    float heading = std::atan2(mTarget->CenterX() - ballX, rise);
    float half = paddle->Object != nullptr ? paddle->Object->Width * 0.5f : paddle->Width * 0.5f;
    float offset = heading / (mApp->Pi * kBounceSpread) * half;
    offset = std::max(-kUsableHalf * half, std::min(kUsableHalf * half, offset));
    return ballX - offset;
}

void Autopilot::MovePointerTo(float clientX)
{
    MovePointerTo((int)std::lround(clientX), kPointerY);
}

// As a mouse does: the pointer moves, and the window hears of it by a
// message that the next input pass takes (and a recording keeps), but only
// while the pointer is over it: no button is held, so nothing captures it.
void Autopilot::MovePointerTo(int clientX, int clientY)
{
    POINT point{clientX, clientY};
    ClientToScreen(mApp->mHWnd, &point);
    SetCursorPos(point.x, point.y);
    const bool overTheWindow =
        clientX >= 0 && clientY >= 0 && clientX < mApp->mWidth && clientY < mApp->mHeight;
    if (mHand == PilotHand::WindowMessages && overTheWindow)
        mApp->HandleWindowMessage(mApp->mHWnd, WM_MOUSEMOVE, 0, ClientPoint(clientX, clientY));
}

void Autopilot::Click(float clientX, int clientY)
{
    int x = (int)std::lround(clientX);
    MovePointerTo(x, clientY);
    if (mHand == PilotHand::WindowMessages) {
        mApp->HandleWindowMessage(mApp->mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(x, clientY));
        mApp->HandleWindowMessage(mApp->mHWnd, WM_LBUTTONUP, 0, ClientPoint(x, clientY));
        return;
    }
    // Straight to the widgets the click lands on the whole pixel under the
    // point, which the levels' recorded update counts were taken with.
    Vell::WidgetManager* manager = mApp->mWidgetManager;
    manager->RouteMouseMove((int)clientX, clientY);
    manager->RouteMouseDown((int)clientX, clientY, 1);
    manager->RouteMouseUp((int)clientX, clientY, 1);
}

void Autopilot::SteerBeforeUpdate()
{
    int bricksLeft = 0;
    for (Sprite* brick : gSpriteManager.ListOf(KindBrick))
        bricksLeft += MustGo(brick) ? 1 : 0;
    if (bricksLeft != mBricksLeft) {
        mBricksLeft = bricksLeft;
        mUpdatesSinceProgress = 0;
    }
    ++mUpdatesSinceProgress;
    MovePointerTo(PaddleCentre());
}

void Autopilot::ServeIfAiming()
{
    Board* board = mApp->mBoard;
    if (board == nullptr || board->State != StateAiming)
        return;
    Click(PaddleCentre(), kPointerY);
}

void Autopilot::ContinueIfLevelComplete()
{
    LevelCompleteScreen* screen = mApp->mLevelCompleteScreen;
    if (screen != nullptr && screen->State == AwaitingContinue)
        Click((float)kContinueX, kContinueY);
}
