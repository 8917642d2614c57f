// The registry kept in a plain text file: values and keys round trip, Win32
// error codes, the file replaced safely, hand-edited, damaged or hostile files,
// and concurrent writers.
#include "platform/advapi32/Advapi32.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "support/SettingsFolder.h"

namespace {

// The tests that open this path in other letter case, or open only a part of it, depend on its
// exact spelling and on its having two levels.
const char* const kGameKey = "SOFTWARE\\Tessarine Test";

// Googletest builds a new fixture for each test, so no test sees keys or files left by another.
// The helpers hand back raw status codes where a test may want to expect a failure.
class RegistryTest : public ::testing::Test {
protected:
    // The caller owns the handle and must close it, because changes reach the file only when the
    // last open key closes. EXPECT stands here because ASSERT cannot be used in a function that
    // returns a value; if creation fails, the caller goes on with whatever handle it got, null by
    // default.
    HKEY CreateKey(const char* path, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, const_cast<LPSTR>("Key"),
                                  REG_OPTION_NON_VOLATILE, access, nullptr, &key, &disposition));
        return key;
    }

    // Passes the four bytes of the value as they lie in memory and returns the status unchecked,
    // so tests can also expect refusals such as a read-only or closed handle.
    LONG SetDword(HKEY key, const char* name, DWORD value)
    {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }

    // Asks twice, as Win32 callers do: first with no buffer to learn the size and type, then with
    // a buffer of that size. If the first call fails, its status is returned and the data is left
    // as it was, so look at the data only after success.
    LONG Query(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data)
    {
        DWORD size = 0;
        LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        // The filler is not zero, so bytes that the second call reports but does not write show up
        // as a mismatch instead of passing for zeros.
        data.assign(size, 0xCC);
        // An empty value has no buffer to offer, so null is passed and the second call is again a
        // plain size query.
        return RegQueryValueExA(key, name, nullptr, &type, data.empty() ? nullptr : data.data(),
                                &size);
    }

    // Lists hidden files too, so a temporary file left behind by a save is counted whatever its
    // name.
    std::vector<std::string> FolderEntries()
    {
        std::vector<std::string> names;
        DIR* dir = opendir(mFolder.Root().c_str());
        // If the folder could not be opened, the entry is null at once and the list comes back
        // empty.
        while (dirent* entry = dir ? readdir(dir) : nullptr) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        if (dir)
            closedir(dir);
        return names;
    }

    SettingsFolder mFolder;
};

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripByteForByteWithTheirTypes)
{
    // Every byte value, zero included, so a binary value cut at a zero or changed by text escaping
    // would be noticed.
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<char>(i));
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    };
    // Strings holding zero bytes are built with an explicit length, as otherwise
    // "\x32\x00\x00\x00" would shrink to one byte. The sizes matter as much as the bytes: a
    // REG_DWORD of 2 bytes must not be padded to 4, and text must come back without a terminator
    // if it was stored without one. The empty name is the key's default value.
    const Case cases[] = {
        {"Dword", REG_DWORD, std::string("\x32\x00\x00\x00", 4)},
        {"NegativeDword", REG_DWORD, std::string("\xff\xff\xff\xff", 4)},
        {"ShortDword", REG_DWORD, std::string("\x01\x02", 2)},
        {"Text", REG_SZ, "Hello, world"},
        {"TextWithTerminator", REG_SZ, std::string("abc\0", 4)},
        {"AwkwardText", REG_SZ, "quote\" back\\slash\nnew line\t\xe9\x01;#[x]=y"},
        {"EmptyText", REG_SZ, ""},
        {"Binary", REG_BINARY, allBytes},
        {"EmptyBinary", REG_BINARY, ""},
        {"MultiText", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"OddType", 0x1234, "xyz"},
        {"", REG_SZ, "default value"},
    };
    HKEY key = CreateKey(kGameKey);
    for (const Case& c : cases)
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, c.name, 0, c.type,
                                                reinterpret_cast<const BYTE*>(c.data.data()),
                                                static_cast<DWORD>(c.data.size())))
            << c.name;
    // Closing first saves the values, and the reads below then go through a separate handle that
    // may only read.
    RegCloseKey(key);

    HKEY reader = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &reader));
    for (const Case& c : cases) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(ERROR_SUCCESS, Query(reader, c.name, type, data)) << c.name;
        EXPECT_EQ(c.type, type) << c.name;
        // Both strings carry their length, so zero bytes and a missing or extra terminator count
        // in the comparison.
        EXPECT_EQ(c.data, std::string(data.begin(), data.end())) << c.name;
    }
    RegCloseKey(reader);
}

