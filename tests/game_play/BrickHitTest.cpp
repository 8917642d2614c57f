// What a hit does to a brick, by code, hitter and speed level.
#include <cmath>
#include <cstdlib>
#include <string>

#include "PlayFixture.h"
#include "common/ObjectTemplate.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"

using namespace Tessarine;
using namespace Common;

using namespace PlayTest;

namespace {

// Hits hand-built bricks with balls, fireballs and blasts through GameLogic::OnBrickHit, and
// checks the outcome in the brick, the score, the recorded sounds and the sprite manager. SetUp
// registers the animations and power-up templates that the rules look up by name, and GiveEffects
// ties bricks to those animations where a test needs them. Effects and drops from a hit wait in
// PendingSprites until AddPending moves them on, so tests read that list right after the hit. The
// speed level must be set before AddBrick, because it decides the starting hit points of some
// bricks.
class BrickHitTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        // One animation stands for each effect key, so the name of a spawned sprite tells which
        // key the rules used.
        for (const char* name : {"hit", "dead", "boom", "burn"})
            AddAnimation(name, 40, 8);
        // A random drop may pick any of these numbers, so each name needs a template or the counts
        // of dropped power-ups would vary with the draw.
        for (int n = 1; n <= 19; ++n)
            AddTemplate(GameLogic::PowerUpNameOfNumber(n), 30, 15);
    }

    // Gives every listed brick one effect per key, named after the key.
    void GiveEffects(std::initializer_list<const char*> bricks)
    {
        // The table is built as text and goes through the real parser: a brick line opens a record
        // and the key lines after it belong to that record.
        std::string table;
        for (const char* brick : bricks) {
            table += std::string("brick=") + brick + "\n";
            table += "hitname=hit\ndeadname=dead\nexplodename=boom\nfireballname=burn\n";
        }
        gGameLogic.ReadEffectsText(table);
    }

    // Keeps the order of spawning, so a test can check that an animation comes before the
    // power-up.
    std::vector<std::string> PendingNames() const
    {
        std::vector<std::string> names;
        for (Sprite* sprite : gSpriteManager.PendingSprites)
            names.push_back(sprite->Name);
        return names;
    }
    int PendingOfKind(int kind) const
    {
        int count = 0;
        for (Sprite* sprite : gSpriteManager.PendingSprites)
            count += sprite->Kind == kind ? 1 : 0;
        return count;
    }
};

using Names = std::vector<std::string>;

TEST_F(BrickHitTest, EveryHitScoresTwoAlsoWhenNothingElseChanges)
{
    Sprite* hole = AddBrick("brick_gg_001", 100, 100, 30, 30);
    Sprite* odd = AddBrick("brick_zz_001", 300, 100);
    Sprite* first = AddBall("balllarge", 0, 0, 0, -300);
    Sprite* second = AddBall("balllarge", 0, 0, 0, -300);
    Sprite* fireball = AddBall("ballfire", 0, 0, 0, -300);
    // Three calls at two points each make the 6 below, although only this first one changes
    // anything.
    gGameLogic.OnBrickHit(hole, first);
    gGameLogic.OnBrickHit(hole, second);   // the hole already holds one
    gGameLogic.OnBrickHit(odd, fireball);  // a code none of the nine
    EXPECT_EQ(6, mApp->Score);
    EXPECT_EQ(first, hole->HeldBall);
    // The hole is occupied, so the second ball is neither taken in nor deflected and keeps its
    // velocity.
    EXPECT_EQ(-300.0f, second->VY);
    // A fireball leaves an unknown code alone, while an ordinary ball destroys it in one hit, as
    // the brick_zz_001 row of the next test shows.
    EXPECT_EQ(1, odd->Live);
    EXPECT_EQ(1, CountSound(SOUND_SWIRL_IN));
}

// One brick code at one speed level, hit by an ordinary ball until it dies. Effects are compared
// on the first and the last hit; with hitsToDie at 1 both lists describe the same hit.
struct BallHitCase {
    const char* brick;
    int speedLevel;
    int hitsToDie;
    // Expected exactly once on every hit; -1 means that the hit must make no sound at all.
    int sound;
    Names firstHitEffects;
    Names lastHitEffects;
};

