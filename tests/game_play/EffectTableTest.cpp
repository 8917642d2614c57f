// The brick effect table: parsing, lookup, spawning and starting hit points.
#include <sys/stat.h>

#include "PlayFixture.h"
#include "common/ObjectTemplate.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "support/TestFolder.h"

using namespace Tessarine;
using namespace Common;

using namespace PlayTest;

namespace {

// Checks the table that leads from a brick name and a key to effect names: ReadEffectsText parses
// it, ReadEffects loads it from a file, FindEffect searches it and SpawnEffect turns a value into
// sprites. Parsing and lookup tests use the fixture's own mLogic, apart from the global game
// logic. Spawning tests load gGameLogic instead and look for the results in the pending list of
// gSpriteManager. The last test covers the hit points a brick starts with.
class EffectTableTest : public PlayFixture {
protected:
    GameLogic mLogic;
};

// One table text and one question put to it. An empty expected value means that the lookup finds
// nothing; what only labels the row in a failure message.
struct LookupCase {
    const char* what;
    const char* table;
    const char* brick;
    const char* key;
    const char* expected;
};

// When a brick has two records, the later one hides the earlier completely: a hitname set only in
// the first is not found. Names, keys and values are taken literally, with their blanks and case,
// and a value with two names comes back unsplit.
const LookupCase kLookups[] = {
    {"a value holds two names", "brick=brick_aa_001\ndeadname=dead1:dead2\n", "brick_aa_001",
     "deadname", "dead1:dead2"},
    {"a blank before = makes another key", "brick=brick_aa_001\nhitname =hit1\n", "brick_aa_001",
     "hitname", ""},
    {"keys are compared with case", "brick=brick_aa_001\nHitName=hit1\n", "brick_aa_001", "hitname",
     ""},
    {"a line before any brick is ignored", "hitname=hit1\nbrick=brick_aa_001\n", "brick_aa_001",
     "hitname", ""},
    {"the later record of a brick wins", "brick=b\nhitname=one\nbrick=b\ndeadname=two\n", "b",
     "hitname", ""},
    {"the later record wins where set", "brick=b\nhitname=one\nbrick=b\nhitname=two\n", "b",
     "hitname", "two"},
    {"a later line for a key replaces", "brick=b\nhitname=one\nhitname=two\n", "b", "hitname",
     "two"},
    {"the value keeps later =", "brick=b\nexplodename=a=b\n", "b", "explodename", "a=b"},
    {"a bare brick line starts a nameless record", "brick\nhitname=x\n", "brick", "hitname", ""},
    {"brick= starts an empty name", "brick=\nhitname=x\n", "", "hitname", "x"},
    {"carriage returns end lines", "brick=b\r\nfireballname=f\r\n", "b", "fireballname", "f"},
    {"a last line without line feed", "brick=b\nhitname=last", "b", "hitname", "last"},
    {"an unknown key gives nothing", "brick=b\nhitname=h\n", "b", "bogus", ""},
    {"blanks stay in values", "brick=b\nhitname= h \n", "b", "hitname", " h "},
};

TEST_F(EffectTableTest, LookupFollowsTheTableLineByLine)
{
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.what);
        // Rows reuse brick names such as b, so each must start from an empty table.
        mLogic.ClearEffects();
        mLogic.ReadEffectsText(c.table);
        EXPECT_EQ(c.expected, mLogic.FindEffect(c.brick, c.key));
    }
}

TEST_F(EffectTableTest, KeyAndValueSplitAtTheFirstSeparator)
{
    EXPECT_EQ("a", GameLogic::KeyOf("a=b=c", "="));
    EXPECT_EQ("b=c", GameLogic::ValueOf("a=b=c", "="));
    // Without a separator the whole text is the key and the value is empty, which fits the bare
    // brick line above that starts a nameless record.
    EXPECT_EQ("abc", GameLogic::KeyOf("abc", "="));
    EXPECT_EQ("", GameLogic::ValueOf("abc", "="));
    EXPECT_EQ("", GameLogic::KeyOf(":x", ":"));
    EXPECT_EQ("x", GameLogic::ValueOf(":x", ":"));
    EXPECT_EQ("x", GameLogic::KeyOf("x:", ":"));
    EXPECT_EQ("", GameLogic::ValueOf("x:", ":"));
}

TEST_F(EffectTableTest, RecordsKeepFileOrderAndCount)
{
    // The junk line comes before any brick, and the empty line and the note match no key, so only
    // the three brick lines make records.
    mLogic.ReadEffectsText("junk\nbrick=a\nhitname=1\nbrick=b\n\n# note\nbrick=c\n");
    ASSERT_EQ(3u, mLogic.EffectTable.size());
    EXPECT_EQ("a", mLogic.EffectTable.front()->BrickName);
    EXPECT_EQ("c", mLogic.EffectTable.back()->BrickName);
}

