// The play field's state machine, paddle, launch, walls and contacts.
#include "game/screens/Board.h"

#include <algorithm>
#include <cmath>

#include "common/AnimatedBackground.h"
#include "common/ObjectTemplate.h"
#include "common/PowerUpList.h"
#include "framework/core/Profiler.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogIds.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/GameLogic.h"
#include "game/screens/ScoreLine.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Tessarine {
using namespace Common;

namespace {

const int kEscapeKey = 27;
const int kLeftClick = 1;
const int kRightClick = -1;
const int kPauseDialogWidth = 202;
const int kPauseDialogHeight = 351;
const int kPauseDialogRaise = 20;
const float kLaunchSpeedPerLevel = 200.0f;
const float kUpdateSeconds = 0.01f;
// Share of a half turn by which a ball leaves the paddle's very edge: 0.45 of 180 degrees is 81
// degrees from straight up.
const float kBounceSpread = 0.45f;
const unsigned kServeBeepHz = 111;
const unsigned kServeBeepMs = 111;
const int kPowerUpScore = 3;
// A 32-bit pixel is above this only when its top byte is FF; the lower three bytes do not matter.
const DWORD kOpaqueThreshold = 0xFEFFFFFF;
const int kFlareCels = 10;

using PowerUpAction = void (GameLogic::*)();
struct PowerUpEntry {
    const char* name;
    PowerUpAction action;
};
// The catch runs the action named beside the caught power-up's name.
#define TESSARINE_POWERUP_ACTION(name, image, number, action) {name, &GameLogic::action},
const PowerUpEntry kPowerUpActions[] = {TESSARINE_POWERUPS(TESSARINE_POWERUP_ACTION)};
#undef TESSARINE_POWERUP_ACTION

}  // namespace

Board::Board(GameApp* app) : mApp(app)
{
    Vell::Image* flare = GameImage(IMAGE_FLARE);
    int flareWidth = flare != nullptr ? flare->GetWidth() : 0;
    int flareHeight = flare != nullptr ? flare->GetHeight() : 0;
    // The image is a strip of ten cels and one of them is centred: a strip 500 wide is placed as
    // if 50 wide. A missing image counts as zero size.
    FlareX = (FieldWidth - flareWidth / kFlareCels) / 2;
    FlareY = 575 - flareHeight;
    gSpriteManager.SetContactListener(this);
}

Board::~Board()
{
    gSpriteManager.Clear();
    // The global manager keeps a bare pointer to its listener, so it must be cleared before the
    // board is gone.
    gSpriteManager.SetContactListener(nullptr);
}

void Board::PlaySound(int resourceId)
{
    gGameLogic.PlaySound(resourceId);
}

// ---- Update ----

void Board::Update()
{
    Vell::Profiler::StartSection("Start_Of_Update");
    Widget::Update();
    gAnimatedBackground.Update();
    gLevelData.AnimateObjects();
    SyncPaddleToCursor();
    // These tests are separate rather than chained with else, so a state set by one step can be
    // handled by the next in the same update. When a paddle is found, a serve passes from
    // StateServeStart through StateWaitPaddle to the first count of StateReadyCountdown at once.
    if (State == StateServeStart)
        StepServeStart();
    if (State == StateWaitPaddle)
        StepWaitPaddle();
    if (State == StateReadyCountdown)
        StepReadyCountdown();
    if (State == StatePlaying) {
        CheckLevelCleared();
        CheckBallLost();
    }
    if (State == StateLevelCleared)
        StepLevelCleared();
    if (State == StateLifeLost)
        StepLifeLost();
    if (State == StateGameOver)
        StepGameOver();
    RequestRedraw();
    Vell::Profiler::EndSection("Start_Of_Update");
}

void Board::StepServeStart()
{
    PrepareServe();
    State = StateWaitPaddle;
    PlaySound(SOUND_BALLAPPEAR);
}

void Board::StepWaitPaddle()
{
    Sprite* paddle = FindPaddle();
    if (paddle == nullptr)
        return;
    State = StateReadyCountdown;
    ReadyCount = 0;
    if (paddle->Object != nullptr)
        paddle->Object->Visible = 1;
}

