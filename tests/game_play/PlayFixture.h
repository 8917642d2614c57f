// The fixture of the play tests: a game application that is not started, a
// small set of templates with solid images, and helpers that place bricks,
// balls and the paddle and record the sounds of play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/media/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/play/Sprite.h"

namespace Common {
class ObjectTemplate;
}

using namespace Tessarine;

namespace PlayTest {

class PlayFixture : public ::testing::Test {
public:
    GameApp* mApp = nullptr;
    std::vector<int> mSounds;  // resource ids, in the order played
    std::vector<std::unique_ptr<Vell::MemoryImage>> mImages;

    void SetUp() override;
    void TearDown() override;

    // A template "template" + name with a solid image of that size.
    Common::ObjectTemplate* AddTemplate(const std::string& name, float width, float height,
                                        int frameCount = 1);
    // An animation template whose once-run lasts frameCount updates.
    Common::ObjectTemplate* AddAnimation(const std::string& name, float size, int frameCount);
    // A brick sprite as the level start makes it: hidden radius rules and
    // hit points from its code.
    Sprite* AddBrick(const std::string& objectName, float x, float y, float width = 60,
                     float height = 20, const std::string& powerUp = "");
    Sprite* AddBall(const std::string& spriteName, float x, float y, float vx, float vy);
    Sprite* AddPaddle(const std::string& name, float x, float y = 560);

    int CountSound(int resourceId) const;
    void ForgetSounds() { mSounds.clear(); }
    // Live sprites of a kind, filed ones only.
    std::vector<Sprite*> Live(int kind) const;
    // One sprite step as the board runs it (10 ms, whole fraction).
    void Step();

private:
    Vell::MemoryImage* SolidImage(int width, int height, int cels);
};

}  // namespace PlayTest
