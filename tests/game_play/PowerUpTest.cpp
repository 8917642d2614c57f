// The power-ups: the random draw, the drop, and every action with its sound.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlayFixture.h"
#include "common/ObjectTemplate.h"
#include "common/PowerUps.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"

using namespace Tessarine;
using namespace Common;

using namespace PlayTest;

namespace {

const double kPi = 3.14159265358979;

// Calls the board's catch handler directly, without running any updates. New sprites therefore
// stay in PendingSprites until a test calls AddPending itself.
class PowerUpTest : public PlayFixture {
protected:
    Board* mBoard = nullptr;

    void SetUp() override
    {
        PlayFixture::SetUp();
        for (int n = 1; n <= 19; ++n)
            AddTemplate(GameLogic::PowerUpNameOfNumber(n), 30, 15);
        // The cannon has no number from 1 to 19, so the loop above does not cover it.
        AddTemplate("ups_cannon", 30, 15);
        // These two are what the iron bricks brick_dd_001 and brick_dd_007 turn into under
        // "ups_convert".
        AddTemplate("brick_cc_018", 60, 20);
        AddTemplate("brick_cc_042", 60, 20);
        mBoard = new Board(mApp);
    }
    void TearDown() override
    {
        // The board was built on the application, which the base TearDown deletes, so it has to go
        // first.
        delete mBoard;
        PlayFixture::TearDown();
    }

