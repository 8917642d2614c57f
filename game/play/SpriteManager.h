// The one owner of every sprite in play: moves them once per fractional
// update, reports contacts to the board, files sprites made during a step,
// ends finished effects and runs blasts and hole bricks.
#pragma once

#include <list>
#include <string>

#include "game/play/Sprite.h"

namespace Vell {
class Graphics;
}

namespace Tessarine {

// Contact kinds reported to the board.
enum ContactKind {
    ContactBallPaddle = 1,
    ContactBallBrick = 2,
    ContactPowerUpPaddle = 3,
    ContactBulletBrick = 4,
};

// Receives the contacts of a step; the board in play.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void OnCollision(Sprite* a, Sprite* b, int contactKind) = 0;
};

class SpriteManager {
public:
    using SpriteList = std::list<Sprite*>;
    static const int KindCount = 6;

    float VelocityThreshold = 0.0001f;
    float Gravity = 0.0f;
    SpriteList AllSprites;  // owned
    SpriteList KindLists[KindCount];
    SpriteList PendingSprites;  // owned until filed
    unsigned char GravitySwitch = 1;
    unsigned char RunSwitch = 1;

    SpriteManager() = default;
    virtual ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    Sprite* CreateForObject(Common::ObjectTemplate* object, int kind);
    Sprite* CreateFromTemplate(Common::ObjectTemplate* object, int kind);
    Sprite* FindByName(const std::string& prefix) const;

    // The list of one kind; an empty list for a kind outside 1 to 6.
    SpriteList& ListOf(int kind);

    void Update(float dt, float fraction);
    void Draw(Vell::Graphics* g);
    void Clear();

    void ApplyGravity();
    void SumForces();
    void Integrate();
    void ClearAllForces();
    void Move(float dt, float fraction);
    void CheckContacts();
    void RemoveDead();
    void AddPending();
    void FinishAnimations();
    void UpdateSpecialSprites();
    void BlastBricks(Sprite* blast);

    // The contacts go to the application's board unless a listener is set
    // (tests watch them this way).
    void SetContactListener(ContactListener* listener) { mListener = listener; }

    static bool BoxesTouch(const Sprite* a, const Sprite* b);
    static bool CirclesTouch(const Sprite* a, const Sprite* b);

private:
    Sprite* MakeSprite(Common::ObjectTemplate* object, int kind);
    void File(Sprite* sprite);
    void Report(Sprite* a, Sprite* b, int contactKind);
    void ContactPass(int kindA, int kindB, int contactKind, bool circleForRound);
    void ReleaseHeldBall(Sprite* hole);
    float CutZeroComponent(float value) const;

    ContactListener* mListener = nullptr;
    SpriteList mNoKind;
};

// The one sprite manager of the game.
extern SpriteManager gSpriteManager;

}  // namespace Tessarine
