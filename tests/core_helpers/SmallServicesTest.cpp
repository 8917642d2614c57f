// Small services: the re-entrant lock, folder trees made and deleted, file
// write times, tunable values read again from their source lines, and the
// memory leak report.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "framework/core/AllocTracker.h"
#include "framework/core/CriticalSection.h"
#include "framework/core/ModVal.h"
#include "framework/core/PathUtils.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "support/TestFolder.h"

using namespace Vell;

namespace {

// Replaces any earlier content. The stream closes on return, so the text can be read straight
// away.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Two threads add 20,000 each to a plain int. Without exclusion, additions could get lost and the
// sum fall short of 40,000; without re-entry, the inner lock would block its own thread.
TEST(CriticalSectionTest, LockIsReentrantAndExcludesOtherThreads)
{
    CriticalSection section;
    int counter = 0;
    auto work = [&]() {
        for (int i = 0; i < 20000; i++) {
            CriticalSectionLock outer(section);
            CriticalSectionLock inner(section);  // the display lock is re-entered
            counter++;
        }
    };
    std::thread a(work);
    std::thread b(work);
    // Both threads must have ended before the counter is read without the lock.
    a.join();
    b.join();
    EXPECT_EQ(40000, counter);
}

TEST(FolderTreeTest, CreatesEveryLevelAndDeletesItAgain)
{
    TestFolder temp("vell_helpers");
    // Backslashes separate folders here too; the check below looks for the same levels with
    // forward slashes.
    std::string deep = temp.Root() + "\\one\\two\\three";
    CreateFolderTree(deep);
    EXPECT_TRUE(Exists(temp.Root() + "/one/two/three"));
    // A file inside the tree makes sure that deleting handles more than empty folders.
    WriteFile(temp.Root() + "/one/two/file.txt", "x");

    EXPECT_TRUE(DeleteFolderTree(temp.Root() + "/one"));
    EXPECT_FALSE(Exists(temp.Root() + "/one"));
}

// The one-letter path is a second refused case, and the parent folder must survive both calls.
TEST(FolderTreeTest, MissingFolderIsNotDeleted)
{
    TestFolder temp("vell_helpers");
    EXPECT_FALSE(DeleteFolderTree(temp.Root() + "/absent"));
    EXPECT_FALSE(DeleteFolderTree("a"));
    EXPECT_TRUE(Exists(temp.Root()));
}

TEST(FileWriteTimeTest, GivesSecondsSince1970OrZero)
{
    TestFolder temp("vell_helpers");
    std::string file = temp.Root() + "/stamp.txt";
    WriteFile(file, "x");
    int seconds = FileWriteTime(file);
    // The minute of tolerance covers a slow run between writing the file and asking for the time.
    EXPECT_NEAR((double)time(nullptr), (double)seconds, 60.0);
    EXPECT_EQ(0, FileWriteTime(temp.Root() + "/absent.txt"));
}

// ModVal keeps its files and values in static state, so it is reset before and after each test.
// ReparseWithNoFilesWarnsWithNone depends on that.
class ModValTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModVal::Reset();
        VellForceScriptedMessageBox(true);
        VellClearMessageBoxLog();
    }
    void TearDown() override { ModVal::Reset(); }

    // A marker as a use site would declare it, naming the given file.
    char* MakeMarker(const std::string& file)
    {
        // The layout is two bytes of value 1, the file name and a closing zero byte.
        mMarker.assign(1, '\x01');
        mMarker += '\x01';
        mMarker += file;
        mMarker += '\0';
        // Points into mMarker, so it is valid only until the next call or the end of the test.
        return &mMarker[0];
    }

    std::string mMarker;
};

