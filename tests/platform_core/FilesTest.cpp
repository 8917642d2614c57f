// Files and paths with Windows names on a case-sensitive file system.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "support/TestFolder.h"

namespace {

// Runs the Windows file calls against a real folder tree whose names mix upper and lower case.
// Each test gets a fresh tree from SetUp, names files in Windows style through WindowsPath, and
// compares the outcome with the exact names on disk under root. The program path and command line
// tests need no tree and stand outside the fixture.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.Made());
        root = mFolder.Root();
        MakeFolder("Data");
        MakeFolder("Data/Levels");
        MakeFile("Data/Levels/Level1_1.VEL", "one");
        MakeFile("Data/Levels/level1_2.vel", "two");
        MakeFile("Data/Levels/readme", "three");
        MakeFile("Data/effect.txt", "effects");
    }

    void MakeFolder(const std::string& relative) { mkdir((root + "/" + relative).c_str(), 0755); }
    void MakeFile(const std::string& relative, const std::string& text)
    {
        std::ofstream(root + "/" + relative) << text;
    }
    std::string WindowsPath(const std::string& relative) const
    {
        // Only the part after the root gets backslashes. The root keeps its forward slashes, so
        // the paths under test mix both kinds.
        std::string path = root + "\\" + relative;
        std::replace(path.begin() + long(root.size()), path.end(), '/', '\\');
        return path;
    }
    // Collects the names into a set, since the order of a search is not fixed. A search that finds
    // nothing gives an empty set.
    std::set<std::string> Find(const std::string& pattern)
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names.insert(data.cFileName);
        while (FindNextFileA(find, &data));
        // The last error is read before FindClose, which could change it; this value tells a
        // finished search from a broken one.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        return names;
    }

    TestFolder mFolder{"vell_files"};
    std::string root;
};

