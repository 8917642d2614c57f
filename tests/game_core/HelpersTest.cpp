// The small text helpers: the program folder and decimal text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "common/AppFolder.h"
#include "common/IntToString.h"

using namespace Common;

TEST(HelpersTest, FolderIsCutAfterTheLastSeparatorOfEitherKind)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // Both separators count on every platform, and the later one wins: "/opt/a/b\tessarine" is cut
    // after the backslash. A path without a separator comes back whole, not as an empty folder.
    const Case cases[] = {
        {"C:\\Games\\Tessarine\\tessarine.exe", "C:\\Games\\Tessarine\\"},
        {"/opt/tessarine/bin/tessarine", "/opt/tessarine/bin/"},
        {"/opt/a\\b/tessarine", "/opt/a\\b/"},
        {"/opt/a/b\\tessarine", "/opt/a/b\\"},
        {"tessarine", "tessarine"},
        {"/tessarine", "/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.folder, FolderOfProgramPath(c.path)) << c.path;
}

TEST(HelpersTest, AppFolderIsTheRunningProgramsFolder)
{
    std::string folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back());
    char self[4096] = {0};
    // readlink writes no terminating zero and returns the count of bytes, so the text is built
    // from that length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string program(self, (size_t)length);
    EXPECT_EQ(program.substr(0, program.rfind('/') + 1), folder);
}

TEST(HelpersTest, IntToStringWritesPlainDecimal)
{
    EXPECT_EQ("0", IntToString(0));
    EXPECT_EQ("-12", IntToString(-12));
    EXPECT_EQ("10", IntToString(10));
    EXPECT_EQ("2147483647", IntToString(2147483647));
    // The lowest int is written as a difference because 2147483648 does not fit an int, so the
    // plain literal would have a wider type.
    EXPECT_EQ("-2147483648", IntToString(-2147483647 - 1));
}