TEST_F(ModValTest, ReparseReadsMarkerValuesByLine)
{
    TestFolder temp("vell_helpers");
    std::string source = temp.Root() + "/tuned.cpp";
    WriteFile(source,
              "int a = M(0x1F);\n"
              "float b = M(2.5f);\n"
              "int c = M1(3) + M2(-4);\n"
              "int d = XM(5) + M( 6);\n");
    // This call makes the file known to ModVal; Reparse then reads that file again.
    ModVal::SetValue(0, MakeMarker(source), 1, 0, 0.0);
    // The first byte was 1 before the call, so the zero shows that SetValue wrote to the marker
    // itself.
    EXPECT_EQ(0, mMarker[0]);

    ModVal::Reparse();
    // A value is found by file, marker number and line. Plain M is number 0, while M1 and M2 are 1
    // and 2, so the third line can hold two values. 0x1F on the first line reads as 31.
    ASSERT_NE(nullptr, ModVal::Lookup(source, 0, 1));
    EXPECT_EQ(31, ModVal::Lookup(source, 0, 1)->intValue);
    ASSERT_NE(nullptr, ModVal::Lookup(source, 0, 2));
    EXPECT_DOUBLE_EQ(2.5, ModVal::Lookup(source, 0, 2)->realValue);
    ASSERT_NE(nullptr, ModVal::Lookup(source, 1, 3));
    EXPECT_EQ(3, ModVal::Lookup(source, 1, 3)->intValue);
    ASSERT_NE(nullptr, ModVal::Lookup(source, 2, 3));
    EXPECT_EQ(-4, ModVal::Lookup(source, 2, 3)->intValue);
    // Neither form on the fourth line is a marker: XM is a longer name, and M( 6) has a space
    // before its number.
    EXPECT_EQ(nullptr, ModVal::Lookup(source, 0, 4));
}

TEST_F(ModValTest, ReparseWithNoFilesWarnsWithNone)
{
    EXPECT_FALSE(ModVal::Reparse());
    auto log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("MODVAL WARNING!", log[0].caption);
    EXPECT_EQ("WARNING: No file changes detected.  Files parsed: \r\n  none", log[0].text);
}

TEST_F(ModValTest, TwoPlainMarkersOnOneLineAreAnError)
{
    TestFolder temp("vell_helpers");
    std::string source = temp.Root() + "/twice.cpp";
    WriteFile(source, "int a = M(3) + M(4);\n");
    ModVal::SetValue(0, MakeMarker(source), 1, 0, 0.0);
    EXPECT_FALSE(ModVal::Reparse());
    auto log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("MODVAL ERROR", log[0].caption);
    EXPECT_EQ(0u, log[0].text.find("ERROR in " + source + " on line 1:"));
}

TEST_F(ModValTest, UnreadableFileIsReported)
{
    ModVal::SetValue(0, MakeMarker("/nonexistent/gone.cpp"), 1, 0, 0.0);
    EXPECT_FALSE(ModVal::Reparse());
    auto log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("MODVAL ERROR!", log[0].caption);
    EXPECT_EQ("ERROR: Unable to open /nonexistent/gone.cpp for reparsing.", log[0].text);
}

// The report is written to the current folder, so the test moves into its own folder and back
// again.
TEST(LeakReportTest, ListsTrackedBlocksAndTheirTotal)
{
    TestFolder temp("vell_helpers");
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(temp.Root().c_str()));
    int block1 = 0;
    int block2 = 0;
    // The addresses serve as keys only, so locals can stand for leaked blocks. Both are forgotten
    // once the report is written, which brings the count back to 0.
    AllocTracker::Record(&block1, 1, "a.cpp", 10);
    AllocTracker::Record(&block2, 12, "b.cpp", 20);
    WriteLeakReport();
    AllocTracker::Forget(&block1);
    AllocTracker::Forget(&block2);
    std::ifstream in("mem_leaks.txt");
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Goes back before the content checks, so a failed one does not leave later tests in this
    // folder.
    ASSERT_EQ(0, chdir(previous));

    EXPECT_EQ(0u, report.find("Memory Leak Report for "));
    // A single byte takes the singular; 12 takes the plural, and the total is 1 + 12 = 13.
    EXPECT_NE(std::string::npos, report.find("a.cpp(10) : Leak 1 byte\n"));
    EXPECT_NE(std::string::npos, report.find("b.cpp(20) : Leak 12 bytes\n"));
    EXPECT_NE(std::string::npos, report.find("Total Unfreed: 13 bytes\n\n"));
    EXPECT_EQ(0, AllocTracker::Count());
}

}  // namespace