    // Catches a power-up of that name with the paddle, as the board does.
    void Catch(const std::string& name)
    {
        // The lookup finds "paddlemiddle" or "paddlelong" by the shorter "paddle", so a paddle
        // keeps being found after its size changes. A missing one is placed at 350, which puts the
        // centre of its 100 width at 400.
        Sprite* paddle = gSpriteManager.FindByName("paddle");
        if (paddle == nullptr)
            paddle = AddPaddle("paddlemiddle", 350);
        // Only the name is filled in, so the name alone picks the action. The sprite ends with
        // this call and is not kept by the test.
        Sprite powerUp;
        powerUp.Name = name;
        mBoard->CatchPowerUp(&powerUp, paddle);
    }
    static double DegreesOf(const Sprite* ball)
    {
        // Screen y grows downwards, so a ball going straight up at (0, -300) gives -90 from atan2,
        // which becomes 270 here.
        double degrees = std::atan2(ball->VY, ball->VX) * 180.0 / kPi;
        return degrees < 0 ? degrees + 360.0 : degrees;
    }
};

// One row of the table: setUp places what the action needs, check looks at the result, and sounds
// is the exact list expected, in order.
struct ActionCase {
    const char* name;
    std::function<void(PowerUpTest*)> setUp;
    std::function<void(PowerUpTest*)> check;
    std::vector<int> sounds;
};

TEST_F(PowerUpTest, EveryPowerUpScoresThreeActsAndSounds)
{
    using T = PowerUpTest;
    // Static, so the lambdas can use them without capturing. A check may read one only if the
    // setUp of its own row has just set it, because the sprites are cleared between rows.
    static Sprite* ball;
    static Sprite* brick;
    const ActionCase cases[] = {
        {"ups_largeball",
         [](T* t) { ball = t->AddBall("ballsmall", 100, 300, 0, -300); },
         [](T*) {
             EXPECT_EQ("balllarge", ball->Name);
             EXPECT_EQ(20, ball->Width);
         },
         {SOUND_BIGBALL}},
        {"ups_smallball",
         [](T* t) { ball = t->AddBall("ballfire", 100, 300, 0, -300); },
         [](T*) {
             EXPECT_EQ("ballsmall", ball->Name);
             EXPECT_EQ(nullptr, ball->Overlay);
             EXPECT_FLOAT_EQ(5.0f, ball->Radius);
         },
         {SOUND_SMALLBALL}},
        {"ups_addvel",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 300, -400); },
         [](T*) {
             // The velocity (300, -400) has speed 500, and speed level 2 adds 40. VX over speed
             // stays 300 / 500 = 0.6, so the direction is kept.
             EXPECT_NEAR(540.0, ball->Speed(), 0.01);
             EXPECT_NEAR(0.6, ball->VX / 540.0, 1e-5);
         },
         {SOUND_ADDVEL}},
        {"ups_subvel",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 300, -400); },
         [](T*) { EXPECT_NEAR(460.0, ball->Speed(), 0.01); },
         {SOUND_SUBVEL}},
        {"ups_threeball",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T* t) {
             // The extra balls are still pending here and Live looks at filed sprites only;
             // without this call the count would be 1.
             gSpriteManager.AddPending();
             EXPECT_EQ(3u, t->Live(KindBall).size());
         },
         {SOUND_MULTIBALL}},
        {"ups_eightball",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T* t) {
             gSpriteManager.AddPending();
             EXPECT_EQ(8u, t->Live(KindBall).size());
         },
         {SOUND_MULTIBALL}},
        {"ups_fireball",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T*) {
             EXPECT_EQ("ballfire", ball->Name);
             EXPECT_EQ("fire", ball->Overlay->Name);
         },
         {SOUND_FIREBALL}},
        {"ups_thru",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T*) { EXPECT_EQ("ballthru", ball->Name); },
         {SOUND_THRUBALL}},
        {"ups_longpaddle",
         [](T*) {},
         [](T*) { EXPECT_EQ("paddlelong", gSpriteManager.FindByName("paddle")->Name); },
         {SOUND_CHANGEPADDLE}},
        {"ups_shortpaddle",
         [](T*) {},
         [](T*) { EXPECT_EQ("paddleshort", gSpriteManager.FindByName("paddle")->Name); },
         {SOUND_CHANGEPADDLE}},
        {"ups_convert",
         [](T* t) { brick = t->AddBrick("brick_dd_001", 100, 100); },
         [](T*) {
             EXPECT_EQ("brick_cc_018", brick->Name);
             EXPECT_EQ(3, brick->Hits);
         },
         {SOUND_CONVERT}},
        {"ups_down",
         [](T* t) { brick = t->AddBrick("brick_aa_001", 100, 100); },
         [](T*) { EXPECT_FLOAT_EQ(110.0f, brick->Y); },
         {SOUND_BRICKDOWN}},
        {"ups_up",
         [](T* t) { brick = t->AddBrick("brick_aa_001", 100, 100); },
         [](T*) { EXPECT_FLOAT_EQ(90.0f, brick->Y); },
         {SOUND_BRICKUP}},
        {"ups_addlive", [](T*) {}, [](T* t) { EXPECT_EQ(4, t->mApp->Lives); }, {SOUND_ADDLIVE}},
        {"ups_sublive",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T*) {
             // The ball is hidden and stopped but stays live; a pending killer sprite is left to
             // finish it. The ball's centre is 100 + 10 = 110, and a sprite 40 wide centred there
             // starts at 90.
             EXPECT_EQ(0, ball->Object->Visible);
             EXPECT_EQ(1, ball->Live);
             EXPECT_EQ(0.0f, ball->VY);
             // A failed ASSERT leaves only this lambda, so the row still compares its sounds and
             // clears the sprites.
             ASSERT_EQ(1u, gSpriteManager.PendingSprites.size());
             EXPECT_EQ(BehaviourBallKiller, gSpriteManager.PendingSprites.front()->Behaviour);
             EXPECT_FLOAT_EQ(90.0f, gSpriteManager.PendingSprites.front()->X);
         },
         {SOUND_SUBLIVE}},
        {"ups_explode",
         [](T* t) { brick = t->AddBrick("brick_ee_001", 100, 100); },
         [](T*) { EXPECT_EQ(0, brick->Live); },
         {SOUND_FIREEXPLODE}},
        {"ups_bounce",
         [](T*) {},
         [](T*) {
             ASSERT_EQ(1u, gSpriteManager.PendingSprites.size());
             // The pad is 10 high, so 590 rests it on the bottom edge of a 600 high board.
             EXPECT_FLOAT_EQ(590.0f, gSpriteManager.PendingSprites.front()->Y);
             EXPECT_EQ("bounce", gSpriteManager.PendingSprites.front()->Name);
         },
         {SOUND_BOUNCE}},
        {"ups_newball",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T*) { EXPECT_EQ("ballnew", ball->Name); },
         {SOUND_NEWBALL}},
        {"ups_cannon",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 0, -300); },
         [](T*) { EXPECT_EQ(-300.0f, ball->VY); },
         {}},
        {"ups_reverse",
         [](T* t) { ball = t->AddBall("balllarge", 100, 300, 10, -300); },
         [](T*) {
             EXPECT_EQ(-10.0f, ball->VX);
             EXPECT_EQ(300.0f, ball->VY);
         },
         {SOUND_REVERSE}},
        {"ups_unknown", [](T*) {}, [](T* t) { EXPECT_EQ(3, t->mApp->Lives); }, {}},
    };
    // Score and lives are set afresh per row. Sounds are forgotten after setUp, because making the
    // starting ball may play some of its own.
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        mApp->Score = 10;
        mApp->Lives = 3;
        c.setUp(this);
        ForgetSounds();
        Catch(c.name);
        // The detonation is a brick hit of its own.
        int brickHits = std::string(c.name) == "ups_explode" ? 2 : 0;
        // A catch is worth 3 points even for the cannon and for a name no action knows: 10 + 3 =
        // 13. The explosion row comes to 15.
        EXPECT_EQ(13 + brickHits, mApp->Score);
        c.check(this);
        EXPECT_EQ(c.sounds, mSounds);
        // Leftovers would spoil later rows, since two of them expect exactly one pending sprite.
        // The paddle goes as well, so the long and short rows both start from a fresh middle one.
        gSpriteManager.Clear();
    }
}

