// One thing in play: the paddle, a ball, a brick, a falling power-up or an
// effect. It gives a level object a position, a velocity, a kind, hit points
// and a contact shape; the sprite manager owns it.
#pragma once

#include <string>

namespace Common {
class ObjectTemplate;
}  // namespace Common
namespace Vell {
class Graphics;
}

namespace Tessarine {

// Kind of a sprite; each kind has its own list in the sprite manager.
enum SpriteKind {
    KindNone = -1,
    KindBall = 1,
    KindPaddle = 2,
    KindBrick = 3,
    KindPowerUp = 4,
    KindBullet = 5,
    KindEffect = 6,
};

// Timed behaviour of a sprite.
enum SpriteBehaviour {
    BehaviourMoving = 1,
    BehaviourBlast = 888,
    BehaviourBallKiller = 999,
};

struct ForcePair {
    float x = 0.0f;
    float y = 0.0f;
};

class Sprite {
public:
    static const int ForceSlots = 6;

    double Pi = 3.1415926;
    Sprite* HeldBall = nullptr;
    float PrevX = 0.0f;
    float PrevY = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
    float SavedVX = 0.0f;
    float SavedVY = 0.0f;
    float VX = 0.0f;
    float VY = 0.0f;
    ForcePair Forces[ForceSlots];
    ForcePair TotalForce;
    float Mass = 0.0f;
    int Behaviour = 0;
    int Kind = KindNone;
    int HoldCount = -1;
    std::string Name;
    int Width = 0;
    int Height = 0;
    float Radius = -1.0f;
    Common::ObjectTemplate* Object = nullptr;   // borrowed from the level data
    Common::ObjectTemplate* Overlay = nullptr;  // borrowed from the level data
    int Hits = 1;
    unsigned char Live = 1;
    std::string PowerUp;

    Sprite();
    virtual ~Sprite();

    void ClearForces();
    void Draw(Vell::Graphics* g);
    void DrawWithOverlay(Vell::Graphics* g);

    float CenterX() const { return X + Width * 0.5f; }
    float CenterY() const { return Y + Height * 0.5f; }
    float Speed() const;

private:
    void AimFireOverlay();
};

}  // namespace Tessarine