void Board::PutBallOnPaddle(Sprite* ball, Sprite* paddle)
{
    ball->Y = paddle->Y - ball->Height;
    ball->X = paddle->X + (paddle->Width - ball->Width) / 2;
}

// Paddle and ball are put back in the middle on every count, so neither follows the cursor until
// aiming begins. The ball, made invisible by PrepareServe, is shown on the last count.
void Board::StepReadyCountdown()
{
    Sprite* paddle = FindPaddle();
    Sprite* ball = FindBall();
    if (paddle != nullptr) {
        paddle->X = (float)((FieldWidth - paddle->Width) / 2);
        if (ball != nullptr)
            PutBallOnPaddle(ball, paddle);
    }
    ReadyCount += 1;
    if (ReadyCount == ReadyUpdates) {
        State = StateAiming;
        if (ball != nullptr && ball->Object != nullptr)
            ball->Object->Visible = 1;
    }
    StepFlare();
}

void Board::StepFlare()
{
    // The timer is reloaded at zero, so with a FlareDelay of 3 the frame advances on every third
    // call. Frames run from 1 to FlareFrameCount and then start again at 1.
    FlareTimer -= 1;
    if (FlareTimer != 0)
        return;
    FlareTimer = FlareDelay;
    FlareFrame += 1;
    if (FlareFrame > FlareFrameCount)
        FlareFrame = 1;
}

void Board::ShowNextScreen(Vell::Widget* screen)
{
    if (screen != nullptr)
        mApp->ShowScreen(screen);
    LeavePlay();
}

void Board::LeavePlay()
{
    mApp->mBoard = nullptr;
    mApp->CloseScreen(this);
}

void Board::StepLevelCleared()
{
    EndCount += 1;
    // EndCount starts at 0 when the state is entered and grows by one, so this equality is met
    // once, after EndUpdates updates.
    if (EndCount != EndUpdates)
        return;
    mApp->SetCursorMode(Vell::CURSOR_POINTER);
    ShowNextScreen(CreateLevelCompleteScreen());
    PlaySound(SOUND_BTNSLIDE);
}

void Board::StepLifeLost()
{
    EndCount += 1;
    if (EndCount == EndUpdates)
        State = StateServeStart;
}

void Board::StepGameOver()
{
    EndCount += 1;
    if (EndCount != EndUpdates)
        return;
    mApp->SetCursorMode(Vell::CURSOR_POINTER);
    ShowNextScreen(CreateGameOverScreen());
    mApp->SwitchSong(SONG_END);
    PlaySound(SOUND_GAMEOVER);
}

// Makes a paddle only when none is in play; one left from an earlier serve is kept and its length
// goes two steps down and one up. The ball is made anew in both cases.
void Board::PrepareServe()
{
    Sprite* paddle = FindPaddle();
    if (paddle == nullptr) {
        ObjectTemplate* object = gLevelData.Instance("paddlemiddle");
        if (object == nullptr) {
            // Without a paddle there is nothing to serve from: the board
            // waits for one and never serves.
            Beep(kServeBeepHz, kServeBeepMs);
            return;
        }
        object->Visible = 0;
        paddle = gSpriteManager.CreateForObject(object, KindPaddle);
        paddle->Width = (int)object->Width;
        paddle->Height = (int)object->Height;
        paddle->Y = (float)PaddleY;
        paddle->X = (float)((FieldWidth - paddle->Width) / 2);
        paddle->Name = "paddlemiddle";
        paddle->Kind = KindPaddle;
    } else {
        gGameLogic.ShortenPaddle(paddle);
        gGameLogic.ShortenPaddle(paddle);
        gGameLogic.LengthenPaddle(paddle);
    }
    ObjectTemplate* object = gLevelData.Instance("largeball");
    if (object == nullptr) {
        // No ball to serve: the paddle stands and nothing can be launched.
        Beep(kServeBeepHz, kServeBeepMs);
    } else {
        object->Visible = 0;
        object->Rotation = -mApp->Pi;
        Sprite* ball = gSpriteManager.CreateForObject(object, KindBall);
        ball->Width = (int)object->Width;
        ball->Height = (int)object->Height;
        ball->Kind = KindBall;
        ball->Radius = (float)(ball->Width / 2);
        // FindBall searches by the prefix "ball", so a ball's name must begin with it; "ballthru"
        // does as well.
        ball->Name = "balllarge";
    }
    mApp->SetCursorMode(Vell::CURSOR_NONE);
}

