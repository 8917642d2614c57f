// The application's settings in the registry: a run marked in progress, values
// clamped or kept on load, every value saved with one replacement of the file,
// refusals reported, the registry helpers and the string table.
#include "framework/core/VellAppBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/SettingsFolder.h"
#include "platform/advapi32/Advapi32.h"

using Vell::VellAppBase;

namespace {

const char* const kTestKey = "Tessarine Test";
// Has to end in the same name as kTestKey. The application is given only that name, while the
// fixture's helpers open this full path themselves, so a mismatch would make them look in
// different places.
const char* const kKeyPath = "SOFTWARE\\Tessarine Test";

// Republishes inherited fields so that tests can set and read them directly. It overrides nothing,
// so loading and saving run the base class code.
class SettingsApp : public VellAppBase {
public:
    using VellAppBase::mAutoMuteCount;
    using VellAppBase::mCustomCursors;
    using VellAppBase::mEffectsLevel;
    using VellAppBase::mMusicLevel;
    using VellAppBase::mMuteCount;
    using VellAppBase::mPreferredX;
    using VellAppBase::mPreferredY;
    using VellAppBase::mRegKey;
    using VellAppBase::mScreensaverMode;
    using VellAppBase::mSettingsLoaded;
    using VellAppBase::mWaitForVSync;
    using VellAppBase::mWindowed;
};

class AppSettingsTest : public ::testing::Test {
protected:
    // Runs before each test body, so tests that need another key assign mRegKey again before they
    // load.
    void SetUp() override { mApp.mRegKey = kTestKey; }

    // Goes through the registry API and not through the application, so a load is tested against
    // values the application did not write itself. The key is created if it does not exist yet. A
    // failed ASSERT returns from this helper only, and the test body goes on.
    void StoreDword(const char* name, DWORD value, const char* keyPath = kKeyPath)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&value), 4));
        RegCloseKey(key);
    }

    // Stores exactly the given bytes under any type and adds no terminating zero, so tests can
    // store mistyped or unterminated values. Bytes that contain zeros need a std::string built
    // with an explicit length.
    void StoreBytes(const char* name, DWORD type, const std::string& bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())));
        RegCloseKey(key);
    }

    // The stored DWORD, or -999 when the value is missing.
    int StoredDword(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return -999;
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = 4;
        LONG status =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        // A missing key, a missing value and a value of another type all give -999. The cast
        // brings negative numbers back: -40 is stored as 0xFFFFFFD8 and read as -40 again.
        return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : -999;
    }

    bool FileExists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    // Declared before mApp, so the folder exists before the application is built and is destroyed
    // after it.
    SettingsFolder mFolder;
    SettingsApp mApp;
};

}  // namespace

TEST_F(AppSettingsTest, ANormalRunMarksItselfInProgressAndSavesEveryValue)
{
    mApp.LoadSettings();
    EXPECT_TRUE(mApp.mSettingsLoaded);
    // LoadSettings itself writes the mark, and SaveSettings sets it back to 0, as checked further
    // down.
    EXPECT_EQ(1, StoredDword("InProgress"));

    // Chosen to fall between two percentages: 0.857 is 85.7 percent and must be stored as 85, not
    // rounded up to 86. The second application then reads 0.85, so the fraction is lost on purpose
    // in this comparison.
    mApp.mMusicLevel = 0.857;
    mApp.mEffectsLevel = 0.3;
    mApp.mMuteCount = 1;
    // ScreenMode holds the opposite of this field: false is stored as 1.
    mApp.mWindowed = false;
    mApp.mPreferredX = 120;
    mApp.mPreferredY = -40;
    mApp.mCustomCursors = true;
    mApp.mWaitForVSync = true;
    mApp.SaveSettings();

    EXPECT_EQ(85, StoredDword("MusicVolume"));
    EXPECT_EQ(30, StoredDword("SfxVolume"));
    EXPECT_EQ(1, StoredDword("Muted"));
    EXPECT_EQ(1, StoredDword("ScreenMode"));
    EXPECT_EQ(120, StoredDword("PreferredX"));
    EXPECT_EQ(-40, StoredDword("PreferredY"));
    EXPECT_EQ(1, StoredDword("CustomCursors"));
    EXPECT_EQ(0, StoredDword("InProgress"));
    EXPECT_EQ(1, StoredDword("WaitForVSync"));

    // A fresh object still holds its own defaults, so the values checked below can only have come
    // from the registry.
    SettingsApp next;
    next.mRegKey = kTestKey;
    next.LoadSettings();
    EXPECT_DOUBLE_EQ(0.85, next.mMusicLevel);
    EXPECT_DOUBLE_EQ(0.3, next.mEffectsLevel);
    EXPECT_EQ(1, next.mMuteCount);
    EXPECT_FALSE(next.mWindowed);
    EXPECT_EQ(120, next.mPreferredX);
    EXPECT_EQ(-40, next.mPreferredY);
    EXPECT_TRUE(next.mCustomCursors);
    EXPECT_TRUE(next.mWaitForVSync);
}

