// The display: result names, the desktop depths it takes and their pixel
// tables, the refresh rate, failed calls and lost surfaces, and the cursor
// drawn over each frame.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "framework/media/Graphics.h"
#include "framework/media/Rect.h"
#include "platform/kernel32/ModuleTableHooks.h"

using Vell::DDImage;
using Vell::DDInterface;

namespace {

// These tests drive a display built by the shared fixture, where OpenWindowed sets the simulated
// desktop depth and then calls Init. Each test then reads the display's own fields, calls Redraw,
// or locks a surface to see the pixels. The simulated DirectDraw supplies the failures: odd
// monitor rates, lost surfaces and a missing export. The cursor tests start from an open 32-bit
// display and a solid image, and follow how the pixels under the cursor are saved and put back.
TEST(DDInterfaceResultName, NamesEveryCodeAndCallsTheRestUnknown)
{
    const char* names[] = {"RESULT_OK",
                           "RESULT_FAIL",
                           "RESULT_DD_CREATE_FAIL",
                           "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL",
                           "RESULT_DISPCHANGE_FAIL",
                           "RESULT_INVALID_COLORDEPTH"};
    // The array index is the result code, so reordering either the names or the enum breaks this
    // loop.
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(names[code], DDInterface::ResultName(code));
    // Seven is the first value past the names, yet Init can return it: a failed 3D set-up below
    // does.
    EXPECT_EQ("RESULT_UNKNOWN", DDInterface::ResultName(7));
    EXPECT_EQ("RESULT_UNKNOWN", DDInterface::ResultName(-1));
    EXPECT_EQ("RESULT_UNKNOWN", DDInterface::ResultName(99));
}

using DisplayTest = DisplayFixture;

TEST_F(DisplayTest, WindowedSixteenBitDesktopGivesTheFiveSixFiveLayoutAndTables)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    EXPECT_TRUE(mDisplay->mInitialized);
    EXPECT_EQ(16, mDisplay->mRGBBits);
    // Shift and width follow from the mask: 0x07E0 covers bits 5 to 10, giving a green shift of 5
    // and 6 bits.
    EXPECT_EQ(0xF800u, mDisplay->mRedMask);
    EXPECT_EQ(0x07E0u, mDisplay->mGreenMask);
    EXPECT_EQ(0x001Fu, mDisplay->mBlueMask);
    EXPECT_EQ(11, mDisplay->mRedShift);
    EXPECT_EQ(5, mDisplay->mGreenShift);
    EXPECT_EQ(0, mDisplay->mBlueShift);
    EXPECT_EQ(5, mDisplay->mRedBits);
    EXPECT_EQ(6, mDisplay->mGreenBits);
    EXPECT_EQ(5, mDisplay->mBlueBits);
    EXPECT_EQ(0xF800u, mDisplay->mRedConvTable[255]);
    EXPECT_EQ(0u, mDisplay->mRedConvTable[0]);
    // The channel is scaled before masking: 128 * 0xF800 / 255 is 0x7C7C, and the mask leaves
    // 0x7800, which is level 15 of 31.
    EXPECT_EQ(0xF800u & ((128u * 0xF800u) / 255u), mDisplay->mRedConvTable[128]);
    // Saturation: 2 x 31 + 1 entries, clamped at 31.
    EXPECT_EQ(30, mDisplay->mRedAddTable[30]);
    // The index is the sum of two channel levels, so 62 is 31 + 31; green has six bits and runs to
    // 63 + 63 = 126.
    EXPECT_EQ(31, mDisplay->mRedAddTable[46]);
    EXPECT_EQ(31, mDisplay->mRedAddTable[62]);
    EXPECT_EQ(63, mDisplay->mGreenAddTable[126]);