TEST_F(BrickHitTest, ABallWearsEachCodeDownAsItsRulesSay)
{
    // The iron brick dd gains hit points with the speed level, 5, 10 and 15, while the power brick
    // ff loses them, 10 at level 1 and 4 at level 3. On its last hit dd shows both animations, ff
    // only the dead one.
    const BallHitCase cases[] = {
        {"brick_aa_001", 2, 1, SOUND_BALLDEAD, {"dead"}, {"dead"}},
        {"brick_dd_001", 1, 5, SOUND_IRON, {"hit"}, {"hit", "dead"}},
        {"brick_dd_001", 2, 10, SOUND_IRON, {"hit"}, {"hit", "dead"}},
        {"brick_dd_001", 3, 15, SOUND_IRON, {"hit"}, {"hit", "dead"}},
        {"brick_ee_001", 2, 1, SOUND_FIREEXPLODE, {"dead"}, {"dead"}},
        {"brick_ff_003", 1, 10, SOUND_HITPOWER, {"hit"}, {"dead"}},
        {"brick_ff_003", 3, 4, SOUND_HITPOWER, {"hit"}, {"dead"}},
        {"brick_zz_001", 2, 1, -1, {}, {}},
    };
    GiveEffects({"brick_aa_001", "brick_dd_001", "brick_ee_001", "brick_ff_003"});
    for (const BallHitCase& c : cases) {
        SCOPED_TRACE(std::string(c.brick) + " at level " + std::to_string(c.speedLevel));
        mApp->SpeedLevel = c.speedLevel;
        Sprite* brick = AddBrick(c.brick, 100, 100);
        Sprite* ball = AddBall("balllarge", 0, 0, 0, -300);
        for (int hit = 1; hit <= c.hitsToDie; ++hit) {
            // Clears away what the previous hit spawned, so that the pending list checked below
            // belongs to one hit. The old sprites are moved to AllSprites, marked dead there and
            // removed; brick and ball are of other kinds and survive.
            gSpriteManager.AddPending();
            for (Sprite* s : gSpriteManager.AllSprites)
                if (s->Kind == KindEffect || s->Kind == KindPowerUp)
                    s->Live = 0;
            gSpriteManager.RemoveDead();
            ForgetSounds();
            // Together with the check after the loop this pins the exact count: with hitsToDie at
            // 5 the brick must be alive before hit 5 and dead after it. ASSERT stops the test if
            // the brick dies early.
            ASSERT_EQ(1, brick->Live) << "hit " << hit;
            gGameLogic.OnBrickHit(brick, ball);
            // Power-ups are filtered out here because the ff brick drops one on each hit, and they
            // are counted separately below.
            Names effects;
            for (Sprite* s : gSpriteManager.PendingSprites)
                if (s->Kind == KindEffect)
                    effects.push_back(s->Name);
            if (hit == 1) {
                EXPECT_EQ(c.firstHitEffects, effects);
            }
            if (hit == c.hitsToDie) {
                EXPECT_EQ(c.lastHitEffects, effects);
            }
            if (c.sound >= 0)
                EXPECT_EQ(1, CountSound(c.sound));
            else
                EXPECT_TRUE(mSounds.empty());
            // Every hit on a power brick drops a random power-up.
            if (std::string(c.brick) == "brick_ff_003") {
                EXPECT_EQ(1, PendingOfKind(KindPowerUp));
            }
        }
        EXPECT_EQ(0, brick->Live);
        // A dead brick must also give up its object, whose Active flag falls to 0.
        EXPECT_EQ(0, brick->Object->Active);
        gSpriteManager.Clear();
    }
}

