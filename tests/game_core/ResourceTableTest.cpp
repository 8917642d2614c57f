// The game's resource ids and names, without any resource loaded.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/app/GameResources.h"
#include "tests/game_core/FreshProcess.h"

using namespace Tessarine;

// Pins down the table that joins resource ids to names: its size, both ends, a sample of ids and
// the kind of each entry. Nothing is loaded, so the getters can also be checked on empty slots.
// Ids outside 0 to 271 give an empty name instead of failing.
TEST(ResourceTableTest, NamesOfTheEndsAndOutsideTheTable)
{
    EXPECT_EQ(272, GAME_RESOURCE_COUNT);
    EXPECT_EQ("FONT_DEFAULT", ResourceName(0));
    EXPECT_EQ("SOUND_BUTTON", ResourceName(271));
    EXPECT_EQ("", ResourceName(272));
    EXPECT_EQ("", ResourceName(-1));
}

TEST(ResourceTableTest, IdsAndNamesAgree)
{
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {IMAGE_LOADER_BAR, "IMAGE_LOADER_BAR"},     {FONT_LEVELTEXT, "FONT_LEVELTEXT"},
        {IMAGE_ALLICON, "IMAGE_ALLICON"},           {IMAGE_BRICK_AA_001, "IMAGE_BRICK_AA_001"},
        {IMAGE_BRICK_AA_055, "IMAGE_BRICK_AA_055"}, {IMAGE_BRICK_BB_015, "IMAGE_BRICK_BB_015"},
        {IMAGE_BRICK_BB_042, "IMAGE_BRICK_BB_042"}, {IMAGE_BRICK_EE_013, "IMAGE_BRICK_EE_013"},
        {IMAGE_FIREBALL, "IMAGE_FIREBALL"},         {SOUND_VOLUMEHINT, "SOUND_VOLUMEHINT"},
    };
    // Matched to the cases by position, so the two lists must be changed together. The numbers are
    // written out because an id cannot be worked out from its name: BB_015 is 134 but BB_042 is
    // 151, 17 ids further for 27 numbers.
    const int ids[] = {1, 6, 78, 79, 133, 134, 151, 180, 237, 238};
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; i++) {
        EXPECT_EQ(ids[i], cases[i].id) << cases[i].name;
        EXPECT_EQ(cases[i].name, ResourceName(cases[i].id));
    }
    // A set drops repeats, so a name used for two ids would leave fewer than 272.
    std::set<std::string> names;
    for (int id = 0; id < GAME_RESOURCE_COUNT; id++)
        names.insert(ResourceName(id));
    EXPECT_EQ(272u, names.size());
}

TEST(ResourceTableTest, KindsRunInBlocksAndCountAsListed)
{
    int fonts = 0, images = 0, sounds = 0;
    for (int id = 0; id < GAME_RESOURCE_COUNT; id++) {
        std::string name = ResourceName(id);
        bool image = name.rfind("IMAGE_", 0) == 0;
        bool sound = name.rfind("SOUND_", 0) == 0;
        bool font = name.rfind("FONT_", 0) == 0;
        ASSERT_TRUE(image || sound || font) << name;
        fonts += font;
        images += image;
        sounds += sound;
        // Two images sit at 1 and 2, ahead of the main block from 7 to 237, which makes 2 + 231 =
        // 233. Fonts take 0 and 3 to 6, and sounds 238 to 271.
        bool imageBlock = id == 1 || id == 2 || (id >= 7 && id <= 237);
        EXPECT_EQ(imageBlock, image) << name;
        EXPECT_EQ(id >= 238, sound) << name;
    }
    EXPECT_EQ(5, fonts);
    EXPECT_EQ(233, images);
    EXPECT_EQ(34, sounds);
}

TEST(ResourceTableTest, UnboundSlotsAreEmptyAndOtherKindsGiveNothing)
{
    // Needs a process in which no binder has run. The loop goes one past both ends and asks all
    // three getters for each id, so an id of another kind must give nothing too.
    IN_FRESH_PROCESS({
        for (int id = -1; id <= GAME_RESOURCE_COUNT; id++) {
            EXPECT_EQ(nullptr, ImageByIndex(id));
            EXPECT_EQ(0, GameSound(id));
            EXPECT_EQ(nullptr, GameFont(id));
        }
    });
}
