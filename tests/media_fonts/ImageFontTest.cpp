// Image fonts drawing and measuring: kerning and spacing, colours, layer order,
// layers chosen and scaled by tag and point size, wild sizes that must not
// crash or allocate wildly, clones, and fonts whose data failed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageFont.h"
#include "framework/media/PixelArray.h"
#include "framework/media/MemoryImage.h"
#include "tests/media_fonts/AllocationWatch.h"
#include "tests/media_fonts/FontTestSupport.h"
#include "support/PixelNear.h"

using namespace Vell;
using FontTest::RecordingApp;
using FontTest::TempFolder;

namespace {

// Opaque 0xAARRGGBB colours, used for the cells of A, B, C and D in that order, so a pixel's
// colour tells which glyph was drawn there.
const uint32_t kRed = 0xFFFF0000;
const uint32_t kGreen = 0xFF00FF00;
const uint32_t kBlue = 0xFF0000FF;
const uint32_t kWhite = 0xFFFFFFFF;

// Cells: A red, B green, C blue, D white; each 4 x 6.
const char kOneLayer[] =
    "CreateLayer Main;\n"
    "LayerSetImage Main \"glyphs.png\";\n"
    "LayerSetImageMap Main (\"A\" \"B\" \"C\" \"D\") ((0 0 4 6) (4 0 4 6) (8 0 4 6) (12 0 4 6));\n"
    "LayerSetCharWidths Main (\"A\" \"B\" \"C\" \"D\") (5 6 7 8);\n"
    "LayerSetAscent Main 6;\n";

// Stretched glyphs may lose a step of intensity to filtering.
bool IsNearlyRed(uint32_t pixel)
{
    // The pixel must be opaque, with red at least 0xF0 and no green or blue: 0xFFF10000 passes and
    // 0xFFFF0100 does not.
    return (pixel >> 24) == 0xFF && ((pixel >> 16) & 0xFF) >= 0xF0 && (pixel & 0xFFFF) == 0;
}

// Draws into a 64 x 32 image with fonts made from the four coloured cells. The fonts are locals of
// each test, so they are destroyed before the application and folder held here.
class ImageFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontTest::WriteGlyphImage(folder, "glyphs.png", {kRed, kGreen, kBlue, kWhite});
        dest.reset(new MemoryImage(nullptr));
        dest->SetSize(64, 32);
    }

    std::unique_ptr<ImageFont> MakeFont(const std::string& descriptor)
    {
        std::unique_ptr<ImageFont> font(
            new ImageFont(&app, folder.WriteFile("font.txt", descriptor)));
        // A failed load is reported with its first popup, but the test goes on and still gets the
        // font.
        EXPECT_TRUE(font->fontData->loaded) << (app.popups.empty() ? "" : app.popups[0]);
        return font;
    }

    // Rows follow one another in the buffer and nothing checks the position, so x must be from 0
    // to 63 and y from 0 to 31.
    uint32_t Pixel(int x, int y) { return dest->GetBits()[y * dest->mWidth + x]; }

    // Draws with the left edge at 2 and the baseline at 10, clipped to the whole image. It returns
    // one rectangle for each glyph drawn, so a character present in two layers gives two.
    std::vector<Rect> Draw(ImageFont& font, const std::string& text, int* width = nullptr,
                           const Color& color = Color::White)
    {
        Graphics g(dest.get());
        std::vector<Rect> rects;
        font.DrawTextFull(&g, 2, 10, text, color, Rect(0, 0, 64, 32), &rects, width);
        return rects;
    }

    TempFolder folder;
    RecordingApp app;
    std::unique_ptr<MemoryImage> dest;
};

TEST_F(ImageFontTest, KerningAndSpacingMoveTheNextGlyphButNotPastTheLast)
{
    // Kerning and spacing count only between glyphs. B starts at 2 + 5 - 2 + 3 = 8 and the text is
    // 12 wide; spacing added after B as well would make it 15.
    auto font = MakeFont(std::string(kOneLayer) +
                         "LayerSetKerningPairs Main (\"AB\") (-2); LayerSetSpacing Main 3;");
    int width = 0;
    std::vector<Rect> rects = Draw(*font, "AB", &width);
    ASSERT_EQ(2u, rects.size());
    EXPECT_EQ(2, rects[0].mX);
    EXPECT_EQ(2 + 5 - 2 + 3, rects[1].mX);
    EXPECT_EQ(5 + 6 - 2 + 3, font->TextWidth("AB"));
    EXPECT_EQ(font->TextWidth("AB"), width);
    // The baseline less the ascent is the glyph's top.
    EXPECT_EQ(10 - 6, rects[0].mY);
    EXPECT_EQ(5, font->GlyphWidth('A'));
    // The kerned width holds what comes before the glyph too, 7 here, so 5 for A plus 7 for B
    // gives the text width of 12.
    EXPECT_EQ(6 - 2 + 3, font->KernedGlyphWidth('B', 'A'));
}

