// Font faces resolve to installed fonts and the device reports ninety-six dots
// per inch; metrics follow the height, and text widths add up from the
// characters and grow with size and boldness.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/gdi32/Gdi32.h"

namespace {

// Holds a screen context with one font selected for the length of a scope. Several can live at
// once, each with its own context and font.
struct ScopedFontDC {
    HDC dc;
    HFONT font;
    HGDIOBJ previous;
    ScopedFontDC(int height, int weight, const char* face, BYTE italic = 0)
    {
        dc = GetDC(nullptr);
        font = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
        previous = SelectObject(dc, font);
    }
    ~ScopedFontDC()
    {
        // Order matters: the earlier font is selected again before this one is deleted, and the
        // context is released last because the selection still needs it.
        SelectObject(dc, previous);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA tm{};
        // A failed call marks the test as failed but does not stop it, and the caller then gets
        // the zeroed structure.
        EXPECT_TRUE(GetTextMetricsA(dc, &tm));
        return tm;
    }
    int Width(const std::string& s) const
    {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size));
        return size.cx;
    }
};

bool IsFile(const char* path)
{
    struct stat st;
    // A null or empty path counts as no file, and so does a directory.
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

TEST(GdiFontResolution, FaceNamesTheFrameworkUsesResolveToAnInstalledFont)
{
    // The empty name and the unknown one must also end at a real file, so a fallback has to exist
    // for names that match nothing.
    for (const char* face :
         {"SansSerif", "Tahoma", "Arial", "Courier New", "", "NoSuchFaceAtAll"}) {
        SCOPED_TRACE(face);
        EXPECT_TRUE(IsFile(VellResolveFontFile(face, FW_NORMAL, FALSE)));
        EXPECT_TRUE(IsFile(VellResolveFontFile(face, FW_BOLD, TRUE)));
    }
}

TEST(GdiFontResolution, DeviceCapsReportNinetySixDotsPerInch)
{
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSY));
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(nullptr, dc);
}

// One font request for the parameterised test below. The sign of the height decides which of its
// two height checks applies.
struct HeightCase {
    const char* face;
    int height;  // LOGFONT height: negative character height, positive cell height
    int weight;
};

class GdiFontHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(GdiFontHeights, MetricsFollowTheLogicalHeight)
{
    const HeightCase c = GetParam();
    ScopedFontDC f(c.height, c.weight, c.face);
    const TEXTMETRICA tm = f.Metrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAscent, 0);
    EXPECT_GE(tm.tmDescent, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, c.weight);
    // For a height of -11, the cell height less the internal leading must be exactly 11. For a
    // height of 20 the whole cell is meant, and one pixel of rounding is allowed.
    if (c.height < 0) {
        // The character height excludes the internal leading.
        EXPECT_EQ(-c.height, tm.tmHeight - tm.tmInternalLeading);
    } else {
        EXPECT_NEAR(c.height, tm.tmHeight, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, GdiFontHeights,
                         ::testing::Values(HeightCase{"Tahoma", -11, FW_NORMAL},
                                           HeightCase{"Tahoma", -13, FW_BOLD},
                                           HeightCase{"SansSerif", -16, FW_NORMAL},
                                           HeightCase{"SansSerif", -19, FW_NORMAL},
                                           HeightCase{"Arial", -12, FW_BOLD},
                                           HeightCase{"SansSerif", 20, FW_NORMAL},
                                           HeightCase{"Courier New", -11, FW_NORMAL}));

TEST(GdiFontMeasure, ExtentIsTheSumOfTheCharacterWidths)
{
    ScopedFontDC f(-16, FW_NORMAL, "SansSerif");
    const std::string text = "Hello, World! 0123 \x80\xE9";
    int widths[256] = {};
    // Both ends of the range are included, so 0 to 255 fills all 256 entries and a byte can index
    // the table directly.
    ASSERT_TRUE(GetCharWidth32A(f.dc, 0, 255, widths));
    int sum = 0;
    // The text has bytes above 0x7F, which as plain char could be negative and index before the
    // table.
    for (unsigned char c : text)
        sum += widths[c];
    EXPECT_EQ(sum, f.Width(text));
    EXPECT_EQ(0, f.Width(""));
    EXPECT_GT(widths[0x80], 0);  // the euro sign of code page 1252
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(f.dc, "x", 1, &size));
    // The height of an extent comes from the font, not from the letter measured.
    EXPECT_EQ(f.Metrics().tmHeight, size.cy);
}

TEST(GdiFontMeasure, AbcWidthsAddUpToTheAdvance)
{
    ScopedFontDC f(-14, FW_NORMAL, "Tahoma");
    ABC abc[26];
    int widths[26];
    ASSERT_TRUE(GetCharABCWidthsA(f.dc, 'a', 'z', abc));
    ASSERT_TRUE(GetCharWidth32A(f.dc, 'a', 'z', widths));
    for (int i = 0; i < 26; ++i) {
        // abcA and abcC are signed and can be negative where a glyph overhangs its cell. abcB is
        // unsigned, so the cast keeps the whole sum signed.
        EXPECT_EQ(widths[i], abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC);
    }
    // A reversed range and one reaching past byte 255 are both refused. The second must fail
    // before anything is written, because widths has room for only 26 entries.
    EXPECT_FALSE(GetCharWidth32A(f.dc, 'z', 'a', widths));
    EXPECT_FALSE(GetCharWidth32A(f.dc, 0, 256, widths));
}

TEST(GdiFontMeasure, BoldTextIsWiderAndItalicKeepsTheHeight)
{
    // The three fonts differ from one another only in weight or slant, so any difference in the
    // measurements comes from that.
    ScopedFontDC regular(-16, FW_NORMAL, "SansSerif");
    ScopedFontDC bold(-16, FW_BOLD, "SansSerif");
    ScopedFontDC italic(-16, FW_NORMAL, "SansSerif", 1);
    const std::string text = "The quick brown fox";
    EXPECT_GT(bold.Width(text), regular.Width(text));
    EXPECT_EQ(regular.Metrics().tmHeight, italic.Metrics().tmHeight);
    EXPECT_EQ(1, italic.Metrics().tmItalic);
}

TEST(GdiFontMeasure, LargerFontsMeasureWider)
{
    // Each width must exceed the one before it, so two sizes that measure the same fail too.
    int previous = 0;
    for (int height : {-8, -12, -16, -24, -48}) {
        ScopedFontDC f(height, FW_NORMAL, "SansSerif");
        const int width = f.Width("Measure");
        EXPECT_GT(width, previous) << height;
        previous = width;
    }
}

}  // namespace
