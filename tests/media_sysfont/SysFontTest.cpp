// System fonts: metrics and widths as the system measures them, and text drawn
// on display surfaces at its measured place, in its colour, inside the clip,
// keeping the lock state; a memory image that is no surface is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/SysFont.h"
#include "media_display/DisplayFixture.h"
#include "platform/gdi32/Gdi32.h"

using Vell::Color;
using Vell::DDImage;
using Vell::Graphics;
using Vell::Rect;
using Vell::SysFont;

namespace {

// Metrics and measuring need no display: the font measures on the main
// window's context (or the screen's when there is no window).
TEST(SysFontMetrics, MetricsComeFromTheSystemFontAtNinetySixDpi)
{
    // Each row becomes one font, so the size rounding, a second face and the bold weight all go
    // through the same checks.
    struct Case {
        const char* face;
        int points;
        bool bold;
    };
    const Case cases[] = {{"SansSerif", 10, false},
                          {"SansSerif", 14, false},
                          {"Tahoma", 8, false},
                          {"SansSerif", 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // A null first argument means the font has no application window to measure on.
        SysFont font(nullptr, c.face, c.points, 0, c.bold, false, false);
        HDC dc = GetDC(nullptr);
        // The negative height asks for a character height rather than a cell height. Points become
        // pixels at 96 DPI, rounded to the nearest: 10 points give 960 / 72 = 13.33, so 13, and 14
        // points give 18.67, so 19.
        HFONT reference = CreateFontA(-MulDiv(c.points, 96, 72), 0, 0, 0, c.bold ? 700 : 400, 0, 0,
                                      0, 0, OUT_TT_PRECIS, 0, ANTIALIASED_QUALITY, 0, c.face);
        SelectObject(dc, reference);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        ReleaseDC(nullptr, dc);
        DeleteObject(reference);
        EXPECT_EQ(tm.tmAscent, font.Ascent());
        EXPECT_EQ(tm.tmHeight, font.Height());
        // Ascent and descent split the height between them with nothing left over, and lines
        // follow each other at exactly that height.
        EXPECT_EQ(font.Height() - font.Ascent(), font.Descent());
        EXPECT_EQ(font.Height(), font.LineSpacing());
        EXPECT_EQ(0, font.AscentPadding());
        EXPECT_EQ(0, font.LineSpacingOffset());
        EXPECT_GE(font.Height(), MulDiv(c.points, 96, 72));
    }
}

// No kerning and no rounding per string may enter the widths. Callers can then place a text piece
// by piece, which the drawing test further down relies on.
TEST(SysFontMetrics, WidthsOfGlyphsAddUpToTheWidthOfTheText)
{
    SysFont font(nullptr, "SansSerif", 12, 0, false, false, false);
    const std::string text = "Level 10: Bricks & Balls";
    int sum = 0;
    for (char c : text)
        sum += font.GlyphWidth(c);
    EXPECT_EQ(sum, font.TextWidth(text));
    EXPECT_EQ(0, font.TextWidth(""));
    EXPECT_EQ(font.TextWidth("W"), font.GlyphWidth('W'));
    // The following character has no influence: 'a' before 'V' is as wide as 'a' alone.
    EXPECT_EQ(font.GlyphWidth('a'), font.KernedGlyphWidth('a', 'V'));
    // "&" is measured as itself, not as a prefix mark.
    EXPECT_GT(font.TextWidth("&&"), font.TextWidth("&"));
    EXPECT_LT(font.TextWidth("iii"), font.TextWidth("WWW"));
}

TEST(SysFontMetrics, CloneMeasuresLikeTheOriginalAndOutlivesIt)
{
    std::unique_ptr<SysFont> original(new SysFont(nullptr, "Tahoma", 11, 0, true, true, false));
    std::unique_ptr<Vell::Font> copy(original->Clone());
    // Clone hands back the base type, and the handle compared below belongs to SysFont.
    SysFont* clone = dynamic_cast<SysFont*>(copy.get());
    ASSERT_NE(nullptr, clone);
    // Each copy needs a font handle of its own. With a shared one, destroying the original would
    // take the clone's font away.
    EXPECT_NE(original->fontHandle, clone->fontHandle);
    EXPECT_EQ(original->Height(), clone->Height());
    EXPECT_EQ(original->Ascent(), clone->Ascent());
    // The width is taken while the original still exists, then compared with what the clone
    // measures after the reset.
    const int width = original->TextWidth("Clone me");
    original.reset();
    EXPECT_EQ(width, clone->TextWidth("Clone me"));
}

TEST(SysFontDrawing, AMemoryImageThatIsNoSurfaceIsLeftAlone)
{
    SysFont font(nullptr, "SansSerif", 12, 0, false, false, false);
    Vell::MemoryImage image(nullptr);
    // One known colour fills the whole image, so a single touched pixel shows up.
    std::vector<DWORD> pixels(40 * 20, 0xFF102030);
    image.SetBits(pixels.data(), 40, 20);
    Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    // The position lies well inside the 40 x 20 image, so the unchanged pixels cannot be explained
    // by text falling outside it.
    g.DrawString("Hello", 2, 15);
    DWORD* bits = image.GetBits();
    for (int i = 0; i < 40 * 20; ++i)
        ASSERT_EQ(0xFF102030u, bits[i]) << i;
}

// Fixture for drawing on the real screen image. A test calls Open first, draws through a Graphics,
// then reads the result back as a Snapshot or an InkBox.
class SysFontOnSurface : public DisplayFixture {
protected:
    // The edges are inclusive. They start inside out, so the first inked pixel sets all four, and
    // a right edge still at -1 means nothing was drawn.
    struct Ink {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        bool Empty() const { return right < 0; }
    };

    void Open(int bits)
    {
        ASSERT_EQ(Vell::DDInterface::RESULT_OK, OpenWindowed(bits));
        screen_ = mDisplay->GetScreenImage();
        ASSERT_NE(nullptr, screen_);
        // Starting from black makes every later non-black pixel count as text.
        Clear();
    }
    void Clear()
    {
        for (int y = 0; y < screen_->GetHeight(); ++y)
            for (int x = 0; x < screen_->GetWidth(); ++x)
                SetSurfacePixel(*screen_, x, y, 0);
    }
    // Raw pixel values row by row from the top, in the surface's own format: 565 values at 16
    // bits.
    std::vector<DWORD> Snapshot()
    {
        std::vector<DWORD> out;
        for (int y = 0; y < screen_->GetHeight(); ++y)
            for (int x = 0; x < screen_->GetWidth(); ++x)
                out.push_back(SurfacePixel(*screen_, x, y));
        return out;
    }
    Ink InkBox()
    {
        Ink ink;
        for (int y = 0; y < screen_->GetHeight(); ++y) {
            for (int x = 0; x < screen_->GetWidth(); ++x) {
                // The top byte of a 32-bit pixel is ignored, so only colour counts as ink.
                if ((SurfacePixel(*screen_, x, y) & 0xFFFFFF) == 0)
                    continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        return ink;
    }

    // Null until Open has run; the helpers above use it unchecked.
    DDImage* screen_ = nullptr;
};

TEST_F(SysFontOnSurface, TextSitsOnTheBaselineInsideItsMeasuredBox)
{
    Open(32);
    SysFont font(mApp.get(), "SansSerif", 14, 0, false, false, false);
    Graphics g(screen_);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    // The translation is added to the drawing position: the text starts at column 17 and its
    // baseline is row 45.
    g.Translate(7, 5);
    const int x = 10, baseline = 40;
    g.DrawString("Hello", x, baseline);
    const Ink ink = InkBox();
    ASSERT_FALSE(ink.Empty());
    // The baseline row is the last row of the ascent, hence the + 1. With an ascent of 17 the box
    // would start at row 40 - 17 + 1 + 5 = 29.
    const int top = baseline - font.Ascent() + 1 + 5;  // first row of the line box
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.top, top + font.Ascent() / 3);  // capitals reach near the ascent
    EXPECT_LT(ink.bottom, top + font.Height());
    // One row below the baseline is allowed for the round letters.
    EXPECT_LE(ink.bottom, baseline + 5 + 1);  // no descenders in "Hello"
    EXPECT_GE(ink.left, x + 7);
    EXPECT_LT(ink.right, x + 7 + font.TextWidth("Hello"));
}

TEST_F(SysFontOnSurface, DrawingInPiecesAtMeasuredWidthsMatchesDrawingWhole)
{
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        Open(bits);
        SysFont font(mApp.get(), "SansSerif", 12, 0, false, false, false);
        Graphics g(screen_);
        g.SetFont(&font);
        g.SetColor(Color(255, 200, 100));
        g.DrawString("Score: 1250", 5, 30);
        const std::vector<DWORD> whole = Snapshot();
        // Without this the pixels of the first drawing would stay and hide anything the pieces
        // fail to draw.
        Clear();
        g.DrawString("Score:", 5, 30);
        // The second piece carries the space itself, so its start is just the measured width of
        // "Score:" past column 5.
        g.DrawString(" 1250", 5 + font.TextWidth("Score:"), 30);
        EXPECT_EQ(whole, Snapshot());
    }
}

TEST_F(SysFontOnSurface, SolidPixelsTakeTheColourWithoutItsAlpha)
{
    Open(16);
    // Large bold stems are wide enough to hold fully covered pixels, not just blended edges.
    SysFont font(mApp.get(), "SansSerif", 24, 0, true, false, false);
    Graphics g(screen_);
    g.SetFont(&font);
    // An alpha of 10 would leave the red very faint if it were applied.
    g.SetColor(Color(255, 0, 0, 10));
    g.DrawString("IH", 5, 40);
    int solid = 0;
    for (DWORD p : Snapshot()) {
        EXPECT_EQ(0u, p & 0x07FF);  // green and blue stay 0 in 565
        // 0xF800 is all five red bits set, the full colour.
        solid += p == 0xF800;
    }
    EXPECT_GT(solid, 20);
}

TEST_F(SysFontOnSurface, ClipRectangleLimitsTheText)
{
    Open(32);
    SysFont font(mApp.get(), "SansSerif", 16, 0, false, false, false);
    Graphics g(screen_);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    // The arguments are position and size: columns 20 to 49 and rows 10 to 49 stay open. The text
    // starts at column 0, so the left edge has to cut it.
    g.SetClipRect(20, 10, 30, 40);
    g.DrawString("WWWWWWWWWW", 0, 35);
    const Ink ink = InkBox();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.right, 50);
    EXPECT_GE(ink.top, 10);
}

TEST_F(SysFontOnSurface, ALockedDestinationIsLockedAgainAfterTheDraw)
{
    Open(32);
    SysFont font(mApp.get(), "SansSerif", 12, 0, false, false, false);
    ASSERT_TRUE(screen_->LockSurface());
    Graphics g(screen_);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString("Locked", 5, 20);
    // The count is back at exactly one, so the caller's single unlock below still balances its
    // lock.
    EXPECT_EQ(1, screen_->mLockCount);
    EXPECT_NE(nullptr, screen_->mLockedSurfaceDesc.lpSurface);
    ASSERT_TRUE(screen_->UnlockSurface());
    EXPECT_FALSE(InkBox().Empty());
}

TEST_F(SysFontOnSurface, AFailedRelockLeavesNoStaleLockPointer)
{
    Open(32);
    SysFont font(mApp.get(), "SansSerif", 12, 0, false, false, false);
    ASSERT_TRUE(screen_->LockSurface());
    Graphics g(screen_);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    // This is armed after the test's own lock, so the failure hits the lock that the draw takes
    // again at its end.
    DDrawTestFailNextLocks(1);
    g.DrawString("Busy", 5, 20);
    // Count and pointer must agree that the surface is unlocked; a pointer kept from before would
    // lead to memory no longer mapped.
    EXPECT_EQ(0, screen_->mLockCount);
    EXPECT_EQ(nullptr, screen_->mLockedSurfaceDesc.lpSurface);
    EXPECT_FALSE(screen_->UnlockSurface());  // nothing left to unlock
    // The text is there all the same, because the relock comes after the drawing.
    EXPECT_FALSE(InkBox().Empty());
}

}  // namespace