TEST_F(ImageFontTest, FirstCharacterAndGlyphZeroGetNoKerning)
{
    auto font = MakeFont(std::string(kOneLayer) + "LayerSetSpacing Main 3;");
    // Spacing is 3, so a width of 8 would mean that it was charged to a lone character.
    EXPECT_EQ(5, font->TextWidth("A"));
    // A character mapping to glyph 0 takes no spacing towards it.
    EXPECT_EQ(5, font->TextWidth(std::string("A") + '\0'));
}

TEST_F(ImageFontTest, DrawsGlyphsWithTheGivenColourAndMetrics)
{
    auto font = MakeFont(kOneLayer);
    EXPECT_EQ(6, font->Ascent());
    EXPECT_EQ(6, font->Height());
    Draw(*font, "AB");
    // The top is 10 - 6 = 4, so A fills x from 2 to 5 and y from 4 to 9, and these two points are
    // its opposite corners. B starts at 2 + 5 = 7, and row 3 just above stays untouched.
    EXPECT_PRED2(IsNear, kRed, Pixel(2, 4));
    EXPECT_PRED2(IsNear, kRed, Pixel(5, 9));
    EXPECT_PRED2(IsNear, kGreen, Pixel(7, 4));
    EXPECT_EQ(0u, Pixel(2, 3));
}

TEST_F(ImageFontTest, ColourAddOfFullAlphaAlwaysGivesOpaqueGlyphs)
{
    auto font = MakeFont(std::string(kOneLayer) + "LayerSetColorAdd Main (0 0 0 1);");
    // The text colour has alpha 0, so the glyph can show only through the layer's added alpha of
    // 1, which is 255.
    Draw(*font, "D", nullptr, Color(255, 255, 255, 0));
    EXPECT_PRED2(IsNear, kWhite, Pixel(3, 5));
}

TEST_F(ImageFontTest, LowerDrawOrderIsDrawnFirstWhateverTheLayer)
{
    // Two layers at one place: the second layer's glyph (blue C) has order
    // -300, the first's (red A) order 200, so red ends on top.
    auto font = MakeFont(std::string(kOneLayer) +
                         "CreateLayerFrom Under Main;\n"
                         "SetCharMap (\"X\") (\"A\");\n"
                         "LayerSetCharOrders Main (\"A\") (200);\n"
                         "LayerSetImageMap Under (\"A\") ((8 0 4 6));\n"
                         "LayerSetCharOrders Under (\"A\") (-300);\n");
    // X maps to A, so both layers draw over the same pixels and the colour seen is that of the
    // glyph drawn last.
    Draw(*font, "X");
    EXPECT_PRED2(IsNear, kRed, Pixel(3, 6));

    // Here the base order decides: Main's 5 puts its red glyph on top, although Over was created
    // after it.
    auto reversed = MakeFont(std::string(kOneLayer) +
                             "CreateLayerFrom Over Main;\n"
                             "LayerSetImageMap Over (\"A\") ((8 0 4 6));\n"
                             "LayerSetBaseOrder Main 5;\n");
    dest->SetSize(64, 32);
    Draw(*reversed, "A");
    EXPECT_PRED2(IsNear, kRed, Pixel(3, 6));
}

TEST_F(ImageFontTest, TagsAreUpperCasedStoredOnceAndChooseLayers)
{
    auto font = MakeFont(std::string(kOneLayer) +
                         "CreateLayerFrom Bold Main;\n"
                         "LayerRequireTags Bold (\"bold\");\n"
                         "LayerSetCharWidths Bold (\"A\") (9);\n"
                         "LayerExcludeTags Main (\"Bold\");\n");
    EXPECT_EQ(5, font->GlyphWidth('A'));
    // The result tells whether anything changed, so enabling the same tag again in another case
    // returns false and adds no second entry.
    EXPECT_TRUE(font->EnableTag("bold"));
    EXPECT_FALSE(font->EnableTag("BOLD"));
    EXPECT_EQ(std::vector<std::string>{"BOLD"}, font->tags);
    // Bold now has the tag it requires, and Main is shut out by the same tag, so just one layer is
    // active and its width of 9 counts.
    EXPECT_EQ(9, font->GlyphWidth('A'));
    EXPECT_EQ(1u, font->activeLayers.size());
    EXPECT_TRUE(font->DisableTag("Bold"));
    EXPECT_FALSE(font->IsTagEnabled("bold"));
    EXPECT_EQ(5, font->GlyphWidth('A'));
}

