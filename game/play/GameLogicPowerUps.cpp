// Power-ups: the drop, the twenty actions and the ball, paddle and brick
// transforms they use.
#include "game/play/GameLogic.h"
#include "common/FieldSize.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "common/ObjectTemplate.h"
#include "common/PowerUps.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "platform/kernel32/Kernel32.h"

namespace Tessarine {
using namespace Common;

namespace {

// Carries out the power-ups: picks and drops the falling sprite, then changes balls, paddle,
// bricks or lives when an action runs. Most actions play a sound and pass the live sprites of one
// kind to a transform, which swaps the level object and the sprite's Name together. Name serves as
// the state of balls and paddles: later transforms read it to decide what comes next. New sprites
// wait in the sprite manager's pending list and join play in its next update.
const int kFallSpeedBase = 250;
const int kFallSpeedSpread = 151;
const float kSplitThreshold = 0.1f;
// Angles are in radians: the first new ball leaves at 20 degrees. Steps of 120 degrees put three
// balls at 20, 140 and 260; steps of 45 put eight at 20 up to 335. The final angles, 260 and 335
// degrees, are for the ball that was split.
const float kFirstSplitAngle = 0.34906584f;
const float kThreeBallStep = 2.0943949f;
const float kEightBallStep = 0.78539813f;
const double kThreeBallFinalAngle = 4.537855692207813;
const double kEightBallFinalAngle = 5.846852846443653;
const unsigned kMissingObjectBeepHz = 111;
const unsigned kMissingObjectBeepMs = 111;
const float kBricksLowestBottom = 500.0f;
const float kBricksHighestTop = 25.0f;
const float kFieldBottom = float(kFieldHeight);

struct IronConversion {
    const char* iron;
    const char* converted;
};
// Pairs are matched on the full name of the level object; a brick whose name is not listed stays
// as it is.
const IronConversion kIronConversions[] = {
    {"brick_dd_001", "brick_cc_018"}, {"brick_dd_002", "brick_cc_019"},
    {"brick_dd_003", "brick_cc_020"}, {"brick_dd_004", "brick_cc_025"},
    {"brick_dd_005", "brick_cc_026"}, {"brick_dd_006", "brick_cc_040"},
    {"brick_dd_007", "brick_cc_042"},
};

// Only the flag changes and the caller keeps its pointer, so a swap that finds no replacement can
// set Active back to 1.
void Release(ObjectTemplate* object)
{
    if (object != nullptr)
        object->Active = 0;
}

// Runs the action on every live sprite of the kind, in filing order.
void ForEachLive(int kind, const std::function<void(Sprite*)>& action)
{
    // Actions may create sprites through CreateFromTemplate during this walk, because those go to
    // PendingSprites and not to the list being walked.
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == kind && sprite->Live)
            action(sprite);
    }
}

}  // namespace

const char* GameLogic::PowerUpNameOfNumber(int number)
{
    return PowerUpNameOfDrawNumber(number);
}

std::string GameLogic::RandomPowerUpName(int speedLevel)
{
    int number;
    // The speed level picks the range of the draw: 1 to 15 on level 1, 12 to 19 on level 3, and 1
    // to 19 otherwise.
    if (speedLevel == 1)
        number = 1 + std::rand() % 15;
    else if (speedLevel == 3)
        number = 12 + std::rand() % 8;
    else
        number = 1 + std::rand() % 19;
    return PowerUpNameOfNumber(number);
}

void GameLogic::DropPowerUp(const std::string& name, float centerX, float centerY)
{
    if (name.empty())
        return;
    // The draw happens before the lookup, so the sprite's Name holds the power-up really drawn and
    // not "random".
    std::string kind = name == "random" ? RandomPowerUpName(SpeedLevel()) : name;
    ObjectTemplate* object = gLevelData.Instance(kind);
    if (object == nullptr)
        return;
    Sprite* sprite = gSpriteManager.CreateFromTemplate(object, KindPowerUp);
    sprite->Width = (int)object->Width;
    sprite->Height = (int)object->Height;
    sprite->VX = 0.0f;
    // The remainder is 0 to 150, which gives a downward speed of 250 to 400.
    sprite->VY = (float)(kFallSpeedBase + std::rand() % kFallSpeedSpread);
    sprite->X = centerX - object->Width * 0.5f;
    sprite->Y = centerY - object->Height * 0.5f;
    sprite->Name = kind;
}