TEST_F(RegistryTest, ValueNamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    HKEY key = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "MusicVolume", 50));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "MUSICVOLUME", 70));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(ERROR_SUCCESS, Query(key, "musicvolume", type, data));
    // The lowest byte comes first, and 70 fits in it, so this one byte shows which write won.
    EXPECT_EQ(70, data[0]);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    std::string text = mFolder.ReadFile();
    // The old spelling carries the new data: 70 is 0x46.
    EXPECT_NE(std::string::npos, text.find("\"MusicVolume\"=dword:00000046")) << text;
    EXPECT_EQ(std::string::npos, text.find("MUSICVOLUME")) << text;
}

TEST_F(RegistryTest, KeysNestAndParentsOfCreatedKeysExist)
{
    // Only the deepest key is created by name; the two levels above it must appear as a result.
    HKEY nested = CreateKey("SOFTWARE\\Tessarine Test\\Test3D");
    ASSERT_EQ(ERROR_SUCCESS, SetDword(nested, "Version", 3));
    RegCloseKey(nested);

    struct Case {
        const char* path;
        LONG expected;
    };
    // A path must match whole key names, in any letter case. "Tessarine" begins "Tessarine Test"
    // and "Test3" begins "Test3D", but neither is a key, so a lookup by text prefix would fail
    // here.
    const Case cases[] = {
        {"SOFTWARE\\Tessarine Test\\Test3D", ERROR_SUCCESS},
        {"software\\tessarine test\\test3d", ERROR_SUCCESS},
        {"SOFTWARE\\Tessarine Test", ERROR_SUCCESS},
        {"SOFTWARE", ERROR_SUCCESS},
        {"SOFTWARE\\Tessarine", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\Tessarine Test\\Test3", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\Other", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        EXPECT_EQ(c.expected, RegOpenKeyExA(HKEY_LOCAL_MACHINE, c.path, 0, KEY_READ, &key))
            << c.path;
        // The handle stays null for paths that are not found, and there is then nothing to close.
        if (key)
            RegCloseKey(key);
    }

    HKEY other = nullptr;
    // The same path under another root is a different key.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tessarine Test", 0, KEY_READ, &other));

    HKEY parent = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &parent));
    DWORD type;
    std::vector<BYTE> data;
    // A value belongs to its own key: the parent does not answer for its child, though the child
    // can be opened by a path relative to the parent's handle.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Query(parent, "Version", type, data));
    HKEY child = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(parent, "Test3D", 0, KEY_READ, &child));
    EXPECT_EQ(ERROR_SUCCESS, Query(child, "Version", type, data));
    RegCloseKey(child);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNew)
{
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    RegCloseKey(key);
    // The other letter case must find the key made above, not make a second one beside it.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\TESSARINE TEST", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(key);
    // An empty key persists.
    EXPECT_NE(std::string::npos,
              mFolder.ReadFile().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Test]"));
}