TEST_F(ImageFontTest, LayerForTwelvePointsIsScaledByOneAndAHalfAtEighteen)
{
    auto font = MakeFont(std::string(kOneLayer) +
                         "LayerSetPointSize Main 12; SetDefaultPointSize 12;"
                         "LayerSetOffset Main (3 0);");
    EXPECT_EQ(12, font->PointSize());
    // The layer is made for 12 points, so 18 scales its widths, offsets, ascent and glyphs by 18 /
    // 12 = 1.5.
    font->ChoosePointSize(18);
    int width = 0;
    std::vector<Rect> rects = Draw(*font, "AB", &width);
    ASSERT_EQ(2u, rects.size());
    // 5 x 1.5 = 7.5 and 6 x 1.5 = 9, truncated.
    EXPECT_EQ(7 + 9, width);
    EXPECT_EQ(7 + 9, font->TextWidth("AB"));
    // The offset of 4.5 is cut to 4, as the widths are.
    EXPECT_EQ(2 + 4, rects[0].mX);  // offset 3 x 1.5
    EXPECT_EQ(6, rects[0].mWidth);  // 4 x 1.5
    EXPECT_EQ(9, rects[0].mHeight);
    EXPECT_EQ(10 - 9, rects[0].mY);
    EXPECT_EQ(9, font->Ascent());
    const ActiveFontLayer& active = font->activeLayers.front();
    // The stretched image belongs to this active layer and not to the shared font data, so the
    // layer must free it.
    EXPECT_TRUE(active.ownsImage);
    EXPECT_TRUE(IsNearlyRed(Pixel(2 + 4, 5)));
}

TEST_F(ImageFontTest, OpenEndedPointRangesStayActiveAboveTheirMinimum)
{
    // A maximum of -1 means no upper limit. The layer names no point size of its own, so the width
    // stays 5 even at 1000, and 9 is below the minimum and leaves no glyph to measure.
    auto font = MakeFont(std::string(kOneLayer) +
                         "LayerPointRange Main 10 -1;"
                         "SetDefaultPointSize 10;");
    for (int size : {10, 11, 40, 1000}) {
        font->ChoosePointSize(size);
        EXPECT_EQ(5, font->GlyphWidth('A')) << size;
    }
    font->ChoosePointSize(9);
    EXPECT_EQ(0, font->GlyphWidth('A'));
}

TEST_F(ImageFontTest, MoreThanThePoolDrawsOnlyTheFirstGlyphs)
{
    auto font = MakeFont(std::string(kOneLayer) + "CreateLayerFrom Second Main;");
    // Each character gives one glyph in each of the two layers, so this text asks for 20 glyphs
    // more than an even-sized pool holds. The reported width covers only the characters that were
    // drawn, not the whole text.
    std::string text(ImageFont::kDrawPoolSize / 2 + 10, 'A');
    int width = 0;
    std::vector<Rect> rects = Draw(*font, text, &width);
    EXPECT_EQ(size_t(ImageFont::kDrawPoolSize), rects.size());
    EXPECT_EQ(5 * ImageFont::kDrawPoolSize / 2, width);
}

TEST_F(ImageFontTest, NegativeOrHugePointSizesAndScalesNeitherCrashNorAllocateWildly)
{
    auto font = MakeFont(std::string(kOneLayer) + "LayerSetPointSize Main 12;");
    // Far above what four 4 x 6 glyphs could ever need, far below what the
    // sizes below would ask for if they were believed.
    const size_t kMostBytes = 1 << 20;
    AllocationWatch::Start();
    // Results are not looked at here, since getting through the calls is the test. The last size
    // would scale by about 89 million, making a 4-pixel glyph some 358 million pixels wide.
    for (int size : {-12, 0, 1 << 30}) {
        font->ChoosePointSize(size);
        Draw(*font, "ABCD");
        font->TextWidth("ABCD");
    }
    // The factor comes on top of the last size chosen, 1 << 30.
    font->SetScaleFactor(1e12);
    Draw(*font, "AB");
    // Stopped before the checks, so that what GoogleTest allocates for them is not counted.
    const size_t largest = AllocationWatch::Stop();
    // Without this check a watch that noted nothing would pass the upper limit below.
    EXPECT_GT(largest, 0u) << "the watch saw no allocation at all";
    EXPECT_LT(largest, kMostBytes);
}

