// What a hit does to a brick: score, animation, sound, hit points, turning
// into a weaker brick, death and drop; holes that hold and give back balls;
// the ball-kind transforms; bounce pads.
#include "game/play/GameLogic.h"
#include "common/FieldSize.h"

#include <cmath>
#include <cstdlib>

#include "common/ObjectTemplate.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"

namespace Tessarine {
using namespace Common;

namespace {

const int kBrickHitScore = 2;
const int kHoleHoldUpdates = 50;
const int kHoleHoldFrameDelay = 1;
const float kDegreesToRadians = 0.017453292f;
const char* const kBounceName = "bounce";
const float kFieldBottom = float(kFieldHeight);

void Release(ObjectTemplate* object)
{
    if (object != nullptr)
        object->Active = 0;
}

}  // namespace

void GameLogic::OnBrickHit(Sprite* brick, Sprite* hitter)
{
    AddScore(kBrickHitScore);
    if (hitter == nullptr) {
        OnBlastHit(brick);
        return;
    }
    const std::string& name = hitter->Name;
    if (name == "balllarge" || name == "ballsmall" || name == "bullet")
        OnBallHit(brick, hitter);
    else if (name == "ballfire")
        OnFireballHit(brick, hitter);
    else if (name == "ballnew")
        OnNewBallHit(brick, hitter);
    else if (name == "ballthru")
        OnThruBallHit(brick, hitter);
    else if (hitter->Behaviour == BehaviourBlast)
        OnBlastSpriteHit(brick, hitter);
}

std::string GameLogic::PowerUpOf(const Sprite* sprite)
{
    return sprite->PowerUp.empty() ? std::string("none") : sprite->PowerUp;
}

void GameLogic::Destroy(Sprite* brick)
{
    Release(brick->Object);
    brick->Live = 0;
}

void GameLogic::CountDown(Sprite* brick, bool deadAnimationForIron)
{
    if (brick->Hits > 0)
        brick->Hits -= 1;
    if (brick->Hits != 0)
        return;
    if (deadAnimationForIron && IsIronCode(BrickCodeOf(brick)))
        SpawnEffect(brick, "deadname");
    Destroy(brick);
    DropOwnPowerUp(brick);
}

void GameLogic::DieAtOnce(Sprite* brick)
{
    bool powerBrick = BrickRoleOf(brick) == BrickRole::Power;
    brick->Hits = 0;
    Destroy(brick);
    if (powerBrick) {
        DropPowerUp("random", brick->CenterX(), brick->CenterY());
        return;
    }
    DropOwnPowerUp(brick);
}

void GameLogic::DropOwnPowerUp(Sprite* brick)
{
    std::string powerUp = PowerUpOf(brick);
    if (powerUp != "none")
        DropPowerUp(powerUp, brick->CenterX(), brick->CenterY());
}

void GameLogic::TurnWeaker(Sprite* brick, const char* weakerCode)
{
    if (brick->Object == nullptr)
        return;
    std::string newName = brick->Object->Name;
    newName.replace(6, 2, weakerCode);
    ObjectTemplate* weaker = gLevelData.Instance(newName);
    // Without the weaker brick's template the brick stays as it is.
    if (weaker == nullptr)
        return;
    Release(brick->Object);
    brick->Object = weaker;
    brick->Width = (int)weaker->Width;
    brick->Height = (int)weaker->Height;
    brick->Name = newName;
}

void GameLogic::TakeBall(Sprite* hole, Sprite* ball)
{
    if (hole->HeldBall != nullptr)
        return;
    ball->SavedVX = ball->VX;
    ball->SavedVY = ball->VY;
    ball->VX = 0.0f;
    ball->VY = 0.0f;
    hole->HoldCount = kHoleHoldUpdates;
    if (hole->Object != nullptr)
        hole->Object->FrameDelay = kHoleHoldFrameDelay;
    hole->HeldBall = ball;
    ball->X = hole->CenterX() - ball->Width * 0.5f;
    ball->Y = hole->CenterY() - ball->Height * 0.5f;
    PlaySound(SOUND_SWIRL_IN);
}

void GameLogic::OnBallHit(Sprite* brick, Sprite* ball)
{
    std::string code = BrickCodeOf(brick);
    switch (RoleOfCode(code)) {
    case BrickRole::Plain:
        SpawnEffect(brick, "deadname");
        PlaySound(SOUND_BALLDEAD);
        break;
    case BrickRole::Layered:
        SpawnEffect(brick, "hitname");
        PlaySound(SOUND_HITCRASH);
        TurnWeaker(brick, WeakerCode(code));
        break;
    case BrickRole::Iron:
        SpawnEffect(brick, "hitname");
        PlaySound(SOUND_IRON);
        break;
    case BrickRole::Explosive:
        SpawnEffect(brick, "deadname");
        PlaySound(SOUND_FIREEXPLODE);
        break;
    case BrickRole::Power:
        SpawnEffect(brick, brick->Hits > 1 ? "hitname" : "deadname");
        PlaySound(SOUND_HITPOWER);
        DropPowerUp("random", brick->CenterX(), brick->CenterY());
        break;
    case BrickRole::AcceleratorHole:
    case BrickRole::DeceleratorHole:
    case BrickRole::TeleportHole:
        TakeBall(brick, ball);
        break;
    case BrickRole::Unknown:
        break;
    }
    CountDown(brick, true);
}

void GameLogic::OnNewBallHit(Sprite* brick, Sprite* ball)
{
    bool wasLive = brick->Live != 0;
    OnBallHit(brick, ball);
    if (wasLive && !brick->Live)
        StartSmallBall(ball);
}

void GameLogic::StartSmallBall(Sprite* ball)
{
    float speed = ball->Speed();
    int degrees = std::rand() % 360;
    if (degrees < 10 || (degrees > 170 && degrees < 190) || degrees > 350)
        degrees += 20;
    float angle = degrees * kDegreesToRadians;
    ObjectTemplate* object = gLevelData.Instance("smallball");
    if (object == nullptr)
        return;
    Sprite* small = gSpriteManager.CreateFromTemplate(object, KindBall);
    small->Width = (int)object->Width;
    small->Height = (int)object->Height;
    small->X = ball->PrevX;
    small->Y = ball->PrevY;
    small->Radius = (float)(small->Width / 2);
    small->Name = "ballsmall";
    small->VX = speed * std::cos(angle);
    small->VY = speed * std::sin(angle);
    object->Rotation = angle;
}

void GameLogic::OnFireballHit(Sprite* brick, Sprite* ball)
{
    OnPiercingBallHit(brick, ball, "fireballname", SOUND_FIREBALLHIT);
}

void GameLogic::OnThruBallHit(Sprite* brick, Sprite* ball)
{
    OnPiercingBallHit(brick, ball, "deadname", SOUND_THRUHIT);
}

// Fireballs and thru balls: holes take them, every other brick they can
// break dies at once; explosive bricks always sound as explosions.
void GameLogic::OnPiercingBallHit(Sprite* brick, Sprite* ball, const char* effectName,
                                  int solidSound)
{
    std::string code = BrickCodeOf(brick);
    if (IsHoleCode(code)) {
        TakeBall(brick, ball);
        return;
    }
    if (!BreaksAtOnceCode(code))
        return;
    SpawnEffect(brick, effectName);
    PlaySound(IsExplosiveCode(code) ? SOUND_FIREEXPLODE : solidSound);
    DieAtOnce(brick);
}

void GameLogic::OnBlastSpriteHit(Sprite* brick, Sprite*)
{
    std::string code = BrickCodeOf(brick);
    if (!BreaksAtOnceCode(code))
        return;
    SpawnEffect(brick, "explodename");
    PlaySound(SOUND_FIREEXPLODE);
    DieAtOnce(brick);
}

void GameLogic::OnBlastHit(Sprite* brick)
{
    std::string code = BrickCodeOf(brick);
    if (const char* weaker = WeakerCode(code)) {
        SpawnEffect(brick, "hitname");
        TurnWeaker(brick, weaker);
    } else if (IsExplosiveCode(code)) {
        SpawnEffect(brick, "deadname");
    }
    CountDown(brick, false);
}

void GameLogic::ReplaceOverlay(Sprite* ball, const char* overlayName)
{
    if (ball->Overlay != nullptr) {
        Release(ball->Overlay);
        ball->Overlay = nullptr;
    }
    if (overlayName != nullptr)
        ball->Overlay = gLevelData.Instance(overlayName);
}

void GameLogic::ChangeBallBody(Sprite* ball, const char* bodyName)
{
    // Released first, so a ball taking the body it had gets the same object.
    Release(ball->Object);
    ObjectTemplate* body = gLevelData.Instance(bodyName);
    if (body == nullptr) {
        // Without the template the ball keeps its body.
        if (ball->Object != nullptr)
            ball->Object->Active = 1;
        return;
    }
    ball->Object = body;
    ball->Width = (int)body->Width;
    ball->Height = (int)body->Height;
    ball->Radius = (float)(int)(ball->Width * 0.5f);
}

void GameLogic::MakeBallKind(Sprite* ball, const char* spriteName, const char* bodyName,
                             const char* overlayName)
{
    if (ball->Name == spriteName)
        return;
    ReplaceOverlay(ball, nullptr);
    if (bodyName != nullptr)
        ChangeBallBody(ball, bodyName);
    ReplaceOverlay(ball, overlayName);
    ball->Name = spriteName;
}

void GameLogic::MakeFireball(Sprite* ball)
{
    MakeBallKind(ball, "ballfire", "fireball", "fire");
}

void GameLogic::MakeNewBall(Sprite* ball)
{
    MakeBallKind(ball, "ballnew", "largeball", "newball");
}

void GameLogic::MakeThruBall(Sprite* ball)
{
    // Only a fireball changes its body; every other ball keeps its size.
    const char* body = ball->Name == "ballfire" ? "largeball" : nullptr;
    MakeBallKind(ball, "ballthru", body, "makeball");
}

Sprite* GameLogic::PickTeleportTarget(Sprite* hole)
{
    auto qualifies = [hole](Sprite* brick) {
        return brick->Live && brick != hole && BrickRoleOf(brick) == BrickRole::TeleportHole;
    };
    const SpriteManager::SpriteList& bricks = gSpriteManager.ListOf(KindBrick);
    int count = 0;
    for (Sprite* brick : bricks) {
        if (qualifies(brick))
            ++count;
    }
    if (count == 0)
        return nullptr;
    int wanted = std::rand() % count + 1;
    for (Sprite* brick : bricks) {
        if (qualifies(brick) && --wanted == 0)
            return brick;
    }
    return nullptr;
}

void GameLogic::Teleport(Sprite* hole, Sprite* ball)
{
    Sprite* target = PickTeleportTarget(hole);
    if (target == nullptr)
        target = hole;
    ball->X = target->X + target->Width * 0.5f - ball->Width * 0.5f;
    ball->Y = target->Y + target->Height * 0.5f - ball->Height * 0.5f;
    ball->PrevX = ball->X;
    ball->PrevY = ball->Y;
    PlaySound(SOUND_SWIRL_OUT);
}

int GameLogic::CountBouncePads()
{
    int count = 0;
    for (Sprite* effect : gSpriteManager.ListOf(KindEffect)) {
        if (effect->Live == 1 && effect->Name == kBounceName)
            ++count;
    }
    return count;
}

Sprite* GameLogic::TopBouncePad()
{
    float limit = kFieldBottom;
    Sprite* top = nullptr;
    for (Sprite* effect : gSpriteManager.ListOf(KindEffect)) {
        if (effect->Live && effect->Name == kBounceName && effect->Y < limit) {
            top = effect;
            limit = effect->Y;
        }
    }
    return top;
}

void GameLogic::BounceOffPad(Sprite* ball, Sprite* pad)
{
    PlaySound(SOUND_HITBORDER);
    ball->VY = -ball->VY;
    if (pad != nullptr) {
        Release(pad->Object);
        pad->Live = 0;
    }
}

}  // namespace Tessarine
