/*
 * Builds the world that the play tests run in and takes it down again. Sprites, level data and
 * game logic are process-wide globals, so a test starts clean only because teardown empties them.
 * Setup makes the application first, since images are built on it, then registers the templates
 * that later brick, ball and paddle helpers look up by name. Those helpers hand out raw pointers
 * to sprites that the sprite manager keeps. Sounds come back through an observer that appends
 * their ids to the fixture's list.
 */
#include "PlayFixture.h"

#include <cstdlib>

#include "common/ObjectTemplate.h"
#include "framework/media/MemoryImage.h"
#include "game/level/GameLevelData.h"
#include "game/play/BrickSprites.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"

using namespace Tessarine;
using namespace Common;

namespace PlayTest {

namespace {
const DWORD kOpaqueWhite = 0xFFFFFFFF;
}

void PlayFixture::SetUp()
{
    mApp = new GameApp();
    mApp->SpeedLevel = 2;
    mApp->Score = 0;
    mApp->Lives = 3;
    // The observer captures this fixture and sits in a global, so TearDown must reset it or a
    // later sound would write into a destroyed object.
    gGameLogic.SoundObserver = [this](int id) { mSounds.push_back(id); };
    AddTemplate("largeball", 20, 20);
    AddTemplate("smallball", 10, 10);
    AddTemplate("fireball", 24, 24);
    AddTemplate("fire", 30, 30);
    AddTemplate("newball", 26, 26);
    AddTemplate("makeball", 28, 28);
    AddTemplate("paddleshort", 60, 20);
    AddTemplate("paddlemiddle", 100, 20);
    AddTemplate("paddlelong", 150, 20);
    AddTemplate("bounce", 800, 10);
    AddAnimation("smallyellowbom", 40, 5);
    // A fixed seed makes random draws repeat from run to run.
    std::srand(1);
}

void PlayFixture::TearDown()
{
    gSpriteManager.Clear();
    gSpriteManager.SetContactListener(nullptr);
    gSpriteManager.RunSwitch = 1;
    gLevelData.ClearObjects();
    gLevelData.ClearTemplates();
    gGameLogic.ClearEffects();
    gGameLogic.SoundObserver = nullptr;
    mImages.clear();  // images unregister from the application
    delete mApp;
    mApp = nullptr;
}

// Lays the cels side by side in one row: size 40 with 5 cels gives a 200 by 40 bitmap. The fixture
// owns the image; the returned pointer holds until TearDown clears mImages, and growth of the
// vector does not move the image itself.
Vell::MemoryImage* PlayFixture::SolidImage(int width, int height, int cels)
{
    auto image = std::make_unique<Vell::MemoryImage>(mApp);
    image->SetSize(width * cels, height);
    DWORD* bits = image->GetBits();
    for (int i = 0; i < width * cels * height; ++i)
        bits[i] = kOpaqueWhite;
    image->mNumCols = cels;
    image->mNumRows = 1;
    image->OnBitsChanged();
    mImages.push_back(std::move(image));
    return mImages.back().get();
}

ObjectTemplate* PlayFixture::AddTemplate(const std::string& name, float width, float height,
                                         int frameCount)
{
    ObjectTemplate* object = gLevelData.NewTemplate();
    object->Name = "template" + name;
    object->Width = width;
    object->Height = height;
    object->FrameCount = frameCount;
    object->Frame = 0;
    object->Image = SolidImage((int)width, (int)height, frameCount);
    return object;
}

ObjectTemplate* PlayFixture::AddAnimation(const std::string& name, float size, int frameCount)
{
    ObjectTemplate* object = AddTemplate(name, size, size, frameCount);
    object->FrameStep = 1;
    object->FrameDelay = 1;
    object->FrameLoop = ObjectTemplate::LOOP_ONCE;
    return object;
}

Sprite* PlayFixture::AddBrick(const std::string& objectName, float x, float y, float width,
                              float height, const std::string& powerUp)
{
    // The template is made once per name, so a second brick of the same name shares the first
    // one's image even when its own size differs.
    if (gLevelData.FindTemplate("template" + objectName) == nullptr)
        AddTemplate(objectName, width, height);
    ObjectTemplate* object = gLevelData.NewObject();
    object->Name = objectName;
    object->X = x;
    object->Y = y;
    object->Width = width;
    object->Height = height;
    object->PowerUp = powerUp;
    object->Image = gLevelData.FindTemplate("template" + objectName)->Image;
    return BrickSprites::Create(object);
}

Sprite* PlayFixture::AddBall(const std::string& spriteName, float x, float y, float vx, float vy)
{
    ObjectTemplate* object = gLevelData.Instance("largeball");
    Sprite* ball = gSpriteManager.CreateForObject(object, KindBall);
    ball->Name = "balllarge";
    ball->Radius = (float)(ball->Width / 2);
    // Every ball starts as a large one and is then converted by the game logic; a name not listed
    // here, such as "balllarge", leaves it large.
    if (spriteName == "ballsmall")
        gGameLogic.MakeSmallBall(ball, false);
    else if (spriteName == "ballfire")
        gGameLogic.MakeFireball(ball);
    else if (spriteName == "ballnew")
        gGameLogic.MakeNewBall(ball);
    else if (spriteName == "ballthru")
        gGameLogic.MakeThruBall(ball);
    // Placed after the conversion, so the given position stands whatever the conversion did to it.
    // The previous position is the same, so no travel is implied before the first step.
    ball->X = x;
    ball->Y = y;
    ball->PrevX = x;
    ball->PrevY = y;
    ball->VX = vx;
    ball->VY = vy;
    return ball;
}

Sprite* PlayFixture::AddPaddle(const std::string& name, float x, float y)
{
    ObjectTemplate* object = gLevelData.Instance(name);
    Sprite* paddle = gSpriteManager.CreateForObject(object, KindPaddle);
    paddle->Name = name;
    paddle->X = x;
    paddle->Y = y;
    return paddle;
}

int PlayFixture::CountSound(int resourceId) const
{
    int count = 0;
    for (int id : mSounds) {
        if (id == resourceId)
            ++count;
    }
    return count;
}

std::vector<Sprite*> PlayFixture::Live(int kind) const
{
    std::vector<Sprite*> result;
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == kind && sprite->Live)
            result.push_back(sprite);
    }
    return result;
}

void PlayFixture::Step()
{
    gSpriteManager.Update(0.01f, 1.0f);
}

}  // namespace PlayTest