TEST_F(BrickHitTest, BbAndCcBricksTurnWeakerKeepingTheirNumber)
{
    GiveEffects({"brick_cc_018", "brick_bb_018", "brick_aa_018"});
    // A hit swaps the brick's object for one whose name has the next weaker code and the same
    // number, from cc_018 to bb_018 to aa_018, so templates with those names must exist.
    AddTemplate("brick_bb_018", 60, 20);
    AddTemplate("brick_aa_018", 60, 20);
    Sprite* brick = AddBrick("brick_cc_018", 100, 100, 60, 20, "ups_addlive");
    Sprite* ball = AddBall("balllarge", 0, 0, 0, -300);
    // Saved before the first hit, because brick->Object then points to the replacement and the old
    // object could no longer be checked.
    ObjectTemplate* original = brick->Object;

    gGameLogic.OnBrickHit(brick, ball);
    EXPECT_EQ("brick_bb_018", brick->Object->Name);
    EXPECT_EQ("brick_bb_018", brick->Name);
    EXPECT_EQ(0, original->Active);
    // The cc brick starts with 3 hit points, and each change of form costs one: 3, 2, 1, then
    // dead.
    EXPECT_EQ(2, brick->Hits);
    EXPECT_EQ(1, CountSound(SOUND_HITCRASH));

    gGameLogic.OnBrickHit(brick, ball);
    EXPECT_EQ("brick_aa_018", brick->Name);
    EXPECT_EQ(1, brick->Hits);
    // Sounds are not forgotten between these hits, so the count runs on from the first one.
    EXPECT_EQ(2, CountSound(SOUND_HITCRASH));

    gGameLogic.OnBrickHit(brick, ball);
    EXPECT_EQ(0, brick->Live);
    EXPECT_EQ(1, CountSound(SOUND_BALLDEAD));
    // The list holds the sprites of all three hits. The power-up given to the cc brick survives
    // both changes of form and drops only at the end, after the dead animation.
    EXPECT_EQ((Names{"hit", "hit", "dead", "ups_addlive"}), PendingNames());
    EXPECT_FLOAT_EQ(100.0f, brick->X);
}

// One hitter on one brick, with the single animation and sound expected. The ball field may also
// be "blast", which stands for an exploding effect instead of a ball.
struct InstantCase {
    const char* ball;
    const char* brick;
    const char* effect;
    int sound;
};

TEST_F(BrickHitTest, FireThruAndBlastDestroyAtOnce)
{
    Sprite* blastSprite = nullptr;
    // The hitter chooses the animation: fireballname for a fireball, deadname for a thru ball,
    // explodename for a blast. The sound follows the hitter too, except on the explosive ee brick,
    // which sounds the same for all three.
    const InstantCase cases[] = {
        {"ballfire", "brick_bb_015", "burn", SOUND_FIREBALLHIT},
        {"ballfire", "brick_dd_001", "burn", SOUND_FIREBALLHIT},
        {"ballfire", "brick_ee_001", "burn", SOUND_FIREEXPLODE},
        {"ballthru", "brick_cc_018", "dead", SOUND_THRUHIT},
        {"ballthru", "brick_dd_001", "dead", SOUND_THRUHIT},
        {"ballthru", "brick_ee_001", "dead", SOUND_FIREEXPLODE},
        {"blast", "brick_aa_001", "boom", SOUND_FIREEXPLODE},
        {"blast", "brick_dd_001", "boom", SOUND_FIREEXPLODE},
        {"blast", "brick_ee_001", "boom", SOUND_FIREEXPLODE},
    };
    GiveEffects({"brick_aa_001", "brick_bb_015", "brick_cc_018", "brick_dd_001", "brick_ee_001"});
    for (const InstantCase& c : cases) {
        SCOPED_TRACE(std::string(c.ball) + " on " + c.brick);
        // At level 3 an iron brick starts with 15 hit points, so reaching zero after one hit
        // cannot be ordinary wear.
        mApp->SpeedLevel = 3;
        Sprite* brick = AddBrick(c.brick, 100, 100, 60, 20, "ups_addlive");
        Sprite* hitter;
        if (std::string(c.ball) == "blast") {
            // A blast is an effect sprite marked with BehaviourBlast, so it is put together by
            // hand here instead of through AddBall.
            blastSprite = gSpriteManager.CreateForObject(gLevelData.Instance("boom"), KindEffect);
            blastSprite->Behaviour = BehaviourBlast;
            blastSprite->Name = "boom";
            hitter = blastSprite;
        } else {
            hitter = AddBall(c.ball, 0, 0, 0, -300);
        }
        ForgetSounds();
        gGameLogic.OnBrickHit(brick, hitter);
        EXPECT_EQ(0, brick->Live);
        EXPECT_EQ(0, brick->Hits);
        EXPECT_EQ(1, CountSound(c.sound));
        // The order matters: the animation is spawned first and the brick's own power-up after it.
        Names expected{c.effect, "ups_addlive"};
        EXPECT_EQ(expected, PendingNames());
        // On an explosive brick the first animation is a blast: chains go on.
        bool ee = std::string(c.brick) == "brick_ee_001";
        EXPECT_EQ(ee ? BehaviourBlast : BehaviourMoving,
                  gSpriteManager.PendingSprites.front()->Behaviour);
        gSpriteManager.Clear();
    }
}