// One live must-go brick is enough to keep the level going. A level without any is cleared on the
// first update in play.
void Board::CheckLevelCleared()
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == KindBrick && sprite->Live && IsMustGoCode(BrickCodeOf(sprite)))
            return;
    }
    State = StateLevelCleared;
    EndCount = 0;
}

void Board::CheckBallLost()
{
    // CheckLevelCleared runs first and may have just left StatePlaying. Clearing the last brick
    // then wins over losing the last ball, and no life is taken.
    if (State != StatePlaying || !NoLiveBall())
        return;
    State = StateLifeLost;
    EndCount = 0;
    mApp->Lives -= 1;
    if (mApp->Lives == 0) {
        State = StateGameOver;
        EndCount = 0;
    }
}

// ---- Input ----

void Board::SyncPaddleToCursor()
{
    POINT point{0, 0};
    GetCursorPos(&point);
    ScreenToClient(mApp->mHWnd, &point);
    OnMouseMove(point.x, point.y);
}

void Board::PlacePaddleAt(Sprite* paddle, int x)
{
    float half = paddle->Width * 0.5f;
    float left = x - half;
    // The clamp keeps the paddle's centre, not its edges, inside the field, so half of it may hang
    // over a side. For a width of 100, x = 20 gives left = -30, which stands, and x = -10 gives
    // -60, which becomes -50.
    paddle->X = std::min(std::max(left, -half), FieldWidth - half);
}

void Board::OnMouseMove(int x, int y)
{
    (void)y;
    if (State != StateAiming && State != StatePlaying)
        return;
    Sprite* paddle = FindPaddle();
    if (paddle == nullptr)
        return;
    PlacePaddleAt(paddle, x);
    if (State != StateAiming)
        return;
    if (Sprite* ball = FindBall())
        PutBallOnPaddle(ball, paddle);
}

void Board::Launch()
{
    Sprite* ball = FindBall();
    if (ball == nullptr)
        return;
    // A ball partly outside the field is not launched.
    if ((int)ball->X > 0 && (int)(ball->X + ball->Width) < FieldWidth) {
        // The state changes only here, so a refused launch leaves the board aiming. The ball goes
        // straight up, since Y grows downwards; SpeedLevel 2 gives VY = -400.
        State = StatePlaying;
        ball->VX = 0.0f;
        ball->VY = -kLaunchSpeedPerLevel * mApp->SpeedLevel;
    }
}

void Board::OnMouseUp(int x, int y, int clickCode)
{
    (void)x;
    (void)y;
    if (State == StateAiming && clickCode == kLeftClick)
        Launch();
    else if ((State == StateAiming || State == StatePlaying) && clickCode == kRightClick)
        OpenPauseMenu();
}

void Board::OnKeyDown(int)
{
    // Tab must not move the focus away from the field.
}

void Board::OnKeyUp(int virtualKey)
{
    if (virtualKey == kEscapeKey && (State == StateAiming || State == StatePlaying))
        OpenPauseMenu();
}

void Board::OpenPauseMenu()
{
    mApp->SetCursorMode(Vell::CURSOR_POINTER);
    Vell::Dialog* dialog = CreatePauseDialog();
    // RunSwitch is still untouched here, so a menu that could not be made does not freeze the
    // field.
    if (dialog == nullptr)
        return;
    dialog->Resize((mApp->mWidth - kPauseDialogWidth) / 2,
                   (mApp->mHeight - kPauseDialogHeight) / 2 - kPauseDialogRaise, kPauseDialogWidth,
                   kPauseDialogHeight);
    mApp->RegisterDialog(kPauseDialogId, dialog);
    mApp->mWidgetManager->SetFocusWidget(dialog);
    gSpriteManager.RunSwitch = 0;
}

