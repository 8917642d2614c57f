// What Graphics hands to its destination image: the saved state and clip rects,
// shapes, images (mirrored, rotated, cels, nine-part boxes) and text with its
// colours, caret and wrapping; and a font's base metrics.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"

using namespace Vell;

namespace {

// One record shape serves all operations, and fields an operation does not set keep their
// defaults. The meaning depends on op: for "rotated", rect holds the clip and x2, y2 the rotation
// centre, while for "line" the four numbers are the end points.
struct Call {
    std::string op;
    Rect rect;
    Rect src;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color;
};

// Records what Graphics hands to its destination image.
class RecordingImage : public Image {
public:
    // In call order, which the tests rely on when they index it.
    std::vector<Call> calls;

    // Only the size is set and there are no pixels. That is enough for Graphics to derive its clip
    // rect.
    RecordingImage(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    void FillRect(const Rect& rect, const Color& color, int) override
    {
        Call c;
        c.op = "fill";
        c.rect = rect;
        c.color = color;
        calls.push_back(c);
    }
    void DrawRect(const Rect& rect, const Color& color, int) override
    {
        Call c;
        c.op = "rect";
        c.rect = rect;
        c.color = color;
        calls.push_back(c);
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int) override
    {
        Call c;
        c.op = "line";
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
        c.color = color;
        calls.push_back(c);
    }
    // An unscaled draw covers as much of the destination as it takes from the source, so the
    // target rectangle is built from x, y and the size of src.
    void DrawImage(Image*, int x, int y, const Rect& src, const Color& color, int) override
    {
        Call c;
        c.op = "image";
        c.rect = Rect(x, y, src.mWidth, src.mHeight);
        c.src = src;
        c.color = color;
        calls.push_back(c);
    }
    void DrawImageMirrored(Image*, int x, int y, const Rect& src, const Color& color, int) override
    {
        Call c;
        c.op = "mirror";
        c.rect = Rect(x, y, src.mWidth, src.mHeight);
        c.src = src;
        c.color = color;
        calls.push_back(c);
    }
    void DrawImageRotated(Image*, float x, float y, const Rect& src, const Rect& clip,
                          const Color& color, int, double, float cx, float cy) override
    {
        Call c;
        c.op = "rotated";
        // The centre goes into x2 and y2. The angle is not recorded, so tests cannot check it
        // through this class.
        c.x1 = x, c.y1 = y, c.x2 = cx, c.y2 = cy;
        c.src = src;
        c.rect = clip;
        c.color = color;
        calls.push_back(c);
    }
    // Unlike the rotated draw, this one does not record the clip.
    void DrawImageStretched(Image*, const Rect& dest, const Rect& src, const Rect& clip,
                            const Color& color, int, bool) override
    {
        Call c;
        c.op = "stretch";
        c.rect = dest;
        c.src = src;
        c.color = color;
        calls.push_back(c);
    }
};

struct TextCall {
    std::string text;
    int x, y;
    Color color;
};

// Every character is 10 pixels wide; draws are recorded.
class FixedFont : public Font {
public:
    std::vector<TextCall> draws;
    // The numbers in the wrapping tests follow from these: a first line at 8 - 1 = 7, a descent of
    // 12 - 8 = 4 and a line spacing of 12 + 2 = 14.
    FixedFont()
    {
        ascent = 8;
        ascentPadding = 1;
        height = 12;
        lineSpacingOffset = 2;
    }
    int TextWidth(const std::string& text) override { return int(text.size()) * 10; }
    // The clip is ignored, so text is recorded even where none of it would be visible.
    void DrawText(Graphics*, int x, int y, const std::string& text, const Color& color,
                  const Rect&) override
    {
        draws.push_back({text, x, y, color});
    }
    // The caller owns the copy, which also carries the draws recorded so far.
    Font* Clone() override { return new FixedFont(*this); }
};

// An image with a size but no pixels, good enough where the destination only records calls.
Image SizedImage(int width, int height)
{
    Image image;
    image.mWidth = width;
    image.mHeight = height;
    return image;
}

}  // namespace

TEST(GraphicsStateTest, DefaultsCopiesAndTheSavedStateStack)
{
    RecordingImage dest(100, 50);
    Graphics g(&dest);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 100, 50));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_TRUE(g.mColoredStrings);
    EXPECT_FALSE(g.GetImageTinting());

    // The first save holds the defaults. The second, below, holds the new colour, translation and
    // clip but not yet the additive mode, so each restore has something different to undo.
    g.SaveState();
    g.SetColor(Color(1, 2, 3));
    g.Translate(5, 6);
    g.SetClipRect(0, 0, 10, 10);
    g.SaveState();
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    // Copied while two states are still saved, to show that the copy takes the current values and
    // not the stack.
    Graphics copy(g);
    g.RestoreState();
    EXPECT_EQ(g.GetDrawMode(), DRAWMODE_NORMAL);
    // The clip was set after Translate(5, 6), so it is kept in destination coordinates at 5,6.
    EXPECT_EQ(g.GetClipRect(), Rect(5, 6, 10, 10));
    g.RestoreState();
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 100, 50));
    g.RestoreState();  // nothing saved: no change
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 100, 50));

    EXPECT_EQ(copy.GetDrawMode(), DRAWMODE_ADDITIVE);
    copy.RestoreState();  // the copy has no stack
    EXPECT_EQ(copy.GetDrawMode(), DRAWMODE_ADDITIVE);
    // Create returns a new object that the test owns; it starts with the colour of the copy.
    std::unique_ptr<Graphics> created(copy.Create());
    EXPECT_EQ(created->GetColor(), Color(1, 2, 3));
}

