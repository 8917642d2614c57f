// The template file holds every object the game makes by name, each sized
// from its image, and the effect table names only animations it has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "assets/generator/data/CatalogLookup.h"
#include "common/BrickCodes.h"
#include "framework/core/TextUtils.h"
#include "framework/media/ImageLib.h"
#include "tests/assets/DataTree.h"

using namespace Common;

namespace {

// Reads the template file afresh for each test and indexes its objects by name. A fatal failure in
// SetUp keeps the test body from running, so the tests can rely on a file that was opened and read
// back whole.
class TemplateTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = datatest::ReadTemplateFile(datatest::TreePath("data/template.dat"));
        ASSERT_TRUE(file.opened);
        ASSERT_TRUE(file.clean) << "template.dat does not read back record by record";
        // If two objects share a name, the index keeps the later one, while file.objects still
        // holds both.
        for (const ObjectTemplate& object : file.objects)
            byName[object.Name] = &object;
    }

    // Callers leave out the prefix: Find("bounce") looks up "templatebounce". An unknown name
    // gives null, so check the result before using it.
    const ObjectTemplate* Find(const std::string& name) const
    {
        auto found = byName.find("template" + name);
        return found == byName.end() ? nullptr : found->second;
    }

    datatest::ObjectFile file;
    // The pointers lead into file.objects, so that container must not be changed once SetUp has
    // filled the index.
    std::map<std::string, const ObjectTemplate*> byName;
};

TEST_F(TemplateTableTest, EveryTemplateShowsAnImageOfTheTreeAtItsCelSize)
{
    // Decoded pictures by file path, so templates that share an image file load it only once.
    std::map<std::string, std::unique_ptr<Vell::ImageLib::Image>> painted;
    for (const ObjectTemplate& object : file.objects) {
        const Assets::ImageAsset* image = Assets::FindGameImage(object.ImageName);
        ASSERT_NE(image, nullptr) << object.Name << " shows " << object.ImageName
                                  << ", which the game does not load";
        // A reference to the map's own slot: filling it below also fills the cache for later
        // templates.
        std::unique_ptr<Vell::ImageLib::Image>& pixels = painted[image->file];
        if (!pixels)
            pixels.reset(Vell::ImageLib::GetImage(datatest::TreePath(image->file), false));
        ASSERT_NE(pixels, nullptr) << image->file << " cannot be read";
        // The size the image file really has, cut into the cels the manifest gives it.
        EXPECT_EQ(int(object.Width), pixels->width / image->cols) << object.Name;
        // The division drops any remainder: a picture 100 high in 3 rows would expect a height of
        // 33.
        EXPECT_EQ(int(object.Height), pixels->height / image->rows) << object.Name;
        EXPECT_EQ(object.FrameCount, image->rows * image->cols) << object.Name;
        // Cels count from 0, so with 4 cels the starting cel may be 0 to 3.
        EXPECT_TRUE(object.Frame >= 0 && object.Frame < object.FrameCount) << object.Name;
    }
}

// Brick and power-up names are derived from the game's resource list, so a newly listed image of
// either sort also demands a template.
TEST_F(TemplateTableTest, EveryObjectTheGameMakesByNameHasATemplate)
{
    std::vector<std::string> names = {"paddlemiddle", "paddlelong", "paddleshort",   "largeball",
                                      "smallball",    "fireball",   "fire",          "newball",
                                      "makeball",     "bounce",     "smallyellowbom"};
    // Every brick the table has an image for (weaker bricks and the iron
    // conversion's targets among them), and every power-up.
    for (const datatest::ExpectedResource& resource : datatest::GameResources()) {
        // The prefix is 12 characters long, so IMAGE_BRICK_II_001 becomes brick_ii_001. An id
        // shorter than the prefix simply compares unequal.
        if (resource.id.compare(0, 12, "IMAGE_BRICK_") == 0)
            names.push_back("brick_" + Vell::ToLowerText(resource.id.substr(12)));
        if (resource.id.compare(0, 10, "IMAGE_UPS_") == 0)
            names.push_back("ups_" + Vell::ToLowerText(resource.id.substr(10)));
    }
    // The 11 fixed names, 106 bricks and 20 power-ups make 137. Without this count, a prefix that
    // matched nothing would leave the loop below with little to check and still pass.
    EXPECT_EQ(names.size(), 11u + 106u + 20u);
    for (const std::string& name : names)
        EXPECT_NE(Find(name), nullptr) << "no template " << name;
}

