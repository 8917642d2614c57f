// The sprite step: contacts, filing, finished effects, blasts and holes.
#include <tuple>

#include "PlayFixture.h"
#include "common/FieldSize.h"
#include "common/ObjectTemplate.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"

using namespace Tessarine;
using namespace Common;

using namespace PlayTest;

namespace {

// Records the contacts of a step; may run an action on each.
class ContactLog : public ContactListener {
public:
    // Contacts are stored in the order the manager reports them, as (a, b, kind), so a test can
    // check both the order of the passes and which sprite comes first.
    std::vector<std::tuple<Sprite*, Sprite*, int>> contacts;
    std::function<void(Sprite*, Sprite*, int)> onContact;

    void OnCollision(Sprite* a, Sprite* b, int kind) override
    {
        // The contact is recorded before the action runs, so it stays in the log even if the
        // action kills a sprite or creates another. With no action set, a step only records.
        contacts.emplace_back(a, b, kind);
        if (onContact)
            onContact(a, b, kind);
    }
};

class SpriteManagerTest : public PlayFixture {
protected:
    ContactLog mLog;
    void SetUp() override
    {
        PlayFixture::SetUp();
        // The manager is given the address of a fixture member, so the log has to stay in place
        // for as long as steps run in the test.
        gSpriteManager.SetContactListener(&mLog);
    }
};

// ballX and ballY are the ball's top left corner, not its centre.
struct BoxCase {
    const char* what;
    float ballX;
    float ballY;
    bool touches;
};

// Sharing an edge counts as touching. A ball at X 280 ends at 280 + 20 = 300, exactly the paddle's
// left edge, and touches; at 279.99 it ends short of it. Likewise 540 + 20 = 560 meets the
// paddle's top.
TEST_F(SpriteManagerTest, BoxesTouchAlongSharedEdges)
{
    // The paddle is 100 x 20 at (300, 560); the ball 20 x 20.
    const BoxCase cases[] = {
        {"right edge on the paddle's left edge", 280, 550, true},
        {"one hundredth short of it", 279.99f, 550, false},
        {"left edge on the paddle's right edge", 400, 550, true},
        {"bottom edge on the paddle's top", 350, 540, true},
        {"just above", 350, 539.9f, false},
        {"corner on corner", 280, 540, true},
        {"inside", 350, 565, true},
    };
    Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // This ball is never filed with the manager; the position and size set below are what the
        // case varies or fixes for the box test.
        Sprite ball;
        ball.X = c.ballX;
        ball.Y = c.ballY;
        ball.Width = 20;
        ball.Height = 20;
        EXPECT_EQ(c.touches, SpriteManager::BoxesTouch(&ball, paddle));
    }
}

TEST_F(SpriteManagerTest, HoleContactReachesBallRadiusPlusFive)
{
    Sprite* hole = AddBrick("brick_gg_001", 200, 200, 30, 30);  // centre (215, 215)
    Sprite* ball = AddBall("balllarge", 0, 0, 0, 0);            // radius 10
    const float reach = 10.0f + 5.0f;
    // Puts the ball's centre exactly at the reach: X = 215 + 15 - 10 = 220, so the centre is at
    // 230, and Y 205 puts it level with the hole's centre at 215. The distance is then 15, which
    // still counts.
    ball->X = 215.0f + reach - 10.0f;
    ball->Y = 205.0f;
    gSpriteManager.CheckContacts();
    ASSERT_EQ(1u, mLog.contacts.size());
    EXPECT_EQ(ContactBallBrick, std::get<2>(mLog.contacts[0]));
    mLog.contacts.clear();
    // A thousandth further is out of reach although the two boxes still overlap (220.001 against a
    // right edge of 230), so the distance between centres decides here, not the boxes.
    ball->X += 0.001f;
    gSpriteManager.CheckContacts();
    EXPECT_TRUE(mLog.contacts.empty());
    (void)hole;
}