TEST_F(BrickHitTest, AFireballDestroysAPowerBrickWithOneRandomDropNotItsOwn)
{
    Sprite* brick = AddBrick("brick_ff_003", 100, 100, 60, 20, "ups_addlive");
    Sprite* ball = AddBall("ballfire", 0, 0, 0, -300);
    gGameLogic.OnBrickHit(brick, ball);
    EXPECT_EQ(0, brick->Live);
    // Only the number is checked, not the name. If the brick's own power-up dropped beside the
    // random one, there would be two.
    ASSERT_EQ(1, PendingOfKind(KindPowerUp));
}

TEST_F(BrickHitTest, APowerBrickDropsItsOwnOnTheLastBallHitToo)
{
    mApp->SpeedLevel = 3;
    Sprite* brick = AddBrick("brick_ff_003", 100, 100, 60, 20, "ups_addlive");
    Sprite* ball = AddBall("balllarge", 0, 0, 0, -300);
    // Level 3 gives this brick 4 hit points. Each of the four hits drops a random power-up and the
    // last adds the brick's own, which makes 5 with ups_addlive at the back.
    for (int i = 0; i < 4; ++i)
        gGameLogic.OnBrickHit(brick, ball);
    EXPECT_EQ(0, brick->Live);
    EXPECT_EQ(5, PendingOfKind(KindPowerUp));
    EXPECT_EQ("ups_addlive", gSpriteManager.PendingSprites.back()->Name);
}

TEST_F(BrickHitTest, ABlastWithoutBallSoftensAndDetonates)
{
    GiveEffects({"brick_bb_015", "brick_ee_001", "brick_dd_001"});
    AddTemplate("brick_aa_015", 60, 20);
    Sprite* soft = AddBrick("brick_bb_015", 100, 100);
    Sprite* bomb = AddBrick("brick_ee_001", 200, 100);
    // Set before the iron brick is made: level 1 gives it 5 hit points, as many as the hits in the
    // loop below.
    mApp->SpeedLevel = 1;
    Sprite* iron = AddBrick("brick_dd_001", 300, 100);
    // A null hitter means a blast with no ball behind it. The brick still softens by one step, but
    // without a sound.
    gGameLogic.OnBrickHit(soft, nullptr);
    gGameLogic.OnBrickHit(bomb, nullptr);
    for (int i = 0; i < 5; ++i)
        gGameLogic.OnBrickHit(iron, nullptr);
    EXPECT_EQ("brick_aa_015", soft->Name);
    EXPECT_EQ(0, bomb->Live);
    EXPECT_EQ(0, iron->Live);
    EXPECT_TRUE(mSounds.empty());
    // The iron brick dies without its dead animation.
    EXPECT_EQ((Names{"hit", "dead"}), PendingNames());
    // The hit animation comes from the softened brick and the dead one from the explosive brick,
    // whose animation is itself a blast. The five hits on iron add no sprite.
    EXPECT_EQ(BehaviourBlast, gSpriteManager.PendingSprites.back()->Behaviour);
}

// Seeds the random generator so that its next draw modulo 360 is degrees.
void SeedForDrawnAngle(int degrees)
{
    // Tries seeds in turn until one gives the wanted first draw. The loop has no other end, so
    // degrees must lie between 0 and 359.
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if (std::rand() % 360 == degrees) {
            // The trial draw has used up the value, so the generator is seeded again to make the
            // caller's next draw repeat it.
            std::srand(seed);
            return;
        }
    }
}