TEST_F(RegistryTest, ErrorCodesAreWin32s)
{
    HKEY key = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Value", 1234));

    DWORD type = 0;
    BYTE small[2];
    // Two bytes of room for a four-byte value.
    DWORD size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "Value", nullptr, &type, small, &size));
    // Even when the buffer is too small, the needed size and the type are filled in, so a caller
    // can allocate and ask again.
    EXPECT_EQ(4u, size);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);

    // With no buffer the size passed in does not matter: zero brings success and the real size,
    // not ERROR_MORE_DATA.
    size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Value", nullptr, &type, nullptr, &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueExA(key, "Value", nullptr, &type, small, nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key, "Missing"));
    // Null data with a length of 4 is refused before anything is stored.
    EXPECT_EQ(ERROR_NOACCESS, RegSetValueExA(key, "Null", 0, REG_BINARY, nullptr, 4));

    // Rights belong to the handle, not to the key: the first handle keeps full access while these
    // two are limited to reading or writing.
    HKEY readOnly = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &readOnly));
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetDword(readOnly, "Value", 1));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(readOnly, "Value"));
    HKEY writeOnly = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_WRITE, &writeOnly));
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegQueryValueExA(writeOnly, "Value", nullptr, &type, nullptr, &size));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(writeOnly));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(readOnly));

    // The closed handle is used again on purpose; it must be recognised as closed and answered
    // with an error.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(readOnly));
    EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(readOnly, "Value", 1));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, nullptr));
    HKEY bad = nullptr;
    // A key's name stands on a single line of the file, so a name with a line break is refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad\nName", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &bad, nullptr));

    // Deleting finds the value in any letter case, and the same handle sees it gone before any
    // save.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "value"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "Value", nullptr, &type, nullptr, &size));
    RegCloseKey(key);
}

TEST_F(RegistryTest, ASaveThroughOneOpenKeyReplacesTheFileOnceWhenTheKeyCloses)
{
    // Makes the file exist first, holding just the empty key, so there is an old file to compare
    // with.
    HKEY key = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // The inode number tells whether a path still leads to the same file or to another one put in
    // its place.
    struct stat before;
    ASSERT_EQ(0, stat(mFolder.FilePath().c_str(), &before));
    const std::string empty = mFolder.ReadFile();

    key = CreateKey(kGameKey);
    // The values stay below 10, so each is a single hex digit and the search text below, seven
    // zeros and that digit, makes up the full eight.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(ERROR_SUCCESS, SetDword(key, ("Value" + std::to_string(i)).c_str(), i));
    // Nothing reaches the file while the key is open; this program reads its
    // own changes all the same.
    EXPECT_EQ(empty, mFolder.ReadFile());
    DWORD type;
    std::vector<BYTE> data;
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "Value8", type, data));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    struct stat after;
    ASSERT_EQ(0, stat(mFolder.FilePath().c_str(), &after));
    // A rename puts a new file in place; the old one is never rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    const std::string text = mFolder.ReadFile();
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(std::string::npos, text.find("\"Value" + std::to_string(i) + "\"=dword:0000000" +
                                               std::to_string(i)));
    // One entry means the settings file alone: the temporary file is gone and no copy was set
    // aside.
    EXPECT_EQ(1u, FolderEntries().size());
}

TEST_F(RegistryTest, WritesThroughNestedKeysWaitForTheLastClose)
{
    // Two handles to one key are open together. The save waits for the last of them, not for the
    // one that made the change.
    HKEY outer = CreateKey(kGameKey);
    HKEY inner = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(inner, "Inner", 1));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(inner));
    EXPECT_EQ(std::string::npos, mFolder.ReadFile().find("Inner"));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(outer));
    EXPECT_NE(std::string::npos, mFolder.ReadFile().find("\"Inner\"=dword:00000001"));
}

TEST_F(RegistryTest, AFailedWriteReportsAnErrorAndKeepsTheOldSettings)
{
    HKEY key = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Kept", 7));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    std::string before = mFolder.ReadFile();
    // A folder where the temporary file would go makes the write fail.
    std::string blocker = mFolder.FilePath() + ".tmp." + std::to_string(getpid());
    ASSERT_EQ(0, mkdir(blocker.c_str(), 0700));
    key = CreateKey(kGameKey);
    // Setting a value changes only what is held in memory, so it succeeds; the failure can first
    // appear at the close, whose status must therefore be checked.
    EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Lost", 8));
    EXPECT_NE(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ(before, mFolder.ReadFile());
    rmdir(blocker.c_str());
    key = CreateKey(kGameKey);
    DWORD type;
    std::vector<BYTE> data;
    // The change that could not be saved is also dropped from memory, so what the program reads
    // agrees with the file.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Query(key, "Lost", type, data));
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "Kept", type, data));
    RegCloseKey(key);
}

