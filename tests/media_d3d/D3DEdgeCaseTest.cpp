// The renderer and the self-test at the edges of what a card offers: how
// much video memory it reports, a 24-bit desktop, a device whose only alpha
// texture format is A4R4G4B4, a card that cannot make palettes, and the
// question asked at exit after the render target was refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "D3DFixture.h"
#include "ForwardingDirectDraw.h"
#include "framework/media/Color.h"
#include "framework/media/D3DTester.h"
#include "framework/media/Rect.h"
#include "framework/media/TextureGrid.h"
#include "platform/d3d7/D3DTestHooks.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/gdi32/Gdi32.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/PixelNear.h"

using Vell::Color;
using Vell::D3DTester;
using Vell::DDImage;
using Vell::DDInterface;
using Vell::Rect;

namespace {

// Card memory is set in bytes while the thresholds are in megabytes, so this factor links the two.
const DWORD kMegabyte = 1u << 20;
const DWORD kMinimumMB = 6;
const DWORD kRecommendedMB = 14;
// These texts are compared word for word with what the self-test reports and stores, so a change
// of wording there has to be repeated here.
const char* const kLowMemory = "Low video memory.";
const char* const kNoMemory = "Not enough video memory.";
const char* const kNo8888 = "A8R8G8B8 texture format not supported.";
const char* const kNoAlphaFormat = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
const char* const kNo24Bit = "Can't test 24-bit mode.";

// Starts from the default profile, so nothing but the list of texture formats differs from an
// ordinary device. Call it before the device is created, as the tests below do, because the
// formats are looked at while the device is set up.
void OfferOnly(DWORD formats)
{
    D3DDeviceProfile profile = D3DTestDefaultDeviceProfile();
    profile.formats = formats;
    D3DTestSetDeviceProfile(profile);
}

class D3DEdgeCaseTest : public D3DFixture {
protected:
    void SetUp() override
    {
        D3DFixture::SetUp();
        WriteFile("vhw.dat", std::string(kRasteriserName) + "\n");
        // The display runs its own self-test with the app's thresholds. Using the same 6 and 14
        // here keeps it in step with the tests that drive a tester directly.
        mApp->mMinVidMemory3D = int(kMinimumMB);
        mApp->mRecommendedVidMemory3D = int(kRecommendedMB);
    }

    // The bytes of the screen the self-test counts back into the total.
    static DWORD ScreenBytes()
    {
        HDC screen = GetDC(nullptr);
        // Bits per pixel divided by 8, times width, times height. A 1024 x 768 screen at 32 bits
        // takes 4 * 1024 * 768 = 3,145,728 bytes, or 3 MB.
        const DWORD bytes = DWORD(GetDeviceCaps(screen, BITSPIXEL)) / 8 *
                            DWORD(GetDeviceCaps(screen, HORZRES)) *
                            DWORD(GetDeviceCaps(screen, VERTRES));
        ReleaseDC(nullptr, screen);
        return bytes;
    }

    // Forgets the cached self-test result, as on a new machine.
    void ForgetCache()
    {
        // With these values gone the next run has to test again and reports its results as
        // changed. The stored choice "Is3D" lies outside Test3D and is not touched.
        for (const char* name :
             {"Version", "MinVidMemory", "RecVidMemory", "DisplayGUID", "FailureReason", "Warning"})
            mApp->RegDeleteSettingValue(std::string("Test3D\\") + name);
    }

    // A display object as at a new start of the program: the decision is
    // made again, from the cache when it is valid.
    void NewDisplay()
    {
        // The old display goes before the new one is made. Both the app's pointer and the
        // fixture's mDisplay must then be set, since tests reach the display through either of
        // them.
        delete mApp->mDDInterface;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
    }

    // A real DirectDraw object for the forwarding one to stand in front of.
    IDirectDraw7* RealDirectDraw()
    {
        // The caller owns the returned object and must release it. A failure is only recorded
        // here, because a Google Test ASSERT cannot be used in a function that returns a value;
        // callers therefore check for null themselves.
        IDirectDraw7* directDraw = nullptr;
        EXPECT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&directDraw),
                                            IID_IDirectDraw7, nullptr));
        return directDraw;
    }

    // The result of the read is ignored, so a test compares only the text and cannot tell a
    // missing value from an empty one.
    std::string CachedText(const char* name)
    {
        std::string text;
        mApp->RegReadString(std::string("Test3D\\") + name, text);
        return text;
    }
};

// ---------------------------------------------------------------------------
// Video memory