TEST_F(SpriteManagerTest, PassesRunInOrderOverBothLists)
{
    Sprite* paddle = AddPaddle("paddlemiddle", 300, 560);
    // From Y 545 the ball reaches down to 565, past the paddle's top at 560, and it also overlaps
    // the brick at 340 to 400 by 540 to 560. One check therefore has to report both contacts.
    Sprite* ball = AddBall("balllarge", 350, 545, 0, 0);
    Sprite* brick = AddBrick("brick_aa_001", 340, 540, 60, 20);
    AddTemplate("ups_addlive", 30, 15);
    gGameLogic.DropPowerUp("ups_addlive", 350, 565);
    // A dropped power-up waits among the pending sprites; without this call the lookup by kind
    // below would find none.
    gSpriteManager.AddPending();
    Sprite* powerUp = Live(KindPowerUp).at(0);
    gSpriteManager.CheckContacts();
    ASSERT_EQ(3u, mLog.contacts.size());
    EXPECT_EQ(std::make_tuple(ball, paddle, (int)ContactBallPaddle), mLog.contacts[0]);
    EXPECT_EQ(std::make_tuple(ball, brick, (int)ContactBallBrick), mLog.contacts[1]);
    EXPECT_EQ(std::make_tuple(powerUp, paddle, (int)ContactPowerUpPaddle), mLog.contacts[2]);
}

TEST_F(SpriteManagerTest, FindByNameMatchesAPrefixOfALiveSprite)
{
    Sprite* dead = AddPaddle("paddlemiddle", 0);
    // The dead paddle was added first, so a search that ignored Live would return it instead of
    // the live one.
    dead->Live = 0;
    Sprite* live = AddPaddle("paddlelong", 0);
    EXPECT_EQ(live, gSpriteManager.FindByName("paddle"));
    EXPECT_EQ(nullptr, gSpriteManager.FindByName("ball"));
    Sprite* ball = AddBall("balllarge", 0, 0, 0, 0);
    EXPECT_EQ(ball, gSpriteManager.FindByName("ball"));
}

TEST_F(SpriteManagerTest, ASpriteMadeDuringTheContactPassJoinsAfterTheStep)
{
    AddBrick("brick_aa_001", 100, 100);
    Sprite* ball = AddBall("balllarge", 110, 95, 0, 0);
    Sprite* made = nullptr;
    mLog.onContact = [&](Sprite*, Sprite*, int) {
        // Only the first contact creates a ball. It is placed on the brick, so if it joined the
        // lists during the pass it would add a second contact to the log.
        if (made == nullptr)
            made = gSpriteManager.CreateFromTemplate(gLevelData.Instance("largeball"), KindBall);
        made->X = 110;
        made->Y = 95;
    };
    Step();
    ASSERT_NE(nullptr, made);
    // One contact, and by the old ball: the new one took no part in this step, yet by the end it
    // has left the pending list and is filed with the balls.
    EXPECT_EQ(1u, mLog.contacts.size());
    EXPECT_EQ(ball, std::get<0>(mLog.contacts[0]));
    EXPECT_TRUE(gSpriteManager.PendingSprites.empty());
    EXPECT_EQ(2u, gSpriteManager.ListOf(KindBall).size());
}

TEST_F(SpriteManagerTest, DeadSpritesLeaveEveryListInTheSameStep)
{
    Sprite* brick = AddBrick("brick_aa_001", 100, 100);
    Sprite* ball = AddBall("balllarge", 110, 95, 0, 0);
    // The brick is killed in the middle of the contact pass. By the end of the same step it must
    // be gone both from the list of its kind and from the list of all sprites.
    mLog.onContact = [](Sprite*, Sprite* b, int) { b->Live = 0; };
    Step();
    EXPECT_TRUE(gSpriteManager.ListOf(KindBrick).empty());
    EXPECT_EQ(1u, gSpriteManager.AllSprites.size());
    EXPECT_EQ(ball, gSpriteManager.AllSprites.front());
    (void)brick;
}