TEST_F(RegistryTest, TemporaryFilesOfKilledSavesAreRemovedByTheNextSave)
{
    // A process id that is not running: a child that has already ended.
    pid_t ended = fork();
    // The child leaves with _exit, which skips the exit handlers and buffered output it inherited
    // from the test program.
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still holds its process id and would look alive.
    waitpid(ended, nullptr, 0);
    // Three names, of which just the first may be removed: a save of this file by a process that
    // has ended, one by a process that still runs, and a file that merely has a similar ending but
    // belongs to something else.
    const std::string stale = mFolder.FilePath() + ".tmp." + std::to_string(ended);
    const std::string live = mFolder.FilePath() + ".tmp.1";  // init always runs
    const std::string other = mFolder.Root() + "/notes.txt.tmp." + std::to_string(ended);
    for (const std::string& path : {stale, live, other})
        std::ofstream(path) << "half a save";
    // Creating the key is itself a change, so this close performs a save and with it the cleanup.
    HKEY key = CreateKey(kGameKey);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_NE(0, access(stale.c_str(), F_OK));
    EXPECT_EQ(0, access(live.c_str(), F_OK));
    EXPECT_EQ(0, access(other.c_str(), F_OK));
}

TEST_F(RegistryTest, TheFileIsPlainTextAPersonCanRead)
{
    HKEY key = CreateKey(kGameKey);
    SetDword(key, "MusicVolume", 50);
    const char text[] = "RuntimeError";
    // The length 12 leaves out the terminator, so no zero byte has to be shown in the file.
    RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 12);
    RegCloseKey(key);
    std::string file = mFolder.ReadFile();
    // The line end in each search text shows that nothing follows on the line, not even a carriage
    // return. In the next one, 50 is written as 0x32.
    EXPECT_NE(std::string::npos, file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Test]\n"));
    EXPECT_NE(std::string::npos, file.find("\"MusicVolume\"=dword:00000032\n"));
    EXPECT_NE(std::string::npos, file.find("\"Name\"=\"RuntimeError\"\n"));
}

TEST_F(RegistryTest, HandEditedFileIsRead)
{
    // Mixes what a person or another editor may leave: both comment signs, blank lines, spaces
    // around a header, both kinds of line end, and hex digits in either case.
    mFolder.WriteFile(
        "; comment\n\n  [HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Test]  \r\n"
        "\"MusicVolume\"=dword:0000000A\r\n# another comment\n"
        "\"Blob\"=hex:00,Ff\n");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &key));
    DWORD type;
    std::vector<BYTE> data;
    ASSERT_EQ(ERROR_SUCCESS, Query(key, "MusicVolume", type, data));
    EXPECT_EQ(10, data[0]);
    ASSERT_EQ(ERROR_SUCCESS, Query(key, "Blob", type, data));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0xFF}), data);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesBelowADamagedSectionHeaderAreDropped)
{
    // The second header lacks its closing bracket. The values below it belong to no key until the
    // next sound header; were the bad line merely skipped, they would fall to "Other Program" and
    // turn its MusicVolume from 10 into 99 (0x63).
    mFolder.WriteFile(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other Program]\n"
        "\"MusicVolume\"=dword:0000000a\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Test\n"
        "\"MusicVolume\"=dword:00000063\n"
        "\"SfxVolume\"=dword:00000063\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Third]\n"
        "\"Kept\"=dword:00000001\n");
    HKEY other = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other Program", 0, KEY_READ, &other));
    DWORD type;
    std::vector<BYTE> data;
    ASSERT_EQ(ERROR_SUCCESS, Query(other, "MusicVolume", type, data));
    EXPECT_EQ(10, data[0]);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Query(other, "SfxVolume", type, data));
    RegCloseKey(other);
    HKEY game = nullptr;
    // The damaged header is not repaired by guessing, so its key does not exist.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &game));
    HKEY third = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Third", 0, KEY_READ, &third));
    // Reading picks up again at the next sound header.
    EXPECT_EQ(ERROR_SUCCESS, Query(third, "Kept", type, data));
    RegCloseKey(third);
}

