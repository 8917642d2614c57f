// The generated images and fonts: written at their catalog sizes, the image
// fonts load through the framework's font reader and measure every caption
// code, joints between word pieces take no room, the wide-text table covers
// ASCII and Latin-1, painting is repeatable, the play field, dialogs and
// buttons read clearly, and our images and fonts fit the places where the
// screens draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/art/ArtPainter.h"
#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/FontSpecs.h"
#include "assets/generator/art/FontWriter.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageFont.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MemoryImage.h"
#include "support/TestFolder.h"

namespace {

class PopupRecordingApp : public Vell::VellAppBase {
public:
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }
    std::vector<std::string> popups;
};

// The fonts and the wide-text table alone, written once for the suite.
class ArtFontsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TestFolder("tessarine_art_fonts");
        Assets::TextRenderer text;
        Assets::FontWriter writer(text, folder->Root());
        for (const Assets::FontSpec& spec : Assets::FontSpecs())
            writer.WriteFont(spec);
        writer.PaintWideGlyphSheet(Assets::kGlyphSheetWidth, Assets::kGlyphSheetHeight);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    std::unique_ptr<Vell::ImageFont> LoadFont(const std::string& file)
    {
        std::unique_ptr<Vell::ImageFont> font(new Vell::ImageFont(&app, folder->Path(file)));
        EXPECT_TRUE(font->fontData->loaded)
            << file << (app.popups.empty() ? "" : ": " + app.popups[0]);
        return font;
    }

    static TestFolder* folder;
    PopupRecordingApp app;
};

TestFolder* ArtFontsTest::folder = nullptr;

// The text a string of codes reads as: its pieces joined.
std::string Reads(const Assets::FontSpec& spec, const std::string& codes)
{
    std::string text;
    for (char code : codes)
        for (const auto& glyph : spec.glyphs)
            if (glyph.first == code) {
                text += glyph.second;
                break;
            }
    return text;
}

// The codes of a font that stand for the empty text: joints between pieces.
std::string Joints(const Assets::FontSpec& spec)
{
    std::string joints;
    for (const auto& glyph : spec.glyphs)
        if (glyph.second.empty())
            joints += glyph.first;
    return joints;
}

bool IsJoint(const Assets::FontSpec& spec, char code)
{
    return Joints(spec).find(code) != std::string::npos;
}

TEST(ArtGeneration, WritesEveryCatalogImageAtItsDeclaredSizeAndGridAndTheReviewSheet)
{
    TestFolder folder("tessarine_art");
    Assets::GenerateArt(folder.Root());
    ASSERT_FALSE(Assets::ImageAssets().empty());
    for (const Assets::ImageAsset& asset : Assets::ImageAssets()) {
        std::unique_ptr<Vell::ImageLib::Image> image(
            Vell::ImageLib::GetPNGImage(folder.Path(asset.file)));
        ASSERT_NE(nullptr, image) << asset.id << " " << asset.file;
        EXPECT_EQ(asset.width, image->width) << asset.id;
        EXPECT_EQ(asset.height, image->height) << asset.id;
        EXPECT_EQ(0, asset.width % asset.cols) << asset.id;
        EXPECT_EQ(0, asset.height % asset.rows) << asset.id;
    }
    std::unique_ptr<Vell::ImageLib::Image> sheet(
        Vell::ImageLib::GetPNGImage(folder.Path("preview/images.png")));
    ASSERT_NE(nullptr, sheet);
    EXPECT_GT(sheet->height, 600);
}

TEST(ArtCatalog, HoldsBothProgramsImageAndFontIdsOnce)
{
    std::set<std::string> game, editor;
    for (const Assets::ImageAsset& a : Assets::ImageAssets()) {
        auto& ids = a.program == Assets::Program::Game ? game : editor;
        EXPECT_TRUE(ids.insert(a.id).second) << "twice: " << a.id;
    }
    EXPECT_EQ(233u, game.size());
    EXPECT_EQ(145u, editor.size());
    std::set<std::string> gameFonts, editorFonts;
    for (const Assets::FontAsset& f : Assets::FontAssets())
        (f.program == Assets::Program::Game ? gameFonts : editorFonts).insert(f.id);
    EXPECT_EQ((std::set<std::string>{"FONT_DEFAULT", "FONT_CN1", "FONT_CN2", "FONT_CN3",
                                     "FONT_LEVELTEXT"}),
              gameFonts);
    EXPECT_EQ((std::set<std::string>{"FONT_DEFAULT", "FONT_CN"}), editorFonts);
}

TEST_F(ArtFontsTest, CaptionFontsMeasureEveryCodeTheirCaptionsUse)
{
    for (const Assets::FontAsset& asset : Assets::FontAssets()) {
        const Assets::FontSpec* spec = Assets::FindFontSpec(asset.id);
        ASSERT_NE(nullptr, spec) << asset.id;
        std::unique_ptr<Vell::ImageFont> font = LoadFont(asset.file);
        EXPECT_GT(font->Height(), 0) << asset.id;
        for (const std::string& caption : spec->captions) {
            for (char code : caption) {
                if (!IsJoint(*spec, code)) {
                    EXPECT_GT(font->GlyphWidth(code), 0)
                        << asset.id << " code " << code << " of " << caption;
                }
            }
            EXPECT_GT(font->TextWidth(caption), 0) << asset.id << " " << caption;
        }
    }
    EXPECT_TRUE(app.popups.empty()) << app.popups.front();
}