TEST_F(EffectTableTest, AnOverlongLineEndsTheReadingAndKeepsWhatCameBefore)
{
    std::string table = "brick=a\nhitname=h\nbrick=b\ndeadname=d\n";
    // The key and its equals sign take 8 characters, so 247 more make 255, one beyond the longest
    // line that is read.
    table += "hitname=" + std::string(247, 'x') + "\n";  // 255 characters
    table += "brick=c\n";
    mLogic.ReadEffectsText(table);
    ASSERT_EQ(2u, mLogic.EffectTable.size());
    // What was read for b before the long line stays usable. The long line itself is dropped, not
    // stored in shortened form, and brick=c after it is never reached.
    EXPECT_EQ("d", mLogic.FindEffect("b", "deadname"));
    EXPECT_EQ("", mLogic.FindEffect("b", "hitname"));
    EXPECT_EQ("", mLogic.FindEffect("c", "hitname"));
}

TEST_F(EffectTableTest, ALineOfExactly254CharactersIsRead)
{
    // The 8 characters of "hitname=" plus 246 make exactly 254. The carriage return after them
    // counts neither towards the limit nor as part of the value.
    std::string value(254 - 8, 'y');
    mLogic.ReadEffectsText("brick=b\nhitname=" + value + "\r\nbrick=c\n");
    EXPECT_EQ(value, mLogic.FindEffect("b", "hitname"));
    EXPECT_EQ(2u, mLogic.EffectTable.size());
}

TEST_F(EffectTableTest, HostileLinesNeitherCrashNorLeak)
{
    std::string table;
    // Of these lines only the last opens a record: it splits at its first equals sign, which
    // leaves "=" as the brick name.
    table += "===\n=\n\n:\nbrick==\n";
    // The length is given because the text holds a zero character, at which a plain literal would
    // be cut off. The value must come back with all 3 characters.
    table += std::string("hitname=a\0b", 11) + "\n";
    // Far beyond the line limit, so reading ends here with the earlier record intact.
    table += std::string(100000, '=');
    mLogic.ReadEffectsText(table);
    ASSERT_EQ(1u, mLogic.EffectTable.size());
    EXPECT_EQ("=", mLogic.EffectTable.front()->BrickName);
    EXPECT_EQ(std::string("a\0b", 3), mLogic.FindEffect("=", "hitname"));
}

TEST_F(EffectTableTest, AMissingFileLeavesTheTableAsItWas)
{
    // One record is loaded first, to show that a file that cannot be opened neither clears the
    // table nor adds to it.
    mLogic.ReadEffectsText("brick=a\n");
    mLogic.ReadEffects("/nonexistent/folder/effect.txt");
    EXPECT_EQ(1u, mLogic.EffectTable.size());
}

TEST_F(EffectTableTest, TheFileIsReadByItsBackslashedName)
{
    TestFolder folder("vell_effects");
    ASSERT_EQ(0, mkdir(folder.Path("Data").c_str(), 0755));
    // The file on disk and the name asked for differ in case as well as in the kind of slash, and
    // the reader has to bridge both.
    folder.WriteText("Data/Effect.txt", "brick=brick_aa_001\nhitname=hit1\n");
    mLogic.ReadEffects(folder.Root() + "/data\\effect.txt");
    EXPECT_EQ("hit1", mLogic.FindEffect("brick_aa_001", "hitname"));
}

TEST_F(EffectTableTest, BothEffectsOfAValueAreCentredOnTheBrick)
{
    AddAnimation("dead1", 40, 6);
    AddAnimation("dead2", 20, 6);
    gGameLogic.ReadEffectsText("brick=brick_aa_001\ndeadname=dead1:dead2\n");
    // The brick's centre is at 130, 60. An effect 40 wide and high therefore starts at 110, 40,
    // and one of 20 at 120, 50.
    Sprite* brick = AddBrick("brick_aa_001", 100, 50, 60, 20);
    gGameLogic.SpawnEffect(brick, "deadname");
    ASSERT_EQ(2u, gSpriteManager.PendingSprites.size());
    Sprite* first = gSpriteManager.PendingSprites.front();
    Sprite* second = gSpriteManager.PendingSprites.back();
    EXPECT_FLOAT_EQ(110.0f, first->X);
    EXPECT_FLOAT_EQ(40.0f, first->Y);
    EXPECT_EQ("dead1", first->Name);
    EXPECT_EQ(KindEffect, first->Kind);
    EXPECT_FLOAT_EQ(120.0f, second->X);
    EXPECT_FLOAT_EQ(50.0f, second->Y);
    EXPECT_EQ(0, first->Object->Frame);
}

