// The wide-character font: its glyph table lines and file, drawing and
// measuring text (also past the image's edges and an int's range), and the
// round trip through the ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenusTestApp.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "game/text/UnicodeFont.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

// A row with valid false is checked for refusal alone, so its code and rectangle are filler that
// no check compares.
struct LineCase {
    const char16_t* line;
    bool valid;
    char16_t code;
    int x, y, width, height;
};

TEST(UnicodeFontTest, GlyphTableLinesAsTheReaderTakesThem)
{
    // The expected numbers show how the rectangle is cut out: it begins after the "(" and ends one
    // unit before the line does, wherever the ")" stands. So E)(1,2,3,45 loses its final 5 and
    // gives height 4, while C's trailing space costs nothing. B(1,2) gives y 0, not 2, and a
    // number too big for an int stops at 2147483647.
    const std::vector<LineCase> cases = {
        {u"A(0,0,12,16)", true, u'A', 0, 0, 12, 16},
        {u"((24,0,6,16)", true, u'(', 24, 0, 6, 16},
        {u"B(1,2)", true, u'B', 1, 0, 0, 0},
        {u"C(1,2,3,4) ", true, u'C', 1, 2, 3, 4},
        {u"E)(1,2,3,45", true, u'E', 1, 2, 3, 4},
        {u"F( -3 , +4,5,6)", true, u'F', -3, 4, 5, 6},
        {u"G(x,y,z,w)", true, u'G', 0, 0, 0, 0},
        {u"H(1,2,3,99999999999)", true, u'H', 1, 2, 3, 2147483647},
        {u"\u00e9(7,8,9,10)", true, u'\u00e9', 7, 8, 9, 10},
        {u"no parentheses", false, 0, 0, 0, 0, 0},
        {u"J(1,2,3,4", false, 0, 0, 0, 0, 0},
        {u"K)1,2,3,4", false, 0, 0, 0, 0, 0},
        {u"", false, 0, 0, 0, 0, 0},
        // A rectangle of negative length (the "(" is last) or size is refused.
        {u"L)(", false, 0, 0, 0, 0, 0},
        {u"M(0,0,-5,16)", false, 0, 0, 0, 0, 0},
        {u"N(0,0,5,-1)", false, 0, 0, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        Glyph glyph;
        // Narrows each unit to a char for the failure message alone; the parser gets the untouched
        // wide line.
        std::string what(c.line, c.line + std::char_traits<char16_t>::length(c.line));
        // Stops the whole test at the first wrong verdict, so the fields below are compared only
        // for a line that was accepted.
        ASSERT_EQ(c.valid, UnicodeFont::ParseLine(c.line, glyph)) << what;
        if (!c.valid)
            continue;
        EXPECT_EQ(c.code, glyph.Code) << what;
        EXPECT_EQ(c.x, glyph.X) << what;
        EXPECT_EQ(c.y, glyph.Y) << what;
        EXPECT_EQ(c.width, glyph.Width) << what;
        EXPECT_EQ(c.height, glyph.Height) << what;
    }
    Glyph glyph;
    // 1024 units plus the ")" make 1025, two more than the limit.
    EXPECT_FALSE(UnicodeFont::ParseLine(std::u16string(1024, u'(') + u")", glyph))
        << "over 1023 units";
}

TEST(UnicodeFontTest, LoadReadsAnsiLinesWithEitherLineEndAndAppends)
{
    TestFolder folder("game_menus_font");
    // \xE9 is e-acute in the ANSI code page.
    const std::string path = folder.WriteText(
        "unicode.txt", "A(0,0,2,2)\r\n\xE9(2,0,3,2)\ncomment\n\nA(9,9,1,1)\nB(4,0,1,2)");
    UnicodeFont font;
    font.Load(path);
    // Six lines give four glyphs: "comment" and the empty line are dropped, the second A is stored
    // although lookup passes it over, and B counts without a line end.
    ASSERT_EQ(4u, font.Glyphs.size());
    EXPECT_EQ(0, font.FindGlyph(u'A')->X) << "the earlier duplicate wins";
    ASSERT_NE(nullptr, font.FindGlyph(u'\u00e9'));
    EXPECT_EQ(3, font.FindGlyph(u'\u00e9')->Width);
    EXPECT_EQ(nullptr, font.FindGlyph(u'Z'));
    font.Load(path);
    // A second load neither clears nor merges: 4 + 4 = 8. The missing file below then leaves all
    // eight in place.
    EXPECT_EQ(8u, font.Glyphs.size());
    font.Load(folder.Path("missing.txt"));
    EXPECT_EQ(8u, font.Glyphs.size());
    font.Clear();
    EXPECT_TRUE(font.Glyphs.empty());
}

TEST(UnicodeFontTest, DrawingPlacesGlyphsSideBySideAndSkipsUnknownOnes)
{
    // Glyph image: 'A' is a 2x2 red block, 'B' a 1x2 green one.
    Vell::MemoryImage glyphs(nullptr);
    const DWORD red = 0xFFFF0000, green = 0xFF00FF00;
    // Two rows of three pixels: columns 0 and 1 belong to A, column 2 to B.
    const DWORD bits[6] = {red, red, green, red, red, green};
    glyphs.SetBits(bits, 3, 2);
    UnicodeFont font;
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'A', 0, 0, 2, 2}));
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'B', 2, 0, 1, 2}));
    // A rectangle past the image's right or bottom edge draws nothing but
    // still advances.
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'C', 2, 1, 5, 5}));
    // One starting left of the image draws the part inside it, clipped.
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'D', -1, 0, 2, 2}));
    font.SetImage(&glyphs);
    // A null image is ignored, so the font still points at the local image, which has to outlive
    // the drawing below.
    font.SetImage(nullptr);
    EXPECT_EQ(&glyphs, font.GlyphImage);

    Vell::MemoryImage screen(nullptr);
    std::vector<DWORD> black(20 * 4, 0xFF000000);
    screen.SetBits(black.data(), 20, 4);
    Vell::Graphics g(&screen);
    // The pen starts at 1: A fills columns 1 and 2, x nothing, B column 3, C leaves 4 to 8 black,
    // and the last A fills 9 and 10.
    font.DrawString(&g, u"AxBCA", 1.9f, 1.99f);
    EXPECT_EQ(2 + 1 + 5 + 2, font.TextWidth(u"AxBCA"));
    const DWORD* out = screen.GetBits();
    auto at = [&](int x, int y) { return out[y * 20 + x]; };
    EXPECT_EQ(0xFF000000u, at(0, 1));
    EXPECT_EQ(red, at(1, 1)) << "drawn at the truncated pen (1, 1)";
    EXPECT_EQ(red, at(2, 2));
    EXPECT_EQ(green, at(3, 1)) << "x has no glyph and does not move the pen";
    EXPECT_EQ(0xFF000000u, at(4, 1)) << "C lies outside the image";
    EXPECT_EQ(red, at(9, 1)) << "the second A starts after C's advance";
    EXPECT_EQ(red, at(10, 2));
    // D's rectangle begins at image column -1, so screen column 14 stays black and column 15 shows
    // image column 0.
    font.DrawString(&g, u"D", 14, 1);
    EXPECT_EQ(0xFF000000u, at(14, 1)) << "the column left of the image";
    EXPECT_EQ(red, at(15, 1)) << "the image's first column, where the rectangle puts it";
    EXPECT_EQ(red, at(15, 2));
    EXPECT_EQ(0xFF000000u, at(16, 1));
    // There is nothing to compare here: the call passes by returning without a graphics object.
    font.DrawString(nullptr, u"A", 0, 0);
}

