// Reading level and template files, the image map, and objects by name.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/AnimatedBackground.h"
#include "common/LevelFile.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "support/TestFolder.h"
#include "tests/game_core/LevelFileFixture.h"

using namespace Tessarine;
using namespace Common;

using levelfixture::FieldBrick;
using levelfixture::LevelBytes;
using levelfixture::Named;
using levelfixture::TemplateBytes;

namespace {

// The backdrop is a program-wide object, so each test starts it in mode 2 and puts it back to 0
// afterwards. Starting away from 0 lets a test see a level turn the backdrop off. The level data
// and the folder are new for each test.
class LevelDataTest : public ::testing::Test {
protected:
    void SetUp() override { gAnimatedBackground.SetMode(2); }
    void TearDown() override { gAnimatedBackground.SetMode(0); }

    std::vector<std::string> Names(const ObjectList& list)
    {
        std::vector<std::string> names;
        for (ObjectTemplate* object : list)
            names.push_back(object->Name);
        return names;
    }

    TestFolder folder{"game_core_level"};
    GameLevelData data;
};

// Every image id of the resource list with its name, read from the list
// itself so that a new image needs no change here.
std::map<int, std::string> ImageIdsOfTheResourceList()
{
// All three kinds of entry expand to the same quoted name, so the array holds the whole list in
// its order and a name's index is its id. Leaving out one kind would shift every id behind it.
#define LIST_NAME_TEXT(name) #name,
    const char* const names[] = {
        TESSARINE_GAME_RESOURCES(LIST_NAME_TEXT, LIST_NAME_TEXT, LIST_NAME_TEXT)};
#undef LIST_NAME_TEXT
    std::map<int, std::string> images;
    for (int id = 0; id < int(sizeof names / sizeof names[0]); ++id) {
        if (std::string(names[id]).rfind("IMAGE_", 0) == 0)
            images[id] = names[id];
    }
    return images;
}

// One file that must be refused. The reason is searched for as a part of the message, and an empty
// text is found in any message, so an empty why accepts every reason.
struct DamagedFile {
    std::string what;
    std::string bytes;
    // A part of the reason given; empty where any reason will do.
    std::string why;
};

// A level of two bricks whose second has one position or size that is not
// a finite number.
std::vector<DamagedFile> NotFiniteLevels()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Field {
        const char* name;
        float ObjectTemplate::*member;
    };
    const Field fields[] = {{"X", &ObjectTemplate::X},
                            {"Y", &ObjectTemplate::Y},
                            {"Width", &ObjectTemplate::Width},
                            {"Height", &ObjectTemplate::Height}};
    std::vector<DamagedFile> levels;
    for (const Field& field : fields) {
        for (float value : {nan, inf, -inf}) {
            // The bad value sits in the second brick, after a good one, so a reader that handed
            // over records as it went would leave the first brick behind. Four fields with three
            // values each give 12 files.
            ObjectTemplate bad = FieldBrick("brick_aa_002");
            bad.*field.member = value;
            levels.push_back({std::string(field.name) + " " + std::to_string(value),
                              LevelBytes(1, {FieldBrick("brick_aa_001"), bad}), "finite"});
        }
    }
    return levels;
}

}  // namespace

TEST_F(LevelDataTest, TemplateSetPicksTheBackdrop)
{
    struct Case {
        int templateSet;
        int modeBefore;
        int modeAfter;
    };
    // Sets 1 and 2 give the mode of the same number and set 3 gives mode 0. Any other set here
    // leaves the mode alone: set 7 read in mode 2 stays at 2, and set 0 in mode 1 stays at 1.
    const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 2, 0}, {7, 2, 2}, {0, 1, 1}, {-1, 2, 2}};
    for (const Case& c : cases) {
        gAnimatedBackground.SetMode(c.modeBefore);
        std::string path = folder.WriteText("set.vel", LevelBytes(c.templateSet, {}));
        EXPECT_TRUE(data.ReadLevel(path));
        EXPECT_EQ(c.modeAfter, gAnimatedBackground.Mode) << "set " << c.templateSet;
    }
}