TEST_F(EffectTableTest, OnAnExplosiveBrickOnlyTheFirstNameIsABlast)
{
    AddAnimation("boom", 40, 8);
    AddAnimation("smoke", 40, 8);
    // The three keys cover both names present, the first one empty and the second one empty.
    gGameLogic.ReadEffectsText(
        "brick=brick_ee_001\nhitname=boom:smoke\ndeadname=:smoke\nexplodename=boom:\n");
    Sprite* brick = AddBrick("brick_ee_001", 100, 100);
    gGameLogic.SpawnEffect(brick, "hitname");
    ASSERT_EQ(2u, gSpriteManager.PendingSprites.size());
    EXPECT_EQ(BehaviourBlast, gSpriteManager.PendingSprites.front()->Behaviour);
    EXPECT_EQ(BehaviourMoving, gSpriteManager.PendingSprites.back()->Behaviour);
    gSpriteManager.Clear();

    // Clear has taken the brick away with its effects, so a new one is needed.
    brick = AddBrick("brick_ee_001", 100, 100);
    gGameLogic.SpawnEffect(brick, "deadname");
    ASSERT_EQ(1u, gSpriteManager.PendingSprites.size());
    // Being a blast depends on the place in the value, not on being spawned first: smoke stands
    // after the colon, so it stays an ordinary effect even when alone.
    EXPECT_EQ("smoke", gSpriteManager.PendingSprites.front()->Name);
    EXPECT_EQ(BehaviourMoving, gSpriteManager.PendingSprites.front()->Behaviour);
    gSpriteManager.Clear();

    brick = AddBrick("brick_ee_001", 100, 100);
    gGameLogic.SpawnEffect(brick, "explodename");
    // The empty name after the colon spawns nothing.
    ASSERT_EQ(1u, gSpriteManager.PendingSprites.size());
    EXPECT_EQ("boom", gSpriteManager.PendingSprites.front()->Name);
    EXPECT_EQ(BehaviourBlast, gSpriteManager.PendingSprites.front()->Behaviour);
}

TEST_F(EffectTableTest, AnEffectWithoutTemplateIsSkippedAndTheOtherShown)
{
    AddAnimation("smoke", 40, 8);
    // No template is registered under the name missing. That half of the value is skipped without
    // stopping the other.
    gGameLogic.ReadEffectsText("brick=brick_aa_001\ndeadname=missing:smoke\n");
    Sprite* brick = AddBrick("brick_aa_001", 100, 100);
    gGameLogic.SpawnEffect(brick, "deadname");
    ASSERT_EQ(1u, gSpriteManager.PendingSprites.size());
    EXPECT_EQ("smoke", gSpriteManager.PendingSprites.front()->Name);
}

TEST_F(EffectTableTest, AReusedEffectObjectStartsFromItsFirstCel)
{
    ObjectTemplate* animation = AddAnimation("smoke", 40, 8);
    (void)animation;
    gGameLogic.ReadEffectsText("brick=brick_aa_001\nhitname=smoke\n");
    Sprite* brick = AddBrick("brick_aa_001", 100, 100);
    gGameLogic.SpawnEffect(brick, "hitname");
    ObjectTemplate* first = gSpriteManager.PendingSprites.front()->Object;
    // Puts the object in the state of a finished animation: on a late cel and no longer active,
    // which frees it for the next effect.
    first->Frame = 8;
    first->Active = 0;
    gGameLogic.SpawnEffect(brick, "hitname");
    // The second effect gets the same object back, so its frame must have been reset or the
    // animation would begin at cel 8.
    EXPECT_EQ(first, gSpriteManager.PendingSprites.back()->Object);
    EXPECT_EQ(0, first->Frame);
}

struct HitsCase {
    const char* name;
    int speedLevel;
    int hits;
};

TEST_F(EffectTableTest, StartingHitPointsFollowCodeAndSpeedLevel)
{
    // Only the dd and ff rows vary the level: dd has 5 hit points per level, ff has 10, 7 and 4.
    // Codes gg, hh and ii start at -1 instead of a count, and an unknown code or a name without
    // one gets 1.
    const HitsCase cases[] = {
        {"brick_aa_001", 2, 1},  {"brick_bb_015", 2, 2},  {"brick_cc_018", 2, 3},
        {"brick_dd_001", 1, 5},  {"brick_dd_001", 2, 10}, {"brick_dd_001", 3, 15},
        {"brick_ee_001", 2, 1},  {"brick_ff_003", 1, 10}, {"brick_ff_003", 2, 7},
        {"brick_ff_003", 3, 4},  {"brick_gg_001", 2, -1}, {"brick_hh_001", 2, -1},
        {"brick_ii_001", 2, -1}, {"brick_zz_001", 3, 1},  {"brick", 3, 1},
    };
    for (const HitsCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(c.speedLevel));
        // Comes before AddBrick, which sets the hit points by the level in force at that moment.
        mApp->SpeedLevel = c.speedLevel;
        Sprite* brick = AddBrick(c.name, 0, 100);
        EXPECT_EQ(c.hits, brick->Hits);
    }
}

}  // namespace
