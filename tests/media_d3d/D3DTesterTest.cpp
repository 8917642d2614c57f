// The hardware self-test on our rasteriser: its five scenes, the settings
// cache under "Test3D", the adapter identity without Direct3D 8, the card
// lists and the display's 3D decision.
#include <gtest/gtest.h>

#include <cstring>

#include "D3DFixture.h"
#include "framework/media/D3DTester.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/kernel32/ModuleTableHooks.h"

using Vell::D3DTester;

namespace {

// Each test starts with the rasteriser's name on the allow list and thresholds of 6 and 14, a
// setup that passes without a warning, and then changes one condition. State that outlives a
// D3DTester sits in mApp's settings, so a second tester object stands for a later start of the
// program.
class D3DTesterTest : public D3DFixture {
protected:
    void SetUp() override
    {
        D3DFixture::SetUp();
        WriteFile("vhw.dat", std::string(kRasteriserName) + "\n");
        // A second tester must be given the same pair before Run, because a stored threshold that
        // differs from its own makes it test again.
        mTester.SetVideoMemoryThresholds(6, 14);
    }

    // The result of the read is dropped, so an empty answer does not prove that the value exists.
    // CacheHas tells a missing value from an empty one.
    std::string CachedText(const char* name)
    {
        std::string text;
        mApp->RegReadString(std::string("Test3D\\") + name, text);
        return text;
    }

    // Passes no buffer and asks for type and size alone, so a value holding an empty string still
    // counts as present.
    bool CacheHas(const char* name)
    {
        DWORD type = 0, size = 0;
        return mApp->RegReadValue(std::string("Test3D\\") + name, &type, nullptr, &size);
    }

