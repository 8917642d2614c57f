// The sprite step: forces, moves, contacts, filing and special bricks.
#include "game/play/SpriteManager.h"

#include <algorithm>
#include <cmath>

#include "common/ObjectTemplate.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/GameLogic.h"

namespace Tessarine {
using namespace Common;

// Owns the sprites and advances them one step per Update: forces become velocity, velocity becomes
// position, then contacts go to the listener. Dead sprites are deleted next, waiting ones are
// filed, and finished effects, blasts and ball-holding bricks are handled last. AllSprites and
// PendingSprites own the sprites, while the lists by kind only refer to them. Other code ends a
// sprite by clearing Live, and the deletion follows in RemoveDead.
SpriteManager gSpriteManager;

namespace {
const float kBlastReach = 70.0f;
const int kBlastCel = 5;
const int kHoleReleaseFrameDelay = 5;
const float kMassEpsilon = 0.01f;
// Kinds count from 1 and the lists from 0, so a kind's list sits at kind - 1.
const int kBallList = KindBall - 1;
const int kBrickList = KindBrick - 1;
const int kEffectList = KindEffect - 1;
// Far beyond any field, and well inside what an int holds: a level may say
// anything, and a size past the int range has no whole-pixel value.
const float kLargestSide = float(1 << 20);

int WholePixels(float side)
{
    return int(std::clamp(side, -kLargestSide, kLargestSide));
}
}  // namespace

SpriteManager::~SpriteManager()
{
    Clear();
}

SpriteManager::SpriteList& SpriteManager::ListOf(int kind)
{
    if (kind < 1 || kind > KindCount) {
        // An unknown kind gets a spare list, emptied on each request, so callers can walk the
        // result without a check.
        mNoKind.clear();
        return mNoKind;
    }
    return KindLists[kind - 1];
}

Sprite* SpriteManager::MakeSprite(ObjectTemplate* object, int kind)
{
    Sprite* sprite = new Sprite();
    sprite->Behaviour = BehaviourMoving;
    sprite->Object = object;
    if (object != nullptr) {
        sprite->X = object->X;
        sprite->Y = object->Y;
        sprite->Width = WholePixels(object->Width);
        sprite->Height = WholePixels(object->Height);
    }
    sprite->Kind = kind;
    return sprite;
}

void SpriteManager::File(Sprite* sprite)
{
    AllSprites.push_back(sprite);
    // A sprite of a kind outside the range is still filed in AllSprites, which moves, draws and
    // deletes it; it just has no list of its own.
    if (sprite->Kind >= 1 && sprite->Kind <= KindCount)
        KindLists[sprite->Kind - 1].push_back(sprite);
}

Sprite* SpriteManager::CreateForObject(ObjectTemplate* object, int kind)
{
    Sprite* sprite = MakeSprite(object, kind);
    // Files the sprite at once, so it must not be called while the lists are being walked;
    // CreateFromTemplate is the form for use during a step.
    File(sprite);
    return sprite;
}

Sprite* SpriteManager::CreateFromTemplate(ObjectTemplate* object, int kind)
{
    Sprite* sprite = MakeSprite(object, kind);
    PendingSprites.push_back(sprite);
    return sprite;
}

Sprite* SpriteManager::FindByName(const std::string& prefix) const
{
    for (Sprite* sprite : AllSprites) {
        // Compares only the start of the name: "ball" finds "ballfire" too, and an empty prefix
        // finds the first live sprite.
        if (sprite->Live && sprite->Name.compare(0, prefix.size(), prefix) == 0)
            return sprite;
    }
    return nullptr;
}

void SpriteManager::Update(float dt, float fraction)
{
    if (RunSwitch == 0)
        return;
    SumForces();
    Integrate();
    ClearAllForces();
    Move(dt, fraction);
    CheckContacts();
    // Removal comes after the contacts, whose listener may have ended sprites, and before the
    // filing, so sprites created during the contacts first move in the next step.
    RemoveDead();
    AddPending();
    // Effects and balls ended here only lose Live; they stay in the lists until RemoveDead runs in
    // the next step.
    FinishAnimations();
    UpdateSpecialSprites();
}

void SpriteManager::ApplyGravity()
{
    if (GravitySwitch != 1)
        return;
    for (Sprite* sprite : AllSprites) {
        // Slot 0 belongs to gravity and is overwritten on each step while gravity is on; other
        // forces need another slot.
        sprite->Forces[0].x = 0.0f;
        sprite->Forces[0].y = sprite->Mass * Gravity;
    }
}

float SpriteManager::CutZeroComponent(float value) const
{
    return std::fabs(value) <= VelocityThreshold ? 0.0f : value;
}

void SpriteManager::SumForces()
{
    ApplyGravity();
    for (Sprite* sprite : AllSprites) {
        if (!sprite->Live)
            continue;
        ForcePair total;
        for (const ForcePair& force : sprite->Forces) {
            total.x += force.x;
            total.y += force.y;
        }
        total.x = CutZeroComponent(total.x);
        total.y = CutZeroComponent(total.y);
        sprite->TotalForce = total;
    }
}

void SpriteManager::Integrate()
{
    for (Sprite* sprite : AllSprites) {
        if (!sprite->Live)
            continue;
        // Guards the division: a sprite with almost no mass ignores forces and keeps its velocity.
        // The time step is not applied here, so a force of 6 on a mass of 2 adds 3 to the velocity
        // in one step.
        if (std::fabs(sprite->Mass) > kMassEpsilon) {
            sprite->VX += sprite->TotalForce.x / sprite->Mass;
            sprite->VY += sprite->TotalForce.y / sprite->Mass;
        }
        sprite->VX = CutZeroComponent(sprite->VX);
        sprite->VY = CutZeroComponent(sprite->VY);
    }
}

void SpriteManager::ClearAllForces()
{
    // Forces last for one step; a lasting push has to be set again before each update.
    for (Sprite* sprite : AllSprites)
        sprite->ClearForces();
}

void SpriteManager::Move(float dt, float fraction)
{
    for (Sprite* sprite : AllSprites) {
        if (!sprite->Live)
            continue;
        sprite->PrevY = sprite->Y;
        sprite->PrevX = sprite->X;
        sprite->X += sprite->VX * dt * fraction;
        sprite->Y += sprite->VY * dt * fraction;
    }
}

bool SpriteManager::BoxesTouch(const Sprite* a, const Sprite* b)
{
    // Edges that just meet count as touching.
    return b->X <= a->X + a->Width && a->X <= b->X + b->Width && b->Y <= a->Y + a->Height &&
           a->Y <= b->Y + b->Height;
}

bool SpriteManager::CirclesTouch(const Sprite* a, const Sprite* b)
{
    float dx = a->CenterX() - b->CenterX();
    float dy = a->CenterY() - b->CenterY();
    return std::sqrt(dx * dx + dy * dy) <= a->Radius + b->Radius;
}

void SpriteManager::Report(Sprite* a, Sprite* b, int contactKind)
{
    if (mListener != nullptr)
        mListener->OnCollision(a, b, contactKind);
}

void SpriteManager::ContactPass(int kindA, int kindB, int contactKind, bool circleForRound)
{
    for (Sprite* a : ListOf(kindA)) {
        for (Sprite* b : ListOf(kindB)) {
            // A radius of -1 marks a sprite without a round shape. Only b is asked, so when b is
            // round, a needs a real radius as well.
            bool round = circleForRound && b->Radius != -1.0f;
            bool touch = round ? CirclesTouch(a, b) : BoxesTouch(a, b);
            // Live is not tested here, so a sprite ended earlier in the step can still be
            // reported. The listener must leave these lists unchanged, as both are being walked.
            if (touch)
                Report(a, b, contactKind);
        }
    }
}

void SpriteManager::CheckContacts()
{
    ContactPass(KindBall, KindPaddle, ContactBallPaddle, false);
    ContactPass(KindBall, KindBrick, ContactBallBrick, true);
    ContactPass(KindPowerUp, KindPaddle, ContactPowerUpPaddle, false);
    ContactPass(KindBullet, KindBrick, ContactBulletBrick, false);
}

void SpriteManager::RemoveDead()
{
    // The lists by kind are cleaned first, since their test reads Live and must not meet a deleted
    // sprite.
    for (SpriteList& list : KindLists)
        list.remove_if([](Sprite* sprite) { return !sprite->Live; });
    for (auto it = AllSprites.begin(); it != AllSprites.end();) {
        Sprite* sprite = *it;
        if (sprite->Live) {
            ++it;
            continue;
        }
        it = AllSprites.erase(it);
        // A hole that held this ball must not hand back a deleted sprite, and
        // it slows down again as when it lets a ball go.
        for (Sprite* other : AllSprites) {
            if (other->HeldBall != sprite)
                continue;
            other->HeldBall = nullptr;
            if (other->Object != nullptr)
                other->Object->FrameDelay = kHoleReleaseFrameDelay;
        }
        delete sprite;
    }
}

void SpriteManager::AddPending()
{
    for (Sprite* sprite : PendingSprites)
        File(sprite);
    PendingSprites.clear();
}

void SpriteManager::FinishAnimations()
{
    bool ballKillerEnded = false;
    for (Sprite* effect : KindLists[kEffectList]) {
        if (!effect->Live || effect->Object == nullptr)
            continue;
        // An effect ends when its frame number reaches the frame count, which is why the code that
        // starts effects sets Frame to 0.
        if (effect->Object->Frame != effect->Object->FrameCount)
            continue;
        effect->Object->Active = 0;
        effect->Live = 0;
        if (effect->Behaviour == BehaviourBallKiller)
            ballKillerEnded = true;
    }
    if (!ballKillerEnded)
        return;
    // One finished ball killer ends all live balls, not just the one it was started for. Visible
    // is set back to 1 because BlastBall had cleared it.
    for (Sprite* ball : KindLists[kBallList]) {
        if (ball->Kind != KindBall || !ball->Live)
            continue;
        if (ball->Object != nullptr) {
            ball->Object->Active = 0;
            ball->Object->Visible = 1;
        }
        ball->Live = 0;
    }
}

void SpriteManager::ReleaseHeldBall(Sprite* hole)
{
    Sprite* ball = hole->HeldBall;
    hole->HeldBall = nullptr;
    if (hole->Object != nullptr)
        hole->Object->FrameDelay = kHoleReleaseFrameDelay;
    // The caller must make sure a ball is held. Its saved velocity has to be back before any speed
    // change, because SetBallSpeed leaves a ball at rest untouched.
    ball->VX = ball->SavedVX;
    ball->VY = ball->SavedVY;
}

void SpriteManager::UpdateSpecialSprites()
{
    for (Sprite* effect : KindLists[kEffectList]) {
        // The blast strikes on a set frame of its animation, not at its start.
        if (effect->Live && effect->Behaviour == BehaviourBlast && effect->Object != nullptr &&
            effect->Object->Frame == kBlastCel)
            BlastBricks(effect);
    }
    for (Sprite* brick : KindLists[kBrickList]) {
        if (!brick->Live || brick->HeldBall == nullptr)
            continue;
        const std::string code = BrickCodeOf(brick);
        if (!IsHoleCode(code))
            continue;
        // Counts updates: a count of 3 frees the ball on the third one. The count must start at 1
        // or more, as only an exact 0 releases.
        brick->HoldCount -= 1;
        if (brick->HoldCount != 0)
            continue;
        // Kept in a local because ReleaseHeldBall clears HeldBall.
        Sprite* ball = brick->HeldBall;
        ReleaseHeldBall(brick);
        const BrickRole role = RoleOfCode(code);
        if (role == BrickRole::AcceleratorHole) {
            gGameLogic.SpeedUpBall(ball);
        } else if (role == BrickRole::DeceleratorHole) {
            gGameLogic.SlowDownBall(ball);
        } else {
            // For other holes the saved velocity is cleared before the teleport and the shared
            // clearing below is skipped, so whatever Teleport stores there survives.
            ball->SavedVX = 0.0f;
            ball->SavedVY = 0.0f;
            gGameLogic.Teleport(brick, ball);
            continue;
        }
        ball->SavedVX = 0.0f;
        ball->SavedVY = 0.0f;
    }
}

void SpriteManager::BlastBricks(Sprite* blast)
{
    for (Sprite* brick : KindLists[kBrickList]) {
        if (!brick->Live)
            continue;
        float dx = brick->CenterX() - blast->CenterX();
        float dy = brick->CenterY() - blast->CenterY();
        // Measured from centre to centre, with the reach itself excluded: a brick 42 across and 56
        // down is exactly 70 away and is not hit.
        if (std::sqrt(dx * dx + dy * dy) < kBlastReach)
            gGameLogic.OnBrickHit(brick, blast);
    }
}

void SpriteManager::Draw(Vell::Graphics* g)
{
    // Two passes put balls and paddles on top of everything else. Sprites with no hit points left
    // are not drawn, even while Live.
    for (Sprite* sprite : AllSprites) {
        if (sprite->Live && sprite->Hits != 0 && sprite->Kind != KindBall &&
            sprite->Kind != KindPaddle)
            sprite->Draw(g);
    }
    for (Sprite* sprite : AllSprites) {
        if (sprite->Live && sprite->Hits != 0 &&
            (sprite->Kind == KindBall || sprite->Kind == KindPaddle))
            sprite->DrawWithOverlay(g);
    }
}

void SpriteManager::Clear()
{
    // The lists by kind only borrow, so they are emptied without deleting. A sprite is either
    // filed or pending, never both, so the two loops below delete each one once.
    for (SpriteList& list : KindLists)
        list.clear();
    for (Sprite* sprite : AllSprites)
        delete sprite;
    AllSprites.clear();
    for (Sprite* sprite : PendingSprites)
        delete sprite;
    PendingSprites.clear();
}

}  // namespace Tessarine
