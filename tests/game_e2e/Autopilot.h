// A player made of code: it steers the paddle of the running Board through
// the pointer position the Board reads, serves, and aims every bounce at a
// brick that still has to go, so no brick stays out of reach for long.
#pragma once

#include <cstdint>

class GameApp;
class Sprite;

class Autopilot {
public:
    explicit Autopilot(GameApp* app, uint32_t seed = 1) : mApp(app), mRandom(seed) {}

    // Moves the pointer to where the paddle should be before an update.
    void SteerBeforeUpdate();
    // Serves when the Board waits for the launch click.
    void ServeIfAiming();

private:
    // Where the paddle's centre goes: under the lowest falling ball, shifted
    // so the bounce heads for the current target brick.
    float PaddleCentre();
    Sprite* BallToFollow();
    Sprite* PickTarget();
    void MovePointerTo(float clientX);

    GameApp* mApp;
    uint32_t mRandom;
    Sprite* mTarget = nullptr;
    bool mBallWasRising = false;
    int mBricksLeft = -1;
    int mUpdatesSinceProgress = 0;
};
