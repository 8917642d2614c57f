// The built-in levels, the sample custom levels and the editor's template
// sets read back with the game's record reader and keep the rules the
// programs rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "assets/generator/data/LevelLayout.h"
#include "assets/generator/data/LevelRules.h"
#include "common/BrickCodes.h"
#include "tests/assets/DataTree.h"

using namespace Common;

namespace {

std::set<std::string> TemplateNames()
{
    std::set<std::string> names;
    for (const ObjectTemplate& object :
         datatest::ReadTemplateFile(datatest::TreePath("data/template.dat")).objects)
        names.insert(object.Name);
    return names;
}

// Numbers are not padded: scene 10, level 3 gives data/level10_3.vel.
std::string BuiltInLevel(int scene, int level)
{
    return "data/level" + std::to_string(scene) + "_" + std::to_string(level) + ".vel";
}

// The ASSERT leaves only this helper, so after a file that fails to open the caller still goes on
// to its next level.
void ExpectPlayable(const std::string& relative, const std::set<std::string>& templates)
{
    const datatest::ObjectFile file = datatest::ReadLevelFile(datatest::TreePath(relative));
    ASSERT_TRUE(file.opened) << relative;
    EXPECT_TRUE(file.clean) << relative << " does not read back record by record";
    Assets::LevelRuleInput input;
    input.templateSet = file.templateSet;
    input.bricks = file.objects;
    input.templateNames = templates;
    input.ballSize = Assets::BallSize();
    for (const std::string& issue : Assets::CheckLevelRules(input))
        ADD_FAILURE() << relative << ": " << issue;
    for (const ObjectTemplate& brick : file.objects) {
        EXPECT_EQ(brick.Active, 1) << relative;
        EXPECT_EQ(brick.Visible, 1) << relative;
    }
}

// How much work a level is: hits its bricks take, iron and specials weighed.
double Toughness(const std::vector<ObjectTemplate>& bricks)
{
    // The result is an average per brick, so a level does not count as tougher merely for having
    // more bricks. One bb, one ee and one brick of an unlisted code without a hole give (2 + 1.5 +
    // 1) / 3 = 1.5.
    double work = 0;
    for (const ObjectTemplate& brick : bricks) {
        const std::string code = BrickCodeOf(brick.Name);
        work += code == "bb"   ? 2
                : code == "cc" ? 3
                : code == "dd" ? 5
                : code == "ff" ? 4
                : code == "ee" ? 1.5
                               : 1;
        // Added on top of the code's own weight, so a hole brick with an unlisted code counts 1 +
        // 3 = 4.
        work += IsHoleCode(code) ? 3 : 0;
    }
    // A level without bricks, which is also what an unreadable file yields, scores 0 instead of
    // dividing by zero.
    return bricks.empty() ? 0 : work / bricks.size();
}

TEST(LevelFileTest, EveryBuiltInLevelIsPlayable)
{
    const std::set<std::string> templates = TemplateNames();
    // A template file that cannot be read gives an empty set; stopping here avoids checking a
    // hundred levels against no names.
    ASSERT_FALSE(templates.empty());
    for (int scene = 1; scene <= 10; ++scene)
        for (int level = 1; level <= 10; ++level)
            ExpectPlayable(BuiltInLevel(scene, level), templates);
}

TEST(LevelFileTest, LaterScenesAreTougherThanEarlierOnes)
{
    double sceneToughness[10];
    bool holesBefore = false, holesAfter = false;
    for (int scene = 1; scene <= 10; ++scene) {
        double sum = 0;
        for (int level = 1; level <= 10; ++level) {
            const auto bricks =
                datatest::ReadLevelFile(datatest::TreePath(BuiltInLevel(scene, level))).objects;
            sum += Toughness(bricks);
            // The conditional picks which flag to update: scenes 1 to 3 feed holesBefore, scenes 4
            // to 10 feed holesAfter.
            for (const ObjectTemplate& brick : bricks) {
                (scene <= 3 ? holesBefore : holesAfter) |= IsHoleCode(BrickCodeOf(brick.Name));
            }
        }
        sceneToughness[scene - 1] = sum / 10;
    }
    // Only scenes 1, 5 and 10 and the sums of the first and last three are compared, so a scene
    // may be easier than the one just before it.
    EXPECT_LT(sceneToughness[0], sceneToughness[4]);
    EXPECT_LT(sceneToughness[4], sceneToughness[9]);
    EXPECT_LT(sceneToughness[0] + sceneToughness[1] + sceneToughness[2],
              sceneToughness[7] + sceneToughness[8] + sceneToughness[9]);
    EXPECT_FALSE(holesBefore) << "holes come later in the game";
    EXPECT_TRUE(holesAfter);
}

TEST(LevelFileTest, SampleCustomLevelsArePlayableAndNameTheirTemplates)
{
    const std::set<std::string> templates = TemplateNames();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(datatest::TreePath("custom"))) {
        // Any other file or folder directly inside custom ends the test here.
        ASSERT_EQ(entry.path().extension(), ".lvq") << entry.path();
        const std::string relative = "custom/" + entry.path().filename().string();
        ExpectPlayable(relative, templates);
        // The level is read a second time because ExpectPlayable hands nothing back.
        for (const ObjectTemplate& brick : datatest::ReadLevelFile(entry.path().string()).objects)
            EXPECT_EQ(brick.TemplateName, "template" + brick.Name) << relative;
        ++count;
    }
    // Also catches an empty folder, for which the loop would pass without checking anything.
    EXPECT_EQ(count, 3);
}