TEST_F(SpriteManagerTest, WithTheRunSwitchOffNothingMovesOrMeets)
{
    AddBrick("brick_aa_001", 100, 100);
    Sprite* ball = AddBall("balllarge", 110, 95, 100, 100);
    ObjectTemplate* effect = gLevelData.Instance("smallyellowbom");
    // Sets the effect's picture to its end, so a step that ran normally would have a finished
    // effect to deal with. With the switch off it must stay alive.
    effect->Frame = effect->FrameCount;
    Sprite* finished = gSpriteManager.CreateForObject(effect, KindEffect);
    gSpriteManager.RunSwitch = 0;
    Step();
    EXPECT_FLOAT_EQ(110.0f, ball->X);
    EXPECT_TRUE(mLog.contacts.empty());
    EXPECT_EQ(1, finished->Live);
    gSpriteManager.RunSwitch = 1;
    Step();
    // A speed of 100 moves the ball by 1 in one step, from 110 to 111. The stopped step before it
    // added nothing, and its time is not made up afterwards.
    EXPECT_FLOAT_EQ(111.0f, ball->X);
    EXPECT_EQ(1u, mLog.contacts.size());
}

// A level may give a brick any finite size; one past what a whole pixel
// count holds still makes a brick that spans the field, never a negative one.
TEST_F(SpriteManagerTest, AHugeBrickSizeMakesAHugeBrick)
{
    // Still a finite float, but far beyond what an int can hold, so converting it without a limit
    // would have no defined result.
    const float huge = 3e38f;
    // Their pictures have an ordinary size; only the level's records are huge.
    AddTemplate("brick_aa_001", 60, 20);
    AddTemplate("brick_aa_002", 60, 20);
    Sprite* wide = AddBrick("brick_aa_001", 100, 100, huge, 20);
    Sprite* deep = AddBrick("brick_aa_002", 100, 200, 60, -huge);
    EXPECT_GE(wide->Width, kFieldWidth);
    EXPECT_EQ(20, wide->Height);
    // A negative size keeps its sign: it is limited towards the negative side and does not flip to
    // a positive height.
    EXPECT_LE(deep->Height, -kFieldHeight);
    EXPECT_EQ(60, deep->Width);
}

TEST_F(SpriteManagerTest, TinyVelocitiesBecomeZero)
{
    Sprite* ball = AddBall("balllarge", 400, 300, 0.00005f, -0.0001f);
    // Replaces the VY given above before the step runs. 0.00005 is cleared and 0.0002 is kept, so
    // the limit lies between them, and it applies to the size of the speed whatever its sign.
    ball->VY = -0.0002f;
    Step();
    EXPECT_EQ(0.0f, ball->VX);
    EXPECT_FLOAT_EQ(-0.0002f, ball->VY);
}

TEST_F(SpriteManagerTest, ABallKillerEndingKillsEveryBall)
{
    Sprite* first = AddBall("balllarge", 100, 300, 0, 0);
    Sprite* second = AddBall("balllarge", 500, 300, 0, 0);
    gGameLogic.BlastBall(first);
    gSpriteManager.AddPending();
    int steps = 0;
    // The effect ends only when its animation does, so each round advances the pictures first and
    // then steps. The limit of 20 keeps a blast that never ends from hanging the test.
    while (first->Live && steps < 20) {
        gLevelData.AnimateObjects();
        Step();
        ++steps;
    }
    EXPECT_LT(steps, 20);
    // The second ball stands 400 away and was never blasted itself; it dies because the effect's
    // end kills by kind, not by distance.
    EXPECT_EQ(0, second->Live);
    EXPECT_TRUE(Live(KindBall).empty());
}