TEST_F(FilesTest, WildcardSearchFollowsWindowsRules)
{
    // Windows matching differs from a shell's: "*.*" also takes names without a dot, "readme.*"
    // takes plain "readme", and case never matters, in the folders as well as in the pattern.
    struct Case {
        const char* pattern;
        std::set<std::string> expected;
    } cases[] = {
        {"Data\\Levels\\*.*", {".", "..", "Level1_1.VEL", "level1_2.vel", "readme"}},
        {"Data\\Levels\\*.vel", {"Level1_1.VEL", "level1_2.vel"}},
        {"Data\\Levels\\LEVEL1_?.vel", {"Level1_1.VEL", "level1_2.vel"}},
        {"Data\\Levels\\*_2*", {"level1_2.vel"}},
        {"Data\\Levels\\readme.*", {"readme"}},
        {"Data\\Levels\\README", {"readme"}},
        {"Data\\Levels\\*.txt", {}},
        {"data\\levels\\*.vel", {"Level1_1.VEL", "level1_2.vel"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(root + "\\" + c.pattern), c.expected) << c.pattern;
}

TEST_F(FilesTest, SearchReportsSizesAndFolders)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(WindowsPath("Data\\effect.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The file holds the seven letters of "effects".
    EXPECT_EQ(data.nFileSizeLow, 7u);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);
    // Levels lies under Data, not in the root, so the folder searched exists and only the name is
    // missing. The next search names a missing folder and gets the other error.
    find = FindFirstFileA(WindowsPath("Levels").c_str(), &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    find = FindFirstFileA(WindowsPath("Missing\\*.*").c_str(), &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, WindowsNamesOpenTheFileWhateverItsCase)
{
    FILE* file = VellFileOpen(WindowsPath("DATA\\levels\\LEVEL1_2.VEL").c_str(), "rt");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    // One byte less than the buffer is read, so the zero after the text stays.
    fread(text, 1, sizeof text - 1, file);
    fclose(file);
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(VellTranslatePath(WindowsPath("data\\EFFECT.TXT").c_str()),
              root + "/Data/effect.txt");
    EXPECT_NE(GetFileAttributesA(WindowsPath("data\\LEVELS").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              0u);
}

// A name stored in UTF-8 is found by its Windows-1252 spelling in another
// case, among plain ASCII names.
TEST_F(FilesTest, AnsiNamesFindTheirUtf8FileWhateverTheCase)
{
    // The name is stored with the two UTF-8 bytes C3 A4; the search below spells the same letter
    // as the single byte E4. The literals are split because the following 'f' or 'F' would be
    // taken as a hex digit.
    MakeFile(
        "Data/K\xC3\xA4"
        "fer.txt",
        "beetle");
    EXPECT_EQ(VellTranslatePath(WindowsPath("data\\k\xE4"
                                            "FER.TXT")
                                    .c_str()),
              root +
                  "/Data/K\xC3\xA4"
                  "fer.txt");
    EXPECT_EQ(VellTranslatePath(WindowsPath("data\\EFFECT.txt").c_str()),
              root + "/Data/effect.txt");
}

TEST_F(FilesTest, NewFilesKeepTheirGivenNameUnderAnExistingFolder)
{
    FILE* file = VellFileOpen(WindowsPath("data\\NewFile.dat").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    struct stat info {};
    // Checked with the exact spelling: the file went into the existing "Data", not a new "data",
    // and kept its own capitals.
    EXPECT_EQ(stat((root + "/Data/NewFile.dat").c_str(), &info), 0);
}

// The steps build on each other: the folder made first causes the second failure, survives
// DeleteFileA and is then removed.
TEST_F(FilesTest, FoldersAreCreatedAndRemovedWithWindowsResults)
{
    std::string folder = WindowsPath("userdata");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA(WindowsPath("no\\such\\parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(folder.c_str())) << "DeleteFileA does not remove folders";
    // Data still holds files, so it must stay.
    EXPECT_FALSE(RemoveDirectoryA(WindowsPath("Data").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileA(WindowsPath("data\\effect.TXT").c_str()));
    EXPECT_FALSE(DeleteFileA(WindowsPath("data\\effect.TXT").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(_mkdir(WindowsPath("made").c_str()), 0);
    EXPECT_EQ(_rmdir(WindowsPath("MADE").c_str()), 0);
}

TEST_F(FilesTest, CurrentFolderRoundTrips)
{
    // The current folder belongs to the whole process, so it is saved here and restored at the
    // end; later tests would otherwise run inside a temporary folder.
    char saved[4096];
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(WindowsPath("data\\levels").c_str()));
    char now[4096];
    DWORD length = GetCurrentDirectoryA(sizeof now, now);
    // The folder was entered in lower case but is reported as it is spelled on disk.
    EXPECT_EQ(std::string(now, length), root + "/Data/Levels");
    char tiny[4];
    // On success the length leaves out the terminating zero; a short buffer gets the size needed,
    // which includes it.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), length + 1)
        << "a short buffer asks for the size";
    SetCurrentDirectoryA(saved);
}

TEST(ProgramPathTest, ModuleFileNameIsTheRunningProgram)
{
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(std::string(path).find("test_platform_core"), std::string::npos);
    char truncated[8];
    // A path that does not fit is cut to seven characters and a zero, and the result is the full
    // buffer size instead of a length.
    EXPECT_EQ(GetModuleFileNameA(nullptr, truncated, sizeof truncated), DWORD(sizeof truncated));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(truncated[sizeof truncated - 1], '\0');
}

TEST(CommandLineTest, RebuiltFromArgvWithQuotesWhereNeeded)
{
    // An argument is quoted only when it holds a space, and a quote inside it gets a backslash:
    // say "hi" becomes "say \"hi\"".
    char program[] = "/opt/tessarine/tessarine";
    char plain[] = "-nosound";
    char spaced[] = "-demo=my demo.dmo";
    char quoted[] = "say \"hi\"";
    char* argv[] = {program, plain, spaced, quoted, nullptr};
    VellSetCommandLine(4, argv);
    EXPECT_STREQ(GetCommandLineA(),
                 "/opt/tessarine/tessarine -nosound \"-demo=my demo.dmo\" \"say \\\"hi\\\"\"");
}

}  // namespace

// Read-only is the file's own mark: a file nobody may write is read-only
// for every caller, the superuser too, whose writes the system allows.
TEST_F(FilesTest, AFileWithoutWritePermissionIsReadOnlyForEveryCaller)
{
    // The mark follows the write bits alone: 0400 has none and is read-only, while 0200 is
    // writable even though nobody may read it.
    struct Case {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0444, true}, {0400, true}, {0644, false}, {0200, false}};
    const std::string path = root + "/Data/effect.txt";
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const DWORD attributes = GetFileAttributesA(WindowsPath("data\\effect.txt").c_str());
        EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, c.readOnly) << std::oct << c.mode;
    }
    // Gives the file its write permission back before the folder is cleaned up.
    chmod(path.c_str(), 0644);
}