// ---- The twenty actions ----

void GameLogic::ApplyUp()
{
    PlaySound(SOUND_BRICKUP);
    // All bricks move or none do: a single live brick too close to the top holds back the whole
    // field, though the sound has already played.
    if (CanMoveBricksUp())
        ForEachLive(KindBrick, [this](Sprite* brick) { MoveBrickUp(brick); });
}

void GameLogic::ApplyThru()
{
    PlaySound(SOUND_THRUBALL);
    ForEachLive(KindBall, [this](Sprite* ball) { MakeThruBall(ball); });
}

void GameLogic::ApplyThreeBall()
{
    // Splits one ball only, however many are in play; with no moving ball nothing happens and no
    // sound is heard.
    if (Sprite* ball = FirstMovingBall())
        SplitBallThree(ball);
}

void GameLogic::ApplySubVel()
{
    // SlowDownBall plays the sound itself, so it is requested once for each live ball.
    ForEachLive(KindBall, [this](Sprite* ball) { SlowDownBall(ball); });
}

void GameLogic::ApplyNewBall()
{
    PlaySound(SOUND_NEWBALL);
    ForEachLive(KindBall, [this](Sprite* ball) { MakeNewBall(ball); });
}

void GameLogic::ApplyLongPaddle()
{
    ForEachLive(KindPaddle, [this](Sprite* paddle) { LengthenPaddle(paddle); });
}

void GameLogic::ApplyLargeBall()
{
    ForEachLive(KindBall, [this](Sprite* ball) { MakeLargeBall(ball, true); });
}

void GameLogic::ApplyFireball()
{
    PlaySound(SOUND_FIREBALL);
    ForEachLive(KindBall, [this](Sprite* ball) { MakeFireball(ball); });
}

void GameLogic::ApplyEightBall()
{
    if (Sprite* ball = FirstMovingBall())
        SplitBallEight(ball);
}

void GameLogic::ApplyExplode()
{
    // Sets off just the first live explosive brick in filing order, then leaves the loop.
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == KindBrick && sprite->Live &&
            BrickRoleOf(sprite) == BrickRole::Explosive) {
            DetonateBrick(sprite);
            PlaySound(SOUND_FIREEXPLODE);
            return;
        }
    }
}

void GameLogic::ApplyConvert()
{
    PlaySound(SOUND_CONVERT);
    ForEachLive(KindBrick, [this](Sprite* brick) { ConvertBrick(brick); });
}

void GameLogic::ApplyBounce()
{
    PlaySound(SOUND_BOUNCE);
    AddBouncePad();
}

void GameLogic::ApplyAddLive()
{
    PlaySound(SOUND_ADDLIVE);
    AddLife();
}

void GameLogic::ApplyAddVel()
{
    ForEachLive(KindBall, [this](Sprite* ball) { SpeedUpBall(ball); });
}

void GameLogic::ApplyShortPaddle()
{
    ForEachLive(KindPaddle, [this](Sprite* paddle) { ShortenPaddle(paddle); });
}

void GameLogic::ApplyReverse()
{
    PlaySound(SOUND_REVERSE);
    ForEachLive(KindBall, [this](Sprite* ball) { ReverseBall(ball); });
}

void GameLogic::ApplyDown()
{
    PlaySound(SOUND_BRICKDOWN);
    if (CanMoveBricksDown())
        ForEachLive(KindBrick, [this](Sprite* brick) { MoveBrickDown(brick); });
}