TEST_F(D3DEdgeCaseTest, VideoMemoryBelowTheThresholdsRefusesOrWarns)
{
    const DWORD screen = ScreenBytes();
    // The layer's screen is a real size, so its buffer really counts.
    ASSERT_GT(screen, 0u);
    // The cases below subtract the screen's size from the thresholds in unsigned arithmetic. A
    // screen larger than the minimum would wrap round to a huge amount of memory and turn the
    // refusal cases into passes.
    ASSERT_LT(screen, kMinimumMB * kMegabyte);
    struct MemoryCase {
        const char* name;
        DWORD total;  // reported, without the screen's own buffer
        HRESULT result;
        const char* failure;
        const char* warning;
    };
    // The tester adds the screen's bytes back before it counts. One byte short of 6 MB gives
    // 6,291,455 bytes, which is 5 whole megabytes and is refused; one byte more gives 6 and only a
    // warning. In the same way 14 MB less a byte counts as 13 and still warns. For the largest
    // amount, adding the screen must not wrap past 32 bits: that would leave less than one
    // screen's worth and refuse the best card.
    const MemoryCase cases[] = {
        // The count is in whole megabytes, rounded down.
        {"a byte short of the minimum", kMinimumMB * kMegabyte - screen - 1, S_OK, kNoMemory, ""},
        {"exactly the minimum", kMinimumMB * kMegabyte - screen, S_OK, "", kLowMemory},
        {"a byte short of the recommended", kRecommendedMB * kMegabyte - screen - 1, S_OK, "",
         kLowMemory},
        {"exactly the recommended", kRecommendedMB * kMegabyte - screen, S_OK, "", ""},
        {"no answer from the card", 0, DDERR_UNSUPPORTED, "",
         "GetAvailableVidMem failed: DDERR_UNSUPPORTED"},
        {"the largest amount a card can report", 0xFFFFFFFFu, S_OK, "", ""},
    };
    IDirectDraw7* real = RealDirectDraw();
    ASSERT_NE(nullptr, real);
    for (const MemoryCase& c : cases) {
        // Without this, the result stored by the case before could be taken from the cache and the
        // new amount of memory would not decide the outcome.
        ForgetCache();
        ForwardingDirectDraw card(real);
        card.mOverrideVideoMemory = true;
        card.mVideoMemory = c.total;
        card.mVideoMemoryResult = c.result;
        D3DTester tester;
        tester.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
        tester.Run(nullptr, &card);
        EXPECT_EQ(c.failure, tester.mFailureReason) << c.name;
        EXPECT_EQ(c.warning, tester.mWarning) << c.name;
        // Each case starts without a cache, so even an outcome with no complaint counts as a fresh
        // result.
        EXPECT_TRUE(tester.mResultsChanged) << c.name;
        // A refusal or a warning is remembered for the next start.
        EXPECT_EQ(c.failure, CachedText("FailureReason")) << c.name;
        EXPECT_EQ(c.warning, CachedText("Warning")) << c.name;
    }
    real->Release();
}

TEST_F(D3DEdgeCaseTest, ValidCacheReplacesTheLowMemoryWarningWithTheStoredOne)
{
    IDirectDraw7* real = RealDirectDraw();
    ASSERT_NE(nullptr, real);
    ForwardingDirectDraw card(real);
    card.mOverrideVideoMemory = true;
    // Enough to pass and too little to go without a warning: 7 MB plus a screen of less than 6 MB
    // stays under the recommended 14.
    card.mVideoMemory = (kMinimumMB + 1) * kMegabyte;
    {
        D3DTester first;
        first.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
        first.Run(nullptr, &card);
        ASSERT_EQ(kLowMemory, first.mWarning);
    }
    // Only the warning is altered; the version, thresholds and card stay as the first run stored
    // them, so the cache remains valid. The changed text shows which source the second run uses.
    mApp->RegWriteString("Test3D\\Warning", "Stored warning");
    D3DTester later;
    later.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
    later.Run(nullptr, &card);
    EXPECT_EQ("", later.mFailureReason);
    // The memory is as low as before, so a fresh test would have given the low memory text again.
    // The stored one wins, and nothing is marked as changed.
    EXPECT_EQ("Stored warning", later.mWarning);
    EXPECT_FALSE(later.mResultsChanged);
    real->Release();
}

// What the display makes of the self-test's outcome, on this start and on
// the next one, which reads the cache.
TEST_F(D3DEdgeCaseTest, DisplayTurnsThreeDOffForMemoryFailuresAndFreshWarningsOnly)
{
    // The expected state for two starts in a row: the first runs the self-test, the second reads
    // what the first one stored.
    struct DecisionCase {
        const char* name;
        int minimumMB;
        int recommendedMB;
        bool autoEnable;    // no stored choice: the test decides
        bool storedChoice;  // the stored choice is to use 3D
        bool firstStart3D;
        bool laterStart3D;  // the same machine started again
    };
    // No card can meet a threshold of 1,000,000 MB, as a 32-bit count of bytes ends at 4096 MB. As
    // the recommended amount it forces a warning, as the minimum a refusal. A fresh warning turns
    // 3D off even against a stored choice; on the later start the choice counts again. A refusal
    // keeps 3D off on both starts.
    const DecisionCase cases[] = {
        {"enough memory, no stored choice", 6, 14, true, false, true, true},
        {"low memory, no stored choice", 6, 1000000, true, false, false, false},
        {"low memory, 3D chosen", 6, 1000000, false, true, false, true},
        {"too little memory, 3D chosen", 1000000, 2000000, false, true, false, false},
        {"too little memory, no stored choice", 1000000, 2000000, true, false, false, false},
    };
    for (const DecisionCase& c : cases) {
        // Cleared once for each case and not for each start, since the second start depends on the
        // results the first one leaves behind.
        ForgetCache();
        mApp->mMinVidMemory3D = c.minimumMB;
        mApp->mRecommendedVidMemory3D = c.recommendedMB;
        mApp->mAutoEnable3D = c.autoEnable;
        mApp->mTest3D = true;
        for (int start = 0; start < 2; ++start) {
            // The decision is kept in the display object, so a second start needs a new one;
            // opening the old display again would only repeat its earlier answer.
            NewDisplay();
            EXPECT_EQ(DDInterface::RESULT_OK, Open(c.storedChoice)) << c.name;
            EXPECT_EQ(start == 0 ? c.firstStart3D : c.laterStart3D, mDisplay->mIs3D)
                << c.name << (start == 0 ? ", first start" : ", later start");
            ASSERT_NE(nullptr, mDisplay->mD3DTester) << c.name;
            // Confirms which route was taken: a real test on the first start, the cache on the
            // second.
            EXPECT_EQ(start == 0, mDisplay->mD3DTester->mResultsChanged) << c.name;
        }
    }
}