    ASSERT_NE(nullptr, mDisplay->GetScreenImage());
    EXPECT_EQ(200, mDisplay->GetScreenImage()->GetWidth());
    EXPECT_EQ(150, mDisplay->GetScreenImage()->GetHeight());
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

TEST_F(DisplayTest, DesktopsOfOtherDepthsAreRefusedAsAnInvalidColourDepth)
{
    for (int bits : {24, 8}) {
        EXPECT_EQ(DDInterface::RESULT_INVALID_COLORDEPTH, OpenWindowed(bits)) << bits;
        EXPECT_FALSE(mDisplay->mInitialized);
        EXPECT_FALSE(mDisplay->Redraw(nullptr));
    }
    // The same display object opens after two refusals, so a refused depth must leave nothing
    // behind that blocks a later Init.
    EXPECT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
    EXPECT_EQ(32, mDisplay->mRGBBits);
}

TEST_F(DisplayTest, MonitorRatesOutsideSixtyToAHundredAreReplacedAndStopVsyncPacing)
{
    struct RateCase {
        int reported;  // negative: the rate cannot be read
        int rate;
        int period;
        bool pacingOff;
    };
    // The period is 1000 divided by the rate, rounded down: 1000 / 60 gives 16 and 1000 / 75 gives
    // 13. Sixty itself is accepted, so pacing stays on there.
    const RateCase cases[] = {{-1, 60, 16, true},
                              {59, 60, 16, true},
                              {120, 100, 10, true},
                              {75, 75, 13, false},
                              {60, 60, 16, false}};
    for (const RateCase& c : cases) {
        // Cleared on each pass, since a flag set by an earlier case could otherwise show up in the
        // last two.
        mApp->mVSyncBroken = false;
        DDrawTestSetMonitorFrequency(c.reported);
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
        EXPECT_EQ(c.rate, mDisplay->mRefreshRate) << c.reported;
        EXPECT_EQ(c.period, mDisplay->mMillisecondsPerFrame) << c.reported;
        EXPECT_EQ(c.pacingOff, mApp->mVSyncBroken) << c.reported;
    }
}

TEST_F(DisplayTest, NothingIsPresentedBeforeASuccessfulSetUp)
{
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    // With only the first DirectDraw version there is no Direct3D to set up.
    VellRemoveModuleExport("ddraw.dll", "DirectDrawCreateEx");
    // The application owns the display, so both pointers must move to the new one, or the
    // application would be left holding a deleted object. The export is missing only while the
    // constructor runs, yet the later 3D Init still fails.
    delete mDisplay;
    mDisplay = new DDInterface(mApp.get());
    mApp->mDDInterface = mDisplay;
    VellRestoreModules();
    mDisplay->mIs3D = true;
    EXPECT_EQ(7, OpenWindowed(16));
    // A position of 0 means the message starts with this prefix; the text after it is left open.
    EXPECT_EQ(0u, mDisplay->mErrorString.find("3D init error: "));
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    mDisplay->mIs3D = false;
    EXPECT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

TEST_F(DisplayTest, FailedCallsBecomeTheContextAndTheDirectXName)
{
    DDrawTestSetDesktopBitsPerPixel(16);
    // Init is called directly because OpenWindowed always asks for a window; full screen with a
    // null window is what makes the cooperative level fail.
    EXPECT_EQ(DDInterface::RESULT_EXCLUSIVE_FAIL, mDisplay->Init(nullptr, false));
    EXPECT_EQ("SetCooperativeLevel FullScreen: DDERR_NOHWND", mDisplay->mErrorString);
    // A success code returns false and leaves the earlier message in place.
    EXPECT_FALSE(mDisplay->ReportDXError(DD_OK, "Anything"));
    EXPECT_EQ("SetCooperativeLevel FullScreen: DDERR_NOHWND", mDisplay->mErrorString);
}

TEST_F(DisplayTest, LostSurfacesFailThePresentationUntilTheDisplayIsMadeAgain)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    DDrawTestLoseSurfaces();
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_EQ("Redraw Windowed: DDERR_SURFACELOST", mDisplay->mErrorString);
    // Init runs again on the same object, with no explicit release first, and must replace the
    // lost surfaces.
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

TEST_F(DisplayTest, SurfacesOfOtherDepthsThanTheScreenAreNotMade)
{
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    // No pixel format is flagged, so the descriptor itself names no depth.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DD_OK, mDisplay->CreateSurface(&desc, &surface));
    surface->Release();
    mDisplay->ReleaseAll();
    EXPECT_EQ(DDERR_NOTINITIALIZED, mDisplay->CreateSurface(&desc, &surface));
    // The pointer still held the released surface, so null here shows that the failed call cleared
    // it.
    EXPECT_EQ(nullptr, surface);
}

// A 16 x 16 cursor image of one colour.
class CursorTest : public DisplayFixture {
protected:
    void SetUp() override
    {
        // The base set-up creates the application that both the display and the image need, so it
        // runs first.
        DisplayFixture::SetUp();
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(32));
        mCursor.reset(new Vell::MemoryImage(mApp.get()));
        std::vector<DWORD> pixels(16 * 16, 0xFFFF0000);
        mCursor->SetBits(pixels.data(), 16, 16);
    }
    void TearDown() override
    {
        // The image was built with the application's pointer, so it goes before the base destroys
        // the application.
        mCursor.reset();
        DisplayFixture::TearDown();
    }
    std::unique_ptr<Vell::MemoryImage> mCursor;
};

TEST_F(CursorTest, CursorIsDrawnCentredOnItsHotSpotAndTheFrameIsCleanAfterwards)
{
    DDImage* screen = mDisplay->GetScreenImage();
    EXPECT_TRUE(mDisplay->SetCursorImage(mCursor.get()));
    // The result tells whether the image changed, so setting the same one again gives false.
    EXPECT_FALSE(mDisplay->SetCursorImage(mCursor.get()));
    // Writing the fields directly draws nothing, which leaves the drawing to Redraw; SetCursorPos
    // would draw at once.
    mDisplay->mCursorX = 100;
    mDisplay->mCursorY = 100;
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_TRUE(mDisplay->mHasOldCursorArea);
    EXPECT_EQ(100, mDisplay->mCursorDrawnX);
    // The primary shows the cursor from (92, 92) to (107, 107)...
    IDirectDrawSurface* primary = mDisplay->mPrimarySurface;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    auto at = [&](int x, int y) {
        // The pitch counts bytes, so the row is found through a byte pointer before indexing whole
        // pixels.
        return reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(desc.lpSurface) +
                                              y * desc.lPitch)[x];
    };
    EXPECT_EQ(0u, at(91, 92) & 0xFFFFFF);
    // The hot spot is the middle of the 16 x 16 image: 100 - 8 = 92 is the first column and 92 +
    // 15 = 107 the last.
    EXPECT_EQ(0xFF0000u, at(92, 92) & 0xFFFFFF);
    EXPECT_EQ(0xFF0000u, at(107, 107) & 0xFFFFFF);
    EXPECT_EQ(0u, at(108, 107) & 0xFFFFFF);
    primary->Unlock(nullptr);
    // ...while the draw surface got its pixels back for the next frame.
    EXPECT_EQ(0u, SurfacePixel(*screen, 100, 100) & 0xFFFFFF);
}

