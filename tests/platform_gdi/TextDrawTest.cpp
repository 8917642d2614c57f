// Text drawn on surfaces of every pixel format lands in its measured cell in
// the text colour, and background mode, clipping, alignment, underline and
// antialiasing change the ink as they should.
#include <gtest/gtest.h>

#include <string>

#include "SurfaceFixture.h"
#include "platform/gdi32/Gdi32.h"

namespace {

// Owns a font for one test. It does not take the font out of a context before deleting it, so a
// test may delete a font that is still selected.
class ScopedFont {
public:
    ScopedFont(int height, int weight = FW_NORMAL, BYTE underline = 0,
               BYTE quality = ANTIALIASED_QUALITY)
        : font_(CreateFontA(height, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, quality, 0, "SansSerif"))
    {
    }
    ~ScopedFont() { DeleteObject(font_); }
    HFONT Get() const { return font_; }

private:
    HFONT font_;
};

// In transparent mode nothing but the glyphs is painted, so on a surface filled with zeros every
// changed pixel belongs to the text.
void PrepareText(HDC dc, HFONT font, COLORREF color)
{
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
}

// Measures with the font selected in the context, so PrepareText or SelectObject has to come
// first.
int Width(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TEXTMETRICA Metrics(HDC dc)
{
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm;
}

// Runs each of its tests once for every pixel format listed further down.
class TextOnFormats : public ::testing::TestWithParam<PixelFormatCase> {};

TEST_P(TextOnFormats, TextLandsInsideItsMeasuredCell)
{
    TestSurface surface(200, 60, GetParam());
    ScopedFont font(-16);
    PrepareText(surface.Dc(), font.Get(), RGB(255, 255, 255));
    const std::string text = "Hello World";
    const int x = 20, y = 10;
    ASSERT_TRUE(TextOutA(surface.Dc(), x, y, text.data(), static_cast<int>(text.size())));
    const TEXTMETRICA tm = Metrics(surface.Dc());
    const TestSurface::Box ink = surface.InkBox();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, x);
    // Ink may touch the column just after the measured width, which leaves one pixel for a soft
    // edge.
    EXPECT_LE(ink.right, x + Width(surface.Dc(), text));
    EXPECT_GE(ink.top, y);
    EXPECT_LT(ink.bottom, y + tm.tmHeight);
    // Capital letters reach close to the ascent line and sit on the baseline.
    EXPECT_LE(ink.top, y + tm.tmInternalLeading + 2);
    // Catches drawing that takes the row width for the pitch or runs past the buffer.
    EXPECT_TRUE(surface.OutsideUntouched());
}

TEST_P(TextOnFormats, FullyCoveredPixelsTakeTheExactTextColour)
{
    TestSurface surface(120, 40, GetParam());
    // Large and bold, so that the stems are wide enough to have pixels the glyph covers
    // completely.
    ScopedFont font(-30, FW_BOLD);
    PrepareText(surface.Dc(), font.Get(), RGB(255, 0, 0));
    ASSERT_TRUE(TextOutA(surface.Dc(), 5, 2, "IH", 2));
    const PixelFormatCase& f = GetParam();
    int solid = 0;
    for (int yy = 0; yy < surface.Height(); ++yy) {
        for (int xx = 0; xx < surface.Width(); ++xx) {
            const uint32_t raw = surface.Raw(xx, yy);
            EXPECT_EQ(0u, raw & (f.green | f.blue)) << xx << "," << yy;  // only red is blended in
            // At full coverage every red bit is set and nothing else, which is 0xF800 in the 565
            // format. Partly covered edge pixels have a smaller value and are not counted.
            if (raw == f.red)
                ++solid;
        }
    }
    EXPECT_GT(solid, 20);
}

TEST_P(TextOnFormats, MeasuredAdvanceIsTheAdvanceDrawn)
{
    // Drawing a string in two pieces, the second at the first's measured
    // width, gives exactly the pixels of drawing it whole.
    const std::string head = "Wave", tail = "fly Tea";
    // The pixels match only if each character moves the pen by its measured whole width. Kerning
    // across the join, or a fraction carried along the string, would shift the second piece.
    TestSurface whole(200, 40, GetParam()), pieces(200, 40, GetParam());
    ScopedFont font(-17);
    PrepareText(whole.Dc(), font.Get(), RGB(200, 220, 240));
    PrepareText(pieces.Dc(), font.Get(), RGB(200, 220, 240));
    const std::string all = head + tail;
    TextOutA(whole.Dc(), 3, 5, all.data(), static_cast<int>(all.size()));
    TextOutA(pieces.Dc(), 3, 5, head.data(), static_cast<int>(head.size()));
    TextOutA(pieces.Dc(), 3 + Width(pieces.Dc(), head), 5, tail.data(),
             static_cast<int>(tail.size()));
    EXPECT_EQ(whole.Pixels(), pieces.Pixels());
}

INSTANTIATE_TEST_SUITE_P(Formats, TextOnFormats,
                         ::testing::Values(kFormat565, kFormat555, kFormatX888),
                         [](const ::testing::TestParamInfo<PixelFormatCase>& info) {
                             // Gives test names such as Format565, which use only the letters and
                             // digits that the test framework allows.
                             return std::string("Format") + info.param.name;
                         });

TEST(TextDraw, ThirtyTwoBitTextKeepsTheAlphaByte)
{
    TestSurface surface(80, 30, kFormatX888, 0);
    for (int y = 0; y < surface.Height(); ++y) {
        // In a little-endian 32-bit pixel the fourth byte is the one no colour mask covers. It is
        // set to a value that a blend writing all four bytes would be likely to disturb.
        for (int x = 0; x < surface.Width(); ++x)
            surface.Row(y)[x * 4 + 3] = 0x7F;
    }
    ScopedFont font(-20);
    PrepareText(surface.Dc(), font.Get(), RGB(0, 255, 0));
    TextOutA(surface.Dc(), 2, 2, "Mm", 2);
    // Makes sure text was drawn at all, since an untouched surface would pass the alpha check as
    // well.
    bool drew = false;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            EXPECT_EQ(0x7F, surface.Row(y)[x * 4 + 3]);
            drew = drew || (surface.Raw(x, y) & 0xFFFFFF) != 0;
        }
    }
    EXPECT_TRUE(drew);
}