// Counts the calls of the hook, which has no effect that a test could see otherwise.
class HookCountingApp : public Vell::VellAppBase {
public:
    int mHookCalls = 0;
    void On3DTestHook() override { ++mHookCalls; }
};

TEST_F(D3DEdgeCaseTest, ThreeDTestHookRunsOnlyWhenTheResultIsFresh)
{
    // The old app is destroyed before the new one is constructed, so the two never exist together.
    // Passing the new app straight to reset would construct it first.
    mApp.reset();
    HookCountingApp* app = new HookCountingApp();
    mApp.reset(app);
    // The new app has none of the values set on the fixture's app, so the window size, registry
    // key and automatic choice are given again. NewDisplay supplies the display.
    mApp->mWidth = 200;
    mApp->mHeight = 150;
    mApp->mRegKey = kRegistryKey;
    mApp->mAutoEnable3D = true;
    // Running totals, not calls for each start: the second start adds none because it reads the
    // cache, and the third adds one because the cache was cleared.
    const int expectedCalls[] = {1, 1, 2};  // tested, cached, tested again
    for (int start = 0; start < 3; ++start) {
        if (start == 2)
            ForgetCache();
        NewDisplay();
        EXPECT_EQ(DDInterface::RESULT_OK, Open(false));
        EXPECT_EQ(expectedCalls[start], app->mHookCalls) << "start " << start;
    }
}

// ---------------------------------------------------------------------------
// Desktop depth

TEST_F(D3DEdgeCaseTest, SelfTestRefusesOnlyDesktopsItCannotReadBack)
{
    // The flag fiveFiveFive picks the layout of a 16-bit desktop with five bits for each channel;
    // it is left off for the other depths.
    struct DepthCase {
        int bitsPerPixel;
        bool fiveFiveFive;
        const char* failure;
    };
    // Both 16-bit layouts and 32 bits can be read back. A 24-bit desktop gets as far as a device
    // and is refused by the test itself, while at 8 bits creating the device already fails, so the
    // text there is a DirectX error.
    const DepthCase cases[] = {
        {32, false, ""},
        {16, false, ""},
        {16, true, ""},
        {24, false, kNo24Bit},
        // A palette target takes no Direct3D device at all.
        {8, false, "DXError - CreateDevice: DDERR_INVALIDPIXELFORMAT"},
    };
    for (const DepthCase& c : cases) {
        ForgetCache();
        // The depth has to be set before the run, because the tester creates its surfaces in the
        // format of the desktop.
        DDrawTestSetDesktopBitsPerPixel(c.bitsPerPixel);
        DDrawTestUse555ForSixteenBits(c.fiveFiveFive);
        D3DTester tester;
        tester.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
        tester.Run(nullptr, nullptr);
        EXPECT_EQ(c.failure, tester.mFailureReason) << c.bitsPerPixel << " bits";
        EXPECT_EQ("", tester.mWarning) << c.bitsPerPixel << " bits";
        EXPECT_TRUE(tester.mResultsChanged);
        EXPECT_EQ(c.failure, CachedText("FailureReason")) << c.bitsPerPixel << " bits";
    }
    // The layout is a setting of the whole layer and outlives this test, so it is put back for
    // those that follow.
    DDrawTestUse555ForSixteenBits(false);
}