TEST_F(CursorTest, CursorAtTheCornerSavesOnlyTheQuarterInsideTheDisplay)
{
    mDisplay->SetCursorImage(mCursor.get());
    DDImage* screen = mDisplay->GetScreenImage();
    SetSurfacePixel(*screen, 0, 0, 0x00123456);
    // The saved area is 64 x 64 around the cursor, so at the corner only 0 to 31 lies inside and
    // this is its last pixel. Two different colours would expose a shifted restore.
    SetSurfacePixel(*screen, 31, 31, 0x00654321);
    mDisplay->mCursorX = 0;
    mDisplay->mCursorY = 0;
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_TRUE(mDisplay->mHasOldCursorArea);
    EXPECT_EQ(0x00123456u, SurfacePixel(*screen, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x00654321u, SurfacePixel(*screen, 31, 31) & 0xFFFFFF);
}

TEST_F(CursorTest, WithoutAnImageNothingIsDrawnAndPositionsAreOnlyStored)
{
    mDisplay->SetCursorPos(40, 50);
    EXPECT_EQ(40, mDisplay->mCursorX);
    EXPECT_EQ(50, mDisplay->mCursorY);
    EXPECT_FALSE(mDisplay->mHasOldCursorArea);
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mDisplay->mHasOldCursorArea);
}

TEST_F(CursorTest, MovingTheCursorNeverSavesItsOwnPixelsAsBackground)
{
    mDisplay->SetCursorImage(mCursor.get());
    mDisplay->SetCursorPos(100, 100);
    EXPECT_TRUE(mDisplay->mHasOldCursorArea);
    // The old cursor covers columns 92 to 107 and the new one 102 to 117. The old background must
    // therefore be restored before the new one is saved, or red pixels would be saved with it.
    mDisplay->SetCursorPos(110, 100);
    EXPECT_EQ(110, mDisplay->mCursorDrawnX);
    // The saved background under the new place holds no cursor colour.
    DDImage* saved = mDisplay->mOldCursorAreaImage;
    // Around (110, 100) the whole 64 x 64 area lies inside the display and the frame is black, so
    // any colour found is the cursor's.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(0u, SurfacePixel(*saved, x, y) & 0xFFFFFF) << x << "," << y;
}

}  // namespace
