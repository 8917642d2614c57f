// DrawText measures lines, wraps words and expands tabs, and draws text centred
// and clipped to its rectangle.
#include <gtest/gtest.h>

#include <string>

#include "SurfaceFixture.h"
#include "platform/gdi32/Gdi32.h"

namespace {

// Gives each test a screen context with a 14-pixel Tahoma selected and its metrics in tm_. Extent
// supplies the expected widths, and Calc the rectangle DrawText works out for the same font.
class DrawTextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc_ = GetDC(nullptr);
        font_ = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                            ANTIALIASED_QUALITY, 0, "Tahoma");
        previous_ = SelectObject(dc_, font_);
        GetTextMetricsA(dc_, &tm_);
    }
    void TearDown() override
    {
        // The old font goes back first, so that font_ is no longer selected when it is deleted.
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        ReleaseDC(nullptr, dc_);
    }
    int Extent(const std::string& s)
    {
        SIZE size{};
        GetTextExtentPoint32A(dc_, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    // DT_CALCRECT makes DrawText write the measured size into the rectangle instead of drawing. As
    // it starts at 0,0, right is the width and bottom the height. The width argument matters for
    // the word-break tests.
    RECT Calc(const std::string& s, UINT format, int width = 0)
    {
        RECT r{0, 0, width, 0};
        DrawTextA(dc_, s.data(), static_cast<int>(s.size()), &r, format | DT_CALCRECT);
        return r;
    }

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    TEXTMETRICA tm_{};
};

TEST_F(DrawTextFixture, CalcRectMeasuresTheWidestLineAndCountsLines)
{
    struct Case {
        std::string text;
        UINT format;
        int width;
        int lines;
    };
    // A CR LF pair counts as one break and a lone CR as another, so the third case has three
    // lines. A single ampersand takes no width unless DT_NOPREFIX is set, and a doubled one
    // measures as one. With DT_SINGLELINE the newline no longer breaks the line and is measured
    // with the text.
    const Case cases[] = {
        {"Hello", DT_NOPREFIX, Extent("Hello"), 1},
        {"Hi\nthere", DT_NOPREFIX, Extent("there"), 2},
        {"one\r\ntwo\rthree", DT_NOPREFIX, Extent("three"), 3},
        {"&File", 0, Extent("File"), 1},
        {"&File", DT_NOPREFIX, Extent("&File"), 1},
        {"a&&b", 0, Extent("a&b"), 1},
        {"Hi\nthere", DT_SINGLELINE | DT_NOPREFIX, Extent("Hi\nthere"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RECT r = Calc(c.text, c.format);
        EXPECT_EQ(c.width, r.right);
        EXPECT_EQ(c.lines * tm_.tmHeight, r.bottom);
    }
}

TEST_F(DrawTextFixture, EmptyTextMeasuresNothing)
{
    RECT r{3, 4, 3, 4};
    EXPECT_EQ(0,
              DrawTextExA(dc_, const_cast<char*>(""), 0, &r, DT_NOPREFIX | DT_CALCRECT, nullptr));
    // The rectangle keeps its corner at 3,4, so it has neither width nor height.
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(4, r.bottom);
}

TEST_F(DrawTextFixture, WordBreakWrapsAtBlanksWithinTheWidth)
{
    const std::string text = "alpha beta alpha";
    // Two pixels more than the first two words need: "alpha beta" fits, and the last word has to
    // go to a second line.
    const int limit = Extent("alpha beta") + 2;
    const RECT r = Calc(text, DT_WORDBREAK | DT_NOPREFIX, limit);
    EXPECT_EQ(2 * tm_.tmHeight, r.bottom);
    EXPECT_LE(r.right, limit);
    // A word wider than the width keeps its own line rather than vanishing.
    const RECT narrow = Calc("unbreakable", DT_WORDBREAK | DT_NOPREFIX, 5);
    EXPECT_EQ(tm_.tmHeight, narrow.bottom);
    EXPECT_EQ(Extent("unbreakable"), narrow.right);
}

TEST_F(DrawTextFixture, TabsExpandToStopsOfEightAverageCharacters)
{
    const RECT r = Calc("a\tb", DT_EXPANDTABS | DT_NOPREFIX);
    // The letter before the tab ends short of the first stop, so the second letter starts exactly
    // at eight average widths.
    EXPECT_EQ(8 * tm_.tmAveCharWidth + Extent("b"), r.right);
}

TEST(DrawTextDrawing, CenteredSingleLineTextSitsInTheMiddle)
{
    // The surface starts black and the background mode is transparent, so the ink box encloses
    // just the white glyphs.
    TestSurface surface(200, 50, kFormatX888);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0,
                             ANTIALIASED_QUALITY, 0, "SansSerif");
    SelectObject(surface.Dc(), font);
    SetBkMode(surface.Dc(), TRANSPARENT);
    SetTextColor(surface.Dc(), RGB(255, 255, 255));
    RECT r{0, 0, 200, 50};
    DrawTextA(surface.Dc(), "Center", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const TestSurface::Box ink = surface.InkBox();
    ASSERT_FALSE(ink.Empty());
    // The tolerances leave room for side bearings and for letters that do not fill the height of
    // the line.
    EXPECT_NEAR(100, (ink.left + ink.right) / 2, 3);
    EXPECT_NEAR(25, (ink.top + ink.bottom) / 2, 4);
    DeleteObject(font);
}

TEST(DrawTextDrawing, TextIsClippedToTheRectangleUnlessNoClip)
{
    TestSurface clipped(200, 50, kFormatX888), unclipped(200, 50, kFormatX888);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0,
                             ANTIALIASED_QUALITY, 0, "SansSerif");
    for (TestSurface* s : {&clipped, &unclipped}) {
        SelectObject(s->Dc(), font);
        SetBkMode(s->Dc(), TRANSPARENT);
        SetTextColor(s->Dc(), RGB(255, 255, 255));
    }
    // The right edge is exclusive: clipped ink ends at column 39 at the latest, while the
    // unclipped text runs past 40.
    RECT r{10, 10, 40, 40};
    DrawTextA(clipped.Dc(), "A long line of text", -1, &r, DT_SINGLELINE);
    DrawTextA(unclipped.Dc(), "A long line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_LT(clipped.InkBox().right, 40);
    EXPECT_GT(unclipped.InkBox().right, 40);
    DeleteObject(font);
}

}  // namespace
