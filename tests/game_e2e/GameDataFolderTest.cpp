/*
 * Switches the process's working directory to the data tree for each test, remembering the
 * previous one so teardown can return there.
 */
#include "GameDataFolderTest.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
const std::string kDataFolder = VELL_GAME_DATA;
}  // namespace

void GameDataFolderTest::SetUp()
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml")) {
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    }
    ASSERT_NE(nullptr, getcwd(mPrevious, sizeof mPrevious));
    ASSERT_EQ(0, chdir(kDataFolder.c_str()));
}

void GameDataFolderTest::TearDown()
{
    // Still empty when SetUp skipped before getcwd, as TearDown runs even then.
    if (mPrevious[0] != 0) {
        EXPECT_EQ(0, chdir(mPrevious));
    }
}