TEST_F(LevelDataTest, LevelObjectsAreAppendedInFileOrderWithoutClearing)
{
    // An object made before the read must still be there, and first: ReadLevel appends, so a
    // caller that wants only the new level calls ClearObjects beforehand.
    data.NewObject()->Name = "paddlemiddle";
    std::string path = folder.WriteText(
        "level1_1.vel", LevelBytes(1, {FieldBrick("brick_bb_001"), FieldBrick("brick_aa_002")}));
    EXPECT_TRUE(data.ReadLevel(path));
    EXPECT_EQ((std::vector<std::string>{"paddlemiddle", "brick_bb_001", "brick_aa_002"}),
              Names(data.Objects));
    // No image is resolved by the level read.
    EXPECT_EQ(nullptr, data.Objects.back()->Image);
}

TEST_F(LevelDataTest, WindowsStyleNamesFindTheFile)
{
    // The path asked for differs from the file in two ways, the backslash and the letter case, and
    // on a case-sensitive file system both have to be resolved.
    folder.WriteText("Level2_7.VEL", LevelBytes(3, {FieldBrick("brick_aa_001")}));
    EXPECT_TRUE(data.ReadLevel(folder.Root() + "\\level2_7.vel"));
    EXPECT_EQ(1u, data.Objects.size());
}

TEST_F(LevelDataTest, ALevelWithoutRecordsReadsWhole)
{
    // The count of 0 is valid here because nothing follows it. The template set still takes
    // effect: set 3 moves the backdrop from the fixture's mode 2 to 0.
    EXPECT_TRUE(data.ReadLevel(folder.WriteText("none.vel", LevelBytes(3, {}))));
    EXPECT_TRUE(data.Objects.empty());
    EXPECT_EQ(0, gAnimatedBackground.Mode);
}

