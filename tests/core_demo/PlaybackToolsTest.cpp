// The playback keys and the two playback dialogs, answered by the scripted
// responder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoFixture.h"
#include "framework/core/DemoPlaybackDialogs.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/User32.h"

using namespace Vell;

namespace {

// A fixture for tests that drive one application object directly. No demo file is loaded: SetUp
// only marks the app as playing and gives it a length and a position, which the keys and dialogs
// then work from.
class PlaybackToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Responses and records are kept outside the fixture, so both are emptied here. A record
        // left by an earlier test would break the counts of exactly one dialog below.
        VellForceScriptedDialogs(1);
        VellClearDialogResponses();
        VellTakeDialogRecords();
        mApp.mPlaying = true;
        mApp.mDemoTotalUpdates = 100000;
        mApp.mUpdateCount = 500;
    }
    void TearDown() override
    {
        VellClearDialogResponses();
        VellForceScriptedDialogs(-1);
    }

    // Reads the value back through the registry calls, not through the app. The two marker texts
    // let a test tell a key that was never created from a key without the value.
    std::string StoredJumpTime()
    {
        HKEY key = nullptr;
        std::string path = std::string("SOFTWARE\\") + kDemoRegistryKey;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        // The buffer is zero-filled and one byte longer than the size passed in, so even a stored
        // value of 1000 bytes without a terminator ends in a zero.
        char text[1001] = {};
        DWORD type = 0;
        DWORD size = 1000;
        LONG status = RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, (BYTE*)text, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::string(text) : "<missing>";
    }

    // Members are built in this order and destroyed in reverse, so the settings folder exists for
    // the app's whole life.
    SettingsFolder mFolder{"vell_demo"};
    DemoApp mApp;
};

struct KeyCase {
    const char* keys;
    double multiplier;
};

TEST_F(PlaybackToolsTest, SpeedKeysScaleTheUpdateMultiplier)
{
    // Plus multiplies by 1.5 and minus divides by it: two pluses give 2.25 and a minus after them
    // returns to 1.5. The equals key then brings that back to 1.0.
    const KeyCase cases[] = {
        {"+", 1.5}, {"++", 2.25}, {"++-", 1.5}, {"++-=", 1.0}, {"-", 0.6666666666666666},
    };
    for (const KeyCase& c : cases) {
        mApp.mUpdateMultiplier = 1.0;
        for (const char* key = c.keys; *key != '\0'; ++key)
            mApp.HandleDemoPlaybackKey(*key);
        EXPECT_DOUBLE_EQ(c.multiplier, mApp.mUpdateMultiplier) << c.keys;
    }
}

struct TargetCase {
    char key;
    int target;
};

TEST_F(PlaybackToolsTest, DigitKeysJumpToTheirTimeBeforeTheEnd)
{
    // At 100 updates a second the keys 4 to 9 land 120, 90, 60, 30, 10 and 5 seconds before the
    // end; for example 100000 - 12000 = 88000. Key 0 goes to the end itself.
    const TargetCase cases[] = {{'0', 100000}, {'4', 88000}, {'5', 91000}, {'6', 94000},
                                {'7', 97000},  {'8', 99000}, {'9', 99500}};
    for (const TargetCase& c : cases) {
        // Cleared for each case, so a key that did nothing could not pass on the previous key's
        // target.
        mApp.mFastForwardTarget = 0;
        mApp.HandleDemoPlaybackKey(c.key);
        EXPECT_EQ(c.target, mApp.mFastForwardTarget) << c.key;
    }
}

TEST_F(PlaybackToolsTest, StepPauseAndRunToEndKeys)
{
    mApp.HandleDemoPlaybackKey('N');
    EXPECT_TRUE(mApp.mSingleStep);
    EXPECT_EQ(501, mApp.mFastForwardTarget);
    // A lag other than zero makes it visible that pausing drops the time still owed.
    mApp.mLag = 50.0;
    mApp.HandleDemoPlaybackKey('p');
    EXPECT_TRUE(mApp.mPaused);
    EXPECT_EQ(0.0, mApp.mLag);
    mApp.HandleDemoPlaybackKey('P');
    EXPECT_FALSE(mApp.mPaused);
    mApp.HandleDemoPlaybackKey('m');
    EXPECT_TRUE(mApp.mRunToEnd);
}

TEST_F(PlaybackToolsTest, TheSoundKeySilencesAndRestoresEachLevel)
{
    // One level is audible and one already zero, so silencing is tried on both.
    mApp.mMusicLevel = 0.85;
    mApp.mEffectsLevel = 0.0;
    mApp.HandleDemoPlaybackKey('s');
    EXPECT_DOUBLE_EQ(0.0, mApp.mMusicLevel);
    EXPECT_DOUBLE_EQ(0.0, mApp.mEffectsLevel);
    mApp.HandleDemoPlaybackKey('S');
    EXPECT_DOUBLE_EQ(0.85, mApp.mMusicLevel);
}