void GameLogic::ApplySmallBall()
{
    ForEachLive(KindBall, [this](Sprite* ball) { MakeSmallBall(ball, true); });
}

void GameLogic::ApplySubLive()
{
    PlaySound(SOUND_SUBLIVE);
    // The balls are not removed here. BlastBall hides and stops each one, and the sprite manager
    // ends them when the blast animation is over.
    ForEachLive(KindBall, [this](Sprite* ball) { BlastBall(ball); });
}

void GameLogic::ApplyCannon() {}

// ---- Ball transforms ----

void GameLogic::MakeBallSize(Sprite* ball, bool withSound, const char* spriteName,
                             const char* templateName, int sound)
{
    if (withSound)
        PlaySound(sound);
    // A ball that already has this name keeps its body and overlay; the sound comes before this
    // test and plays anyway.
    if (ball->Name == spriteName)
        return;
    // Taking the overlay off and renaming the ball also ends an earlier state: a "ballfire" ball
    // made large becomes a plain "balllarge".
    ReplaceOverlay(ball, nullptr);
    ChangeBallBody(ball, templateName);
    ball->Name = spriteName;
}

void GameLogic::MakeLargeBall(Sprite* ball, bool withSound)
{
    MakeBallSize(ball, withSound, "balllarge", "largeball", SOUND_BIGBALL);
}

void GameLogic::MakeSmallBall(Sprite* ball, bool withSound)
{
    MakeBallSize(ball, withSound, "ballsmall", "smallball", SOUND_SMALLBALL);
}

void GameLogic::SetBallSpeed(Sprite* ball, float speed)
{
    float current = ball->Speed();
    // A ball at rest has no direction to keep; it stays at rest.
    if (!(current > 0.0f))
        return;
    // Dividing by the current speed leaves the direction, which is then scaled. Velocity (3, 4)
    // has speed 5, so a new speed of 10 gives (6, 8).
    ball->VX = ball->VX / current * speed;
    ball->VY = ball->VY / current * speed;
}

void GameLogic::SpeedUpBall(Sprite* ball)
{
    PlaySound(SOUND_ADDVEL);
    float speed = ball->Speed();
    // The limit is tested before the step, so a ball exactly at MaxBallSpeed still gains once. The
    // step grows with the level: 20 on level 1, 60 on level 3.
    if (speed <= MaxBallSpeed)
        SetBallSpeed(ball, speed + 20.0f * SpeedLevel());
}

void GameLogic::SlowDownBall(Sprite* ball)
{
    PlaySound(SOUND_SUBVEL);
    float speed = ball->Speed();
    // The step shrinks as the level rises, 60 on level 1 and 20 on level 3. As in SpeedUpBall, the
    // limit is tested before the step.
    if (speed >= MinBallSpeed)
        SetBallSpeed(ball, speed - 20.0f * (4 - SpeedLevel()));
}

Sprite* GameLogic::FirstMovingBall()
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        // Balls at rest are passed over, as splitting one would only give more balls without
        // speed.
        if (sprite->Kind == KindBall && sprite->Live && sprite->Speed() > kSplitThreshold)
            return sprite;
    }
    return nullptr;
}