TEST_F(ArtFontsTest, CaptionCodesReadAsTheirWords)
{
    // Word pieces joined in code order read as the caption's English.
    const Assets::FontSpec* cn1 = Assets::FindFontSpec("FONT_CN1");
    ASSERT_NE(nullptr, cn1);
    EXPECT_EQ("Do you really want to quit the Game?", Reads(*cn1, "OQPRSTUVWX"));
    EXPECT_EQ("Music Volume", Reads(*cn1, "pqps"));
    EXPECT_EQ("Player Name Is Already Taken",
              Reads(*Assets::FindFontSpec("FONT_CN2"), "OPRJKSTabcd"));
    EXPECT_EQ("You have finished all ten levels of this scene!",
              Reads(*Assets::FindFontSpec("FONT_CN3"), "CDEFGHIJKLM"));
    EXPECT_EQ("Do you want to Save the level before switching?",
              Reads(*Assets::FindFontSpec("FONT_CN"), "XYZabcdefg"));
}

TEST(ArtFontSpecs, MessageCaptionsBreakOnlyBetweenWholeWords)
{
    // A message wraps between any two glyphs, so every word must stand whole
    // in one glyph with its blank after it, and no glyph may start blank.
    struct Message {
        const char* font;
        const char* codes;
        const char* reads;
    };
    const Message messages[] = {
        {"FONT_CN1", "OQPRSTUVWX", "Do you really want to quit the Game?"},
        {"FONT_CN1", "OQPRvwxyzWX", "Do you really want to return to the main menu?"},
        {"FONT_CN2", "NOPQRST", "Please Enter Name "},
        {"FONT_CN2", "NOPWXYZRST", "Please Enter a Valid Name "},
        {"FONT_CN2", "OPRJKSTabcd", "Player Name Is Already Taken"},
        {"FONT_CN2", "efOPWXJKST", "You Must Enter a Player Name "},
        {"FONT_CN3", "CDEFGHIJKLM", "You have finished all ten levels of this scene!"},
    };
    for (const Message& message : messages) {
        const Assets::FontSpec* spec = Assets::FindFontSpec(message.font);
        ASSERT_NE(nullptr, spec) << message.font;
        std::string text;
        for (const char* code = message.codes; *code; ++code) {
            std::string glyph;
            for (const auto& entry : spec->glyphs)
                if (entry.first == *code)
                    glyph = entry.second;
            if (glyph.empty())
                continue;
            EXPECT_NE(' ', glyph.front())
                << message.codes << " code " << *code << " starts a line blank";
            bool wordStart = std::isalnum(static_cast<unsigned char>(glyph.front())) != 0;
            EXPECT_TRUE(!wordStart || text.empty() || text.back() == ' ')
                << message.codes << " breaks inside a word before \"" << glyph << "\"";
            text += glyph;
        }
        EXPECT_EQ(message.reads, text) << message.codes;
    }
}

TEST_F(ArtFontsTest, NameMessagesFitOneLineOfTheMessageDialog)
{
    // A message dialog is 300 wide with text margins of 23 and 4 more kept
    // free, and gains no height for these messages: each must fit one line.
    const int lineWidth = 300 - 23 - 23 - 4;
    std::unique_ptr<Vell::ImageFont> font = LoadFont("fonts/cn2.txt");
    for (const char* message : {"NOPQRST", "NOPWXYZRST", "OPRJKSTabcd", "efOPWXJKST"})
        EXPECT_LE(font->TextWidth(message), lineWidth) << message;
}

TEST_F(ArtFontsTest, JointsTakeNoRoomBesideAnyPiece)
{
    // A joint neither advances the pen nor changes the advance of the piece
    // after it, so joined pieces measure as the pieces alone.
    int joints = 0;
    for (const Assets::FontSpec& spec : Assets::FontSpecs()) {
        if (spec.captions.empty())
            continue;
        std::unique_ptr<Vell::ImageFont> font = LoadFont("fonts/" + spec.baseName + ".txt");
        for (char joint : Joints(spec)) {
            ++joints;
            EXPECT_EQ(0, font->GlyphWidth(joint)) << spec.id << " joint " << joint;
            std::string widened;
            for (const auto& piece : spec.glyphs)
                if (font->KernedGlyphWidth(joint, piece.first) != 0 ||
                    font->KernedGlyphWidth(piece.first, joint) != font->GlyphWidth(piece.first))
                    widened += piece.first;
            EXPECT_EQ("", widened) << spec.id << " joint " << joint << " takes room beside these";
        }
    }
    EXPECT_GE(joints, 10);
}

// The width of the blank run of columns that holds column x; 0 on a letter.
int BlankRunAt(const std::vector<bool>& ink, int x)
{
    const int columns = int(ink.size());
    if (x >= 0 && x < columns && ink[size_t(x)])
        return 0;
    int left = x, right = x;
    while (left > 0 && !ink[size_t(left - 1)])
        --left;
    while (right + 1 < columns && !ink[size_t(right + 1)])
        ++right;
    return right - left + 1;
}

// The blank where two pieces meet at pen position x: the next piece may
// start right at the pen, the previous one end right before it.
int GapAtPen(const std::vector<bool>& ink, int x)
{
    return std::max(BlankRunAt(ink, x - 1), BlankRunAt(ink, x));
}

