// The generator reads the programs' resource lists: each id in its group and
// of its kind, and a catalog that misses or repeats a listed id is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/generator/data/ResourceLists.h"

using namespace Common;

namespace {

using Assets::ListedResourceOf;
using Assets::Program;

// The table mixes both programs and asks for fonts, images and a sound. The kind is part of the
// lookup, so a row passes only if the id is accepted under that kind and its group matches.
TEST(ResourceListsTest, EachIdHasTheGroupAndKindOfItsProgram)
{
    struct Case {
        Program program;
        const char* id;
        ResourceKind kind;
        const char* group;
    } cases[] = {
        {Program::Game, "FONT_DEFAULT", ResourceKind::Font, "Init"},
        {Program::Game, "IMAGE_LOADER_LOGO", ResourceKind::Image, "FormLoading"},
        {Program::Game, "FONT_CN1", ResourceKind::Font, "Game"},
        {Program::Game, "IMAGE_BRICK_II_001", ResourceKind::Image, "Game"},
        {Program::Game, "SOUND_BUTTON", ResourceKind::Sound, "Game"},
        {Program::Editor, "FONT_CN", ResourceKind::Font, "Init"},
        {Program::Editor, "IMAGE_PADDLEMIDDLE", ResourceKind::Image, "Init"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.group, ListedResourceOf(c.program, c.id, c.kind).group) << c.id;
    // These totals pin the length of each list, so adding or removing a listed id means changing
    // the number here. The editor's 147 equals the 145 images and 2 fonts that the art catalog
    // test expects.
    EXPECT_EQ(272u, Assets::ListedResources(Program::Game).size());
    EXPECT_EQ(147u, Assets::ListedResources(Program::Editor).size());
}

TEST(ResourceListsTest, AnIdOfAnotherKindOrProgramIsRefused)
{
    // This id is listed for the game as a font, so only the kind is wrong here.
    EXPECT_THROW(ListedResourceOf(Program::Game, "FONT_DEFAULT", ResourceKind::Image),
                 std::runtime_error);
    EXPECT_THROW(ListedResourceOf(Program::Game, "IMAGE_TOOLPANEL", ResourceKind::Image),
                 std::runtime_error);
    // The first test finds this sound in the game's list, so only the program is wrong.
    EXPECT_THROW(ListedResourceOf(Program::Editor, "SOUND_BUTTON", ResourceKind::Sound),
                 std::runtime_error);
}

TEST(ResourceListsTest, ACatalogMustNameEachListedIdOnce)
{
    // The complete font list of the editor. It has to pass first, so that the two refusals below
    // can be put down to the one change each makes.
    const std::vector<std::string> both = {"FONT_DEFAULT", "FONT_CN"};
    EXPECT_NO_THROW(
        Assets::RequireEachListedOnce(Program::Editor, ResourceKind::Font, both, "font catalog"));
    const std::vector<std::string> lacking = {"FONT_DEFAULT"};
    EXPECT_THROW(
        Assets::RequireEachListedOnce(Program::Editor, ResourceKind::Font, lacking, "font catalog"),
        std::runtime_error);
    // No listed id is missing here, so a check for presence alone would accept it; the second
    // FONT_CN must cause the refusal.
    const std::vector<std::string> repeating = {"FONT_DEFAULT", "FONT_CN", "FONT_CN"};
    EXPECT_THROW(Assets::RequireEachListedOnce(Program::Editor, ResourceKind::Font, repeating,
                                               "font catalog"),
                 std::runtime_error);
}

}  // namespace