TEST(UnicodeFontTest, WidthsThatAddUpPastAnIntStopAtTheLargestInt)
{
    Vell::MemoryImage glyphs(nullptr);
    const DWORD red = 0xFFFF0000;
    const DWORD bits[4] = {red, red, red, red};
    glyphs.SetBits(bits, 2, 2);
    UnicodeFont font;
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'W', 0, 0, 2147483647, 2}));
    font.Glyphs.push_back(std::make_unique<Glyph>(Glyph{u'A', 0, 0, 2, 2}));
    font.SetImage(&glyphs);
    EXPECT_EQ(2147483647, font.TextWidth(u"WWA"));
    // The small width comes first here, so the limit must also hold when the huge one is added
    // last.
    EXPECT_EQ(2147483647, font.TextWidth(u"AW"));

    Vell::MemoryImage screen(nullptr);
    std::vector<DWORD> black(8 * 2, 0xFF000000);
    screen.SetBits(black.data(), 8, 2);
    Vell::Graphics g(&screen);
    // Everything after the first glyph lies beyond any screen.
    font.DrawString(&g, u"AWWA", 0, 0);
    const DWORD* out = screen.GetBits();
    EXPECT_EQ(red, out[0]);
    EXPECT_EQ(red, out[1]);
    // The first W would start in this column, but its rectangle runs past the two-pixel image, so
    // nothing is drawn.
    EXPECT_EQ(0xFF000000u, out[2]);
}

TEST(UnicodeFontTest, NarrowAndWideRoundTripInTheAnsiCodePage)
{
    // Byte 0x80 becomes U+20AC, so widening has to go through the code page table; copying byte
    // values would give U+0080.
    EXPECT_EQ(u"caf\u00e9 \u20ac", UnicodeFont::ToWide("caf\xE9 \x80"));
    EXPECT_EQ("caf\xE9 \x80", UnicodeFont::ToNarrow(u"caf\u00e9 \u20ac"));
    // A character the code page lacks turns into "?", so narrowing such text loses it for good.
    EXPECT_EQ("?", UnicodeFont::ToNarrow(u"\u5173"));
    EXPECT_EQ(u"", UnicodeFont::ToWide(""));
    std::string every;
    // Zero is left out, and the counter is an int because a byte could never reach 256 and end the
    // loop.
    for (int byte = 1; byte < 256; ++byte)
        every += char(byte);
    // Bytes to which the code page assigns no character must also widen to distinct units, or they
    // could not come back unchanged.
    EXPECT_EQ(every, UnicodeFont::ToNarrow(UnicodeFont::ToWide(every)));
}

}  // namespace