TEST_F(RegistryTest, ADamagedFileStillAnswersAndIsKeptAsideOnTheNextWrite)
{
    // Two of the lines cannot be read, one of them with good values on both sides, so giving up at
    // the first error would lose "AlsoGood".
    const std::string damaged =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Test]\n"
        "\"Good\"=dword:00000005\n"
        "this line is not a setting\n"
        "\"Bad\"=dword:xyz\n"
        "\"AlsoGood\"=\"text\"\n";
    mFolder.WriteFile(damaged);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_ALL_ACCESS, &key));
    DWORD type;
    std::vector<BYTE> data;
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "Good", type, data));
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "AlsoGood", type, data));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Query(key, "Bad", type, data));

    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "New", 9));
    // The save at this close replaces the damaged file, so the copy must exist by the time it
    // returns.
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_ALL_ACCESS, &key));
    std::ifstream kept(mFolder.FilePath() + ".damaged");
    std::stringstream keptText;
    keptText << kept.rdbuf();
    // The copy holds the original text in full, including the lines that could not be read, so a
    // person can still recover them.
    EXPECT_EQ(damaged, keptText.str());
    // The readable values were carried over into the new file together with the new one.
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "Good", type, data));
    EXPECT_EQ(ERROR_SUCCESS, Query(key, "New", type, data));
    RegCloseKey(key);
}

TEST_F(RegistryTest, HostileFilesNeverCrash)
{
    // An array rather than a pointer, so that sizeof counts past the zero byte in the middle; the
    // literal's own terminator is taken off below.
    static const char kEmbeddedZero[] =
        "[HKEY_LOCAL_MACHINE\\X]\n\"\0\"=hex(ffffffffff):00\n@=dword:123456789\n";
    // In turn: a value before any header; empty or unclosed headers and broken hex data; a name
    // without its closing quote and bad escapes; a zero byte in a name with numbers that are too
    // long; and a very long line of brackets.
    const std::string files[] = {
        "\"Orphan\"=dword:00000001\n",
        "[\n]\n[]\n[HKEY_LOCAL_MACHINE\\X]\n\"A\"=\n\"B\"=hex:0\n\"C\"=hex(zz):00\n",
        "[HKEY_LOCAL_MACHINE\\X]\n\"unterminated=dword:00000001\n\"D\"=\"\\x4\"\n\"E\"=\"\\q\"\n",
        std::string(kEmbeddedZero, sizeof kEmbeddedZero - 1),
        std::string(100000, '['),
    };
    for (const std::string& text : files) {
        mFolder.WriteFile(text);
        HKEY key = nullptr;
        // Either answer is accepted, since some of these files hold no such key. What matters is
        // that the program survives.
        LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "X", 0, KEY_ALL_ACCESS, &key);
        if (status == ERROR_SUCCESS) {
            DWORD type;
            std::vector<BYTE> data;
            // The status is ignored because the value may be missing or unreadable here.
            Query(key, "A", type, data);
            // A key that could be opened must still take new values, however bad the rest of its
            // file.
            EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Z", 1));
            RegCloseKey(key);
        }
    }
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // All threads share this one handle, and each writes its own 20 names, T0_0 to T3_19, 80 in
    // all, so a missing name means a lost write.
    HKEY key = CreateKey(kGameKey);
    std::vector<std::thread> threads;
    const int kThreads = 4;
    const int kWrites = 20;
    // The thread number is captured by value because the loop changes it while the threads run;
    // the rest may be captured by reference since the threads are joined before it goes away.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The status is not checked in the thread; a failed write shows up as a missing value
            // below.
            for (int i = 0; i < kWrites; ++i)
                SetDword(key, ("T" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Starts after every thread has been joined, and asks with a small "t", so it also relies on
    // names matching in any letter case.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; ++i) {
            DWORD type;
            std::vector<BYTE> data;
            EXPECT_EQ(ERROR_SUCCESS,
                      Query(key, ("t" + std::to_string(t) + "_" + std::to_string(i)).c_str(), type,
                            data));
        }
    RegCloseKey(key);
}