TEST_F(D3DEdgeCaseTest, TwentyFourBitRefusalLeavesTheSceneAndTheSurfaceClosed)
{
    DDrawTestSetDesktopBitsPerPixel(24);
    D3DTester tester;
    tester.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
    // The steps are called one by one instead of through Run, so the device and the render surface
    // still exist after the refusal and can be examined.
    ASSERT_TRUE(tester.TestDevice(nullptr, nullptr)) << tester.mFailureReason;
    EXPECT_FALSE(tester.TestAlphaBlend());
    EXPECT_EQ(kNo24Bit, tester.mFailureReason);
    // Neither the render surface's lock nor the scene is left open.
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    // Locking again would fail if the refused test had returned with the surface still locked. The
    // depth read here also confirms that the surface really has 24 bits.
    EXPECT_EQ(DD_OK, tester.mRenderSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_EQ(24u, desc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(DD_OK, tester.mRenderSurface->Unlock(nullptr));
    // Direct3D refuses to begin a scene while another is open, so success here shows that the
    // early return closed its own.
    EXPECT_EQ(D3D_OK, tester.mD3DDevice->BeginScene());
    EXPECT_EQ(D3D_OK, tester.mD3DDevice->EndScene());
    tester.Release();
}

TEST_F(D3DEdgeCaseTest, TwentyFourBitDesktopKeepsTheWindowedDisplayOutAndThreeDOff)
{
    mApp->mAutoEnable3D = true;
    // Opening fails because of the depth, but the self-test has already run by then: the tester
    // exists afterwards and carries the 24-bit refusal.
    EXPECT_EQ(DDInterface::RESULT_INVALID_COLORDEPTH, Open(false, 24));
    EXPECT_STREQ("RESULT_INVALID_COLORDEPTH",
                 DDInterface::ResultName(DDInterface::RESULT_INVALID_COLORDEPTH).c_str());
    ASSERT_NE(nullptr, mDisplay->mD3DTester);
    EXPECT_EQ(kNo24Bit, mDisplay->mD3DTester->mFailureReason);
    EXPECT_FALSE(mDisplay->mIs3D);
    EXPECT_FALSE(mApp->Supports3D());
    EXPECT_FALSE(mDisplay->Redraw(nullptr)) << "nothing to present";

    // Back on a desktop the display can use, the decision already made stands.
    EXPECT_EQ(DDInterface::RESULT_OK, Open(false, 32));
    EXPECT_FALSE(mDisplay->mIs3D);
}

TEST_F(D3DEdgeCaseTest, WindowedDisplayRefusesDesktopsOfOtherDepthsWithoutAnErrorText)
{
    struct DepthCase {
        int bitsPerPixel;
        bool use3D;
        int result;
    };
    // The depth alone decides, whether or not 3D is asked for: 24 and 8 bits are refused, 16 and
    // 32 are accepted.
    const DepthCase cases[] = {
        {24, false, DDInterface::RESULT_INVALID_COLORDEPTH},
        {24, true, DDInterface::RESULT_INVALID_COLORDEPTH},
        {8, false, DDInterface::RESULT_INVALID_COLORDEPTH},
        {8, true, DDInterface::RESULT_INVALID_COLORDEPTH},
        {16, true, DDInterface::RESULT_OK},
        {32, true, DDInterface::RESULT_OK},
    };
    for (const DepthCase& c : cases) {
        // A marker text: it must survive both a refusal and a success, which shows that opening
        // neither adds a message for a wrong depth nor clears an older one.
        mDisplay->mErrorString = "earlier failure";
        EXPECT_EQ(c.result, Open(c.use3D, c.bitsPerPixel))
            << c.bitsPerPixel << " bits, 3D " << c.use3D;
        EXPECT_EQ("earlier failure", mDisplay->mErrorString) << c.bitsPerPixel << " bits";
        // A refused display has nothing to present, so Redraw has to succeed in exactly the cases
        // where Open did.
        EXPECT_EQ(c.result == DDInterface::RESULT_OK, mDisplay->Redraw(nullptr))
            << c.bitsPerPixel << " bits, 3D " << c.use3D;
    }
}

// ---------------------------------------------------------------------------
// Texture formats the device offers

TEST_F(D3DEdgeCaseTest, SelfTestFallsBackToA4R4G4B4OrRefusesWithoutAnAlphaFormat)
{
    // testWith8888 is the expected state of the global flag after the run, not an input.
    struct FormatCase {
        const char* name;
        DWORD formats;
        const char* failure;
        const char* warning;
        bool testWith8888;
    };
    // A missing A8R8G8B8 is a warning while A4R4G4B4 can stand in for it, and a failure once
    // neither is offered; in that case the warning is set as well. The flag is cleared only when
    // the fallback is really taken, so it stays true in the two refused cases.
    const FormatCase cases[] = {
        {"all formats", D3DPROFILE_ALLFORMATS, "", "", true},
        {"A4R4G4B4 only", D3DPROFILE_A4R4G4B4, "", kNo8888, false},
        {"A4R4G4B4 and R5G6B5", D3DPROFILE_A4R4G4B4 | D3DPROFILE_R5G6B5, "", kNo8888, false},
        {"R5G6B5 only", D3DPROFILE_R5G6B5, kNoAlphaFormat, kNo8888, true},
        {"palettes only", D3DPROFILE_PALETTE8, kNoAlphaFormat, kNo8888, true},
    };
    for (const FormatCase& c : cases) {
        ForgetCache();
        OfferOnly(c.formats);
        // The flag is global and a fallback clears it, so it is set again before each case;
        // otherwise the refused cases would inherit false from those before them.
        Vell::gTestTextureFormat8888 = true;
        D3DTester tester;
        tester.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
        tester.Run(nullptr, nullptr);
        EXPECT_EQ(c.failure, tester.mFailureReason) << c.name;
        EXPECT_EQ(c.warning, tester.mWarning) << c.name;
        EXPECT_EQ(c.testWith8888, Vell::gTestTextureFormat8888) << c.name;
        EXPECT_EQ(c.warning, CachedText("Warning")) << c.name;
    }
    // Later tests in the same program expect to start with 32-bit test textures.
    Vell::gTestTextureFormat8888 = true;
}

TEST_F(D3DEdgeCaseTest, ScenesPassWithSixteenBitTestTextures)
{
    OfferOnly(D3DPROFILE_A4R4G4B4);
    D3DTester tester;
    tester.SetVideoMemoryThresholds(kMinimumMB, kRecommendedMB);
    // Creating the device also creates the test textures, so this is where the fallback to 16 bits
    // is made.
    ASSERT_TRUE(tester.TestDevice(nullptr, nullptr)) << tester.mFailureReason;
    ASSERT_FALSE(Vell::gTestTextureFormat8888);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, tester.mTexture1->GetSurfaceDesc(&desc));
    EXPECT_EQ(16u, desc.ddpfPixelFormat.dwRGBBitCount);
    // Alpha in the top four of 16 bits: the mark of A4R4G4B4, which tells it from other 16-bit
    // formats.
    EXPECT_EQ(0xF000u, desc.ddpfPixelFormat.dwRGBAlphaBitMask);

    // Half alpha in four bits is 8/15: still within the blend tests' limits.
    struct SceneCase {
        const char* name;
        // A pointer to a member function, so that one loop can run the scenes in turn on the same
        // tester and device.
        bool (D3DTester::*test)();
        DWORD expected;
    };
    const SceneCase cases[] = {{"alpha blend", &D3DTester::TestAlphaBlend, 0x7F007F},
                               {"additive", &D3DTester::TestAdditive, 0x808080},
                               {"alpha add", &D3DTester::TestAlphaAdd, 0x808080},
                               {"alpha modulated", &D3DTester::TestAlphaModulate, 0x7F007F},
                               {"clipping", &D3DTester::TestClipping, 0xFFFFFF}};
    for (const SceneCase& c : cases) {
        EXPECT_TRUE((tester.*c.test)()) << c.name << ": " << tester.mFailureReason;
        // Compares what the tester read back with the ideal colour. Half alpha becomes 8 * 17 =
        // 136 in four bits, about 9 away from 0x7F (127), so a limit of 16 lets the coarse format
        // through while a wrong blend still shows.
        EXPECT_LE(ChannelDifference(c.expected, tester.mReadBack.Pixel(1, 1), kColourChannels), 16)
            << c.name;
    }
    EXPECT_EQ("", tester.mFailureReason);
    // The only warning is the one from the choice of format; a scene that found a fault would have
    // replaced it.
    EXPECT_EQ(kNo8888, tester.mWarning) << "no later test warned";
    tester.Release();
    Vell::gTestTextureFormat8888 = true;
}

TEST_F(D3DEdgeCaseTest, A4R4G4B4OnlyDeviceGivesEveryImageSixteenBitAlphaTextures)
{
    OfferOnly(D3DPROFILE_A4R4G4B4);
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    // Equality, not a bit test: no other format may be left in the set, or the cases below could
    // pick it.
    EXPECT_EQ(DWORD(Vell::TEXFMT_A4R4G4B4), Vell::gSupportedTextureFormats);
    struct ImageCase {
        const char* name;
        DWORD pixel;
        int flags;
        bool palettised;
    };
    // On a richer device these pictures and flags could lead to different formats. Here they must
    // all end in the one that is offered, including the palettised picture, which has to be
    // expanded.
    const ImageCase cases[] = {
        {"opaque", 0xFF8040C0, 0, false},
        {"opaque, never R5G6B5", 0xFF8040C0, Vell::TEXFLAG_NO_565, false},
        {"translucent", 0x80F0A050, 0, false},
        {"translucent, prefers A4R4G4B4", 0x80F0A050, Vell::TEXFLAG_PREFER_4444, false},
        {"palettised", 0xC0306090, 0, true},
    };
    int x = 0;
    for (const ImageCase& c : cases) {
        // All 16 pixels have the same colour, so any pixel of the picture can be checked.
        DDImage* image = MakeImage(4, 4, std::vector<DWORD>(16, c.pixel));
        image->mTextureFlags = c.flags;
        if (c.palettised) {
            ASSERT_TRUE(image->Palletize()) << c.name;
        }
        // The picture is to live in its textures alone.
        image->ReleaseBits();
        Screen()->DrawImage(image, x, 0, Rect(0, 0, 4, 4), Color::White, 0);
        ASSERT_NE(nullptr, image->mTextureGrid) << c.name;
        EXPECT_EQ(Vell::TEXFMT_A4R4G4B4, image->mTextureGrid->mTextureFormat) << c.name;
        // Neither form of the picture is in memory after drawing, so the read-back further down
        // can only come from the texture.
        EXPECT_EQ(nullptr, image->mBits) << c.name;
        EXPECT_EQ(nullptr, image->mIndices) << c.name;
        // Drawn over black: each four-bit channel scaled by the four-bit alpha.
        const int alpha = int(c.pixel >> 28) * 0x11;
        DWORD expected = 0;
        // Each channel's top four bits are widened, scaled by alpha and rounded. For 0x80F0A050
        // red is 255 * 136 / 255 = 136, green 170 * 136 / 255 = 91 and blue 85 * 136 / 255 = 45,
        // which makes 0x885B2D.
        for (int shift = 0; shift <= 16; shift += 8)
            expected |= DWORD((int((c.pixel >> (shift + 4)) & 0xF) * 0x11 * alpha + 127) / 255)
                        << shift;
        EXPECT_LE(ChannelDifference(expected, FramePixel(x + 1, 1), kColourChannels), 3)
            << c.name << std::hex << " " << FramePixel(x + 1, 1);
        // Read back, it keeps four bits of every channel, alpha included.
        const DWORD kept = ((c.pixel >> 28) * 0x11) << 24 | (c.pixel & 0xF0F0F0);
        ASSERT_NE(nullptr, image->GetBits()) << c.name;
        EXPECT_EQ(kept, image->GetBits()[5]) << c.name << std::hex << " " << image->GetBits()[5];
        // The pictures are 4 wide and drawn 8 apart, so no case draws over the pixel another one
        // checks.
        x += 8;
    }
    EXPECT_EQ("", Vell::gD3DErrorText);
}

// ---------------------------------------------------------------------------
// Palettes

TEST_F(D3DEdgeCaseTest, RefusedPaletteFallsBackSilentlyAndIsNotAskedForAgain)
{
    struct PaletteCase {
        const char* name;
        DWORD formats;
        DWORD pixel;
        int format;  // what the grid uses instead
    };
    // The format expected depends on the picture as well as the device: with everything offered, a
    // translucent one needs eight bits of alpha, while an opaque one can do with R5G6B5.
    const PaletteCase cases[] = {
        {"translucent", D3DPROFILE_ALLFORMATS, 0x80F0A050, Vell::TEXFMT_A8R8G8B8},
        {"opaque", D3DPROFILE_ALLFORMATS, 0xFF8040C0, Vell::TEXFMT_R5G6B5},
        {"translucent, A4R4G4B4 only", D3DPROFILE_A4R4G4B4 | D3DPROFILE_PALETTE8, 0x80F0A050,
         Vell::TEXFMT_A4R4G4B4},
    };
    for (const PaletteCase& c : cases) {
        OfferOnly(c.formats);
        ASSERT_EQ(DDInterface::RESULT_OK, Open(true)) << c.name;
        // Opening the display lists the formats afresh, so palettes must be on again after the
        // case before switched them off. Without them no palette would be requested and the
        // refusal would not be tested.
        ASSERT_TRUE(Vell::gSupportedTextureFormats & Vell::TEXFMT_PALETTE8) << c.name;
        Vell::D3DInterface* renderer = mDisplay->mD3DInterface;
        IDirectDraw7* real = renderer->mDD7;
        ForwardingDirectDraw card(real);
        card.mPaletteResult = DDERR_OUTOFMEMORY;
        // The forwarding card is put in only after the display has opened, so everything up to
        // here used the real object and only palettes asked for from now on are refused.
        renderer->mDD7 = &card;

        DDImage* first = MakeImage(4, 4, std::vector<DWORD>(16, c.pixel));
        ASSERT_TRUE(first->Palletize());
        Screen()->DrawImage(first, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
        ASSERT_NE(nullptr, first->mTextureGrid) << c.name;
        EXPECT_EQ(c.format, first->mTextureGrid->mTextureFormat) << c.name;
        EXPECT_EQ(nullptr, first->mTextureGrid->mPalette) << c.name;
        // The refusal removes the palette format from the set for the whole renderer, and that is
        // what keeps the second picture from asking.
        EXPECT_FALSE(Vell::gSupportedTextureFormats & Vell::TEXFMT_PALETTE8) << c.name;
        EXPECT_EQ("", Vell::gD3DErrorText) << c.name << ": not reported";
        EXPECT_NE(0xFF000000u, FramePixel(1, 1)) << c.name << ": the image is drawn";

        DDImage* second = MakeImage(4, 4, std::vector<DWORD>(16, c.pixel));
        ASSERT_TRUE(second->Palletize());
        Screen()->DrawImage(second, 8, 0, Rect(0, 0, 4, 4), Color::White, 0);
        EXPECT_EQ(c.format, second->mTextureGrid->mTextureFormat) << c.name;
        // Two palettised pictures were drawn but only one request reached the card.
        EXPECT_EQ(1, card.mPaletteRequests) << c.name << ": palettes stay off for the run";
        EXPECT_EQ(FramePixel(1, 1), FramePixel(9, 1)) << c.name;
        // A picture kept only in those textures comes back whole.
        second->ReleaseBits();
        EXPECT_EQ(nullptr, second->mIndices) << c.name;
        ASSERT_NE(nullptr, second->GetBits()) << c.name;
        // What each format preserves. A4R4G4B4 keeps four bits of each channel, so 0x80F0A050
        // returns as 0x88F0A050. R5G6B5 drops alpha and keeps 5, 6 and 5 bits, and 0xFF8040C0
        // happens to fit without loss. A8R8G8B8 returns the pixel unchanged.
        const DWORD kept = c.format == Vell::TEXFMT_A4R4G4B4
                               ? ((c.pixel >> 28) * 0x11) << 24 | (c.pixel & 0xF0F0F0)
                           : c.format == Vell::TEXFMT_R5G6B5 ? 0xFF000000 | (c.pixel & 0xF8FCF8)
                                                             : c.pixel;
        EXPECT_EQ(kept, second->GetBits()[5]) << c.name << std::hex << " " << second->GetBits()[5];
        EXPECT_TRUE(mDisplay->Redraw(nullptr)) << c.name << ": 3D carries on";

        mImages.clear();
        // The card is a local object that ends with this round of the loop. The renderer must have
        // its real pointer back before that, or it would go on using a destroyed object.
        renderer->mDD7 = real;
    }
}

TEST_F(D3DEdgeCaseTest, PaletteTexturesNeedADeviceWithPaletteAlpha)
{
    const struct {
        bool alphaPalette;
        int format;
    } cases[] = {{true, Vell::TEXFMT_PALETTE8}, {false, Vell::TEXFMT_A8R8G8B8}};
    for (const auto& c : cases) {
        // Only the palette alpha ability changes; the list of formats still contains palettes. The
        // renderer must therefore leave them out by itself when the ability is missing.
        D3DDeviceProfile profile = D3DTestDefaultDeviceProfile();
        profile.alphaPalette = c.alphaPalette;
        D3DTestSetDeviceProfile(profile);
        ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
        EXPECT_EQ(c.alphaPalette, (Vell::gSupportedTextureFormats & Vell::TEXFMT_PALETTE8) != 0);
        DDImage* image = MakeImage(4, 4, std::vector<DWORD>(16, 0x80F0A050));
        ASSERT_TRUE(image->Palletize());
        Screen()->DrawImage(image, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
        ASSERT_NE(nullptr, image->mTextureGrid);
        EXPECT_EQ(c.format, image->mTextureGrid->mTextureFormat) << c.alphaPalette;
        // The pictures and their textures are dropped before the display is opened again with the
        // other profile.
        mImages.clear();
    }
}

// ---------------------------------------------------------------------------
// A refused render target

class RenderTargetExitTest : public D3DEdgeCaseTest {
protected:
    void SetUp() override
    {
        D3DEdgeCaseTest::SetUp();
        // The question at exit is answered from a queue and logged, so the test neither waits for
        // a person nor shows a window.
        VellForceScriptedMessageBox(true);
        VellClearMessageBoxLog();
        // The title of the question begins with this prefix, and the queued answers are matched to
        // the full title in kCaption.
        mApp->mConfirmCaptionPrefix = "Tessarine";
    }

    void TearDown() override
    {
        VellClearMessageBoxLog();
        VellResetScriptedMessageBoxMode();
        D3DEdgeCaseTest::TearDown();
    }

    // Ends the program, then reads the stored choice as the next start
    // would; the next start has a display again.
    void Exit(bool* stored, bool* present)
    {
        // Destroying the app is what asks the question and stores the answer. The new app uses the
        // same registry key, so it reads what the old one left behind. The return value of the
        // read tells "nothing stored" apart from a stored 0, which both leave *stored false.
        mApp.reset();
        mApp.reset(new Vell::VellAppBase());
        mApp->mWidth = 200;
        mApp->mHeight = 150;
        mApp->mRegKey = kRegistryKey;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
        *stored = false;
        *present = mApp->RegReadBool("Is3D", *stored);
    }

    // The render target is lost: the next 3-D draw cannot open its frame.
    void RefuseRenderTarget()
    {
        // Losing the surfaces does not raise the flag by itself. The fill after it does, when it
        // tries to begin a frame on the lost target.
        DDrawTestLoseSurfaces();
        Screen()->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    }
};

const char* const kCaption = "Tessarine Hardware Acceleration Confirmation";
// Compared in full with the logged text, line breaks included.
const char* const kTroubleText =
    "Hardware Acceleration may not have been working correctly during this session.\r\n"
    "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";

TEST_F(RenderTargetExitTest, RefusedRenderTargetDrawsNothingAndReportsNoError)
{
    ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
    RefuseRenderTarget();
    EXPECT_TRUE(Vell::gD3DRenderTargetFailed);
    // The failure is kept as a flag only. An error text would make it look like a real Direct3D
    // fault instead of something that opening the display again can cure.
    EXPECT_EQ("", Vell::gD3DErrorText);
    EXPECT_FALSE(mDisplay->mD3DInterface->mSceneBegun);

    // The failed presentation clears the flag: the display is made again.
    mApp->mActive = false;
    mApp->mDisplayWindowed = false;
    mApp->PresentFrame(nullptr);
    EXPECT_FALSE(Vell::gD3DRenderTargetFailed);
}

TEST_F(RenderTargetExitTest, ExitAsksWhetherToKeepThreeDAfterARefusedRenderTarget)
{
    // asked and storedOff are separate because answering Yes shows the question but writes
    // nothing.
    struct ExitCase {
        const char* name;
        bool refused;
        bool laterFrameWorked;  // the display was made again and drawn on
        bool screensaver;
        int answer;
        bool asked;
        bool storedOff;  // "Is3D" = 0 written
    };
    // The question needs a refusal that was not followed by a working frame, and it is never put
    // in screensaver mode. In the cases that do not ask, No is queued all the same, so a question
    // asked by mistake would show both in the log and in the stored value.
    const ExitCase cases[] = {
        {"refused, answered No", true, false, false, IDNO, true, true},
        {"refused, answered Yes", true, false, false, IDYES, true, false},
        {"refused in screensaver mode", true, false, true, IDNO, false, false},
        {"refused, then a frame worked", true, true, false, IDNO, false, false},
        {"never refused", false, false, false, IDNO, false, false},
    };
    for (const ExitCase& c : cases) {
        // Removes what an earlier case stored, so a value found after the exit was written by this
        // one.
        mApp->RegDeleteSettingValue("Is3D");
        // Exit replaces the app without setting the prefix, so from the second case on it has to
        // be given again for the title to match.
        mApp->mConfirmCaptionPrefix = "Tessarine";
        ASSERT_EQ(DDInterface::RESULT_OK, Open(true)) << c.name;
        if (c.refused)
            RefuseRenderTarget();
        if (c.laterFrameWorked) {
            // Opening the display again replaces the lost surfaces. The frame drawn next succeeds,
            // and that takes back the earlier trouble.
            ASSERT_EQ(DDInterface::RESULT_OK, Open(true)) << c.name;
            Screen()->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
            EXPECT_EQ(0xFFFF0000u, FramePixel(1, 1)) << c.name;
        }
        mApp->mScreensaverMode = c.screensaver;
        // Cleared just before the exit, so the number of entries counts only questions asked while
        // the program ends.
        VellClearMessageBoxLog();
        VellQueueMessageBoxAnswer(kCaption, c.answer);

        bool stored = true, present = false;
        Exit(&stored, &present);
        const std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
        // An ASSERT, because the checks below read the first entry of the log.
        ASSERT_EQ(c.asked ? 1u : 0u, log.size()) << c.name;
        if (c.asked) {
            EXPECT_EQ(kCaption, log[0].caption) << c.name;
            EXPECT_EQ(kTroubleText, log[0].text) << c.name;
            EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), log[0].type) << c.name;
        }
        EXPECT_EQ(c.storedOff, present && !stored) << c.name;
        // Together with the check before it: a value exists only when it is a 0, so this exit
        // never stores a 1.
        EXPECT_EQ(c.storedOff, present) << c.name << ": nothing else is written";
        // The flag is global and outlives the app, so a refusal would otherwise carry over into
        // the next case and cause a question there.
        Vell::gD3DRenderTargetFailed = false;
    }
}

TEST_F(RenderTargetExitTest, FirstQuestionAboutThreeDReplacesTheRenderTargetQuestion)
{
    // 3D was switched on during the run without a stored choice and without
    // the self-test recommending it: only that question is asked.
    const struct {
        int answer;
        bool written;  // "Is3D" = 1
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const auto& c : cases) {
        mApp->RegDeleteSettingValue("Is3D");
        mApp->mConfirmCaptionPrefix = "Tessarine";
        // Out of reach for any card, so the self-test warns and does not recommend 3D, which is
        // one of the conditions for the question about switching it on.
        mApp->mRecommendedVidMemory3D = 1000000;
        mApp->mAutoEnable3D = true;
        ASSERT_EQ(DDInterface::RESULT_OK, Open(false));
        ASSERT_FALSE(mApp->Recommends3D());
        // The first opening let the self-test decide and left 3D off; this one turns it on against
        // that advice, as a user could do during the run.
        ASSERT_EQ(DDInterface::RESULT_OK, Open(true));
        mApp->m3DSettingChanged = true;
        // Adds the reason for the other question too, so both would apply at exit and the test can
        // show which one is put.
        RefuseRenderTarget();
        VellClearMessageBoxLog();
        VellQueueMessageBoxAnswer(kCaption, c.answer);

        bool stored = false, present = false;
        Exit(&stored, &present);
        const std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
        ASSERT_EQ(1u, log.size()) << c.answer;
        // A phrase from the question about switching 3D on; the render target text does not
        // contain it, so it shows which of the two was asked.
        EXPECT_NE(std::string::npos, log[0].text.find("was switched on during this session"));
        // Yes stores a 1. No leaves the value absent instead of storing a 0, unlike the render
        // target question, where No does store one.
        EXPECT_EQ(c.written, present) << c.answer;
        EXPECT_EQ(c.written, stored) << c.answer;
        Vell::gD3DRenderTargetFailed = false;
    }
}

}  // namespace