TEST(GraphicsStateTest, ClipRectsAreTranslatedAndIntersected)
{
    RecordingImage dest(100, 50);
    Graphics g(&dest);
    g.Translate(10, 10);
    // Translation gives x = -10 up to 190, cut to 0..100, and y = 10 up to 30, which fits the
    // height of 50.
    g.SetClipRect(-20, 0, 200, 20);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 10, 100, 20));
    // Translated this is 10,15 with size 10x100. The current clip ends at y = 30, which leaves a
    // height of 15.
    g.IntersectClipRect(0, 5, 10, 100);
    EXPECT_EQ(g.GetClipRect(), Rect(10, 15, 10, 15));
    // Without any overlap the result is the all-zero rectangle, with the position cleared as well
    // as the size.
    g.IntersectClipRect(500, 500, 5, 5);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 0, 0));
    // Back to the whole destination, although the translation of 10,10 is still in force.
    g.ResetClipRect();
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 100, 50));
}

// With no image to inspect, the draws below only have to return without a crash. The last one uses
// a real source, so that only the destination is missing.
TEST(GraphicsStateTest, WithoutDestinationEverythingIsClippedAway)
{
    Graphics g;
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 0, 0));
    g.SetColor(Color::White);
    g.FillRect(0, 0, 10, 10);
    g.DrawLine(0, 0, 10, 10);
    auto image = drawtest::MakeImage(4, 4, 0xFFFFFFFF);
    g.DrawImage(image.get(), 0, 0);
}

struct TranslationCase {
    float translation;
    int x;
    int expectedX;
};

// The translation is added first and the sum is cut afterwards: 3 + 1.75 = 4.75 gives 4. The row
// with -0.5 tells truncation from rounding down, which would give -1 instead of 0.
TEST(GraphicsDrawTest, IntegerPositionsTruncateTowardZero)
{
    const TranslationCase cases[] = {{0.5f, 2, 2}, {-0.5f, 0, 0}, {1.75f, 3, 4}, {-1.5f, 3, 1}};
    for (const TranslationCase& c : cases) {
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        // Set directly to get a fractional translation.
        g.mTransX = c.translation;
        g.FillRect(c.x, 0, 5, 5);
        ASSERT_EQ(dest.calls.size(), 1u);
        EXPECT_EQ(dest.calls[0].rect.mX, c.expectedX) << c.translation << " " << c.x;
    }
}

// With alpha 0, fills and outlines are dropped before they reach the image, but a line is still
// handed on.
TEST(GraphicsDrawTest, FillSkipsAlphaZeroButLinesDoNot)
{
    RecordingImage dest(10, 10);
    Graphics g(&dest);
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(0, 0, 5, 5);
    g.DrawRect(0, 0, 5, 5);
    EXPECT_TRUE(dest.calls.empty());
    g.DrawLine(0, 0, 5, 5);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "line");

    g.SetColor(Color::White);
    g.FillRect(20, 20, 5, 5);  // clipped to nothing, still handed on
    EXPECT_EQ(dest.calls.back().op, "fill");
    EXPECT_EQ(dest.calls.back().rect, Rect(0, 0, 0, 0));
}