Sprite* Board::FindPaddle()
{
    return gSpriteManager.FindByName("paddle");
}

Sprite* Board::FindBall()
{
    return gSpriteManager.FindByName("ball");
}

bool Board::NoLiveBall()
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == KindBall && sprite->Live)
            return false;
    }
    return true;
}

// ---- Fractional update: sprites and walls ----

void Board::UpdateF(float fraction)
{
    Vell::Profiler::StartSection("Start_Of_Updatef");
    // While the pause menu is open nothing in the field moves, so the walls
    // must not turn a ball that rests against them either.
    if ((State == StatePlaying || State == StateLevelCleared) && gSpriteManager.RunSwitch != 0) {
        // Sprites go on moving after the level is cleared, but stand still while a life is lost or
        // the game ends. The walls come after the move, to correct where it left the ball.
        gSpriteManager.Update(kUpdateSeconds, fraction);
        for (Sprite* sprite : gSpriteManager.AllSprites) {
            if (sprite->Kind == KindBall && sprite->Live)
                KeepBallInField(sprite);
        }
    }
    Vell::Profiler::EndSection("Start_Of_Updatef");
}

// Only marks the sprite; it stays in AllSprites, so a loop over that list may call this.
void Board::KillSprite(Sprite* sprite)
{
    sprite->Live = 0;
    if (sprite->Object != nullptr)
        sprite->Object->Active = 0;
}

void Board::KeepBallInField(Sprite* ball)
{
    ObjectTemplate* object = ball->Object;
    auto bounce = [this, object]() {
        if (object != nullptr)
            object->Rotation = -object->Rotation;
        PlaySound(SOUND_HITBORDER);
    };
    if (object != nullptr)
        object->FrameStep = ball->VY > 0.0f ? 1 : -1;
    if (ball->X <= 0.0f) {
        // Put on the wall before it is turned. Left at X = -8 and moving back 3 a step, it would
        // be at -5 next time and be turned towards the wall again.
        ball->X = 0.0f;
        ball->VX = -ball->VX;
        bounce();
    }
    if (ball->X + ball->Width >= FieldWidth) {
        ball->X = (float)(FieldWidth - ball->Width);
        ball->VX = -ball->VX;
        bounce();
    }
    if (ball->Y <= ScoreBarHeight) {
        ball->Y = (float)ScoreBarHeight;
        ball->VY = -ball->VY;
        bounce();
    }
    // The ball is lost once its top edge is below the field; CheckBallLost then takes a life if no
    // other ball is live.
    if (ball->Y > FieldHeight) {
        KillSprite(ball);
        if (ball->Overlay != nullptr)
            ball->Overlay->Active = 0;
    }
    Sprite* pad = gGameLogic.TopBouncePad();
    if (pad != nullptr && ball->Y + ball->Height > pad->Y)
        gGameLogic.BounceOffPad(ball, pad);
}

// ---- Contacts ----

void Board::OnCollision(Sprite* a, Sprite* b, int contactKind)
{
    // In each kind handled here, a is the ball, power-up or bullet and b is what it met. Power-ups
    // and bullets are killed once their effect has run.
    switch (contactKind) {
    case ContactBallPaddle:
        OnBallMeetsPaddle(a, b);
        break;
    case ContactBallBrick:
        OnBallMeetsBrick(a, b);
        break;
    case ContactPowerUpPaddle:
        CatchPowerUp(a, b);
        KillSprite(a);
        break;
    case ContactBulletBrick:
        OnBulletHitsBrick(a, b);
        KillSprite(a);
        break;
    default:
        break;
    }
}