TEST(LevelFileTest, EditorTemplateSetsFillThePaletteWithBricksAndPowerUps)
{
    const std::set<std::string> templates = TemplateNames();
    for (int set = 1; set <= 3; ++set) {
        const std::string relative = "editordata/bricktemplate" + std::to_string(set) + ".dat";
        const datatest::ObjectFile file = datatest::ReadTemplateFile(datatest::TreePath(relative));
        ASSERT_TRUE(file.opened) << relative;
        EXPECT_TRUE(file.clean) << relative;
        int bricks = 0, powerUps = 0;
        for (size_t i = 0; i < file.objects.size(); ++i) {
            const ObjectTemplate& t = file.objects[i];
            // Must come before the substr below, which throws when the name is shorter than 8
            // characters; more than 11 also leaves something after the kind.
            ASSERT_GT(t.Name.size(), 11u) << relative;
            // Characters 8 to 10 hold the kind, the three that follow an eight-letter prefix such
            // as "template".
            const std::string kind = t.Name.substr(8, 3);
            bricks += kind == "bri";
            powerUps += kind == "ups";
            EXPECT_TRUE(kind == "bri" || kind == "ups") << t.Name;
            EXPECT_TRUE(templates.count(t.Name)) << t.Name << " is not a template of the game";
            // Within the palette, clear of the editing area above it.
            EXPECT_GE(t.Y, 261) << t.Name;
            EXPECT_LE(t.Y + t.Height, 600) << t.Name;
            EXPECT_GE(t.X, 0) << t.Name;
            EXPECT_LE(t.X + t.Width, 800) << t.Name;
            // Comparing only with earlier objects tests each pair once. The comparisons are
            // strict, so neighbours may touch: an object at X 0 with width 40 does not cover one
            // at X 40.
            for (size_t j = 0; j < i; ++j) {
                const ObjectTemplate& o = file.objects[j];
                EXPECT_FALSE(t.X < o.X + o.Width && o.X < t.X + t.Width && t.Y < o.Y + o.Height &&
                             o.Y < t.Y + t.Height)
                    << t.Name << " covers " << o.Name;
            }
        }
        EXPECT_GE(bricks, 20) << relative;
        // The power-up count is exact while bricks only have a minimum, so a set can gain bricks
        // without a change here.
        EXPECT_EQ(powerUps, 20) << relative;
    }
}

}  // namespace