TEST_F(TemplateTableTest, EffectSpritesEndAndTheBouncePadAndBallKillerBehave)
{
    // The bounce pad is an effect sprite that must stay until a ball uses it;
    // the ball killer must run out so the ball is taken.
    const ObjectTemplate* bounce = Find("bounce");
    ASSERT_NE(bounce, nullptr);
    // Either condition is enough to keep the pad: an animation that does not play just once, or
    // one whose step of 0 never moves it on.
    EXPECT_TRUE(bounce->FrameLoop != ObjectTemplate::LOOP_ONCE || bounce->FrameStep == 0);
    const ObjectTemplate* killer = Find("smallyellowbom");
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->FrameLoop, ObjectTemplate::LOOP_ONCE);
    EXPECT_EQ(killer->FrameStep, 1);
    EXPECT_GE(killer->FrameDelay, 1);
}

// Works in three passes: it reads the table and checks each named effect, then looks for the
// effects that brick templates need, and last checks the blasts of explosive bricks.
TEST_F(TemplateTableTest, EveryEffectNameHasAnAnimationThatRunsOut)
{
    std::ifstream in(datatest::TreePath("data/effect.txt"));
    ASSERT_TRUE(in);
    // Brick name, then key, then the raw value with its colons. A key repeated for one brick keeps
    // its last value.
    std::map<std::string, std::map<std::string, std::string>> records;
    std::string line, brick;
    while (std::getline(in, line)) {
        ASSERT_LE(line.size(), 254u);
        // Only the first equals sign splits the line; further ones stay in the value.
        const size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        // A brick line opens a record, and the lines after it belong to that brick until the next
        // such line.
        if (key == "brick") {
            brick = value;
            EXPECT_NE(Find(brick), nullptr) << "a record for an unknown brick " << brick;
            continue;
        }
        records[brick][key] = value;
        // Walks the names between colons. For "a:b" the start goes 0, 2, 4 and the loop ends past
        // the size of 3. An empty value gives one empty name, which is skipped.
        for (size_t start = 0; start <= value.size();) {
            const size_t colon = std::min(value.find(':', start), value.size());
            const std::string name = value.substr(start, colon - start);
            start = colon + 1;
            if (name.empty())
                continue;
            const ObjectTemplate* effect = Find(name);
            ASSERT_NE(effect, nullptr)
                << brick << " " << key << " names " << name << ", which has no template";
            // Together these three make an effect that runs out: it plays once, moves on a cel at
            // a time and has at least two cels.
            EXPECT_EQ(effect->FrameLoop, ObjectTemplate::LOOP_ONCE) << name;
            EXPECT_EQ(effect->FrameStep, 1) << name;
            EXPECT_GE(effect->FrameCount, 2) << name;
        }
    }
    // The keys each kind of brick shows when a ball hits it.
    const std::map<std::string, std::vector<std::string>> shown = {
        {"aa", {"deadname"}}, {"bb", {"hitname"}},
        {"cc", {"hitname"}},  {"dd", {"hitname", "deadname"}},
        {"ee", {"deadname"}}, {"ff", {"hitname", "deadname"}},
    };
    // Goes through the templates rather than the records, so a brick with no record at all fails
    // too.
    for (const auto& entry : byName) {
        // Cuts off the 8 characters of "template": templatebrick_aa_001 becomes brick_aa_001,
        // whose kind, read below at position 6, is "aa".
        const std::string name = entry.first.substr(8);
        if (name.compare(0, 6, "brick_") != 0)
            continue;
        auto keys = shown.find(name.substr(6, 2));
        if (keys == shown.end())
            continue;
        // Indexing adds an empty value where a brick or key is absent. The last loop meets these
        // entries and skips them.
        for (const std::string& key : keys->second)
            EXPECT_FALSE(records[name][key].empty()) << name << " shows nothing for " << key;
        for (const char* key : {"explodename", "fireballname"})
            EXPECT_FALSE(records[name][key].empty()) << name << " shows nothing for " << key;
    }
    // An explosive brick's first animation is its blast, which strikes at cel 5.
    for (const auto& record : records) {
        if (!IsExplosiveCode(BrickCodeOf(record.first)))
            continue;
        for (const auto& value : record.second) {
            // Takes the name before the first colon, or the whole value when there is none.
            const std::string blast = value.second.substr(0, value.second.find(':'));
            if (blast.empty())
                continue;
            const ObjectTemplate* effect = Find(blast);
            ASSERT_NE(effect, nullptr);
            // Cels count from 0, so reaching cel 5 takes at least six of them.
            EXPECT_GE(effect->FrameCount, 6)
                << record.first << " " << value.first << " starts with " << blast;
        }
    }
}

}  // namespace