// Every caption of one font drawn in white on black, one per line, as the
// programs draw it; kept under the build folder for review.
class CaptionSheet {
public:
    static constexpr int kMargin = 6;  // room for outlines and shadows

    CaptionSheet(Vell::ImageFont& font, const std::vector<std::string>& captions)
        : mLine(font.Height() + 2 * kMargin)
    {
        int widest = 0;
        for (const std::string& caption : captions)
            widest = std::max(widest, font.TextWidth(caption));
        mImage.SetSize(widest + 2 * kMargin, mLine * int(captions.size()));
        Vell::Graphics g(&mImage);
        g.SetColor(Vell::Color::Black);
        g.FillRect(0, 0, mImage.mWidth, mImage.mHeight);
        for (size_t i = 0; i < captions.size(); ++i)
            font.DrawText(&g, kMargin, int(i) * mLine + kMargin + font.Ascent(), captions[i],
                          Vell::Color::White, Vell::Rect(0, 0, mImage.mWidth, mImage.mHeight));
    }

    // Per column of the caption's line, whether letter fill shows there:
    // bright, unlike the dark outline and shadow.
    std::vector<bool> InkColumns(size_t line)
    {
        std::vector<bool> ink(size_t(mImage.mWidth), false);
        for (int y = int(line) * mLine; y < int(line + 1) * mLine; ++y)
            for (int x = 0; x < mImage.mWidth; ++x) {
                const uint32_t p = mImage.GetBits()[y * mImage.mWidth + x];
                if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 >= 128)
                    ink[size_t(x)] = true;
            }
        return ink;
    }

    bool WritePng(const std::string& path)
    {
        Vell::ImageLib::Image copy;
        if (!copy.Allocate(mImage.mWidth, mImage.mHeight))
            return false;
        std::copy(mImage.GetBits(), mImage.GetBits() + mImage.mWidth * mImage.mHeight, copy.bits);
        return Vell::ImageLib::WritePNGImage(path, &copy);
    }

private:
    const int mLine;
    Vell::MemoryImage mImage{nullptr};
};

// Per column of the text set as one line in the font's face, whether the
// letters cover at least half a pixel there.
std::vector<bool> PlainTextInkColumns(const Assets::TextMask& mask)
{
    std::vector<bool> ink(size_t(mask.width), false);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) >= 0.5f)
                ink[size_t(x)] = true;
    return ink;
}

TEST_F(ArtFontsTest, CaptionsShowNoWiderGapWhereAJointSitsThanTheirWordsSetAsOneLine)
{
    // Between two pieces a joint must look like nothing at all: the blank
    // there is no wider than where the same words, set as one line of text
    // in the font's face, meet.
    Assets::TextRenderer text;
    std::filesystem::create_directories(VELL_CAPTION_SHOT_DIR);
    int checked = 0;
    for (const Assets::FontSpec& spec : Assets::FontSpecs()) {
        if (spec.captions.empty())
            continue;
        std::unique_ptr<Vell::ImageFont> font = LoadFont("fonts/" + spec.baseName + ".txt");
        CaptionSheet sheet(*font, spec.captions);
        EXPECT_TRUE(
            sheet.WritePng(std::string(VELL_CAPTION_SHOT_DIR) + "/" + spec.baseName + ".png"));
        for (size_t line = 0; line < spec.captions.size(); ++line) {
            // Joints before the first piece or after the last stand between no words.
            const std::string& caption = spec.captions[line];
            const size_t firstPiece = caption.find_first_not_of(Joints(spec));
            const size_t lastPiece = caption.find_last_not_of(Joints(spec));
            const std::vector<bool> drawn = sheet.InkColumns(line);
            const Assets::TextMask plain =
                text.Render(Assets::TextRenderer::FromLatin1(Reads(spec, caption)), spec.face,
                            spec.pixelSize, 0);
            const std::vector<bool> asText = PlainTextInkColumns(plain);
            for (size_t i = firstPiece + 1; i < lastPiece; ++i) {
                if (!IsJoint(spec, caption[i]))
                    continue;
                ++checked;
                const std::string before = caption.substr(0, i);
                const int drawnGap =
                    GapAtPen(drawn, CaptionSheet::kMargin + font->TextWidth(before));
                const int textGap = GapAtPen(
                    asText,
                    plain.pad + text.Advance(Assets::TextRenderer::FromLatin1(Reads(spec, before)),
                                             spec.face, spec.pixelSize));
                EXPECT_LE(drawnGap, textGap)
                    << spec.id << " " << caption << " after \"" << Reads(spec, before) << "\"";
            }
        }
    }
    EXPECT_GE(checked, 10);
}

TEST_F(ArtFontsTest, TextFontsMeasureEveryPrintableCharacter)
{
    for (const char* file : {"fonts/default.txt", "fonts/leveltext.txt"}) {
        std::unique_ptr<Vell::ImageFont> font = LoadFont(file);
        for (int c = 33; c < 127; ++c)
            EXPECT_GT(font->GlyphWidth(char(c)), 0) << file << " " << char(c);
        for (int c = 161; c < 256; ++c)
            EXPECT_GT(font->GlyphWidth(char(c)), 0) << file << " byte " << c;
        EXPECT_GT(font->TextWidth("Lives 3"), font->TextWidth("Lives"));
    }
}