TEST(GraphicsDrawTest, OutlineInsideClipIsOneImageRectOtherwiseFourFills)
{
    RecordingImage dest(20, 20);
    Graphics g(&dest);
    g.SetColor(Color::White);
    g.SetClipRect(0, 0, 10, 10);
    // A rectangle of width 9 has its right edge at x = 9, so the outline covers ten columns and
    // just fits the ten-wide clip.
    g.DrawRect(0, 0, 9, 9);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "rect");
    EXPECT_EQ(dest.calls[0].rect, Rect(0, 0, 9, 9));

    dest.calls.clear();
    // One column narrower, and the right edge at x = 9 falls outside. The outline can no longer go
    // out as one call.
    g.SetClipRect(0, 0, 9, 10);
    g.DrawRect(0, 0, 9, 9);
    ASSERT_EQ(dest.calls.size(), 4u);
    // The order is top, bottom, left, right. Top and bottom are ten wide, cut to nine. The sides
    // start at y = 1 and are 8 high, so no corner is drawn twice. The right side is clipped to
    // width 0 yet still handed on.
    EXPECT_EQ(dest.calls[0].rect, Rect(0, 0, 9, 1));
    EXPECT_EQ(dest.calls[1].rect, Rect(0, 9, 9, 1));
    EXPECT_EQ(dest.calls[2].rect, Rect(0, 1, 1, 8));
    EXPECT_EQ(dest.calls[3].rect.mWidth, 0);
}

// The ex and ey fields are the expected end points and are only read when drawn is true.
struct LineCase {
    int x1, y1, x2, y2;
    bool drawn;
    double ex1, ey1, ex2, ey2;
};

TEST(GraphicsDrawTest, LinesAreClippedToTheLastInsidePixel)
{
    // The clip holds pixels 0 to 9 both ways. From -5,0 to 5,10 the line enters at x = 0 with y =
    // 5 and leaves at y = 9 with x = 4. The second row runs right to left and comes out with its
    // ends swapped. The last row starts at x = 10, one past the final pixel, so nothing is drawn.
    const LineCase cases[] = {
        {-10, 5, 20, 5, true, 0, 5, 9, 5}, {20, 5, -10, 5, true, 0, 5, 9, 5},
        {5, -10, 5, 30, true, 5, 0, 5, 9}, {-10, -10, -1, 20, false, 0, 0, 0, 0},
        {0, 0, 9, 9, true, 0, 0, 9, 9},    {-5, 0, 5, 10, true, 0, 5, 4, 9},
        {10, 0, 12, 5, false, 0, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        RecordingImage dest(10, 10);
        Graphics g(&dest);
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(dest.calls.size(), c.drawn ? 1u : 0u) << c.x1 << "," << c.y1;
        if (!c.drawn)
            continue;
        const Call& call = dest.calls[0];
        EXPECT_DOUBLE_EQ(call.x1, c.ex1);
        EXPECT_DOUBLE_EQ(call.y1, c.ey1);
        EXPECT_DOUBLE_EQ(call.x2, c.ex2);
        EXPECT_DOUBLE_EQ(call.y2, c.ey2);
    }
}

TEST(GraphicsImageTest, ImagesAreClippedAndTintedOnlyWhenAsked)
{
    RecordingImage dest(20, 20);
    Image image = SizedImage(10, 8);
    Graphics g(&dest);
    g.SetColor(Color(1, 2, 3, 4));
    g.Translate(-3, 15);
    g.DrawImage(&image, 0, 0);
    ASSERT_EQ(dest.calls.size(), 1u);
    // The image lands at -3,15. Three columns are cut on the left, which moves the source to x = 3
    // and leaves 7, and only 20 - 15 = 5 of the 8 rows fit.
    EXPECT_EQ(dest.calls[0].rect, Rect(0, 15, 7, 5));
    EXPECT_EQ(dest.calls[0].src, Rect(3, 0, 7, 5));
    // Without tinting the image gets white, whatever the current colour is.
    EXPECT_EQ(dest.calls[0].color, Color::White);

    g.SetImageTinting(true);
    // x = 3 cancels the translation of -3, so the 4x4 piece fits completely and the source passes
    // unchanged.
    g.DrawImage(&image, 3, 0, Rect(2, 2, 4, 4));
    EXPECT_EQ(dest.calls[1].src, Rect(2, 2, 4, 4));
    EXPECT_EQ(dest.calls[1].color, Color(1, 2, 3, 4));

    size_t before = dest.calls.size();
    // Columns 8 to 11 reach past the image width of 10. Such a source is dropped whole, not
    // trimmed. The -15 cancels the vertical translation, so the clip is not the reason.
    g.DrawImage(&image, 3, -15, Rect(8, 0, 4, 4));  // leaves the image on the right
    g.DrawImage(&image, 100, 0);                    // outside the clip
    g.DrawImage(&image, 3, -15, Rect(0, 0, 0, 4));  // empty source
    EXPECT_EQ(dest.calls.size(), before);
}

// The missing 2 columns and 3 rows are taken off the 6x6 source, leaving 4x3, and the target moves
// by the same amounts from 5,5 to 7,8. The remaining pixels thus stay where they would have been.
TEST(GraphicsImageTest, NegativeSourceCornersAreCutToTheImage)
{
    RecordingImage dest(20, 20);
    Image image = SizedImage(10, 10);
    Graphics g(&dest);
    g.DrawImage(&image, 5, 5, Rect(-2, -3, 6, 6));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].src, Rect(0, 0, 4, 3));
    EXPECT_EQ(dest.calls[0].rect, Rect(7, 8, 4, 3));
}