TEST_F(PowerUpTest, TheRandomDrawKeepsToItsSpeedLevel)
{
    // The position in this list is the draw number less one, so the order matters. Numbers 0 and
    // 20, just outside the range, must give no name.
    const std::vector<std::string> byNumber = {
        "ups_up",         "ups_thru",      "ups_threeball", "ups_subvel",    "ups_newball",
        "ups_longpaddle", "ups_largeball", "ups_fireball",  "ups_eightball", "ups_explode",
        "ups_convert",    "ups_bounce",    "ups_addlive",   "ups_addvel",    "ups_shortpaddle",
        "ups_reverse",    "ups_down",      "ups_smallball", "ups_sublive",
    };
    for (int number = 1; number <= 19; ++number)
        EXPECT_EQ(byNumber[number - 1], GameLogic::PowerUpNameOfNumber(number)) << number;
    EXPECT_EQ(std::string(), GameLogic::PowerUpNameOfNumber(0));
    EXPECT_EQ(std::string(), GameLogic::PowerUpNameOfNumber(20));

    using Names = std::set<std::string>;
    // By draw number, level one covers 1 to 15, level two 1 to 19 and level three 12 to 19.
    const Names levelOne = {"ups_up",        "ups_thru",       "ups_threeball",  "ups_subvel",
                            "ups_newball",   "ups_longpaddle", "ups_largeball",  "ups_fireball",
                            "ups_eightball", "ups_explode",    "ups_convert",    "ups_bounce",
                            "ups_addlive",   "ups_addvel",     "ups_shortpaddle"};
    Names levelTwo = levelOne;
    levelTwo.insert({"ups_reverse", "ups_down", "ups_smallball", "ups_sublive"});
    const Names levelThree = {"ups_bounce",  "ups_addlive", "ups_addvel",    "ups_shortpaddle",
                              "ups_reverse", "ups_down",    "ups_smallball", "ups_sublive"};
    const std::pair<int, Names> levels[] = {{1, levelOne}, {2, levelTwo}, {3, levelThree}};
    std::srand(12345);
    for (const auto& level : levels) {
        SCOPED_TRACE("speed level " + std::to_string(level.first));
        Names seen;
        // Enough draws that a name in the range is practically sure to turn up. Comparing whole
        // sets then catches both a name that is never drawn and one that does not belong to the
        // level.
        for (int i = 0; i < 5000; ++i)
            seen.insert(GameLogic::RandomPowerUpName(level.first));
        EXPECT_EQ(level.second, seen);
    }
}