TEST_F(ArtFontsTest, WideGlyphTableCoversAsciiAndLatin1InsideItsSheet)
{
    std::ifstream in(folder->Path("fonts/unicode.txt"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::set<int> codes;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t open = line.rfind('(');
        ASSERT_NE(std::string::npos, open) << line;
        int x = 0, y = 0, w = 0, h = 0;
        char sep = 0;
        std::istringstream rect(line.substr(open + 1));
        rect >> x >> sep >> y >> sep >> w >> sep >> h;
        EXPECT_GE(x, 0);
        EXPECT_LE(x + w, Assets::kGlyphSheetWidth) << line;
        EXPECT_LE(y + h, Assets::kGlyphSheetHeight) << line;
        EXPECT_GT(w, 0) << line;
        codes.insert(static_cast<unsigned char>(line[0]));
    }
    for (int c = 32; c < 127; ++c)
        EXPECT_TRUE(codes.count(c)) << c;
    for (int c = 160; c < 256; ++c)
        EXPECT_TRUE(codes.count(c)) << c;
}

// ---- the look of the play field and the dialogs ----

const Assets::ImageAsset& GameAsset(const std::string& id)
{
    for (const Assets::ImageAsset& asset : Assets::ImageAssets())
        if (asset.program == Assets::Program::Game && asset.id == id)
            return asset;
    throw std::runtime_error("no image " + id);
}

float Luminance(const Assets::Rgba& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class ArtLookTest : public ::testing::Test {
protected:
    Assets::Canvas Paint(const std::string& id) { return painter.Paint(GameAsset(id)); }

    // The three play-field backdrops as the field shows them; the hills'
    // picture lies over its clouds.
    std::vector<std::pair<std::string, Assets::Canvas>> Backdrops()
    {
        Assets::Canvas hills = Paint("IMAGE_BACK2_CLOUD");
        hills.Draw(Paint("IMAGE_BACK2"), 0, 0);
        return {{"IMAGE_BACK", Paint("IMAGE_BACK")},
                {"IMAGE_BACK2", hills},
                {"IMAGE_BACK3", Paint("IMAGE_BACK3")}};
    }

    // The luminance that all but the brightest 5 % of the field's pixels stay under.
    static float BrightLuminance(const Assets::Canvas& backdrop)
    {
        std::vector<float> values;
        for (int y = kFieldTop; y < backdrop.Height(); ++y)
            for (int x = 0; x < backdrop.Width(); ++x)
                values.push_back(Luminance(backdrop.At(x, y)));
        std::nth_element(values.begin(), values.begin() + values.size() * 95 / 100, values.end());
        return values[values.size() * 95 / 100];
    }

    static constexpr int kFieldTop = 22;  // the score bar covers the rows above
    Assets::TextRenderer text;
    Assets::ArtPainter painter{text};
};

TEST_F(ArtLookTest, BallsAreOpaqueWithABrightCoreAndADarkRimOnEveryBackdrop)
{
    const auto backdrops = Backdrops();
    for (const char* id : {"IMAGE_LARGEBALL", "IMAGE_SMALLBALL", "IMAGE_FIREBALL"}) {
        const Assets::ImageAsset& asset = GameAsset(id);
        const Assets::Canvas ball = painter.Paint(asset);
        const int size = asset.height;
        const float r = size / 2.f;
        for (int cel = 0; cel < asset.cols; ++cel) {
            float core = 0, rim = 0;
            int coreCount = 0, rimCount = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const Assets::Rgba& p = ball.At(cel * size + x, y);
                    const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                    if (d < r - 1.5f) {
                        ASSERT_GE(p.a, 0.999f)
                            << id << " cel " << cel << " see-through at " << x << "," << y;
                    }
                    if (d < r / 2) {
                        core += Luminance(p);
                        ++coreCount;
                    } else if (d > r - 1.5f && d < r - 0.5f) {
                        rim += Luminance(p);
                        ++rimCount;
                    }
                }
            core /= coreCount;
            rim /= rimCount;
            EXPECT_LT(rim, 0.12f) << id << " cel " << cel << ": no dark rim";
            for (const auto& backdrop : backdrops)
                EXPECT_GT(core, BrightLuminance(backdrop.second) + 0.3f)
                    << id << " cel " << cel << " on " << backdrop.first;
        }
    }
}

TEST_F(ArtLookTest, EveryBallOverlayShowsBrightOpaqueLightInEveryCel)
{
    float brightest = 0;
    for (const auto& backdrop : Backdrops())
        brightest = std::max(brightest, BrightLuminance(backdrop.second));
    for (const char* id : {"IMAGE_FIRE", "IMAGE_NEWBALL", "IMAGE_MAKEBALL"}) {
        const Assets::ImageAsset& asset = GameAsset(id);
        const Assets::Canvas overlay = painter.Paint(asset);
        const int w = asset.width / asset.cols;
        for (int cel = 0; cel < asset.cols; ++cel) {
            int bright = 0;
            for (int y = 0; y < asset.height; ++y)
                for (int x = 0; x < w; ++x) {
                    const Assets::Rgba& p = overlay.At(cel * w + x, y);
                    bright += p.a >= 0.9f && Luminance(p) > brightest + 0.3f;
                }
            EXPECT_GE(bright, 20) << id << " cel " << cel;
        }
    }
}

TEST_F(ArtLookTest, BackdropLightsAreFaintThinLinesUnlikeBalls)
{
    // The falling streaks and the menu motes: never half as opaque as a ball,
    // and narrower than half the small ball.
    const int smallBall = GameAsset("IMAGE_SMALLBALL").height;
    for (const char* id : {"IMAGE_BACK3_VFLASH2", "IMAGE_PTC1"}) {
        const Assets::Canvas light = Paint(id);
        float peak = 0;
        int widest = 0;
        for (int y = 0; y < light.Height(); ++y) {
            int lit = 0;
            for (int x = 0; x < light.Width(); ++x) {
                peak = std::max(peak, light.At(x, y).a);
                lit += light.At(x, y).a > 0.1f;
            }
            widest = std::max(widest, lit);
        }
        EXPECT_LE(peak, 0.5f) << id;
        EXPECT_LT(widest, smallBall / 2) << id;
    }
}

TEST_F(ArtLookTest, PlayFieldBackdropsHaveNoTileEdges)
{
    // Bricks and mosaic tiles show as many hard edges; the field's backdrop
    // keeps only soft shapes and a few stars.
    for (const auto& backdrop : Backdrops()) {
        const Assets::Canvas& c = backdrop.second;
        int edges = 0, pixels = 0;
        for (int y = kFieldTop; y + 1 < c.Height(); ++y)
            for (int x = 0; x + 1 < c.Width(); ++x) {
                const float l = Luminance(c.At(x, y));
                edges += std::fabs(Luminance(c.At(x + 1, y)) - l) +
                             std::fabs(Luminance(c.At(x, y + 1)) - l) >
                         0.08f;
                ++pixels;
            }
        EXPECT_LT(edges, pixels / 200) << backdrop.first;
    }
}

TEST_F(ArtLookTest, DialogPanelsHideWhatLiesBehindTheirText)
{
    // Inside its rim and rounded corners, where the text stands, a dialog
    // lets at most a trace of the screen behind show through.
    for (const char* id : {"IMAGE_DIALOG_BOX", "IMAGE_DIALOGM_BOX"}) {
        const Assets::Canvas box = Paint(id);
        const int margin = 14;
        for (int y = margin; y < box.Height() - margin; ++y)
            for (int x = margin; x < box.Width() - margin; ++x)
                ASSERT_GE(box.At(x, y).a, 0.98f) << id << " at " << x << "," << y;
    }
}

TEST_F(ArtLookTest, ScoreBarBoxesHoldTheScoreLineTextsWholly)
{
    // The score line's texts stand on baselines 17 and 18 in the default
    // font: their letters fill rows 7 to 19, centred in each box.
    const Assets::Canvas bar = Paint("IMAGE_HINTBAR");
    const int boxCentres[] = {72 + 106 / 2, 220 + 358 / 2, 618 + 101 / 2};
    for (int x : boxCentres) {
        for (int y = 7; y <= 19; ++y) {
            EXPECT_GE(bar.At(x, y).a, 0.85f) << x << "," << y;
            EXPECT_LT(Luminance(bar.At(x, y)), 0.06f)
                << "not the box's dark inside at " << x << "," << y;
        }
        // Centred: the box's dark inside reaches as far above the letters as below.
        int top = 7, bottom = 19;
        while (top > 0 && Luminance(bar.At(x, top - 1)) < 0.06f)
            --top;
        while (bottom + 1 < bar.Height() && Luminance(bar.At(x, bottom + 1)) < 0.06f)
            ++bottom;
        EXPECT_LE(std::abs((7 - top) - (bottom - 19)), 1)
            << "box at " << x << " spans rows " << top << " to " << bottom;
    }
}

TEST_F(ArtLookTest, EveryHoverPictureDiffersVisiblyFromItsNormalOne)
{
    int pairs = 0;
    for (const Assets::ImageAsset& over : Assets::ImageAssets()) {
        const size_t at = over.id.rfind("_OVER");
        if (over.program != Assets::Program::Game || at == std::string::npos ||
            at + 5 != over.id.size())
            continue;
        ++pairs;
        const Assets::Canvas hovered = painter.Paint(over);
        const Assets::Canvas normal = Paint(over.id.substr(0, at) + "_UP");
        int changed = 0;
        for (int y = 0; y < hovered.Height(); ++y)
            for (int x = 0; x < hovered.Width(); ++x)
                changed +=
                    std::fabs(Luminance(hovered.At(x, y)) - Luminance(normal.At(x, y))) > 0.05f;
        EXPECT_GT(changed, hovered.Width() * hovered.Height() / 10) << over.id;
    }
    EXPECT_GE(pairs, 13);  // ten scenes, back, next level and change player
}

// ---- our art at the places the screens give it ----

// A rectangle of pixels, edges included.
struct PixelBox {
    int left, top, right, bottom;
};

// Our images and the generated fonts, at the positions where the screens
// draw them.
class ArtPlacementTest : public ArtFontsTest {
protected:
    Assets::Canvas Paint(const std::string& id) { return painter.Paint(GameAsset(id)); }

    // Every pixel the text changes as the programs draw it, letters, outline
    // and shadow alike (it is drawn on grey, where dark edges show as well as
    // light letters), relative to the pen's origin on the baseline.
    static PixelBox InkOf(Vell::ImageFont& font, const std::string& text)
    {
        const int margin = 8;
        const uint32_t grey = 0xFF808080;
        Vell::MemoryImage image(nullptr);
        image.SetSize(font.TextWidth(text) + 2 * margin, font.Height() + 2 * margin);
        uint32_t* bits = image.GetBits();
        std::fill(bits, bits + image.mWidth * image.mHeight, grey);
        const int penY = margin + font.Ascent();
        Vell::Graphics g(&image);
        font.DrawText(&g, margin, penY, text, Vell::Color::White,
                      Vell::Rect(0, 0, image.mWidth, image.mHeight));
        PixelBox ink{image.mWidth, image.mHeight, -1, -1};
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (bits[y * image.mWidth + x] != grey)
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                           std::max(ink.bottom, y)};
        EXPECT_GE(ink.right, 0) << "\"" << text << "\" draws nothing";
        return {ink.left - margin, ink.top - penY, ink.right - margin, ink.bottom - penY};
    }

    Assets::TextRenderer text;
    Assets::ArtPainter painter{text};
};

