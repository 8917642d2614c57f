// A player made of code: it steers the paddle of the running Board through
// the pointer position the Board reads, serves, and aims every bounce at a
// brick that still has to go, so no brick stays out of reach for long.
#pragma once

#include <cstdint>

namespace Tessarine {
class GameApp;
}
namespace Tessarine {
class Sprite;
}

using namespace Tessarine;

// How the pilot's hand reaches the game: straight to the pointer and the
// widgets, or as the mouse messages of the window, which is what a demo
// recording captures.
enum class PilotHand { Direct, WindowMessages };

class Autopilot {
public:
    explicit Autopilot(GameApp* app, uint32_t seed = 1, PilotHand hand = PilotHand::Direct)
        : mApp(app), mRandom(seed), mHand(hand)
    {
    }

    // Moves the pointer to where the paddle should be before an update.
    void SteerBeforeUpdate();
    // Serves when the Board waits for the launch click.
    void ServeIfAiming();
    // Presses the continue button of the level complete screen once it shows.
    void ContinueIfLevelComplete();

private:
    // Where the paddle's centre goes: under the lowest falling ball, shifted
    // so the bounce heads for the current target brick.
    float PaddleCentre();
    Sprite* BallToFollow();
    Sprite* PickTarget();
    void MovePointerTo(float clientX);
    void MovePointerTo(int clientX, int clientY);
    void Click(float clientX, int clientY);

    GameApp* mApp;
    uint32_t mRandom;
    PilotHand mHand;
    Sprite* mTarget = nullptr;
    bool mBallWasRising = false;
    int mBricksLeft = -1;
    int mUpdatesSinceProgress = 0;
};