// Needs no fixture, as it reads only the static list. A failed insert reveals a duplicate name or
// number, and draw number 0 marks a kind that is not drawn.
TEST(PowerUpListTest, EachPowerUpHasItsOwnNameImageAndDrawNumber)
{
    std::set<std::string> names;
    std::set<int> numbers;
    for (const PowerUpKind& kind : AllPowerUps()) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(names.insert(kind.name).second);
        std::string image = "IMAGE_";
        // The image name follows from the kind's name: "ups_up" must give "IMAGE_UPS_UP". The cast
        // is there because toupper is undefined for negative char values.
        for (const char* c = kind.name; *c; ++c)
            image += char(std::toupper(static_cast<unsigned char>(*c)));
        EXPECT_EQ(image, kind.imageName);
        if (kind.drawNumber != 0) {
            EXPECT_TRUE(numbers.insert(kind.drawNumber).second);
        }
    }
    EXPECT_EQ(20u, names.size());
    // The draw takes numbers 1 to 19 and nothing else.
    ASSERT_EQ(19u, numbers.size());
    // Nineteen different whole numbers with 1 as the lowest and 19 as the highest leave no gap.
    EXPECT_EQ(1, *numbers.begin());
    EXPECT_EQ(19, *numbers.rbegin());
    const std::vector<std::string> drawOrder = PowerUpNamesInDrawOrder();
    EXPECT_EQ("ups_up", drawOrder.front());
    EXPECT_EQ("ups_sublive", drawOrder[18]);
    EXPECT_EQ("ups_cannon", drawOrder.back()) << "never drawn: last";
}

TEST_F(PowerUpTest, ADropFallsStraightFromTheCentreAtItsOwnSpeed)
{
    std::srand(99);
    // Both start outside the expected range of 250 to 400, so the first drop replaces them. With
    // 2000 drops, both ends of the range should be reached.
    int lowest = 1000, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        gGameLogic.DropPowerUp(i % 2 ? "random" : "ups_cannon", 200.0f, 100.0f);
        Sprite* drop = gSpriteManager.PendingSprites.back();
        ASSERT_EQ(KindPowerUp, drop->Kind);
        EXPECT_EQ(0.0f, drop->VX);
        // The given point is the centre: a 30 by 15 drop at (200, 100) has its corner at (185,
        // 92.5).
        EXPECT_FLOAT_EQ(185.0f, drop->X);
        EXPECT_FLOAT_EQ(92.5f, drop->Y);
        lowest = std::min(lowest, (int)drop->VY);
        highest = std::max(highest, (int)drop->VY);
        // The fall speed is a whole number, so cutting it to int loses nothing.
        EXPECT_EQ(drop->VY, (float)(int)drop->VY);
        gSpriteManager.Clear();
    }
    EXPECT_EQ(250, lowest);
    EXPECT_EQ(400, highest);
    // Neither an empty name nor one without a template may leave a sprite behind.
    gGameLogic.DropPowerUp("", 0, 0);
    gGameLogic.DropPowerUp("ups_missing", 0, 0);
    EXPECT_TRUE(gSpriteManager.PendingSprites.empty());
}

TEST_F(PowerUpTest, WithoutBallsOnlyTheOnceSoundsAreHeard)
{
    // These sounds go with a ball or an explosive brick that the action finds, and here there is
    // neither. The second group sounds once per catch, whether or not a ball is there.
    const char* silent[] = {"ups_largeball", "ups_smallball", "ups_addvel", "ups_subvel",
                            "ups_threeball", "ups_eightball", "ups_explode"};
    for (const char* name : silent) {
        Catch(name);
        EXPECT_TRUE(mSounds.empty()) << name;
    }
    const std::pair<const char*, int> heard[] = {{"ups_fireball", SOUND_FIREBALL},
                                                 {"ups_thru", SOUND_THRUBALL},
                                                 {"ups_newball", SOUND_NEWBALL},
                                                 {"ups_reverse", SOUND_REVERSE},
                                                 {"ups_sublive", SOUND_SUBLIVE}};
    for (const auto& entry : heard) {
        ForgetSounds();
        Catch(entry.first);
        EXPECT_EQ(std::vector<int>{entry.second}, mSounds) << entry.first;
    }
}

TEST_F(PowerUpTest, LargeBallSoundsOncePerBallEvenWhenNothingChanges)
{
    for (int i = 0; i < 3; ++i)
        AddBall("balllarge", 100.0f * i, 300, 0, -300);
    Catch("ups_largeball");
    EXPECT_EQ(3, CountSound(SOUND_BIGBALL));
}

struct SpeedCase {
    float speed;
    int level;
    const char* action;
    float expected;
};