// A file that does not read whole adds nothing and leaves the backdrop, and
// says why, so the level can be reported and skipped.
TEST_F(LevelDataTest, LevelFilesThatDoNotReadWholeAreRefused)
{
    const std::string two = LevelBytes(1, {FieldBrick("brick_aa_001"), FieldBrick("brick_aa_002")});
    std::string overLongText = levelfixture::Records({Named("x")});
    overLongText[18] = (char)0xFF;  // a name of 255 bytes
    // The name had one byte, so 254 more make up the 255 that the length announces. The text is
    // really there, and the refusal is for its length and not for missing bytes.
    overLongText.insert(23, std::string(254, 'n'));
    std::string randomBytes;
    // The bytes come from a fixed formula, so a failure can be repeated with the same file.
    for (int i = 0; i < 512; i++)
        randomBytes.push_back((char)((i * 7919 + 13) >> 3));
    const std::vector<ObjectTemplate> hundred(100, FieldBrick("brick_aa_001"));
    // The short headers are built with an explicit length because the literals hold zero bytes, at
    // which a plain conversion to a string would stop. A whole header is two ints of 4 bytes, the
    // template set and then the count.
    const DamagedFile cases[] = {
        {"zero length", "", ""},
        {"half a header", std::string("\x02\0\0", 3), "cut short"},
        {"a template set without a count", std::string("\x02\0\0\0", 4), "cut short"},
        {"cut inside a record", two.substr(0, two.size() - 30), "cut short"},
        {"one int short", two.substr(0, two.size() - 1), "cut short"},
        {"a count one beyond the records",
         LevelBytes(1, 3, {FieldBrick("brick_aa_001"), FieldBrick("brick_aa_002")}), "cut short"},
        {"a huge count", LevelBytes(1, 0x7FFFFFFF, {FieldBrick("brick_aa_001")}), "cut short"},
        {"a huge count over a hundred records", LevelBytes(1, 0x7FFFFFFF, hundred), "cut short"},
        {"a count far above the records", LevelBytes(1, 100000, hundred), "cut short"},
        {"a huge count and no record", LevelBytes(1, 0x7FFFFFFF, {}), "cut short"},
        {"a negative count", LevelBytes(1, -1, {}), "negative"},
        {"the most negative count", LevelBytes(1, -2147483647 - 1, {}), "negative"},
        {"a text longer than 254 bytes", LevelBytes(1, 1, {}) + overLongText, "254"},
        {"a record after a count of 0", LevelBytes(1, 0, {FieldBrick("brick_aa_001")}), ""},
        {"random bytes", randomBytes, ""},
    };
    std::vector<DamagedFile> allCases(std::begin(cases), std::end(cases));
    for (const DamagedFile& c : NotFiniteLevels())
        allCases.push_back(c);
    // This one object serves all the cases: a count of 1 after each read shows both that nothing
    // was added and that nothing already held was cleared.
    data.NewObject()->Name = "paddlemiddle";
    for (const DamagedFile& c : allCases) {
        // The damaged files made with LevelBytes announce set 1, so a reader that switched the
        // backdrop before it had read everything would leave mode 1 here.
        gAnimatedBackground.SetMode(0);
        std::string why;
        EXPECT_FALSE(data.ReadLevel(folder.WriteText("damaged.vel", c.bytes), &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_NE(std::string::npos, why.find(c.why)) << c.what << ": " << why;
        EXPECT_EQ(1u, data.Objects.size()) << c.what;
        EXPECT_EQ(0, gAnimatedBackground.Mode) << c.what;
    }
    std::string why;
    EXPECT_FALSE(data.ReadLevel(folder.Path("nothing.vel"), &why));
    EXPECT_EQ("the file cannot be opened", why);
}

// A level holds as many records as its count says: no number of bricks
// that a file can hold is refused for being many.
TEST_F(LevelDataTest, FilesOfThousandsOfRecordsReadWhole)
{
    const std::vector<ObjectTemplate> bricks(5000, FieldBrick("brick_aa_001"));
    std::string why;
    EXPECT_TRUE(data.ReadLevel(folder.WriteText("many.lvq", LevelBytes(2, bricks)), &why)) << why;
    EXPECT_EQ(bricks.size(), data.Objects.size());
    EXPECT_EQ(2, gAnimatedBackground.Mode);

    std::vector<ObjectTemplate> templates(5000, Named("templateballsmall"));
    // Only the last record has this name, so finding it at the back shows that the reading went
    // through to the end and kept the order.
    templates.back().Name = "templatefire";
    EXPECT_TRUE(data.ReadTemplates(folder.WriteText("template.dat", TemplateBytes(templates))));
    ASSERT_EQ(templates.size(), data.Templates.size());
    EXPECT_EQ("templatefire", data.Templates.back()->Name);
}

// A record is at least 78 bytes (four empty texts): a file of such records
// reads whole at any count it holds, and one more is refused as cut short.
TEST_F(LevelDataTest, TheCountIsHeldToRecordsOfTheSmallestSize)
{
    const std::vector<ObjectTemplate> smallest(4500, ObjectTemplate());
    // The sums below rest on this size: 4500 such records take 351000 bytes, and a count of 4501
    // would need 351078.
    ASSERT_EQ(78u, levelfixture::Records({ObjectTemplate()}).size());
    data.ClearObjects();
    std::string why;
    EXPECT_TRUE(data.ReadLevel(folder.WriteText("small.lvq", LevelBytes(1, smallest)), &why))
        << why;
    EXPECT_EQ(smallest.size(), data.Objects.size());
    // Reads append, so the 4500 objects of the first read must go before the empty list can show
    // that the refused one added nothing.
    data.ClearObjects();
    const std::string oneMore = LevelBytes(1, (int)smallest.size() + 1, smallest);
    EXPECT_FALSE(data.ReadLevel(folder.WriteText("small.lvq", oneMore), &why));
    EXPECT_EQ("the file is cut short", why);
    EXPECT_TRUE(data.Objects.empty());
}

// However large the count, a file that cannot hold it is refused at its
// header: no record is read and nothing is made for it.
TEST_F(LevelDataTest, ACountTheFileCannotHoldIsRefusedBeforeAnyRecord)
{
    const std::vector<ObjectTemplate> hundred(100, FieldBrick("brick_aa_001"));
    // Real records are longer than 78 bytes, so this count is above 100. If the records took 9000
    // bytes, 115 of the smallest would fit in 8970, and the count would be 116.
    const std::string records = levelfixture::Records(hundred);
    // The least count that the records' bytes cannot hold at 78 bytes each.
    const int leastTooMany = (int)(records.size() / 78) + 1;
    for (int count : {0x7FFFFFFF, leastTooMany}) {
        SCOPED_TRACE(count);
        // The header is followed by good records, so a reader that did not check the count first
        // would find something to read and would move on in the stream.
        std::istringstream in(LevelBytes(1, count, {}) + records, std::ios::binary);
        LevelFile file;
        EXPECT_FALSE(file.ReadLevel(in));
        EXPECT_EQ("the file is cut short", file.Error);
        EXPECT_TRUE(file.Objects.empty());
        // Position 8 is the end of the header. tellg gives -1 on a failed stream, so this also
        // requires that the refusal comes from comparing sizes and not from running into the end
        // of the data.
        EXPECT_EQ(std::streampos(8), in.tellg()) << "a record was read";
    }
}

// What follows the records is not read, whatever it is; the records the
// count announces are.
TEST_F(LevelDataTest, BytesAfterTheLastRecordAreNotRead)
{
    const std::string two = LevelBytes(1, {FieldBrick("brick_aa_001"), FieldBrick("brick_aa_002")});
    // A count of 1 over two records is accepted and the second one ignored. That holds for counts
    // above 0: a count of 0 with a record behind it is refused, as the damaged files show.
    const std::string oneOfTwo =
        LevelBytes(1, 1, {FieldBrick("brick_aa_001"), FieldBrick("brick_aa_002")});
    struct Case {
        const char* what;
        std::string bytes;
        size_t records;
    } cases[] = {
        {"a byte", two + "x", 2},
        {"a cut record", two + levelfixture::Records({FieldBrick("brick_aa_003")}).substr(0, 30),
         2},
        {"a record the count leaves out", oneOfTwo, 1},
        {"zero bytes", two + std::string(100, '\0'), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the objects of the earlier cases would add to the count, since a read
        // appends.
        data.ClearObjects();
        gAnimatedBackground.SetMode(0);
        std::string why;
        EXPECT_TRUE(data.ReadLevel(folder.WriteText("trailing.vel", c.bytes), &why)) << why;
        EXPECT_EQ(1, gAnimatedBackground.Mode);
        ASSERT_EQ(c.records, data.Objects.size());
        EXPECT_EQ("brick_aa_001", data.Objects.front()->Name);
    }
    // Template files follow the same rule: the stray byte after the last record does not make the
    // read fail.
    const std::string templates =
        TemplateBytes({Named("templateballsmall"), Named("templatefire")}) + "x";
    EXPECT_TRUE(data.ReadTemplates(folder.WriteText("template.dat", templates)));
    EXPECT_EQ((std::vector<std::string>{"templateballsmall", "templatefire"}),
              Names(data.Templates));
}

// Where a brick lies is the level's own business: a brick the level end
// waits for (aa, bb, cc and ee) may lie wholly outside the 800 x 600 field,
// where a blast or a shift of every brick can still reach it. The level is
// read whole, and the brick stays where the file puts it.
TEST_F(LevelDataTest, ALevelIsReadWhereverItsBricksLie)
{
    // The largest float is still finite, so it must pass the check that refuses infinities and
    // NaN. Being far away is no reason for refusal.
    const float huge = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        const char* name;
        float x, y;
    } cases[] = {
        {"past the right edge", "brick_aa_001", 830, 100},
        {"at the right edge", "brick_aa_001", 800, 100},
        {"ending at x 0", "brick_aa_001", -40, 100},
        {"at the bottom edge", "brick_aa_001", 100, 600},
        {"far off", "brick_aa_001", 1.0e30f, -huge},
        {"two layers", "brick_bb_015", 830, 100},
        {"three layers", "brick_cc_018", 830, 100},
        {"explosive", "brick_ee_001", 830, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.ClearObjects();
        gAnimatedBackground.SetMode(0);
        ObjectTemplate tested = FieldBrick(c.name);
        tested.X = c.x;
        tested.Y = c.y;
        // The tested brick is written last, behind an ordinary one, so it is the object at the
        // back after the read.
        const std::string path =
            folder.WriteText("edge.vel", LevelBytes(1, {FieldBrick("brick_aa_002"), tested}));
        std::string why;
        EXPECT_TRUE(data.ReadLevel(path, &why)) << why;
        ASSERT_EQ(2u, data.Objects.size());
        EXPECT_EQ(1, gAnimatedBackground.Mode);
        // The positions are compared exactly: the read must not clamp, round or shift them.
        EXPECT_EQ(c.x, data.Objects.back()->X);
        EXPECT_EQ(c.y, data.Objects.back()->Y);
    }
}

TEST_F(LevelDataTest, DamagedTemplateFilesAddNoTemplate)
{
    std::string two = TemplateBytes({Named("templateballsmall"), Named("templatefire")});
    ObjectTemplate nowhere = Named("templateballlarge");
    nowhere.Y = std::numeric_limits<float>::quiet_NaN();
    // The files are cut inside the last record, count more records than they hold, have a negative
    // count, have a count of 0 before a record, hold a NaN in the second record, or are empty. A
    // refused read leaves the list empty, so no clearing is needed between them.
    for (const std::string& bytes :
         {two.substr(0, two.size() - 5), TemplateBytes(3, {Named("templateball")}),
          TemplateBytes(-1, {}), TemplateBytes(0, {Named("templateball")}),
          TemplateBytes({Named("templateball"), nowhere}), std::string()}) {
        EXPECT_FALSE(data.ReadTemplates(folder.WriteText("template.dat", bytes)));
        EXPECT_TRUE(data.Templates.empty());
    }
}

TEST_F(LevelDataTest, ImageMapHoldsExactlyTheImageIds)
{
    data.BuildImageMap();
    // Comparing whole maps catches a missing id, an extra id and a wrong name alike.
    EXPECT_EQ(ImageIdsOfTheResourceList(), data.ImageMap);
    // The expected map comes from the same list as the ids, so it would follow a reordering. These
    // plain numbers pin the places of three entries, and an entry put in front of them fails here.
    EXPECT_EQ("IMAGE_LOADER_BAR", data.ImageMap.at(1));
    EXPECT_EQ("IMAGE_LOADER_LOGO", data.ImageMap.at(2));
    EXPECT_EQ("IMAGE_CNFONT", data.ImageMap.at(7));
    EXPECT_EQ("IMAGE_FIREBALL", data.ImageMap.at(IMAGE_FIREBALL));
    EXPECT_EQ(0u, data.ImageMap.count(FONT_DEFAULT));
    EXPECT_EQ(0u, data.ImageMap.count(IMAGE_FIREBALL + 1)) << "the sounds follow the last image";
}

TEST_F(LevelDataTest, TemplatesAreReadAfterTheImageMapIsBuilt)
{
    std::string path = folder.WriteText(
        "template.dat", TemplateBytes({Named("templateballsmall", "IMAGE_SMALLBALL"),
                                       Named("templatepaddlemiddle", "IMAGE_NOSUCH")}));
    // The test does not call BuildImageMap: ReadTemplates has to build the map itself before it
    // can look up the image names of the records.
    EXPECT_TRUE(data.ReadTemplates(path));
    EXPECT_EQ(ImageIdsOfTheResourceList().size(), data.ImageMap.size());
    EXPECT_EQ((std::vector<std::string>{"templateballsmall", "templatepaddlemiddle"}),
              Names(data.Templates));
    // Each takes the image bound to its name (none when not bound yet); a
    // name outside the map leaves the image as it was.
    EXPECT_EQ(ImageByIndex(IMAGE_SMALLBALL), data.Templates.front()->Image);
    // IMAGE_NOSUCH is not in the map. The read still succeeds and keeps the template, so code that
    // uses a template's image has to allow for null.
    EXPECT_EQ(nullptr, data.Templates.back()->Image);
}

TEST_F(LevelDataTest, MissingTemplateFileStillBuildsTheImageMap)
{
    // The map must not depend on the file: the call reports failure, yet all the image ids are
    // there afterwards.
    EXPECT_FALSE(data.ReadTemplates(folder.Path("none.dat")));
    EXPECT_TRUE(data.Templates.empty());
    EXPECT_EQ(ImageIdsOfTheResourceList().size(), data.ImageMap.size());
}

TEST_F(LevelDataTest, FindTemplateMatchesWholeNamesOnly)
{
    data.NewTemplate()->Name = "templateball";
    data.NewTemplate()->Name = "templateballlarge";
    // Two templates share this name on purpose: the search gives the earlier one, so a later
    // duplicate is never found by name.
    data.NewTemplate()->Name = "templateballlarge";
    EXPECT_EQ(data.Templates.front(), data.FindTemplate("templateball"));
    EXPECT_EQ(*std::next(data.Templates.begin()), data.FindTemplate("templateballlarge"));
    EXPECT_EQ(nullptr, data.FindTemplate("templateBall"));
    // This name is a beginning of "templateballlarge" and one letter longer than "templateball",
    // so matching by prefix in either direction would wrongly find something.
    EXPECT_EQ(nullptr, data.FindTemplate("templateballl"));
}

TEST_F(LevelDataTest, InstanceCopiesTheTemplateUnderTheShortName)
{
    ObjectTemplate* source = data.NewTemplate();
    source->Name = "templateballsmall";
    source->ImageName = "IMAGE_SMALLBALL";
    // The template is switched off so that the 1s expected below can only be set by Instance.
    // Frame, in contrast, has to be copied as it is.
    source->Active = 0;
    source->Visible = 0;
    source->Frame = 3;
    // The caller gives the name without "template". Instance finds "templateballsmall" for
    // "ballsmall" and names the new object with the short form.
    ObjectTemplate* ball = data.Instance("ballsmall");
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ("ballsmall", ball->Name);
    EXPECT_EQ("IMAGE_SMALLBALL", ball->ImageName);
    EXPECT_EQ(1, ball->Active);
    EXPECT_EQ(1, ball->Visible);
    EXPECT_EQ(3, ball->Frame);
    EXPECT_EQ(1u, data.Objects.size());
}

TEST_F(LevelDataTest, InstanceReusesTheEarliestFinishedObjectAsItWas)
{
    data.NewTemplate()->Name = "templatefire";
    ObjectTemplate* first = data.Instance("fire");
    ObjectTemplate* second = data.Instance("fire");
    ASSERT_NE(first, second);
    first->Active = 0;
    first->Visible = 0;
    first->X = 12.0f;
    first->Frame = 9;
    // Active alone marks an object as finished: the second one is still visible and is taken again
    // all the same.
    second->Active = 0;
    EXPECT_EQ(first, data.Instance("fire"));
    // A reused object is switched on but not reset from its template: the old X of 12 and Frame of
    // 9 are still there. Whoever asks for an instance must set each field it relies on.
    EXPECT_EQ(12.0f, first->X);
    EXPECT_EQ(9, first->Frame);
    EXPECT_EQ(1, first->Visible);
    // The first object is active again, so the search passes over it and takes the second. The
    // list stays at two objects.
    EXPECT_EQ(second, data.Instance("fire"));
    EXPECT_EQ(2u, data.Objects.size());
}

TEST_F(LevelDataTest, InstanceOfAMissingTemplateGivesNullAndMakesNothing)
{
    EXPECT_EQ(nullptr, data.Instance("nosuch"));
    // InstanceFromTemplate takes the full template name, where Instance takes the short one. Both
    // give null for an unknown name, so a caller has to test the result before using it.
    EXPECT_EQ(nullptr, data.InstanceFromTemplate("templatenosuch"));
    EXPECT_TRUE(data.Objects.empty());
}

TEST_F(LevelDataTest, AnimateObjectsStepsObjectsButNotTemplates)
{
    ObjectTemplate* object = data.NewObject();
    ObjectTemplate* templ = data.NewTemplate();
    // Both get the same animation settings, so only the list they are in can make the difference.
    // Frame starts at 1, and one step of 1 takes the object to 2, still below the count of 4, so
    // no restart comes into play.
    for (ObjectTemplate* o : {object, templ}) {
        o->FrameLoop = ObjectTemplate::LOOP_RESTART;
        o->FrameCount = 4;
        o->FrameStep = 1;
    }
    data.AnimateObjects();
    EXPECT_EQ(2, object->Frame);
    EXPECT_EQ(1, templ->Frame);
}