TEST_F(ArtPlacementTest, SceneLabelsStandInsideTheirFramesAndEachFrameClosesOnThePanel)
{
    // The scene select screen: scene i (0 to 9) in column i mod 4 (one
    // further right for the ninth and tenth) and row i div 4; its button 180
    // wide at x 200 * column + 11, its progress label centred on
    // 200 * column + 110 with its baseline at 200 * row + 190 (one lower in
    // the middle row).
    const int buttonWidth = 180;
    const Assets::Canvas panel = Paint("IMAGE_SELECTSCENE");
    std::unique_ptr<Vell::ImageFont> font = LoadFont("fonts/leveltext.txt");
    for (const char* label : {"0/10", "10/10"}) {
        const int width = font->TextWidth(label);
        const PixelBox ink = InkOf(*font, label);
        for (int i = 0; i < 10; ++i) {
            const int row = i / 4, column = i % 4 + (i >= 8 ? 1 : 0);
            const int buttonX = 200 * column + 11, penX = 200 * column + 110 - width / 2;
            const int baseline = 200 * row + 190 + (row == 1 ? 1 : 0);
            const PixelBox at{penX + ink.left, baseline + ink.top, penX + ink.right,
                              baseline + ink.bottom};
            SCOPED_TRACE("scene " + std::to_string(i + 1) + " label " + label);
            ASSERT_LT(at.bottom + 1, panel.Height());
            // On the frame's dark inside, with a pixel of it all round.
            for (int y = at.top - 1; y <= at.bottom + 1; ++y)
                for (int x = at.left - 1; x <= at.right + 1; ++x) {
                    const Assets::Rgba& p = panel.At(x, y);
                    ASSERT_TRUE(p.a >= 0.8f && Luminance(p) < 0.25f)
                        << "not the frame's inside at " << x << "," << y << ": alpha " << p.a
                        << " luminance " << Luminance(p);
                }
            // Below the label the frame's light rim runs unbroken under the
            // whole button, and the panel shows outside it.
            const int middle = (at.left + at.right) / 2;
            int rim = at.bottom + 2;
            while (rim < panel.Height() && Luminance(panel.At(middle, rim)) < 0.4f)
                ++rim;
            ASSERT_LT(rim, panel.Height()) << "no rim below the label";
            for (int x = buttonX; x < buttonX + buttonWidth; ++x)
                ASSERT_GE(Luminance(panel.At(x, rim)), 0.4f) << "rim broken at " << x << "," << rim;
            int outside = rim + 1;
            while (outside < panel.Height() && panel.At(middle, outside).a >= 0.8f)
                ++outside;
            EXPECT_LT(outside, panel.Height()) << "the frame runs off the panel";
        }
    }
}

