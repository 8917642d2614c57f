// GDI fonts and device contexts: a font keeps what it was made from, stale and
// foreign handles are refused, selected and stock fonts outlive deletion, the
// text state saves and restores, and unusable surfaces give no context.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi32/Gdi32.h"

namespace {

// The structure is zeroed first, so the bytes of the face name after its terminator are known and
// the whole of it can be compared with memcmp.
LOGFONTA SampleLogFont()
{
    LOGFONTA lf{};
    lf.lfHeight = -15;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return lf;
}

TEST(GdiObjects, GetObjectReturnsTheLogFontAFontWasMadeFrom)
{
    const LOGFONTA lf = SampleLogFont();
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(nullptr, font);
    LOGFONTA back{};
    EXPECT_EQ(static_cast<int>(sizeof(LOGFONTA)), GetObjectA(font, sizeof(back), &back));
    EXPECT_EQ(0, std::memcmp(&lf, &back, sizeof(LOGFONTA)));
    // Without a buffer the call returns the size that one would need.
    EXPECT_EQ(static_cast<int>(sizeof(LOGFONTA)), GetObjectA(font, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));

    // A copy made from the read-back description measures the same.
    HFONT copy = CreateFontIndirectA(&back);
    HDC dc = GetDC(nullptr);
    TEXTMETRICA a{}, b{};
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &a);
    SelectObject(dc, copy);
    GetTextMetricsA(dc, &b);
    // Puts the first font back so that neither of the two is selected when they are deleted below.
    SelectObject(dc, old);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(DeleteObject(copy));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiObjects, CreateFontKeepsTheArgumentsAsBytesAndCutsLongFaceNames)
{
    // Only the low byte of the italic and underline arguments is kept: 0x101 becomes 1 and 0x100
    // becomes 0.
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0x101, 0x100, 0, ANSI_CHARSET, 0, 0, 0, 0,
                             "A face name that is much longer than thirty-one characters");
    LOGFONTA lf{};
    ASSERT_EQ(static_cast<int>(sizeof lf), GetObjectA(font, sizeof lf, &lf));
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(0, lf.lfUnderline);
    // The last place in the name array belongs to the terminator, which leaves 31 characters.
    EXPECT_EQ(static_cast<size_t>(LF_FACESIZE - 1), std::strlen(lf.lfFaceName));
    DeleteObject(font);
    // A null face name is accepted and still gives a font.
    HFONT unnamed = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(nullptr, unnamed);
    DeleteObject(unnamed);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused)
{
    const LOGFONTA lf = SampleLogFont();
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(nullptr);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(nullptr, SelectObject(dc, font));
    // A live font would answer a null buffer with its size, so 0 here means that the handle itself
    // was refused.
    EXPECT_EQ(0, GetObjectA(font, sizeof(LOGFONTA), nullptr));
    // The address of a local variable is a readable pointer that was never handed out as a handle,
    // and it must be refused both as an object and as a context.
    int local = 0;
    EXPECT_FALSE(DeleteObject(&local));
    EXPECT_EQ(nullptr,
              SelectObject(reinterpret_cast<HDC>(&local), GetStockObject(DEFAULT_GUI_FONT)));
    // The first release succeeds and the second finds nothing to release. From then on measuring
    // and drawing with the old handle fail.
    EXPECT_EQ(1, ReleaseDC(nullptr, dc));
    EXPECT_EQ(0, ReleaseDC(nullptr, dc));
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextMetricsA(dc, &tm));
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
}

TEST(GdiObjects, AFontDeletedWhileSelectedStaysUsableByItsContext)
{
    const LOGFONTA lf = SampleLogFont();
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    ASSERT_NE(nullptr, previous);
    // Deleting succeeds although the font is selected, and the context goes on measuring with it.
    EXPECT_TRUE(DeleteObject(font));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(font, SelectObject(dc, previous));  // the old handle comes back, as a value
    ReleaseDC(nullptr, dc);
}

TEST(GdiObjects, StockFontsSurviveDeleteObject)
{
    HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(nullptr, gui);
    EXPECT_EQ(gui, GetStockObject(DEFAULT_GUI_FONT));
    // Deleting a stock font reports success but changes nothing, so the handle still names a font
    // afterwards.
    EXPECT_TRUE(DeleteObject(gui));
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(gui));
    EXPECT_EQ(nullptr, GetStockObject(12345));
}

TEST(GdiObjects, SaveAndRestoreBringBackTheTextState)
{
    HDC dc = GetDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    const int level = SaveDC(dc);
    EXPECT_EQ(1, level);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, TRANSPARENT);
    // -1 goes back to the most recent save and uses it up, which is why the same call fails below
    // with nothing left to restore.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(dc));
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 5));
    // SetBkMode returns the previous mode, or 0 when the mode asked for is not valid.
    EXPECT_EQ(0, SetBkMode(dc, 7));
    ReleaseDC(nullptr, dc);
}

TEST(GdiObjects, UnusableSurfacesGiveNoContext)
{
    // Room for four rows of four 32-bit pixels, 16 bytes each. Each refused call below spoils one
    // argument: no pixels, a pitch of 8, a width of 0 and a depth of 8 bits.
    uint32_t pixels[16] = {};
    EXPECT_EQ(nullptr, VellCreateSurfaceDC(nullptr, 16, 4, 4, 32, 0, 0, 0));
    EXPECT_EQ(nullptr, VellCreateSurfaceDC(pixels, 8, 4, 4, 32, 0, 0, 0));  // pitch < row
    EXPECT_EQ(nullptr, VellCreateSurfaceDC(pixels, 16, 0, 4, 32, 0, 0, 0));
    EXPECT_EQ(nullptr, VellCreateSurfaceDC(pixels, 16, 4, 4, 8, 0, 0, 0));
    // Colour masks of zero are accepted at 32 bits.
    HDC dc = VellCreateSurfaceDC(pixels, 16, 4, 4, 32, 0, 0, 0);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(4, GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(32, GetDeviceCaps(dc, BITSPIXEL));
    VellDeleteSurfaceDC(dc);
}

}  // namespace