TEST_F(BrickHitTest, ANewBallLeavesASmallBallAtEveryBrickItDestroys)
{
    struct Case {
        int drawn;
        int started;  // degrees, before wrapping
    };
    // Angles less than 10 degrees from the horizontal are pushed on by 20: 5 becomes 25, 175
    // becomes 195 and 355 becomes 375. The limits 10, 170, 190 and 350 themselves stay as drawn.
    const Case cases[] = {{5, 25},    {175, 195}, {355, 375}, {10, 10},
                          {170, 170}, {190, 190}, {350, 350}};
    GiveEffects({"brick_aa_001"});
    for (const Case& c : cases) {
        SCOPED_TRACE("drawn " + std::to_string(c.drawn));
        Sprite* brick = AddBrick("brick_aa_001", 100, 100);
        Sprite* ball = AddBall("ballnew", 110, 120, 300, -400);
        // The previous position differs from the current one on purpose, to show that the small
        // ball starts from the previous one.
        ball->PrevX = 105;
        ball->PrevY = 125;
        // Must come directly before the hit, since any other draw in between would use up the
        // chosen angle.
        SeedForDrawnAngle(c.drawn);
        gGameLogic.OnBrickHit(brick, ball);
        Sprite* small = gSpriteManager.PendingSprites.back();
        ASSERT_EQ("ballsmall", small->Name);
        EXPECT_EQ(KindBall, small->Kind);
        EXPECT_FLOAT_EQ(105.0f, small->X);
        EXPECT_FLOAT_EQ(125.0f, small->Y);
        EXPECT_FLOAT_EQ(5.0f, small->Radius);
        // The small ball takes over the speed but not the direction: 300 and -400 give a length of
        // 500.
        EXPECT_NEAR(500.0, std::hypot(small->VX, small->VY), 0.01);
        double degrees = std::atan2(small->VY, small->VX) * 180.0 / 3.14159265358979;
        // atan2 answers between -180 and 180, so negative angles are lifted by 360 and the
        // expected 375 is reduced to 15.
        EXPECT_NEAR(c.started % 360, degrees < 0 ? degrees + 360.0 : degrees, 0.01);
        // The object's rotation is in radians and is not wrapped: a start at 375 degrees is stored
        // as about 6.545.
        EXPECT_FLOAT_EQ(c.started * 0.017453292f, (float)small->Object->Rotation);
        EXPECT_EQ("ballnew", ball->Name);
        gSpriteManager.Clear();
    }
}

TEST_F(BrickHitTest, TheSmallBallNeverStartsNearTheHorizontal)
{
    Sprite* ball = AddBall("ballnew", 110, 120, 0, -500);
    std::vector<int> seen;
    for (unsigned seed = 1; seed < 400; ++seed) {
        Sprite* brick = AddBrick("brick_aa_001", 100, 100);
        std::srand(seed);
        gGameLogic.OnBrickHit(brick, ball);
        Sprite* small = gSpriteManager.PendingSprites.back();
        double degrees = std::atan2(small->VY, small->VX) * 180.0 / 3.14159265358979;
        if (degrees < 0)
            degrees += 360.0;
        // Distance to the nearer horizontal direction: 195 degrees leaves 15 after the remainder
        // by 180, and the smaller of 15 and 165 is 15.
        double fromHorizontal = std::min(std::fabs(std::fmod(degrees, 180.0)),
                                         180.0 - std::fabs(std::fmod(degrees, 180.0)));
        // A draw of exactly 10 is allowed, so the limit sits slightly lower to absorb rounding.
        EXPECT_GE(fromHorizontal, 9.99) << "seed " << seed;
        gSpriteManager.Clear();
        // Clear has removed the ball along with the brick, so the next round needs a new one.
        ball = AddBall("ballnew", 110, 120, 0, -500);
    }
}

TEST_F(BrickHitTest, ATeleportHoleSendsTheBallToAnotherHole)
{
    Sprite* entry = AddBrick("brick_ii_001", 100, 100, 30, 30);
    Sprite* exit = AddBrick("brick_ii_001", 500, 300, 30, 30);
    Sprite* ball = AddBall("balllarge", 0, 0, 200, -300);
    gGameLogic.OnBrickHit(entry, ball);
    // The hit only takes the ball in. The transfer goes on in these updates, and fifty are enough
    // to finish it.
    for (int i = 0; i < 50; ++i)
        gSpriteManager.UpdateSpecialSprites();
    // Five in from the corner of the exit hole at 500, 300, which centres a ball 20 wide in a hole
    // 30 wide.
    EXPECT_FLOAT_EQ(505.0f, ball->X);
    EXPECT_FLOAT_EQ(305.0f, ball->Y);
    // The previous position jumps along, so no move from one hole to the other is left behind.
    EXPECT_FLOAT_EQ(ball->X, ball->PrevX);
    EXPECT_FLOAT_EQ(200.0f, ball->VX);
    EXPECT_FLOAT_EQ(-300.0f, ball->VY);
    EXPECT_EQ(1, CountSound(SOUND_SWIRL_OUT));
    (void)exit;
}