// Makes count - 1 new balls and turns the old one to finalAngle, so count balls leave with the
// same speed. With count 3, k runs over 0 and 1. The speed is read once, before the old ball's
// velocity is overwritten.
void GameLogic::SplitBall(Sprite* ball, int count, float step, double finalAngle)
{
    PlaySound(SOUND_MULTIBALL);
    float speed = ball->Speed();
    for (int k = 0; k <= count - 2; ++k) {
        float angle = kFirstSplitAngle + (float)k * step;
        ObjectTemplate* object = gLevelData.Instance("largeball");
        if (object == nullptr) {
            Beep(kMissingObjectBeepHz, kMissingObjectBeepMs);
            continue;
        }
        Sprite* split = gSpriteManager.CreateFromTemplate(object, KindBall);
        split->Width = (int)object->Width;
        split->Height = (int)object->Height;
        split->X = ball->X;
        split->Y = ball->Y;
        // The default radius of -1 would falsify the circle test against round bricks. The
        // division is in whole numbers: a width of 25 gives 12.
        split->Radius = (float)(split->Width / 2);
        split->Name = "balllarge";
        split->VX = speed * std::cos(angle);
        split->VY = speed * std::sin(angle);
        object->Rotation = angle;
        // Each new ball starts as a large one and is then changed to match the state of the split
        // ball. The size change is silent, since the split has played its own sound.
        if (ball->Name == "ballsmall")
            MakeSmallBall(split, false);
        else if (ball->Name == "ballfire")
            MakeFireball(split);
        else if (ball->Name == "ballnew")
            MakeNewBall(split);
        else if (ball->Name == "ballthru")
            MakeThruBall(split);
    }
    ball->VX = (float)(speed * std::cos(finalAngle));
    ball->VY = (float)(speed * std::sin(finalAngle));
    if (ball->Object != nullptr)
        ball->Object->Rotation = finalAngle;
}

void GameLogic::SplitBallThree(Sprite* ball)
{
    SplitBall(ball, 3, kThreeBallStep, kThreeBallFinalAngle);
}

void GameLogic::SplitBallEight(Sprite* ball)
{
    SplitBall(ball, 8, kEightBallStep, kEightBallFinalAngle);
}

// Starts the end of a ball without clearing Live: it stays in the lists, unseen and at rest, while
// the explosion plays at its centre.
void GameLogic::BlastBall(Sprite* ball)
{
    if (ball->Object != nullptr)
        ball->Object->Visible = 0;
    if (ball->Overlay != nullptr)
        ball->Overlay->Visible = 0;
    ball->VX = 0.0f;
    ball->VY = 0.0f;
    float cx = ball->CenterX();
    float cy = ball->CenterY();
    ObjectTemplate* object = gLevelData.Instance("smallyellowbom");
    if (object == nullptr)
        return;
    object->Frame = 0;
    Sprite* effect = gSpriteManager.CreateFromTemplate(object, KindEffect);
    effect->X = cx - object->Width * 0.5f;
    effect->Y = cy - object->Height * 0.5f;
    effect->Name = "smallyellowbom";
    // This mark makes FinishAnimations end every live ball once the effect reaches its last frame.
    effect->Behaviour = BehaviourBallKiller;
}

void GameLogic::ReverseBall(Sprite* ball)
{
    ball->VX *= -1.0f;
    ball->VY *= -1.0f;
}

// ---- Paddle transforms ----

void GameLogic::ChangePaddle(Sprite* paddle, const char* newName)
{
    float y = paddle->Y;
    // The centre must be taken while Width is still the old one. A paddle at X 100 with width 80
    // has its centre at 140; a new width of 120 puts X at 80, so it grows evenly to both sides.
    float centerX = paddle->X + paddle->Width * 0.5f;
    Release(paddle->Object);
    ObjectTemplate* object = gLevelData.Instance(newName);
    if (object == nullptr) {
        // Without the template the paddle keeps its size.
        if (paddle->Object != nullptr)
            paddle->Object->Active = 1;
        return;
    }
    paddle->Object = object;
    paddle->Width = (int)object->Width;
    paddle->Height = (int)object->Height;
    paddle->Y = y;
    paddle->X = centerX - object->Width * 0.5f;
    paddle->Name = newName;
}

void GameLogic::LengthenPaddle(Sprite* paddle)
{
    PlaySound(SOUND_CHANGEPADDLE);
    // One step per call, from short to middle to long. The else matters: ChangePaddle renames the
    // paddle at once, so a second plain test would carry a short paddle straight on to long. At
    // "paddlelong" only the sound plays.
    if (paddle->Name == "paddleshort")
        ChangePaddle(paddle, "paddlemiddle");
    else if (paddle->Name == "paddlemiddle")
        ChangePaddle(paddle, "paddlelong");
}