TEST(GraphicsImageTest, MirroredDrawTakesTheSourceFromTheRightEnd)
{
    RecordingImage dest(20, 20);
    Image image = SizedImage(10, 4);
    Graphics g(&dest);
    // Only 6 of the 10 columns are visible. Mirrored, the leftmost target pixel shows the last
    // source column, so the visible part comes from columns 4 to 9; unmirrored it is 0 to 5.
    g.SetClipRect(0, 0, 6, 20);
    g.DrawImageMirrored(&image, 0, 0, true);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "mirror");
    EXPECT_EQ(dest.calls[0].src, Rect(4, 0, 6, 4));
    g.DrawImageMirrored(&image, 0, 0, false);
    EXPECT_EQ(dest.calls[1].op, "image");
    EXPECT_EQ(dest.calls[1].src, Rect(0, 0, 6, 4));
}

TEST(GraphicsImageTest, RotatedAndStretchedDrawsPassTranslationAndCentre)
{
    RecordingImage dest(50, 50);
    Image image = SizedImage(9, 7);
    Graphics g(&dest);
    g.Translate(2, 3);
    // A rotated draw keeps its fraction: 1.5 + 2 = 3.5. The centre is half the size in whole
    // numbers, so 9 gives 4 and 7 gives 3.
    g.DrawImageRotated(&image, 1.5f, 1.0f, 0.5);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_FLOAT_EQ(dest.calls[0].x1, 3.5f);
    EXPECT_FLOAT_EQ(dest.calls[0].y1, 4.0f);
    EXPECT_FLOAT_EQ(dest.calls[0].x2, 4.0f);
    EXPECT_FLOAT_EQ(dest.calls[0].y2, 3.0f);
    EXPECT_EQ(dest.calls[0].src, Rect(0, 0, 9, 7));

    g.DrawImageStretched(&image, Rect(1, 1, 30, 30), Rect(0, 0, 9, 7));
    EXPECT_EQ(dest.calls[1].rect, Rect(3, 4, 30, 30));
}

TEST(GraphicsImageTest, CelsOutsideTheGridDrawNothing)
{
    RecordingImage dest(100, 100);
    Image image = SizedImage(40, 20);
    image.mNumCols = 4;
    image.mNumRows = 2;
    Graphics g(&dest);
    g.DrawCel(&image, 0, 0, -1);
    // A 4x2 grid has indexes 0 to 7, so 8 is the first one past the end. The next call gives
    // column and row separately, and column 4 is outside.
    g.DrawCel(&image, 0, 0, 8);
    g.DrawCel(&image, 0, 0, 4, 0);
    EXPECT_TRUE(dest.calls.empty());
    // Index 6 is column 6 % 4 = 2 in row 6 / 4 = 1. With cels of 10x10 the source starts at 20,10.
    g.DrawCel(&image, 0, 0, 6);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].src, Rect(20, 10, 10, 10));
    g.DrawCelRotated(&image, 5, 5, 1, 0.25);
    EXPECT_EQ(dest.calls[1].op, "rotated");
    EXPECT_EQ(dest.calls[1].src, Rect(10, 0, 10, 10));
    // The centre is that of the cel, 10 / 2 = 5, not that of the whole image.
    EXPECT_FLOAT_EQ(dest.calls[1].x2, 5.0f);

    image.mNumCols = 0;  // a broken grid never divides by zero
    g.DrawCel(&image, 0, 0, 3);
}