// Counts the files renamed into the settings folder while it lives.
class RenameCounter {
public:
    // The descriptor is non-blocking so that the read in Count() returns an error once the queue
    // is empty, instead of waiting for another rename.
    explicit RenameCounter(const std::string& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Watches the folder and not the settings file, because a rename replaces the file, and a
        // watch on the old one would not follow the name. Renames made before this point are not
        // counted.
        inotify_add_watch(mFd, folder.c_str(), IN_MOVED_TO);
    }
    ~RenameCounter() { close(mFd); }
    // Reading consumes the events, so a second call counts only the renames since the first.
    int Count() const
    {
        int count = 0;
        // Aligned because the bytes are read in place as inotify_event structures.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(mFd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
                count += (event->mask & IN_MOVED_TO) ? 1 : 0;
                // Records vary in length: the fixed part is followed by event->len bytes that hold
                // the file name and its padding.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int mFd;
};

TEST_F(AppSettingsTest, ASaveReplacesTheSettingsFileOnce)
{
    mApp.LoadSettings();
    // Created after LoadSettings, which writes InProgress itself and could otherwise add to the
    // count. The save stores many values, yet only one rename is expected.
    RenameCounter renames(mFolder.Root());
    mApp.mMusicLevel = 0.4;
    mApp.SaveSettings();
    EXPECT_EQ(1, renames.Count());
    EXPECT_EQ(40, StoredDword("MusicVolume"));
    EXPECT_EQ(0, StoredDword("InProgress"));
}

TEST_F(AppSettingsTest, ASaveTheFolderRefusesIsReported)
{
    mApp.LoadSettings();
    // This is the name of the temporary file that is written before it replaces the settings file;
    // it contains the process id. A folder under that name makes creating the file fail, even for
    // a user whom file permissions would not stop. It is made after LoadSettings so that only the
    // save is refused.
    std::string blocker = mFolder.FilePath() + ".tmp." + std::to_string(getpid());
    ASSERT_EQ(0, mkdir(blocker.c_str(), 0700));
    mApp.mMusicLevel = 0.4;
    testing::internal::CaptureStderr();
    mApp.SaveSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    // Removed before the checks, so the folder is gone whatever they find.
    rmdir(blocker.c_str());
    EXPECT_NE(std::string::npos, said.find("The settings could not be saved")) << said;
    // Accepts an older value or a missing one (-999); only the refused 40 would be an error.
    EXPECT_NE(40, StoredDword("MusicVolume"));
}

// Guards the conversion in both directions. In double arithmetic 29 * 0.01 * 100 is
// 28.999999999999996, so plain truncation would save 28 and the volume would creep down with each
// run. Together with the 0.857 case, which must give 85, this rules out both bare truncation and
// rounding to the nearest percentage.
TEST_F(AppSettingsTest, EveryStoredPercentageReadsAndSavesBackUnchanged)
{
    for (int percent = 0; percent <= 100; ++percent) {
        StoreDword("MusicVolume", percent);
        SettingsApp app;
        app.mRegKey = kTestKey;
        app.LoadSettings();
        EXPECT_DOUBLE_EQ(percent * 0.01, app.mMusicLevel);
        app.SaveSettings();
        EXPECT_EQ(percent, StoredDword("MusicVolume")) << percent;
    }
}

TEST_F(AppSettingsTest, StoredValuesAreClampedOnLoad)
{
    struct Case {
        DWORD music;
        DWORD muted;
        double expectedLevel;
        int expectedMuteCount;
    };
    // Stored values are read as signed before clamping: -5 is kept as 0xFFFFFFFB and must give
    // level 0.0, not 1.0. Any positive mute value becomes a count of 1, so 7 loads as 1.
    const Case cases[] = {
        {1000, 7, 1.0, 1},
        {static_cast<DWORD>(-5), static_cast<DWORD>(-3), 0.0, 0},
        {50, 1, 0.5, 1},
        {0x7FFFFFFF, 0, 1.0, 0},
    };
    for (const Case& c : cases) {
        StoreDword("MusicVolume", c.music);
        StoreDword("SfxVolume", c.music);
        StoreDword("Muted", c.muted);
        SettingsApp app;
        app.mRegKey = kTestKey;
        app.LoadSettings();
        EXPECT_DOUBLE_EQ(c.expectedLevel, app.mMusicLevel) << c.music;
        EXPECT_DOUBLE_EQ(c.expectedLevel, app.mEffectsLevel) << c.music;
        EXPECT_EQ(c.expectedMuteCount, app.mMuteCount) << c.muted;
    }
}

TEST_F(AppSettingsTest, MissingOrMistypedValuesLeaveFieldsUnchanged)
{
    // Text that looks like a number is not converted, and the four bytes below equal a DWORD of 1
    // but carry the wrong type. If they were accepted, mWindowed would turn false. SfxVolume and
    // PreferredX are simply missing, so their defaults of 0.85 and -1 remain.
    StoreBytes("MusicVolume", REG_SZ, "50");
    StoreBytes("ScreenMode", REG_BINARY, std::string("\x01\x00\x00\x00", 4));
    mApp.LoadSettings();
    EXPECT_DOUBLE_EQ(0.85, mApp.mMusicLevel);
    EXPECT_DOUBLE_EQ(0.85, mApp.mEffectsLevel);
    EXPECT_TRUE(mApp.mWindowed);
    EXPECT_EQ(-1, mApp.mPreferredX);
}

TEST_F(AppSettingsTest, AnEmptyRegistryKeyReadsAndWritesNothing)
{
    mApp.mRegKey = "";
    mApp.LoadSettings();
    mApp.SaveSettings();
    EXPECT_FALSE(mApp.RegWriteInt("Anything", 1));
    // Checks the load, the save and the direct write at once: none of them may have created the
    // settings file.
    EXPECT_FALSE(FileExists(mFolder.FilePath()));
    int value = 0;
    EXPECT_FALSE(mApp.RegReadInt("Anything", value));
}

TEST_F(AppSettingsTest, TheStringRegistryKeyReplacesTheKey)
{
    mApp.mRegKey = "";
    // LoadSettings takes the key from this string before it reads any value. That is why the 40
    // stored under kKeyPath arrives as 0.4.
    mApp.DefineString("RegistryKey", kTestKey);
    StoreDword("MusicVolume", 40);
    mApp.LoadSettings();
    EXPECT_EQ(kTestKey, mApp.mRegKey);
    EXPECT_DOUBLE_EQ(0.4, mApp.mMusicLevel);
}

TEST_F(AppSettingsTest, MutedIsSavedOnlyForAMuteTheUserChose)
{
    // One mute that is also counted as automatic saves 0. With two mutes and one automatic, one is
    // left over and 1 is saved.
    mApp.mMuteCount = 1;
    mApp.mAutoMuteCount = 1;
    mApp.SaveSettings();
    EXPECT_EQ(0, StoredDword("Muted"));
    mApp.mMuteCount = 2;
    mApp.SaveSettings();
    EXPECT_EQ(1, StoredDword("Muted"));
}

TEST_F(AppSettingsTest, ScreensaverModeDoesNotMarkARunInProgress)
{
    mApp.mScreensaverMode = true;
    mApp.LoadSettings();
    // -999 shows that the value was not written at all, which differs from the 0 a finished run
    // leaves.
    EXPECT_EQ(-999, StoredDword("InProgress"));
}

TEST_F(AppSettingsTest, ABackslashInAValueNameAddressesASubkey)
{
    // Stored through the full path of the subkey, so the read below proves that "Test3D\\Version"
    // is split into a subkey and a value name. The plain name "Version" must not find it in the
    // parent key.
    StoreDword("Version", 77, "SOFTWARE\\Tessarine Test\\Test3D");
    int value = 0;
    EXPECT_TRUE(mApp.RegReadInt("Test3D\\Version", value));
    EXPECT_EQ(77, value);
    EXPECT_FALSE(mApp.RegReadInt("Version", value));

    EXPECT_TRUE(mApp.RegWriteString("Test3D\\RuntimeError", "Bad: thing"));
    std::string text;
    EXPECT_TRUE(mApp.RegReadString("Test3D\\RuntimeError", text));
    EXPECT_EQ("Bad: thing", text);
    mApp.RegDeleteSettingValue("Test3D\\RuntimeError");
    EXPECT_FALSE(mApp.RegReadString("Test3D\\RuntimeError", text));
}

TEST_F(AppSettingsTest, ReadStringTakesOnlyTextUpToItsLimitOrFirstZero)
{
    std::string text = "unchanged";
    // All seven bytes are stored, with the zero in the middle, and the read stops there and gives
    // "abc".
    StoreBytes("Terminated", REG_SZ, std::string("abc\0def", 7));
    EXPECT_TRUE(mApp.RegReadString("Terminated", text));
    EXPECT_EQ("abc", text);
    StoreBytes("Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
    // Reset because the read above changed it; a refused read must leave the caller's string
    // alone.
    text = "unchanged";
    EXPECT_FALSE(mApp.RegReadString("Number", text));
    EXPECT_EQ("unchanged", text);
    // The longest text accepted is 1023 bytes; one byte more is refused as a whole and not cut
    // short.
    StoreBytes("Long", REG_SZ, std::string(1023, 'x'));
    EXPECT_TRUE(mApp.RegReadString("Long", text));
    EXPECT_EQ(1023u, text.size());
    StoreBytes("TooLong", REG_SZ, std::string(1024, 'x'));
    EXPECT_FALSE(mApp.RegReadString("TooLong", text));
}

TEST_F(AppSettingsTest, IntsAndBoolsRoundTrip)
{
    // Includes both ends of the int range, since each value passes through an unsigned DWORD and
    // has to come back with its sign.
    const int values[] = {0, 1, -1, 0x7FFFFFFF, static_cast<int>(0x80000000u), 12345};
    for (int value : values) {
        ASSERT_TRUE(mApp.RegWriteInt("Value", value));
        int back = 0;
        // Written as "Value" and read as "value": value names ignore case.
        ASSERT_TRUE(mApp.RegReadInt("value", back));
        EXPECT_EQ(value, back);
    }
    ASSERT_TRUE(mApp.RegWriteBool("Flag", true));
    bool flag = false;
    EXPECT_TRUE(mApp.RegReadBool("Flag", flag));
    EXPECT_TRUE(flag);
    StoreBytes("Text", REG_SZ, "1");
    int number = 5;
    EXPECT_FALSE(mApp.RegReadInt("Text", number));
    EXPECT_EQ(5, number);
}

TEST_F(AppSettingsTest, AWriteTheRegistryRefusesIsReportedAsAFailure)
{
    // Has to succeed before the blocking folder exists, so that there is an old value to keep.
    ASSERT_TRUE(mApp.RegWriteInt("Kept", 1));
    std::string blocker = mFolder.FilePath() + ".tmp." + std::to_string(getpid());
    ASSERT_EQ(0, mkdir(blocker.c_str(), 0700));
    EXPECT_FALSE(mApp.RegWriteInt("Kept", 2));
    rmdir(blocker.c_str());
    int value = 0;
    // Read after the folder is gone. The refused 2 must not have stayed behind in memory either,
    // so the value is still 1.
    EXPECT_TRUE(mApp.RegReadInt("Kept", value));
    EXPECT_EQ(1, value);
}

TEST_F(AppSettingsTest, StringTableDefinesReplaceAndLookupsFallBack)
{
    EXPECT_EQ("fallback", mApp.LookupString("RegistryKey", "fallback"));
    mApp.DefineString("GREETING", "Hello");
    EXPECT_EQ("Hello", mApp.LookupString("GREETING", "x"));
    mApp.DefineString("GREETING", "Fine");
    EXPECT_EQ("Fine", mApp.LookupString("GREETING", "x"));
    // Unlike registry value names, string table names are case-sensitive, so this lookup returns
    // the fallback.
    EXPECT_EQ("", mApp.LookupString("greeting", ""));
}