// The columns in which some pixel of a captioned face, beside the same pixel
// of the face without its caption, is marked.
template <typename Marked>
std::vector<int> ColumnsWhere(const Assets::Canvas& face, const Assets::Canvas& blank,
                              Marked marked)
{
    std::vector<int> columns;
    for (int x = 0; x < face.Width(); ++x)
        for (int y = 0; y < face.Height(); ++y)
            if (marked(face.At(x, y), blank.At(x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// The caption's columns: letters, outline and shadow, where they change the
// face by more than least.
std::vector<int> CaptionColumns(const Assets::Canvas& face, const Assets::Canvas& blank,
                                float least)
{
    return ColumnsWhere(face, blank, [=](const Assets::Rgba& with, const Assets::Rgba& without) {
        return std::fabs(Luminance(with) - Luminance(without)) > least ||
               std::fabs(with.a - without.a) > least;
    });
}

// The letters' columns: lighter than the face (outline and shadow are darker).
std::vector<int> LetterColumns(const Assets::Canvas& face, const Assets::Canvas& blank)
{
    const float lighter = 0.1f;
    return ColumnsWhere(face, blank, [=](const Assets::Rgba& with, const Assets::Rgba& without) {
        return Luminance(with) - Luminance(without) > lighter;
    });
}

TEST_F(ArtPlacementTest, TitleButtonCaptionsKeepClearOfTheButtonsSideStuds)
{
    // The title screen's five menu buttons are 140 by 44; the face without a
    // caption shows where the studs are, the captioned face where the
    // caption is.
    for (const char* name : {"START", "CUSTOM", "OPTION", "REGISTER", "QUIT"}) {
        const std::string id = std::string("IMAGE_BTN_") + name + "_UP";
        const Assets::ImageAsset& asset = GameAsset(id);
        ASSERT_EQ(140, asset.width) << id;
        ASSERT_EQ(44, asset.height) << id;
        const Assets::Canvas face = painter.Paint(asset);
        Assets::InterfacePainter faces(text);
        const Assets::Canvas blank =
            faces.CaptionButton(asset.width, asset.height, "", Assets::ButtonState::Up);
        // A stud is a light dot on the face's middle row, unlike the rows a
        // few pixels under it.
        const int middle = asset.height / 2 - 1, under = middle + 6;
        std::vector<int> studs;
        for (int x = 0; x < asset.width; ++x)
            if (Luminance(blank.At(x, middle)) - Luminance(blank.At(x, under)) > 0.1f)
                studs.push_back(x);
        ASSERT_FALSE(studs.empty()) << id;
        const std::vector<int> caption = CaptionColumns(face, blank, 0.02f);
        ASSERT_FALSE(caption.empty()) << id;
        // The caption lies between the studs with a clear pixel at each side.
        int leftStudEnd = -1, rightStudStart = asset.width;
        for (int x : studs)
            if (x < asset.width / 2)
                leftStudEnd = std::max(leftStudEnd, x);
            else
                rightStudStart = std::min(rightStudStart, x);
        ASSERT_GE(leftStudEnd, 0) << id;
        ASSERT_LT(rightStudStart, asset.width) << id;
        EXPECT_GT(caption.front(), leftStudEnd + 1) << id << " left stud ends at " << leftStudEnd;
        EXPECT_LT(caption.back(), rightStudStart - 1)
            << id << " right stud starts at " << rightStudStart;
    }
}

TEST_F(ArtPlacementTest, SmallButtonCaptionsLeaveTheirRimClear)
{
    // The corner buttons (78 by 24) and the change player button (159 by
    // 25), plain and under the mouse. The rim is what the middle row shows,
    // from each edge in, unlike the face's middle. The letters keep three
    // columns of face from it on each side, room for their outline and
    // shadow, and the caption, shadow included, leaves one of them clear.
    const int letterClearance = 3, captionClearance = 1;
    const float visibleChange = 0.1f;
    for (const char* id :
         {"IMAGE_BTN_NEXTLEVEL_UP", "IMAGE_BTN_NEXTLEVEL_OVER", "IMAGE_BTN_BACK_UP",
          "IMAGE_BTN_BACK_OVER", "IMAGE_BTN_CHANGE_PLAYER_UP", "IMAGE_BTN_CHANGE_PLAYER_OVER"}) {
        const Assets::ImageAsset& asset = GameAsset(id);
        const bool over = std::string(id).find("_OVER") != std::string::npos;
        Assets::InterfacePainter faces(text);
        const Assets::Canvas face = painter.Paint(asset);
        const Assets::Canvas blank =
            faces.CaptionButton(asset.width, asset.height, "",
                                over ? Assets::ButtonState::Over : Assets::ButtonState::Up);
        const int middle = asset.height / 2 - 1;
        const float faceLuminance = Luminance(blank.At(asset.width / 2, middle));
        auto isFace = [&](int x) {
            return blank.At(x, middle).a > 0.99f &&
                   std::fabs(Luminance(blank.At(x, middle)) - faceLuminance) < 0.05f;
        };
        int rimLeft = 0, rimRight = asset.width - 1;
        while (rimLeft < asset.width / 2 && !isFace(rimLeft + 1))
            ++rimLeft;
        while (rimRight > asset.width / 2 && !isFace(rimRight - 1))
            --rimRight;
        const struct {
            const char* what;
            std::vector<int> columns;
            int clearance;
        } parts[] = {{"letters", LetterColumns(face, blank), letterClearance},
                     {"caption", CaptionColumns(face, blank, visibleChange), captionClearance}};
        for (const auto& part : parts) {
            ASSERT_FALSE(part.columns.empty()) << id << " " << part.what;
            EXPECT_GT(part.columns.front(), rimLeft + part.clearance)
                << id << ": " << part.what << " from " << part.columns.front() << ", rim to "
                << rimLeft;
            EXPECT_LT(part.columns.back(), rimRight - part.clearance)
                << id << ": " << part.what << " to " << part.columns.back() << ", rim from "
                << rimRight;
        }
    }
}

// How much of each pixel of a width by height area the box hides when it is
// drawn over rect as a nine-part box, as the dialogs draw theirs: from 0 (not
// at all) to 1 (wholly), from what it leaves of a white and a black ground.
std::vector<float> NinePartCover(const Assets::Canvas& box, const Vell::Rect& rect, int width,
                                 int height)
{
    const std::vector<uint32_t> argb = box.ToArgb();
    Vell::MemoryImage boxImage(nullptr);
    boxImage.SetBits(argb.data(), box.Width(), box.Height());
    auto drawnOn = [&](uint32_t ground) {
        auto image = std::make_unique<Vell::MemoryImage>(nullptr);
        image->SetSize(width, height);
        std::fill(image->GetBits(), image->GetBits() + width * height, ground);
        Vell::Graphics g(image.get());
        g.DrawNinePartBox(rect, &boxImage);
        return image;
    };
    const auto onWhite = drawnOn(0xFFFFFFFF), onBlack = drawnOn(0xFF000000);
    std::vector<float> cover(size_t(width) * height);
    for (size_t i = 0; i < cover.size(); ++i) {
        const uint32_t white = onWhite->GetBits()[i], black = onBlack->GetBits()[i];
        const int greenLeft = int((white >> 8) & 0xFF) - int((black >> 8) & 0xFF);
        cover[i] = 1.f - greenLeft / 255.f;
    }
    return cover;
}

TEST_F(ArtPlacementTest, TitleSubtitleStaysBehindTheHeaderOfTheDialogsOpenedOverIt)
{
    // The title screen draws the title at (0, 0); the custom levels and
    // player select dialogs stand over it at (165, 138), 270 by 283, and
    // write their header in their top rows, above the 40 rows of space after
    // it. What the title shows in the dialogs' rows, its subtitle, lies in
    // those header rows, and wholly behind the box: nothing of it shows
    // beside the box or through its corners.
    const Vell::Rect dialog(165, 138, 270, 283);
    const int headerRows = 40;
    const float seen = 0.1f, hidden = 0.98f;
    const Assets::Canvas title = Paint("IMAGE_TITLE_CN");
    const std::vector<float> cover =
        NinePartCover(Paint("IMAGE_DIALOG_BOX"), dialog, title.Width(), title.Height());
    int shown = 0, outsideHeader = 0;
    PixelBox subtitle{title.Width(), title.Height(), -1, -1};
    for (int y = dialog.mY; y < title.Height(); ++y)
        for (int x = 0; x < title.Width(); ++x) {
            if (title.At(x, y).a <= seen)
                continue;
            subtitle = {std::min(subtitle.left, x), std::min(subtitle.top, y),
                        std::max(subtitle.right, x), std::max(subtitle.bottom, y)};
            shown += cover[size_t(y) * title.Width() + x] < hidden;
            outsideHeader += y >= dialog.mY + headerRows;
        }
    ASSERT_GE(subtitle.right, 0) << "no subtitle in the dialogs' rows";
    EXPECT_EQ(0, shown) << "the subtitle spans " << subtitle.left << "-" << subtitle.right
                        << ", the box " << dialog.mX << "-" << dialog.mX + dialog.mWidth - 1;
    EXPECT_EQ(0, outsideHeader) << "the subtitle reaches row " << subtitle.bottom;
}

TEST_F(ArtPlacementTest, OptionsSpeedBoxesAndTheirLabelsEndClearAboveTheOkButton)
{
    // The options dialog, 320 high, text margins 23 at the sides and 20 at
    // the bottom: the OK button stands on the bottom margin. The music slider
    // (as high as the thumb) at 70, the sound slider 50 under it, the check
    // boxes 20 under that, the three speed boxes 10 apart, each labelled at
    // its right edge + 10 on baseline bottom - 1.
    const int dialogWidth = 390, dialogHeight = 320, sideMargin = 23, bottomMargin = 20;
    const int sliderTop = 70, sliderGap = 50, boxGap = 20, speedGap = 10, labelGap = 10;
    const int thumbHeight = GameAsset("IMAGE_SLIDER_THUMB").height;
    const int boxWidth = GameAsset("IMAGE_CHECKBOX").width / 2;
    const int boxHeight = GameAsset("IMAGE_CHECKBOX").height;
    const int okTop = dialogHeight - bottomMargin - GameAsset("IMAGE_DIALOG_BUTTON").height;
    const int boxesTop = sliderTop + thumbHeight + sliderGap + thumbHeight + boxGap;
    const int boxLeft = sideMargin + 5 + (dialogWidth - 2 * sideMargin) / 2;
    const int lastBoxBottom = boxesTop + 3 * boxHeight + 2 * speedGap;
    std::unique_ptr<Vell::ImageFont> font = LoadFont("fonts/cn1.txt");
    const PixelBox ink = InkOf(*font, "no");
    const int labelBottom = lastBoxBottom - 1 + ink.bottom;
    // The button stands where a fourth speed box would, or lower, and the
    // last label, shadow included, ends above that place as each speed label
    // ends above the box under it.
    const int nextBoxTop = lastBoxBottom + speedGap;
    EXPECT_LE(nextBoxTop, okTop) << "box at " << boxLeft << " ends on row " << lastBoxBottom;
    EXPECT_LT(labelBottom, nextBoxTop)
        << "label at " << boxLeft + boxWidth + labelGap << " ends on row " << labelBottom;
}

TEST(ArtPainting, PaintsTheSamePixelsEveryTime)
{
    // One image of each painter family, painted twice.
    const std::set<std::string> sample = {
        "IMAGE_BRICK_AA_001",    "IMAGE_BRICK_CC_040", "IMAGE_BRICK_DD_005",
        "IMAGE_BRICK_EE_002",    "IMAGE_BRICK_FF_003", "IMAGE_BRICK_II_001",
        "IMAGE_EXPLODE",         "IMAGE_HITSHATTER1A", "IMAGE_FIRE",
        "IMAGE_UPS_EIGHTBALL",   "IMAGE_FIREBALL",     "IMAGE_PADDLELONG",
        "IMAGE_BTN_SCENE3_OVER", "IMAGE_BACK2_CLOUD",  "IMAGE_BACK2_LIGHTING1",
        "IMAGE_TITLE_CN"};
    Assets::TextRenderer text;
    Assets::ArtPainter first(text), second(text);
    int painted = 0;
    for (const Assets::ImageAsset& asset : Assets::ImageAssets()) {
        if (asset.program != Assets::Program::Game || !sample.count(asset.id))
            continue;
        ++painted;
        EXPECT_EQ(first.Paint(asset).ToArgb(), second.Paint(asset).ToArgb()) << asset.id;
    }
    EXPECT_EQ(int(sample.size()), painted);
}

}  // namespace