TEST_F(SpriteManagerTest, ABlastHitsEveryBrickInReachOnEachUpdateAtCelFive)
{
    mLog.onContact = nullptr;
    ObjectTemplate* blastObject = AddAnimation("blast", 40, 8);
    (void)blastObject;
    Sprite* nearHole = AddBrick("brick_gg_001", 130, 100, 30, 30);  // centre 25 off
    Sprite* nearIron = AddBrick("brick_aa_002", 100, 160, 40, 20);  // centre 50 off
    Sprite* far = AddBrick("brick_aa_003", 100, 200, 40, 20);       // centre 90 off
    ObjectTemplate* object = gLevelData.Instance("blast");
    Sprite* blast = gSpriteManager.CreateForObject(object, KindEffect);
    blast->X = 100;
    blast->Y = 100;
    blast->Width = 20;
    blast->Height = 20;  // centre (110, 110)
    blast->Behaviour = BehaviourBlast;
    object->Frame = 5;
    // With no frame step, and no call that animates objects between the updates, both updates see
    // cel 5.
    object->FrameStep = 0;
    int scoreBefore = mApp->Score;
    gSpriteManager.UpdateSpecialSprites();
    gSpriteManager.UpdateSpecialSprites();
    // The hole is hit on both updates; the plain brick dies on the first.
    EXPECT_EQ(scoreBefore + 2 * 3, mApp->Score);
    EXPECT_EQ(0, nearIron->Live);
    EXPECT_EQ(1, nearHole->Live);
    EXPECT_EQ(1, far->Live);
}

TEST_F(SpriteManagerTest, AHoldingHoleGivesTheBallBackFasterOrSlower)
{
    struct Case {
        const char* brick;
        float releasedVY;
    };
    // 300 changed by the speed-level-2 steps: 20 x 2 faster, 20 x (4 - 2) slower.
    const Case cases[] = {{"brick_gg_001", -340.0f}, {"brick_hh_001", -260.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brick);
        Sprite* hole = AddBrick(c.brick, 200, 200, 30, 30);
        Sprite* ball = AddBall("balllarge", 0, 0, 0, -300);
        ForgetSounds();
        gGameLogic.OnBrickHit(hole, ball);
        EXPECT_EQ(ball, hole->HeldBall);
        EXPECT_EQ(0.0f, ball->VY);
        // The ball is centred on the hole: 200 + 15 - 10 = 205.
        EXPECT_FLOAT_EQ(205.0f, ball->X);
        EXPECT_EQ(1, CountSound(SOUND_SWIRL_IN));
        // The hole holds for 50 updates: after 49 the ball is still inside, and the next one
        // releases it, restores the frame delay to 5 and clears the saved speed.
        for (int i = 0; i < 49; ++i)
            gSpriteManager.UpdateSpecialSprites();
        EXPECT_EQ(ball, hole->HeldBall);
        gSpriteManager.UpdateSpecialSprites();
        EXPECT_EQ(nullptr, hole->HeldBall);
        EXPECT_FLOAT_EQ(c.releasedVY, ball->VY);
        EXPECT_EQ(0.0f, ball->VX);
        EXPECT_EQ(5, hole->Object->FrameDelay);
        EXPECT_EQ(0.0f, ball->SavedVY);
        // Each case starts with no sprites, so the hole and ball of the first cannot affect the
        // second.
        gSpriteManager.Clear();
    }
}

TEST_F(SpriteManagerTest, AHoleWhoseHeldBallDiesForgetsItAndSlowsDownAgain)
{
    for (const char* name : {"brick_gg_001", "brick_hh_001", "brick_ii_001"}) {
        SCOPED_TRACE(name);
        gSpriteManager.Clear();
        Sprite* hole = AddBrick(name, 200, 200, 30, 30);
        Sprite* ball = AddBall("balllarge", 0, 0, 0, -300);
        gGameLogic.OnBrickHit(hole, ball);
        ASSERT_EQ(ball, hole->HeldBall);
        // The ball vanishes at once and dies when the blast's animation
        // ends, long before the hole would let it go.
        gGameLogic.ApplySubLive();
        // Ten steps are fewer than the 50 updates a hole holds a ball for, so the hole must let go
        // because the ball died, not because its time ran out.
        for (int i = 0; i < 10; ++i) {
            gLevelData.AnimateObjects();
            Step();
        }
        EXPECT_TRUE(Live(KindBall).empty());
        EXPECT_EQ(nullptr, hole->HeldBall);
        EXPECT_EQ(5, hole->Object->FrameDelay);
        // Runs past the 50 updates at which a release would have come, to show that no late
        // release disturbs the hole or its frame delay.
        for (int i = 0; i < 60; ++i)
            Step();
        EXPECT_EQ(1, hole->Live);
        EXPECT_EQ(5, hole->Object->FrameDelay);
    }
}

}  // namespace