// The step depends on the speed level: adding gives 20, 40 or 60 for levels 1 to 3, and
// subtracting takes 60, 40 or 20. Only the speed before the step is tested, so 990 may pass 1000
// and reach 1050, while 1001 stays. Likewise 100 may drop to 60, while 99 stays. A refused change
// still plays its sound.
TEST_F(PowerUpTest, SpeedChangesCheckTheLimitBeforeTheStep)
{
    const SpeedCase cases[] = {
        {1000.0f, 2, "ups_addvel", 1040.0f}, {990.0f, 3, "ups_addvel", 1050.0f},
        {1001.0f, 1, "ups_addvel", 1001.0f}, {100.0f, 2, "ups_subvel", 60.0f},
        {100.0f, 3, "ups_subvel", 80.0f},    {99.0f, 1, "ups_subvel", 99.0f},
        {500.0f, 1, "ups_addvel", 520.0f},   {500.0f, 1, "ups_subvel", 440.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.speed));
        mApp->SpeedLevel = c.level;
        Sprite* ball = AddBall("balllarge", 100, 300, 0, -c.speed);
        ForgetSounds();
        Catch(c.action);
        EXPECT_NEAR(c.expected, ball->Speed(), 0.01);
        EXPECT_EQ(1u, mSounds.size());
        gSpriteManager.Clear();
    }
}

TEST_F(PowerUpTest, ThreeBallFansOutAtTwentyAndOneHundredFortyDegrees)
{
    Sprite* ball = AddBall("ballfire", 100, 300, 0, -300);
    Catch("ups_threeball");
    gSpriteManager.AddPending();
    std::vector<Sprite*> balls = Live(KindBall);
    ASSERT_EQ(3u, balls.size());
    // The ball was heading up at 270 and comes out at 260. With 20 and 140 for the new ones, the
    // three headings lie 120 degrees apart.
    EXPECT_NEAR(260.0, DegreesOf(ball), 0.01);
    EXPECT_NEAR(20.0, DegreesOf(balls[1]), 0.01);
    EXPECT_NEAR(140.0, DegreesOf(balls[2]), 0.01);
    for (Sprite* each : balls) {
        EXPECT_EQ("ballfire", each->Name);
        ASSERT_NE(nullptr, each->Overlay);
        EXPECT_EQ("fire", each->Overlay->Name);
        EXPECT_NEAR(300.0, each->Speed(), 0.01);
        EXPECT_FLOAT_EQ(100.0f, each->X);
    }
}

TEST_F(PowerUpTest, OnlyTheFirstMovingBallSplits)
{
    Sprite* held = AddBall("balllarge", 100, 300, 0, 0);
    AddBall("balllarge", 200, 300, 0, -300);
    AddBall("balllarge", 300, 300, 0, -300);
    Catch("ups_eightball");
    gSpriteManager.AddPending();
    // One moving ball becomes eight, which adds seven to the three already there. Splitting both
    // moving balls would give 17.
    EXPECT_EQ(10u, Live(KindBall).size());
    EXPECT_EQ(0.0f, held->Speed());
}

TEST_F(PowerUpTest, ReverseLeavesAHeldBallsSavedVelocity)
{
    Sprite* hole = AddBrick("brick_gg_001", 200, 200, 30, 30);
    Sprite* ball = AddBall("balllarge", 0, 0, 100, -300);
    // The hit makes the hole hold the ball, with its velocity put aside in SavedVX and SavedVY.
    // Reverse must not turn those values, and a held ball must not be split.
    gGameLogic.OnBrickHit(hole, ball);
    Catch("ups_reverse");
    Catch("ups_threeball");
    gSpriteManager.AddPending();
    EXPECT_EQ(1u, Live(KindBall).size());
    EXPECT_EQ(100.0f, ball->SavedVX);
    EXPECT_EQ(-300.0f, ball->SavedVY);
}

TEST_F(PowerUpTest, PaddleSizesStepAndKeepTheirCentre)
{
    Sprite* paddle = AddPaddle("paddleshort", 370, 560);  // centre 400
    Catch("ups_longpaddle");
    EXPECT_EQ("paddlemiddle", paddle->Name);
    // The centre stays at 400 while the width grows: 400 - 50 = 350 for the middle paddle, 400 -
    // 75 = 325 for the long one. The third catch finds no larger size and changes nothing, yet
    // still sounds.
    EXPECT_FLOAT_EQ(350.0f, paddle->X);
    EXPECT_FLOAT_EQ(560.0f, paddle->Y);
    EXPECT_EQ(100, paddle->Width);
    Catch("ups_longpaddle");
    Catch("ups_longpaddle");
    EXPECT_EQ("paddlelong", paddle->Name);
    EXPECT_FLOAT_EQ(325.0f, paddle->X);
    EXPECT_EQ(3, CountSound(SOUND_CHANGEPADDLE));
    Catch("ups_shortpaddle");
    Catch("ups_shortpaddle");
    Catch("ups_shortpaddle");
    EXPECT_EQ("paddleshort", paddle->Name);
}