// Coverage is read from the red channel: a gap would leave 0xFF000000 and an overlap would give
// 0xFF020000. Both show up only because the mode is additive and the source adds exactly 1.
TEST(GraphicsImageTest, NinePartBoxCoversTheDestinationOnce)
{
    auto source = drawtest::MakeImage(6, 6, 0xFFFFFFFF);
    auto dest = drawtest::MakeImage(40, 40, 0xFF000000);
    Graphics g(dest.get());
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    // An additive 0x01 image counts how often each pixel is covered.
    source->FillRect(Rect(0, 0, 6, 6), Color(1, 0, 0, 255), 0);
    g.DrawNinePartBox(Rect(3, 4, 17, 13), source.get());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The box spans 3 + 17 = 20 and 4 + 13 = 17, with both ends excluded.
            bool inside = x >= 3 && x < 20 && y >= 4 && y < 17;
            EXPECT_EQ(drawtest::Pixel(*dest, x, y), inside ? 0xFF010000u : 0xFF000000u)
                << x << "," << y;
        }
    }
}

TEST(GraphicsImageTest, NinePartBoxOfAnEmptyImageDrawsNothing)
{
    RecordingImage dest(50, 50);
    Image empty;
    Graphics g(&dest);
    g.DrawNinePartBox(Rect(0, 0, 30, 30), &empty);
    // The same with the source rectangle given by the caller, here also empty.
    g.DrawNinePartBox(Rect(0, 0, 0, 0), Rect(0, 0, 30, 30), &empty);
    EXPECT_TRUE(dest.calls.empty());
}

TEST(GraphicsTextTest, StringsNeedAFontAndUseTheCurrentColour)
{
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // No font is set yet, so this call has to return quietly.
    g.DrawString("abc", 1, 2);
    FixedFont font;
    g.SetFont(&font);
    g.SetColor(Color(9, 9, 9));
    g.DrawString("abc", 1, 2);
    ASSERT_EQ(font.draws.size(), 1u);
    EXPECT_EQ(font.draws[0].x, 1);
    EXPECT_EQ(font.draws[0].color, Color(9, 9, 9));
}

// An escape of the form ^RRGGBB^ sets the colour and takes no room. "ab" is 20 wide, so "cd"
// starts at x = 20, and the total is 4 letters or 40. The escape replaces red, green and blue but
// keeps the alpha of 77, and the new colour stays in g after the call.
TEST(GraphicsTextTest, ColourEscapesSplitTheTextAndStayAfterwards)
{
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(1, 1, 1, 77));
    int width = g.DrawColoredString("ab^FF0000^cd", 0, 10, 0, JUSTIFY_LEFT);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].text, "ab");
    EXPECT_EQ(font.draws[0].color, Color(1, 1, 1, 77));
    EXPECT_EQ(font.draws[1].text, "cd");
    EXPECT_EQ(font.draws[1].x, 20);
    EXPECT_EQ(font.draws[1].color, Color(255, 0, 0, 77));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 77));
}

TEST(GraphicsTextTest, CaretRulesTable)
{
    struct CaretCase {
        const char* text;
        const char* drawn;
    };
    // A doubled caret draws one caret when enough text follows, as in the first row, but near the
    // end of the string it stops the drawing, so "de" is lost in the third. An escape with digits
    // that are not hexadecimal is still skipped as a whole.
    const CaretCase cases[] = {
        {"a^^bcdefgh", "a^bcdefgh"},
        {"abc^^", "abc"},
        {"abc^^de", "abc"},
        {"x^zz00GG^y", "xy"},
    };
    for (const CaretCase& c : cases) {
        RecordingImage dest(200, 100);
        FixedFont font;
        Graphics g(&dest);
        g.SetFont(&font);
        g.DrawColoredString(c.text, 0, 0, 0, JUSTIFY_LEFT);
        std::string all;
        // The pieces are joined, because the table is about which characters appear and not about
        // where the text is split.
        for (const TextCall& call : font.draws)
            all += call.text;
        EXPECT_EQ(all, c.drawn) << c.text;
    }
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.mColoredStrings = false;
    // With escapes switched off all 9 characters count as text, 10 pixels each.
    EXPECT_EQ(g.DrawColoredString("a^FF0000^", 0, 0, 0, JUSTIFY_LEFT), 90);
}