void Board::OnBallMeetsPaddle(Sprite* ball, Sprite* paddle)
{
    // A ball whose centre is level with or below the paddle's lower edge gets no bounce and falls
    // on.
    if (!(ball->Y + ball->Radius < paddle->Y + paddle->Height))
        return;
    int left = std::max((int)ball->X, (int)paddle->X);
    int top = std::max((int)ball->Y, (int)paddle->Y);
    int right = std::min((int)(ball->X + ball->Width), (int)(paddle->X + paddle->Width));
    int bottom = std::min((int)(ball->Y + ball->Height), (int)(paddle->Y + paddle->Height));
    Vell::Rect overlap(left, top, right - left, bottom - top);
    if (PixelOverlap(ball, paddle, overlap))
        BounceOffPaddle(ball, paddle);
}

bool Board::IsOpaquePixel(Vell::Image* image, int column, int row)
{
    // Pixels can be read only from a MemoryImage; any other image, null included, counts as
    // transparent, so nothing collides with it.
    Vell::MemoryImage* memory = dynamic_cast<Vell::MemoryImage*>(image);
    if (memory == nullptr)
        return false;
    if (column < 0 || row < 0 || column >= memory->GetWidth() || row >= memory->GetHeight())
        return false;
    DWORD* bits = memory->GetBits();
    if (bits == nullptr)
        return false;
    return bits[column + row * memory->GetWidth()] > kOpaqueThreshold;
}

bool Board::PixelOverlap(const Sprite* a, const Sprite* b, const Vell::Rect& rect)
{
    if (a->Object == nullptr || b->Object == nullptr)
        return false;
    Vell::Image* imageA = a->Object->Image;
    Vell::Image* imageB = b->Object->Image;
    for (int i = 0; i < rect.mWidth; ++i) {
        for (int j = 0; j < rect.mHeight; ++j) {
            int x = rect.mX + i;
            int y = rect.mY + j;
            // Each image is indexed by the distance from its own sprite's corner. One shared
            // opaque pixel is enough.
            if (IsOpaquePixel(imageA, (int)(x - a->X), (int)(y - a->Y)) &&
                IsOpaquePixel(imageB, (int)(x - b->X), (int)(y - b->Y)))
                return true;
        }
    }
    return false;
}

void Board::BounceOffPaddle(Sprite* ball, Sprite* paddle)
{
    float speed = ball->Speed();
    float half = paddle->Object != nullptr ? paddle->Object->Width * 0.5f : paddle->Width * 0.5f;
    float offset = (paddle->X + half) - (ball->X + ball->Radius);
    // The angle depends on where the ball lands, not on how it came. With half = 50 and the ball's
    // centre 25 to the right, offset is -25 and angle -0.225 Pi, or -40.5 degrees: VX is about
    // 0.65 and VY about -0.76 of the speed, which itself is unchanged.
    float angle = offset / half * (mApp->Pi * kBounceSpread);
    ball->VX = -speed * std::sin(angle);
    ball->VY = -speed * std::cos(angle);
    if (ball->Object != nullptr)
        ball->Object->Rotation = angle;
    PlaySound(SOUND_BALLHITPADDLE);
}

bool Board::CircleHitsRect(FloatPoint2 point, float r, const Sprite* brick)
{
    // A Radius of -1 marks a brick tested as a box. Growing the box by r lets the ball be treated
    // as its centre point. Other bricks are circles, and the two radii are added.
    if (brick->Radius == -1.0f) {
        return brick->X - r <= point.x && point.x <= brick->X + brick->Width + r &&
               brick->Y - r <= point.y && point.y <= brick->Y + brick->Height + r;
    }
    float dx = point.x - brick->CenterX();
    float dy = point.y - brick->CenterY();
    return std::sqrt(dx * dx + dy * dy) <= brick->Radius + r;
}

void Board::OnBallMeetsBrick(Sprite* ball, Sprite* brick)
{
    float r = ball->Radius;
    FloatPoint2 previous{ball->PrevX + r, ball->PrevY + r};
    FloatPoint2 current{ball->X + r, ball->Y + r};
    // A ball that already touched the brick at its previous position is ignored, so one pass into
    // a brick is one hit however many steps it lasts.
    if (CircleHitsRect(previous, r, brick))
        return;
    if (!CircleHitsRect(current, r, brick) || brick->Hits == 0)
        return;
    gGameLogic.OnBrickHit(brick, ball);
    if (ball->Name == "ballthru" || IsHoleCode(BrickCodeOf(brick)))
        return;
    DeflectOffBrick(ball, brick, previous, current);
}