TEST(TextDraw, TransparentModeLeavesTheBackgroundAndOpaqueModeFillsTheCell)
{
    // Neither black nor white, so both the filled cell and the glyphs differ from it.
    const uint8_t background = 0x40;
    TestSurface transparent(100, 30, kFormatX888, background),
        opaque(100, 30, kFormatX888, background);
    ScopedFont font(-14);
    PrepareText(transparent.Dc(), font.Get(), RGB(255, 255, 255));
    // Set up by hand because PrepareText would switch the mode to transparent.
    SelectObject(opaque.Dc(), font.Get());
    SetBkMode(opaque.Dc(), OPAQUE);
    SetBkColor(opaque.Dc(), RGB(0, 0, 0));
    TextOutA(transparent.Dc(), 10, 5, "i i", 3);
    TextOutA(opaque.Dc(), 10, 5, "i i", 3);
    const int width = Width(opaque.Dc(), "i i");
    const int height = Metrics(opaque.Dc()).tmHeight;
    // In the middle of the blank: untouched in one, the background colour in the other.
    const int blankX = 10 + Width(opaque.Dc(), "i") + 1;
    EXPECT_FALSE(transparent.Inked(blankX, 5 + height / 2, background));
    EXPECT_EQ(0u, opaque.Raw(blankX, 5 + height / 2) & 0xFFFFFF);
    // The fill must stop at the cell: neither the column after its right side nor the one before
    // its left side may change.
    EXPECT_FALSE(opaque.Inked(10 + width + 1, 5 + height / 2, background));
    EXPECT_FALSE(opaque.Inked(9, 5, background));
}

TEST(TextDraw, ClipRectanglesAndSurfaceEdgesBoundTheInk)
{
    struct Case {
        int x, y;
        RECT clip;
    };
    // The cases are a clip inside the text, text hanging over the top left and bottom right, and
    // origins far outside. 2147483000 is only 647 below the largest int, so adding up advances
    // there comes close to overflow. The last clip has its edges reversed, and no ink can satisfy
    // the checks for it, so nothing may be drawn.
    const Case cases[] = {
        {10, 10, {15, 12, 40, 20}},       {-30, -8, {0, 0, 100, 40}},
        {90, 30, {0, 0, 100, 40}},        {-100000, 5, {0, 0, 100, 40}},
        {2147483000, 5, {0, 0, 100, 40}}, {10, -2147483000, {0, 0, 100, 40}},
        {10, 10, {50, 50, 10, 10}},
    };
    ScopedFont font(-24);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // A new surface for each case, because IntersectClipRect can only narrow the clip a
        // context already has.
        TestSurface surface(100, 40, kFormat565);
        PrepareText(surface.Dc(), font.Get(), RGB(255, 255, 255));
        IntersectClipRect(surface.Dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        TextOutA(surface.Dc(), c.x, c.y, "WWWWWWWWWW", 10);
        const TestSurface::Box ink = surface.InkBox();
        // No ink at all is a valid result where the text lies completely outside.
        if (!ink.Empty()) {
            EXPECT_GE(ink.left, c.clip.left);
            EXPECT_GE(ink.top, c.clip.top);
            EXPECT_LT(ink.right, c.clip.right);
            EXPECT_LT(ink.bottom, c.clip.bottom);
        }
        EXPECT_TRUE(surface.OutsideUntouched());
    }
}