TEST(GraphicsTextTest, JustificationMovesTheStart)
{
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.DrawColoredString("abc", 5, 0, 101, JUSTIFY_CENTER);
    g.DrawColoredString("abc", 5, 0, 101, JUSTIFY_RIGHT);
    g.DrawColoredString("abcdef", 0, 0, 0, JUSTIFY_LEFT, true, 2, 3);
    ASSERT_EQ(font.draws.size(), 3u);
    // "abc" is 30 wide, which leaves 71 of 101. Centring takes half of that, 35.5, cut to 35, and
    // right alignment takes all of it.
    EXPECT_EQ(font.draws[0].x, 5 + 35);
    EXPECT_EQ(font.draws[1].x, 5 + 71);
    // The last two arguments of that call pick 3 characters starting at index 2.
    EXPECT_EQ(font.draws[2].text, "cde");
}

TEST(GraphicsTextTest, WrappedTextBreaksAtSpacesAndNewlines)
{
    // A line spacing of -1 stands for the font's own 14. Lines start at y = 7, and the returned
    // height is 7 + 4 plus 14 for each line after the first.
    RecordingImage dest(200, 200);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    int widest = 0;
    // 'aaa b' is 50 wide and no longer fits in 45.
    int used = g.DrawWrappedText(Rect(0, 0, 45, 0), "aaa bbb", -1, JUSTIFY_LEFT, &widest);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].text, "aaa");
    EXPECT_EQ(font.draws[0].y, 7);
    EXPECT_EQ(font.draws[1].text, "bbb");
    EXPECT_EQ(font.draws[1].y, 7 + 14);
    EXPECT_EQ(widest, 30);
    EXPECT_EQ(used, 7 + 4 + 14);

    // With two spaces the break falls on the second one; the first stays
    // at the end of the line, where it shows nothing.
    font.draws.clear();
    g.DrawWrappedText(Rect(0, 0, 45, 0), "aaa  bbb", -1, JUSTIFY_LEFT, nullptr);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].text, "aaa ");
    EXPECT_EQ(font.draws[1].text, "bbb");

    font.draws.clear();
    // Spaces after a newline are kept as an indent, while the space at which a line wraps is
    // dropped.
    g.DrawWrappedText(Rect(0, 0, 200, 0), "ab\n  cd", -1, JUSTIFY_LEFT, nullptr);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[1].text, "  cd");

    font.draws.clear();
    // Without spaces the word is split where it no longer fits: 25 holds two letters, giving three
    // lines. The spacing of 20 replaces the font's 14, so the third line is at 7 + 2 * 20 = 47.
    g.DrawWrappedText(Rect(0, 0, 25, 0), "abcdef", 20, JUSTIFY_LEFT, nullptr);
    ASSERT_EQ(font.draws.size(), 3u);
    EXPECT_EQ(font.draws[0].text, "ab");
    EXPECT_EQ(font.draws[2].y, 7 + 40);

    font.draws.clear();
    // Empty text counts as zero lines, so one spacing is taken off and the result is -3. Callers
    // adding up heights must expect a negative value.
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 45, 0), "", -1, JUSTIFY_LEFT, nullptr), 7 + 4 - 14);
    EXPECT_TRUE(font.draws.empty());
}

TEST(GraphicsTextTest, WrappedHeightMeasuresWithoutDrawing)
{
    RecordingImage dest(200, 200);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(3, 4, 5));
    int widest = 0;
    // Each word needs its own line, as two words and a space are 70 wide against 45. Three lines
    // give 7 + 4 + 28 = 39.
    EXPECT_EQ(g.GetWrappedTextHeight(45, "aaa bbb ccc", -1, &widest), 7 + 4 + 2 * 14);
    EXPECT_EQ(widest, 30);
    // Measuring must leave the current colour as it was.
    EXPECT_EQ(g.GetColor(), Color(3, 4, 5));
}

TEST(FontTest, BaseMetricsAndGlyphWidths)
{
    FixedFont font;
    EXPECT_EQ(font.Descent(), 4);
    EXPECT_EQ(font.LineSpacing(), 14);
    EXPECT_EQ(font.GlyphWidth('x'), 10);
    // Character 0 has no width, even though this font would report 10 for any string of one
    // character.
    EXPECT_EQ(font.GlyphWidth(0), 0);
    EXPECT_EQ(font.KernedGlyphWidth('x', 'y'), 10);
    // Clone hands over a new font, so the test takes ownership of it.
    std::unique_ptr<Font> clone(font.Clone());
    EXPECT_EQ(clone->Ascent(), 8);
    EXPECT_EQ(clone->AscentPadding(), 1);
}
