#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/play/Board.h"
#include "game/play/BrickCode.h"
#include "game/play/SpriteManager.h"
#include "game/shared/ObjectTemplate.h"
#include "platform/user32/User32.h"

namespace {

// The paddle's bounce turns by up to this share of half a turn at its ends.
const float kBounceSpread = 0.45f;
// Never aim with the paddle's outer tenth: the ball could slip past it.
const float kUsableHalf = 0.8f;
const int kPointerY = 580;
// Updates without a brick going before iron walls become targets too: a
// pocket behind them is reached by wearing the iron down.
const int kStallUpdates = 5000;

bool MustGo(const Sprite* brick) {
    std::string code = BrickCodeOf(brick);
    return brick->Live && (code == "aa" || code == "bb" || code == "cc" || code == "ee");
}

bool IsBreakableIron(const Sprite* brick) {
    return brick->Live && brick->Hits > 0 && BrickCodeOf(brick) == "dd";
}

}  // namespace

Sprite* Autopilot::BallToFollow() {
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
Sprite* Autopilot::PickTarget() {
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

float Autopilot::PaddleCentre() {
    Sprite* ball = BallToFollow();
    Sprite* paddle = gSpriteManager.FindByName("paddle");
    if (ball == nullptr || paddle == nullptr)
        return Board::FieldWidth / 2.0f;
    bool rising = ball->VY < 0.0f;
    if (rising && !mBallWasRising)
        mTarget = nullptr;
    mBallWasRising = rising;
    bool targetGone = mTarget == nullptr ||
                      std::find(gSpriteManager.AllSprites.begin(), gSpriteManager.AllSprites.end(), mTarget) ==
                          gSpriteManager.AllSprites.end() ||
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

void Autopilot::MovePointerTo(float clientX) {
    POINT point{(LONG)std::lround(clientX), kPointerY};
    ClientToScreen(mApp->mHWnd, &point);
    SetCursorPos(point.x, point.y);
}

void Autopilot::SteerBeforeUpdate() {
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

void Autopilot::ServeIfAiming() {
    Board* board = mApp->mBoard;
    if (board == nullptr || board->State != StateAiming)
        return;
    Vell::WidgetManager* manager = mApp->mWidgetManager;
    float x = PaddleCentre();
    MovePointerTo(x);
    manager->RouteMouseMove((int)x, kPointerY);
    manager->RouteMouseDown((int)x, kPointerY, 1);
    manager->RouteMouseUp((int)x, kPointerY, 1);
}