void Board::DeflectOffBrick(Sprite* ball, Sprite* brick, FloatPoint2 previous, FloatPoint2 current)
{
    float r = ball->Radius;
    float left = brick->X - r;
    float right = brick->X + brick->Width + r;
    float top = brick->Y - r;
    float bottom = brick->Y + brick->Height + r;
    // A ball moving right can enter only through the left edge, and one moving down only through
    // the top.
    bool movingRight = ball->VX >= 0.0f;
    bool movingDown = ball->VY >= 0.0f;
    bool crossedSide = false;
    bool crossedFace = false;
    // Equal values would divide by zero below; a ball moving straight up or down crosses no side.
    if (previous.x != current.x) {
        float edge = movingRight ? left : right;
        // Height at which the path meets the edge. With left = 92, top = 42 and bottom = 78, a
        // path from (90, 50) to (94, 54) gives 54 + (92 - 94) * (50 - 54) / (90 - 94) = 52. That
        // lies between top and bottom, so the side was crossed.
        float y =
            current.y + (edge - current.x) * (previous.y - current.y) / (previous.x - current.x);
        crossedSide = top <= y && y <= bottom;
    }
    if (previous.y != current.y) {
        float edge = movingDown ? top : bottom;
        float x =
            current.x + (edge - current.y) * (previous.x - current.x) / (previous.y - current.y);
        crossedFace = left <= x && x <= right;
    }
    if (crossedSide)
        ball->VX = -ball->VX;
    if (crossedFace)
        ball->VY = -ball->VY;
    // Two crossings mean a corner: both velocities turn, and the rotation, negated twice, comes
    // out as it was. Stepping back to the previous position puts the ball outside the brick again
    // before it moves on.
    int crossings = (crossedSide ? 1 : 0) + (crossedFace ? 1 : 0);
    for (int i = 0; i < crossings; ++i) {
        if (ball->Object != nullptr)
            ball->Object->Rotation = -ball->Object->Rotation;
        ball->X = ball->PrevX;
        ball->Y = ball->PrevY;
    }
}

void Board::CatchPowerUp(Sprite* powerUp, Sprite* paddle)
{
    (void)paddle;
    // The score is added for any caught power-up, even one whose name is not in the table.
    mApp->Score += kPowerUpScore;
    for (const PowerUpEntry& entry : kPowerUpActions) {
        if (powerUp->Name == entry.name) {
            (gGameLogic.*entry.action)();
            return;
        }
    }
}

void Board::OnBulletHitsBrick(Sprite* bullet, Sprite* brick)
{
    gGameLogic.OnBrickHit(brick, bullet);
}

// ---- Drawing ----

void Board::DrawFlare(Vell::Graphics* g)
{
    Vell::Image* flare = GameImage(IMAGE_FLARE);
    if (flare == nullptr)
        return;
    g->SetDrawMode(1);
    g->DrawCel(flare, FlareX, FlareY, FlareFrame);
    g->SetDrawMode(0);
}

void Board::Draw(Vell::Graphics* g)
{
    Vell::Profiler::StartSection("Start_Of_draw");
    // The backdrop usually covers the whole field; the fill only shows where
    // it does not.
    g->SetColor(Vell::Color(0, 0, 0));
    if (!gAnimatedBackground.PaintsOpaquely(mWidth, mHeight))
        g->FillRect(0, 0, mWidth, mHeight);
    // Drawn from back to front: sprites cover the backdrop, and the score line comes after the
    // bar, which would otherwise hide it.
    gAnimatedBackground.Draw(g);
    gSpriteManager.Draw(g);
    if (State == StateReadyCountdown)
        DrawFlare(g);
    if (Vell::Image* bar = GameImage(IMAGE_HINTBAR))
        g->DrawImage(bar, 0, 0);
    DrawScoreLine(g, true);
    Vell::Profiler::EndSection("Start_Of_draw");
}

}  // namespace Tessarine
