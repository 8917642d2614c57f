// The editor's resource table: names by id and the ids the image map holds.
#include <gtest/gtest.h>

#include "editor/app/EditorResources.h"
#include "editor/level/EditorLevelData.h"

namespace {

TEST(EditorResourceTable, NamesByIdAndNothingOutsideTheTable)
{
    struct Case {
        int id;
        const char* name;
    } cases[] = {
        {0, "FONT_DEFAULT"},
        {1, "FONT_CN"},
        {2, "IMAGE_TOOLPANEL"},
        {17, "IMAGE_HINTBAR"},
        {18, "IMAGE_BRICK_AA_001"},
        {72, "IMAGE_BRICK_AA_055"},
        {73, "IMAGE_BRICK_BB_015"},
        {85, "IMAGE_BRICK_BB_037"},
        {94, "IMAGE_BRICK_CC_024"},
        {99, "IMAGE_BRICK_CC_042"},
        {107, "IMAGE_BRICK_EE_001"},
        {123, "IMAGE_BRICK_II_001"},
        {124, "IMAGE_UPS_DOWN"},
        {143, "IMAGE_UPS_CONVERT"},
        {146, "IMAGE_PADDLEMIDDLE"},
        {147, ""},
        {-1, ""},
    };
    // The last two rows, 147 and -1, lie just past either end of the table and have to give an
    // empty name. The id is streamed so that a failure shows its row.
    for (const Case& c : cases)
        EXPECT_EQ(c.name, Corvenal::ResourceName(c.id)) << c.id;
    EXPECT_EQ(147, Corvenal::EDITOR_RESOURCE_COUNT);
}

TEST(EditorResourceTable, TheImageMapHoldsExactlyTheImageIds)
{
    Corvenal::EditorLevelData level;
    level.BuildImageMap();
    // Of the 147 ids, 0 and 1 are fonts, which leaves 145. Since map keys are distinct and
    // ordered, 145 keys running from 2 to 146 leave no gap: 146 - 2 + 1 = 145. The assert also
    // keeps begin() from being read on an empty map.
    ASSERT_EQ(145u, level.ImageMap.size());
    EXPECT_EQ(2, level.ImageMap.begin()->first);
    EXPECT_EQ(146, level.ImageMap.rbegin()->first);
    // Unbound slots give no image and no font.
    EXPECT_EQ(nullptr, Corvenal::ImageByIndex(0));
    EXPECT_EQ(nullptr, Corvenal::ImageByIndex(147));
    EXPECT_EQ(nullptr, Corvenal::FontByIndex(2));
}

}  // namespace