// The watch above also sees pixel arrays too large for the heap.
TEST(AllocationWatchTest, SeesLargePixelArraysToo)
{
    // 2^20 words of 4 bytes are 4 MiB.
    const size_t kWords = size_t(1) << 20;
    AllocationWatch::Start();
    uint32_t* pixels = Vell::NewPixelArray(kWords, true);
    // The figure is taken before the check, so the array can be released first and does not leak
    // if the check fails.
    const size_t largest = AllocationWatch::Stop();
    Vell::DeletePixelArray(pixels);
    EXPECT_GE(largest, kWords * sizeof(uint32_t));
}

TEST_F(ImageFontTest, CloneSharesTheDataAndOutlivesTheOriginal)
{
    auto font = MakeFont(std::string(kOneLayer) +
                         "LayerSetPointSize Main 12;"
                         "SetDefaultPointSize 12; Define Name \"x\";");
    font->ChoosePointSize(24);
    font->TextWidth("A");
    std::unique_ptr<Font> clone(font->Clone());
    ImageFont* copy = static_cast<ImageFont*>(clone.get());
    EXPECT_EQ(font->fontData, copy->fontData);
    // Both fonts hold the same font data, and its count of 2 keeps it alive until the second one
    // goes.
    EXPECT_EQ(2, font->fontData->refCount);
    // Each font has its own scaled image, so destroying one does not take the other's pixels away.
    EXPECT_NE(font->activeLayers.front().image, copy->activeLayers.front().image);
    // A single value is kept as written, quotes included.
    EXPECT_EQ("\"x\"", copy->LookupDefine("name"));
    // From here on the clone must work alone. At 24 points a 12-point layer doubles, so A is 5 * 2
    // = 10 wide.
    font.reset();
    EXPECT_EQ(10, copy->GlyphWidth('A'));
    Draw(*copy, "A");
    EXPECT_TRUE(IsNearlyRed(Pixel(2, 4)));
}

TEST_F(ImageFontTest, ImageAndWidthsFontOwnsItsImageForEveryClone)
{
    // The font takes over this image, so the test does not delete it.
    MemoryImage* image = new MemoryImage(nullptr);
    // The width is the sum of both glyphs, 4 + 12, and the loop below paints the first 4 columns
    // red for A and the rest green for B.
    image->SetSize(16, 6);
    for (int i = 0; i < 16 * 6; ++i)
        image->GetBits()[i] = (i % 16) < 4 ? kRed : kGreen;
    std::unique_ptr<ImageFont> font(
        new ImageFont(image, folder.WriteFile("w.txt", "3 6\nA 4\nB 12\n")));
    ASSERT_TRUE(font->fontData->loaded);
    EXPECT_EQ(0, font->PointSize());
    std::unique_ptr<Font> clone(font->Clone());
    font.reset();
    // The file has no lower-case letters, so a and b measure as A and B, with 3 for the space
    // between. The original is already gone, so this reads data that the clone keeps alive.
    EXPECT_EQ(4 + 3 + 12, clone->TextWidth("a b"));
    Graphics g(dest.get());
    // The ascent of 6 puts the top at 4, so the checked pixel is B's upper left corner, which is
    // green only if the glyph was cut from column 4 onwards.
    clone->DrawText(&g, 2, 10, "B", Color::White, Rect(0, 0, 64, 32));
    EXPECT_PRED2(IsNear, kGreen, Pixel(2, 4));
}

TEST_F(ImageFontTest, FontWhoseDataFailedMeasuresZeroAndDrawsNothing)
{
    // Built directly, because MakeFont expects the load to succeed.
    ImageFont font(&app, folder.WriteFile("bad.txt", "Nonsense;"));
    EXPECT_FALSE(font.fontData->loaded);
    EXPECT_EQ(0, font.TextWidth("ABC"));
    // Starts at 7 so that the final 0 proves the drawing call set it, even though it drew nothing.
    int width = 7;
    EXPECT_TRUE(Draw(font, "ABC", &width).empty());
    EXPECT_EQ(0, width);
}

}  // namespace
