// The generator writes the same bytes every time it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "assets/generator/data/DataGenerator.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"
#include "tests/assets/DataTree.h"

namespace {

// A whole data tree takes seconds alone; with every core busy (three test
// runs at once beside a build) it took over four minutes. Still inside the
// test's hang limit, so a hang says what it was.
constexpr std::chrono::minutes kGenerationPatience(12);

void ExpectSameFiles(const std::map<std::string, std::string>& first,
                     const std::map<std::string, std::string>& second)
{
    ASSERT_FALSE(first.empty());
    for (const auto& file : first) {
        auto other = second.find(file.first);
        if (other == second.end())
            ADD_FAILURE() << file.first << " is missing from the second run";
        else
            EXPECT_TRUE(file.second == other->second) << file.first << " differs between runs";
    }
}

TEST(GeneratorTest, DataFilesAreTheSameOnEveryRun)
{
    TestFolder first("vell_data_first");
    TestFolder second("vell_data_second");
    Assets::GenerateData(first.Root());
    Assets::GenerateData(second.Root());
    const auto firstFiles = datatest::FilesUnder(first.Root());
    EXPECT_EQ(firstFiles.size(), datatest::FilesUnder(second.Root()).size());
    ExpectSameFiles(firstFiles, datatest::FilesUnder(second.Root()));
}

TEST(GeneratorTest, AFreshRunRewritesTheBuildsTreeByteForByte)
{
#ifdef VELL_DATA_COPIED
    GTEST_SKIP() << "this build copied its data tree; the build that made it runs this check";
#else
    TestFolder fresh("vell_data_fresh");
    ChildProcess generator({VELL_ASSETS_PROGRAM, fresh.Root()}, {});
    ASSERT_EQ(generator.WaitForExit(kGenerationPatience), 0) << generator.Output();
    const auto freshFiles = datatest::FilesUnder(fresh.Root());
    std::map<std::string, std::string> built;
    for (const auto& file : freshFiles)
        built[file.first] = datatest::ReadBytes(datatest::TreePath(file.first));
    ExpectSameFiles(freshFiles, built);
#endif
}

}  // namespace