TEST(TextDraw, EmptyClipReportsNullRegionAndDrawsNothing)
{
    TestSurface surface(50, 20, kFormatX888);
    ScopedFont font(-12);
    PrepareText(surface.Dc(), font.Get(), RGB(255, 255, 255));
    EXPECT_EQ(SIMPLEREGION, IntersectClipRect(surface.Dc(), 0, 0, 30, 20));
    // The clip is already limited to columns 0 to 29, and columns 40 to 49 share none of them.
    EXPECT_EQ(NULLREGION, IntersectClipRect(surface.Dc(), 40, 0, 50, 20));
    TextOutA(surface.Dc(), 0, 0, "Hello", 5);
    EXPECT_TRUE(surface.InkBox().Empty());
}

TEST(TextDraw, AlignmentMovesTheReferencePoint)
{
    ScopedFont font(-16);
    TestSurface top(120, 60, kFormatX888), base(120, 60, kFormatX888), right(120, 60, kFormatX888);
    for (TestSurface* s : {&top, &base, &right})
        PrepareText(s->Dc(), font.Get(), RGB(255, 255, 255));
    // One set of metrics serves all three surfaces, since they use the same font.
    const TEXTMETRICA tm = Metrics(top.Dc());
    TextOutA(top.Dc(), 10, 10, "Ab", 2);
    SetTextAlign(base.Dc(), TA_BASELINE);
    // The reference point is now the baseline, so it is lowered by the ascent to put the glyphs in
    // the same rows. Below, the right edge is moved by the measured width for the same reason.
    TextOutA(base.Dc(), 10, 10 + tm.tmAscent, "Ab", 2);
    SetTextAlign(right.Dc(), TA_RIGHT | TA_TOP);
    TextOutA(right.Dc(), 10 + Width(right.Dc(), "Ab"), 10, "Ab", 2);
    EXPECT_EQ(top.Pixels(), base.Pixels());
    EXPECT_EQ(top.Pixels(), right.Pixels());
}

TEST(TextDraw, UnderlineDrawsALineBelowTheBaselineAcrossTheText)
{
    ScopedFont font(-16, FW_NORMAL, 1);
    TestSurface surface(100, 40, kFormatX888);
    PrepareText(surface.Dc(), font.Get(), RGB(255, 255, 255));
    TextOutA(surface.Dc(), 5, 5, "    ", 4);  // blanks: only the line is drawn
    const TestSurface::Box ink = surface.InkBox();
    ASSERT_FALSE(ink.Empty());
    EXPECT_EQ(5, ink.left);
    // Four blanks starting at column 5 end at 5 plus their width, less one because the box edge is
    // inclusive.
    EXPECT_EQ(5 + Width(surface.Dc(), "    ") - 1, ink.right);
    // The line may start at the baseline row itself but not above it.
    EXPECT_GT(ink.top, 5 + Metrics(surface.Dc()).tmAscent - 1);
}

TEST(TextDraw, NonAntialiasedTextHasOnlyTwoLevels)
{
    ScopedFont font(-16, FW_NORMAL, 0, NONANTIALIASED_QUALITY);
    TestSurface surface(100, 30, kFormatX888);
    PrepareText(surface.Dc(), font.Get(), RGB(255, 255, 255));
    TextOutA(surface.Dc(), 2, 2, "Quality", 7);
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t v = surface.Raw(x, y) & 0xFFFFFF;
            // The background is black and the text white, so a grey value would mean that an edge
            // was blended.
            EXPECT_TRUE(v == 0 || v == 0xFFFFFF) << x << "," << y;
        }
    }
}

TEST(TextDraw, ExtTextOutOpaqueRectangleAndClipping)
{
    ScopedFont font(-16);
    TestSurface surface(100, 30, kFormatX888);
    SelectObject(surface.Dc(), font.Get());
    SetBkColor(surface.Dc(), RGB(0, 0, 255));
    // ETO_OPAQUE fills the rectangle with the background colour even though the mode is
    // transparent.
    SetBkMode(surface.Dc(), TRANSPARENT);
    SetTextColor(surface.Dc(), RGB(255, 255, 255));
    const RECT box{10, 5, 40, 25};
    // The eight letters are far wider than the 30 columns of the box, so the right edge of the ink
    // shows that clipping works.
    ExtTextOutA(surface.Dc(), 10, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr);
    const TestSurface::Box ink = surface.InkBox();
    EXPECT_EQ(10, ink.left);
    EXPECT_EQ(5, ink.top);
    // The box is filled up to but not including its right and bottom edges, so 40 and 25 give 39
    // and 24.
    EXPECT_EQ(39, ink.right);
    EXPECT_EQ(24, ink.bottom);
    // The corner lies above the letters and shows the fill. A COLORREF keeps blue in its high
    // byte, while this surface has it in the low one, so the colour must have been converted.
    EXPECT_EQ(0x0000FFu, surface.Raw(10, 5) & 0xFFFFFF);
}

}  // namespace