struct MoveCase {
    const char* action;
    float y;
    float height;
    float expected;
};

// The test is made before the move of 10: a 20 high brick may still go down from 480 but not from
// 480.5, and up from 25 but not from 24. One brick past its line holds back the whole field, which
// is why the second brick, far from both lines, must shift by the same amount or not at all.
TEST_F(PowerUpTest, BricksMoveOnlyWhileEveryBrickStaysWithinItsLine)
{
    const MoveCase cases[] = {
        {"ups_down", 480.0f, 20.0f, 490.0f},
        {"ups_down", 480.5f, 20.0f, 480.5f},
        {"ups_up", 25.0f, 20.0f, 15.0f},
        {"ups_up", 24.0f, 20.0f, 24.0f},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.y));
        Sprite* edge = AddBrick("brick_aa_001", 100, c.y, 60, c.height);
        Sprite* other = AddBrick("brick_aa_002", 300, 200);
        ForgetSounds();
        Catch(c.action);
        EXPECT_FLOAT_EQ(c.expected, edge->Y);
        EXPECT_FLOAT_EQ(200.0f + (c.expected - c.y), other->Y);
        EXPECT_EQ(1u, mSounds.size());
        gSpriteManager.Clear();
    }
}

TEST_F(PowerUpTest, ConvertSoftensAndTurnsListedIronIntoFullCcBricks)
{
    AddTemplate("brick_aa_015", 60, 20);
    Sprite* listed = AddBrick("brick_dd_007", 100, 100);
    Sprite* unlisted = AddBrick("brick_dd_008", 200, 100);
    Sprite* soft = AddBrick("brick_bb_015", 300, 100);
    Catch("ups_convert");
    // The sprite is changed in place, so the old pointer stays valid and shows the new object.
    EXPECT_EQ("brick_cc_042", listed->Object->Name);
    EXPECT_EQ(3, listed->Hits);
    EXPECT_FLOAT_EQ(100.0f, listed->X);
    EXPECT_EQ("brick_dd_008", unlisted->Name);
    // Iron without a counterpart keeps its name and its 10 hits.
    EXPECT_EQ(10, unlisted->Hits);
    EXPECT_EQ("brick_aa_015", soft->Name);
    EXPECT_EQ(1, soft->Hits);
    // Three points for the catch and two for the softened brick; turning iron adds none, as the
    // action table shows.
    EXPECT_EQ(3 + 2, mApp->Score);
}

TEST_F(PowerUpTest, ExplodeDetonatesOnlyTheFirstExplosiveBrick)
{
    Catch("ups_explode");
    EXPECT_TRUE(mSounds.empty());
    Sprite* first = AddBrick("brick_ee_001", 100, 100);
    Sprite* second = AddBrick("brick_ee_002", 300, 100);
    Catch("ups_explode");
    EXPECT_EQ(0, first->Live);
    EXPECT_EQ(1, second->Live);
    EXPECT_EQ(std::vector<int>{SOUND_FIREEXPLODE}, mSounds);
}

// A new pad is placed by the pads already filed. The second catch comes while the first pad is
// still pending, so both land at 590; once they are filed, the third lies 20 higher.
TEST_F(PowerUpTest, TwoPadsCaughtInOneStepLieOnTheSamePlace)
{
    Catch("ups_bounce");
    Catch("ups_bounce");
    gSpriteManager.AddPending();
    Catch("ups_bounce");
    gSpriteManager.AddPending();
    std::vector<Sprite*> pads = Live(KindEffect);
    ASSERT_EQ(3u, pads.size());
    EXPECT_FLOAT_EQ(590.0f, pads[0]->Y);
    EXPECT_FLOAT_EQ(590.0f, pads[1]->Y);
    EXPECT_FLOAT_EQ(570.0f, pads[2]->Y);
}

TEST_F(PowerUpTest, AddLiveHasNoUpperLimit)
{
    mApp->Lives = 99;
    Catch("ups_addlive");
    EXPECT_EQ(100, mApp->Lives);
}

}  // namespace
