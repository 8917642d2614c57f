// The fixture of the tests that run the real game: they run inside the data
// tree the build generates, as the program runs inside its own folder, and
// are skipped where no tree was generated.
#pragma once

#include <gtest/gtest.h>

class GameDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    char mPrevious[4096] = {0};
};