    D3DTester mTester;
};

TEST_F(D3DTesterTest, FiveScenesPassOnTheRasteriserAndTheResultIsCached)
{
    mTester.Run(nullptr, nullptr);
    EXPECT_EQ("", mTester.mFailureReason);
    EXPECT_EQ("", mTester.mWarning);
    EXPECT_TRUE(mTester.mResultsChanged);
    EXPECT_EQ(kRasteriserName, mTester.mDescription);
    EXPECT_EQ(nullptr, mTester.mD3DDevice) << "objects are released after the run";

    int version = 0, minimum = 0, recommended = 0;
    EXPECT_TRUE(mApp->RegReadInt("Test3D\\Version", version));
    EXPECT_EQ(2, version);
    EXPECT_TRUE(mApp->RegReadInt("Test3D\\MinVidMemory", minimum));
    EXPECT_EQ(6, minimum);
    EXPECT_TRUE(mApp->RegReadInt("Test3D\\RecVidMemory", recommended));
    EXPECT_EQ(14, recommended);
    EXPECT_TRUE(CacheHas("FailureReason"));
    EXPECT_TRUE(CacheHas("Warning"));

    // A later start takes the cached decision instead of testing again.
    mApp->RegWriteString("Test3D\\Warning", "Remembered warning");
    // The planted warning can only come from the settings: a fresh test on this setup gives an
    // empty warning, as checked above.
    D3DTester later;
    later.SetVideoMemoryThresholds(6, 14);
    later.Run(nullptr, nullptr);
    EXPECT_FALSE(later.mResultsChanged);
    EXPECT_EQ("", later.mFailureReason);
    EXPECT_EQ("Remembered warning", later.mWarning);
}

// Calls the scenes one by one instead of through Run, so TestDevice has to succeed first to create
// the device they draw with, and the test must call Release itself at the end.
TEST_F(D3DTesterTest, EachSceneReadsBackItsExpectedColour)
{
    ASSERT_TRUE(mTester.TestDevice(nullptr, nullptr)) << mTester.mFailureReason;
    struct SceneCase {
        const char* name;
        bool (D3DTester::*test)();
        DWORD expected;
    };
    const SceneCase cases[] = {{"alpha blend", &D3DTester::TestAlphaBlend, 0x7F007F},
                               {"additive", &D3DTester::TestAdditive, 0x808080},
                               {"alpha add", &D3DTester::TestAlphaAdd, 0x808080},
                               {"alpha modulated", &D3DTester::TestAlphaModulate, 0x7F007F}};
    for (const SceneCase& c : cases) {
        EXPECT_TRUE((mTester.*c.test)()) << c.name << ": " << mTester.mFailureReason;
        const DWORD pixel = mTester.mReadBack.Pixel(5, 5) & 0xFFFFFF;
        // Compares blue, green and red apart, each with a tolerance of 2 for blend rounding: an
        // expected 0x7F accepts 0x7D to 0x81. Alpha was masked off above.
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(int((c.expected >> shift) & 0xFF), int((pixel >> shift) & 0xFF), 2)
                << c.name;
    }
    EXPECT_TRUE(mTester.TestClipping());
    // Neighbouring pixels must differ exactly, white at x = 1 and black at x = 0, so here the
    // whole 32-bit value is compared without tolerance.
    EXPECT_EQ(0xFFFFFFFFu, mTester.mReadBack.Pixel(1, 0));
    EXPECT_EQ(0xFF000000u, mTester.mReadBack.Pixel(0, 0));
    EXPECT_EQ("", mTester.mFailureReason);
    EXPECT_EQ("", mTester.mWarning);
    mTester.Release();
}

TEST_F(D3DTesterTest, WithoutDirect3D8TheAdapterIsNamedByDirectDraw)
{
    GUID viaDirect3D8 = {};
    std::string driver, description;
    // This identity, read while d3d8.dll can still be found, is the reference for the GUID that
    // the run without it must produce.
    ASSERT_TRUE(Vell::QueryAdapterIdentity(&viaDirect3D8, &driver, &description));

    VellRemoveModule("d3d8.dll");
    GUID missing = {};
    // With the module gone the query fails, yet the run below still fills in name and GUID, so Run
    // does not depend on this query.
    EXPECT_FALSE(Vell::QueryAdapterIdentity(&missing, &driver, &description));
    mTester.Run(nullptr, nullptr);
    EXPECT_EQ("", mTester.mFailureReason);
    EXPECT_EQ(kRasteriserName, mTester.mDescription);
    EXPECT_TRUE(IsEqualGUID(viaDirect3D8, mTester.mDisplayGUID));
}

// The planted failure must neither reach the new tester nor stay stored. One missing value makes
// the whole entry unusable even though version, adapter and thresholds still match, and the
// repeated test overwrites the old reason with an empty one.
TEST_F(D3DTesterTest, IncompleteCacheEntryLeavesNoStaleFailureBehind)
{
    mTester.Run(nullptr, nullptr);
    ASSERT_EQ("", mTester.mFailureReason);
    // An entry that matches this adapter but lost its warning value.
    mApp->RegWriteString("Test3D\\FailureReason", "Alpha blend Not Supported");
    mApp->RegDeleteSettingValue("Test3D\\Warning");

    D3DTester again;
    again.SetVideoMemoryThresholds(6, 14);
    again.Run(nullptr, nullptr);
    EXPECT_EQ("", again.mFailureReason);
    EXPECT_TRUE(again.mResultsChanged);
    EXPECT_EQ("", CachedText("FailureReason"));
    EXPECT_TRUE(CacheHas("Warning"));
}

TEST_F(D3DTesterTest, ChangedThresholdsOrVersionMakeTheTestRunAgain)
{
    mTester.Run(nullptr, nullptr);
    const struct {
        const char* value;
        // Each number differs from what a run stores: 2 for the version, 6 and 14 for the
        // thresholds.
        int stored;
    } cases[] = {{"Test3D\\Version", 1}, {"Test3D\\MinVidMemory", 5}, {"Test3D\\RecVidMemory", 9}};
    for (const auto& c : cases) {
        // The run in the previous pass has rewritten the whole entry, so only this one value is
        // wrong when the next tester looks.
        mApp->RegWriteInt(c.value, c.stored);
        D3DTester again;
        again.SetVideoMemoryThresholds(6, 14);
        again.Run(nullptr, nullptr);
        EXPECT_TRUE(again.mResultsChanged) << c.value;
        int rewritten = 0;
        mApp->RegReadInt(c.value, rewritten);
        EXPECT_NE(c.stored, rewritten) << c.value;
    }
}

// Both runs refuse with the same reason, but only the first sets mResultsChanged, so a caller that
// reacts to fresh results reacts once.
TEST_F(D3DTesterTest, TooLittleVideoMemoryRefusesBeforeTheCacheAndCountsAsFreshOnlyOnce)
{
    mTester.SetVideoMemoryThresholds(100000, 200000);
    mTester.Run(nullptr, nullptr);
    EXPECT_EQ("Not enough video memory.", mTester.mFailureReason);
    EXPECT_TRUE(mTester.mResultsChanged);

    D3DTester later;
    later.SetVideoMemoryThresholds(100000, 200000);
    later.Run(nullptr, nullptr);
    EXPECT_EQ("Not enough video memory.", later.mFailureReason);
    EXPECT_FALSE(later.mResultsChanged);
}

// Without lists, a 2001 driver needs a known maker in the name, and "Katiana3D" shows that "ati"
// inside a word is not enough; a 2002 driver passes under any name tried here. An allow list that
// lacks the card refuses it whatever the year, and a refusal beats an allowance. Entries match
// parts of the name regardless of case and surrounding spaces, and blank lines count for nothing.
TEST_F(D3DTesterTest, CardListsDecideWhichCardsAreSupported)
{
    struct CardCase {
        const char* refused;  // null: no such file
        const char* allowed;
        int driverYear;
        const char* description;
        bool supported;
    };
    const CardCase cases[] = {
        {nullptr, nullptr, 2001, "Generic Card", false},
        {nullptr, nullptr, 2001, "ACME Radeon 7000", true},
        {nullptr, nullptr, 2001, "NVIDIA Thing", true},
        {nullptr, nullptr, 2001, "ATI Rage", true},
        {nullptr, nullptr, 2001, "Katiana3D", false},
        {nullptr, nullptr, 2002, "Generic Card", true},
        {"generic\n", nullptr, 2005, "Generic Card", false},
        {"\n\n", nullptr, 2005, "Generic Card", true},
        {nullptr, "  generic card  \n", 1990, "Generic Card", true},
        {nullptr, "\nother\n", 2005, "Generic Card", false},
        {"card\n", "generic\n", 2005, "Generic Card", false},
    };
    for (const CardCase& c : cases) {
        // Both files go before each row, since SetUp has written vhw.dat and the previous row may
        // have left its own. Removing a file that is not there only returns an error, which is
        // ignored.
        std::remove("vhwb.dat");
        std::remove("vhw.dat");
        if (c.refused)
            WriteFile("vhwb.dat", c.refused);
        if (c.allowed)
            WriteFile("vhw.dat", c.allowed);
        mTester.mDriverYear = c.driverYear;
        EXPECT_EQ(c.supported, mTester.IsCardSupported(c.description))
            << c.description << " refused " << (c.refused ? c.refused : "-") << " allowed "
            << (c.allowed ? c.allowed : "-") << " year " << c.driverYear;
    }
}

// The lists are named as the program names them; on disk they may be spelt
// in capitals, as a Windows copy of the game ships them.
TEST_F(D3DTesterTest, CardListsAreFoundWhateverTheCaseOfTheirNames)
{
    std::remove("vhwb.dat");
    std::remove("vhw.dat");
    WriteFile("VHWB.DAT", "generic\n");
    mTester.mDriverYear = 2005;
    // With driver year 2005 and no lists this card would be supported, so a refusal proves that
    // the capitalised file was read.
    EXPECT_FALSE(mTester.IsCardSupported("Generic Card"));
    std::remove("VHWB.DAT");
    WriteFile("Vhw.Dat", "other\n");
    // Now the refusal comes from an allow list that lacks the card, and "Other Card" passing shows
    // that its content was used.
    EXPECT_FALSE(mTester.IsCardSupported("Generic Card"));
    EXPECT_TRUE(mTester.IsCardSupported("Other Card"));
    std::remove("Vhw.Dat");
}

// The entry "software" matches part of the rasteriser's name and outranks the allow list written
// by SetUp. The warning does not make Open fail and 3D still counts as supported; it is only no
// longer recommended.
TEST_F(D3DTesterTest, RefusedCardWarnsAndAFreshWarningKeepsTheDisplayIn2D)
{
    WriteFile("vhwb.dat", "software\n");
    mApp->mAutoEnable3D = true;
    EXPECT_EQ(Vell::DDInterface::RESULT_OK, Open(false));
    ASSERT_NE(nullptr, mDisplay->mD3DTester);
    EXPECT_EQ(std::string("Unsupported video card: ") + kRasteriserName,
              mDisplay->mD3DTester->mWarning);
    EXPECT_FALSE(mDisplay->mIs3D);
    EXPECT_TRUE(mApp->Supports3D());
    EXPECT_FALSE(mApp->Recommends3D());
}

TEST_F(D3DTesterTest, CleanResultTurnsThreeDOnWhenNoChoiceIsStored)
{
    // Set before Open, because the choice between 2D and 3D is made while the display opens.
    mApp->mAutoEnable3D = true;
    EXPECT_EQ(Vell::DDInterface::RESULT_OK, Open(false));
    EXPECT_TRUE(mDisplay->mIs3D);
    EXPECT_TRUE(mApp->Recommends3D());
    // The decision is made once per display.
    EXPECT_FALSE(mDisplay->RunHardwareTest(nullptr));
}

}  // namespace