void GameLogic::ShortenPaddle(Sprite* paddle)
{
    PlaySound(SOUND_CHANGEPADDLE);
    // The same single step downwards; here too the else keeps a long paddle from dropping to short
    // in one call.
    if (paddle->Name == "paddlelong")
        ChangePaddle(paddle, "paddlemiddle");
    else if (paddle->Name == "paddlemiddle")
        ChangePaddle(paddle, "paddleshort");
}

// ---- Brick transforms ----

void GameLogic::ConvertBrick(Sprite* brick)
{
    if (BrickRoleOf(brick) == BrickRole::Layered)
        OnBrickHit(brick, nullptr);
    // The code is read anew after the hit, not kept from before it, so this test sees the brick as
    // the hit left it.
    if (IsIronCode(BrickCodeOf(brick)))
        ConvertIronBrick(brick);
}

void GameLogic::ConvertIronBrick(Sprite* brick)
{
    if (brick->Object == nullptr)
        return;
    for (const IronConversion& pair : kIronConversions) {
        if (brick->Object->Name != pair.iron)
            continue;
        Release(brick->Object);
        ObjectTemplate* object = gLevelData.Instance(pair.converted);
        if (object == nullptr) {
            // Without the template the iron brick stays.
            brick->Object->Active = 1;
            return;
        }
        brick->Object = object;
        brick->Width = (int)object->Width;
        brick->Height = (int)object->Height;
        brick->Name = pair.converted;
        // Must follow the change of Object, because the hit points depend on the code in the new
        // object's name. X and Y stay, so the brick keeps its top left corner.
        SetBrickHits(brick);
        return;
    }
}

bool GameLogic::CanMoveBricksDown()
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        // Tests the place before the move: a bottom edge at exactly 500 still passes, and the
        // longest step then takes it to 520.
        if (sprite->Kind == KindBrick && sprite->Live &&
            sprite->Y + sprite->Height > kBricksLowestBottom)
            return false;
    }
    return true;
}

bool GameLogic::CanMoveBricksUp()
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        // A top edge at exactly 25 still passes; the longest step up is 15, so a brick that passes
        // ends no higher than 10.
        if (sprite->Kind == KindBrick && sprite->Live && sprite->Y < kBricksHighestTop)
            return false;
    }
    return true;
}

void GameLogic::MoveBrickDown(Sprite* brick)
{
    static const float kSteps[] = {5.0f, 10.0f, 20.0f};
    int level = SpeedLevel();
    // Levels outside 1 to 3 are brought to the nearest end before indexing: level 0 moves by 5,
    // level 7 by 20. Downward steps grow with the level.
    brick->Y += kSteps[(level < 1 ? 1 : level > 3 ? 3 : level) - 1];
}

void GameLogic::MoveBrickUp(Sprite* brick)
{
    static const float kSteps[] = {15.0f, 10.0f, 5.0f};
    int level = SpeedLevel();
    // The steps run the other way from those in MoveBrickDown: the higher the level, the less the
    // bricks rise.
    brick->Y -= kSteps[(level < 1 ? 1 : level > 3 ? 3 : level) - 1];
}

void GameLogic::DetonateBrick(Sprite* brick)
{
    OnBrickHit(brick, nullptr);
}

void GameLogic::AddBouncePad()
{
    ObjectTemplate* object = gLevelData.Instance("bounce");
    if (object == nullptr)
        return;
    Sprite* pad = gSpriteManager.CreateFromTemplate(object, KindEffect);
    pad->Width = (int)object->Width;
    pad->Height = (int)object->Height;
    pad->X = 0.0f;
    // Pads stack upwards from the field's bottom. With two pads counted and a height of 10, n is 3
    // and the new pad's top lies 30 above the bottom.
    int n = CountBouncePads() + 1;
    pad->Y = kFieldBottom - n * object->Height;
    pad->Name = "bounce";
}

}  // namespace Tessarine