struct JumpCase {
    const char* typed;
    int64_t seconds;
};

TEST_F(PlaybackToolsTest, TypedTimesParseAsMinutesAndSeconds)
{
    // Each further field multiplies what came before by 60, and an empty field is skipped: "1::30"
    // is 90, not 3630. Characters that are not digits are passed over, so " 2x:7" is 2 * 60 + 7 =
    // 127.
    const JumpCase cases[] = {
        {"1:30", 90},
        {"90", 90},
        {"0", 0},
        {"", 0},
        {"1::30", 90},
        {":5", 5},
        {" 2x:7", 127},
        {"1:0:0", 3600},
        {"-3", -3},
        {"abc", 0},
        // Long input saturates instead of overflowing.
        {"99999999999999999999:99999999999999999999:1", INT64_C(1) << 40},
    };
    for (const JumpCase& c : cases)
        EXPECT_EQ(c.seconds, ParseDemoJumpSeconds(c.typed)) << c.typed;
}

TEST_F(PlaybackToolsTest, JumpTargetsAreOneSecondBeforeTheTypedTime)
{
    // With 10 ms updates, 90 seconds plus the one extra second is 91 * 100 = 9100 updates back
    // from the end. The huge time must clamp to the lowest int, not wrap round to a plausible
    // target.
    EXPECT_EQ(100000 - 9100, DemoJumpTarget(100000, 10, 90));
    EXPECT_EQ(100000 - 100, DemoJumpTarget(100000, 10, 0));
    EXPECT_EQ(INT32_MIN, DemoJumpTarget(100000, 10, INT64_C(1) << 40));
}

TEST_F(PlaybackToolsTest, TheJumpDialogShowsTheLastTimeAndStoresTheNewOne)
{
    HKEY key = nullptr;
    std::string path = std::string("SOFTWARE\\") + kDemoRegistryKey;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size of 5 counts the terminating zero of "2:00".
    RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, (const BYTE*)"2:00", 5);
    RegCloseKey(key);

    // The answer has to be queued before the key is pressed, because the dialog has already been
    // answered when the key handler returns.
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "1:30").Press(IDOK));
    mApp.HandleDemoPlaybackKey('j');
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(100000 - 9100, mApp.mFastForwardTarget);
    EXPECT_EQ("1:30", StoredJumpTime());
    ASSERT_EQ(3u, records[0].items.size());
    EXPECT_EQ("Ok", records[0].items[1].text);
    EXPECT_EQ("Cancel", records[0].items[2].text);
}

TEST_F(PlaybackToolsTest, CancellingTheJumpChangesNothing)
{
    // An arbitrary target that shows any write. Had the typed 0:05 been accepted, it would be
    // 100000 - 600 = 99400.
    mApp.mFastForwardTarget = 7;
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "0:05").Press(IDCANCEL));
    EXPECT_EQ(IDCANCEL, ShowJumpToTimeDialog());
    EXPECT_EQ(7, mApp.mFastForwardTarget);
    EXPECT_EQ("<no key>", StoredJumpTime());
}

TEST_F(PlaybackToolsTest, WithoutARegistryKeyTheJumpStoresNothing)
{
    mApp.mRegKey = "";
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "10").Press(IDOK));
    ShowJumpToTimeDialog();
    EXPECT_EQ(100000 - 1100, mApp.mFastForwardTarget);
    HKEY key = nullptr;
    // Even the parent of the usual key is absent, so nothing was written anywhere below it.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key));
}

TEST_F(PlaybackToolsTest, TheMarkerListShowsOnlyMarkersAheadAndJumpsToTheChosenOne)
{
    mApp.mDemoTotalUpdates = 400000;
    // The current update is 500, so the marker at exactly 500 is left out as well as the earlier
    // one. The times shown count down to the end: (400000 - 40000) / 100 is 3600 seconds, one
    // hour.
    mApp.mDemoMarkers = {{"start", 100}, {"now", 500}, {"boss", 40000}, {"end", 399000}};
    // Row 1 counts within the filtered list, so it means "end" and not "now".
    VellQueueDialogResponse("Marker List", VellDialogResponse().DoubleClick(100, 1));
    EXPECT_EQ(0, ShowMarkerListDialog());
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    ASSERT_EQ(1u, records[0].items.size());
    std::vector<std::string> lines = {"boss (01:00:00)", "end (00:00:10)"};
    EXPECT_EQ(lines, records[0].items[0].lines);
    EXPECT_EQ(399000, mApp.mFastForwardTarget);
}

}  // namespace