TEST_F(BrickHitTest, TheOnlyTeleportHoleGivesTheBallBackItself)
{
    Sprite* hole = AddBrick("brick_ii_001", 100, 100, 30, 30);
    Sprite* ball = AddBall("balllarge", 0, 0, 200, -300);
    // With no second hole there is no target, and the ball comes out of the hole it entered.
    EXPECT_EQ(nullptr, gGameLogic.PickTeleportTarget(hole));
    gGameLogic.OnBrickHit(hole, ball);
    for (int i = 0; i < 50; ++i)
        gSpriteManager.UpdateSpecialSprites();
    EXPECT_FLOAT_EQ(105.0f, ball->X);
    EXPECT_EQ(1, CountSound(SOUND_SWIRL_OUT));
}

TEST_F(BrickHitTest, BallKindTransforms)
{
    Sprite* fire = AddBall("ballfire", 50, 60, 10, 20);
    EXPECT_EQ(24, fire->Width);
    EXPECT_FLOAT_EQ(12.0f, fire->Radius);
    ASSERT_NE(nullptr, fire->Overlay);
    EXPECT_EQ("fire", fire->Overlay->Name);
    // Kept so that the old overlay can be checked after the change replaces it.
    ObjectTemplate* flame = fire->Overlay;
    gGameLogic.MakeThruBall(fire);
    EXPECT_EQ("ballthru", fire->Name);
    // The sprite's name gives the kind of ball, while the object's name gives the image. A thru
    // ball keeps its size: large stays largeball, small stays smallball.
    EXPECT_EQ("largeball", fire->Object->Name);
    EXPECT_EQ("makeball", fire->Overlay->Name);
    EXPECT_EQ(0, flame->Active);
    EXPECT_FLOAT_EQ(50.0f, fire->X);
    EXPECT_FLOAT_EQ(20.0f, fire->VY);

    Sprite* small = AddBall("ballsmall", 0, 0, 0, 0);
    gGameLogic.MakeThruBall(small);
    EXPECT_EQ("smallball", small->Object->Name);
    EXPECT_EQ(10, small->Width);
    ObjectTemplate* overlay = small->Overlay;
    // Repeating the change on a ball that is already a thru ball must not replace its overlay.
    gGameLogic.MakeThruBall(small);
    EXPECT_EQ(overlay, small->Overlay);

    // Unlike the thru change, this one also makes a small ball large.
    gGameLogic.MakeNewBall(small);
    EXPECT_EQ("ballnew", small->Name);
    EXPECT_EQ("largeball", small->Object->Name);
    EXPECT_EQ("newball", small->Overlay->Name);
    EXPECT_TRUE(mSounds.empty());
}

TEST_F(BrickHitTest, StackedPadsTurnBackOneBallEach)
{
    gGameLogic.AddBouncePad();
    gSpriteManager.AddPending();
    gGameLogic.AddBouncePad();
    gSpriteManager.AddPending();
    std::vector<Sprite*> pads = Live(KindEffect);
    ASSERT_EQ(2u, pads.size());
    // Each further pad lies 10 higher than the one before, and the highest is the next to be used.
    EXPECT_FLOAT_EQ(590.0f, pads[0]->Y);
    EXPECT_FLOAT_EQ(580.0f, pads[1]->Y);
    EXPECT_EQ(pads[1], gGameLogic.TopBouncePad());
    Sprite* ball = AddBall("balllarge", 0, 0, 0, 300);
    gGameLogic.BounceOffPad(ball, gGameLogic.TopBouncePad());
    EXPECT_EQ(-300.0f, ball->VY);
    EXPECT_EQ(0, pads[1]->Live);
    // The used pad has not been removed yet, only marked dead, so the search and the count must
    // skip it.
    EXPECT_EQ(pads[0], gGameLogic.TopBouncePad());
    EXPECT_EQ(1, gGameLogic.CountBouncePads());
    EXPECT_EQ(1, CountSound(SOUND_HITBORDER));
}

TEST_F(BrickHitTest, PowerUpOfAnEmptyBrickIsNone)
{
    Sprite* plain = AddBrick("brick_aa_001", 0, 100);
    Sprite* random = AddBrick("brick_aa_002", 0, 200, 60, 20, "random");
    // A brick made without a power-up reports the word none rather than an empty text. The word
    // random is returned as it stands, without drawing a power-up.
    EXPECT_EQ("none", GameLogic::PowerUpOf(plain));
    EXPECT_EQ("random", GameLogic::PowerUpOf(random));
    gGameLogic.OnBrickHit(plain, AddBall("balllarge", 0, 0, 0, 0));
    EXPECT_EQ(0, PendingOfKind(KindPowerUp));
}

}  // namespace
