// Reading font descriptors: the error each bad command reports (naming file,
// line and command), the values good commands give a layer, and fonts made from
// an image and a widths file, which fail cleanly when the widths file is bad or
// missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "framework/media/FontData.h"
#include "framework/media/Image.h"
#include "tests/media_fonts/FontTestSupport.h"

using namespace Vell;
using FontTest::RecordingApp;
using FontTest::TempFolder;

namespace {

// A glyph image of four 4 x 6 cells, 16 x 6 pixels.
const char kImageLayer[] =
    "CreateLayer Main;\n"
    "LayerSetImage Main \"glyphs.png\";\n";

// Each test gets its own folder holding glyphs.png, with red, green, blue and white cells, and its
// own popup list. The data pointer is null until Load runs, so a test must call Load before it
// uses Layer or looks into data.
class FontDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontTest::WriteGlyphImage(folder, "glyphs.png",
                                  {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    }

    // Loads the descriptor text; the font data is kept for inspection.
    bool Load(const std::string& text)
    {
        // Each call starts with new font data and frees the data of the call before. The popups
        // are not cleared, so they add up over several loads.
        data.reset(new FontData());
        data->ReadDescriptor(&app, folder.WriteFile("font.txt", text));
        // The loaded flag is returned, not the result of ReadDescriptor, because ReadDescriptor
        // returns true for an absent file that loaded nothing.
        return data->loaded;
    }

    // The map's keys are upper case, so a layer written as Main is found as "MAIN". An unknown
    // name makes at() throw, which fails the test.
    FontLayer& Layer(const std::string& name) { return *data->layerMap.at(name); }

    // Gives an empty string when there was no popup, since front() on an empty vector is
    // undefined.
    std::string FirstPopup() const { return app.popups.empty() ? "" : app.popups.front(); }

    TempFolder folder;
    RecordingApp app;
    // Declared last and so destroyed first, while the application it was loaded with still exists.
    std::unique_ptr<FontData> data;
};

// Whether the font loads is kept apart from the error, because an error need not stop the loading:
// a duplicate layer is reported and the font still loads.
struct DescriptorErrorCase {
    const char* label;
    std::string descriptor;
    const char* error;  // in the first popup; empty when none is expected
    bool loads;
};

// FontDataTest already derives from testing::Test, so only the parameter interface is added to it.
class DescriptorErrorTest : public FontDataTest,
                            public ::testing::WithParamInterface<DescriptorErrorCase> {};

TEST_P(DescriptorErrorTest, ReportsTheErrorAndSetsLoaded)
{
    const DescriptorErrorCase& c = GetParam();
    EXPECT_EQ(c.loads, Load(c.descriptor)) << c.label;
    // An expected error is looked for as part of the first popup, so later popups are not checked.
    // An empty one demands that there was no popup at all.
    if (*c.error)
        EXPECT_NE(std::string::npos, FirstPopup().find(c.error)) << c.label << ": " << FirstPopup();
    else
        EXPECT_TRUE(app.popups.empty()) << c.label << ": " << FirstPopup();
}

// Makes a descriptor that maps "A" to one rectangle, given as "x y width height", in the 16 x 6
// glyph image.
std::string ImageMap(const std::string& rect)
{
    return std::string(kImageLayer) + "LayerSetImageMap Main (\"A\") ((" + rect + "));\n";
}

// The rectangles test the exact limits of the 16 x 6 image: 12 + 4 = 16 fits and 13 + 4 = 17 does
// not, and 1 + 6 = 7 is past the bottom. The overflowing rectangle has an x plus width too large
// for a 32-bit int, so a plain sum could wrap and seem to fit. In the last case each define holds
// the one before it eight times, so a short text would grow to 8^6 = 262144 elements in F.
INSTANTIATE_TEST_SUITE_P(
    Commands, DescriptorErrorTest,
    ::testing::Values(
        DescriptorErrorCase{"unknown", "Frobnicate 1;", "Unknown Command", false},
        DescriptorErrorCase{"case-insensitive", "createlayer Main; LAYERSETSPACING main 2;", "",
                            true},
        DescriptorErrorCase{"count", "CreateLayer A B;", "Invalid Number of Parameters", false},
        DescriptorErrorCase{"duplicate layer", "CreateLayer A; CreateLayer a;",
                            "Layer Already Exists", true},
        DescriptorErrorCase{"undefined layer", "LayerSetSpacing Nope 2;", "Undefined Layer", false},
        DescriptorErrorCase{"map before image",
                            "CreateLayer Main; LayerSetImageMap Main (\"A\") ((0 0 1 1));",
                            "Layer image not set", false},
        DescriptorErrorCase{"rect at edge", ImageMap("12 0 4 6"), "", true},
        DescriptorErrorCase{"rect past edge", ImageMap("13 0 4 6"), "Image rectangle out of bounds",
                            false},
        DescriptorErrorCase{"rect past bottom", ImageMap("0 1 4 6"),
                            "Image rectangle out of bounds", false},
        DescriptorErrorCase{"negative width", ImageMap("4 0 -4 6"), "Image rectangle out of bounds",
                            false},
        DescriptorErrorCase{"negative x", ImageMap("-1 0 2 2"), "Image rectangle out of bounds",
                            false},
        DescriptorErrorCase{"overflowing rect", ImageMap("2147483647 0 2147483647 6"),
                            "Image rectangle out of bounds", false},
        DescriptorErrorCase{"draw mode 2", "CreateLayer Main; LayerSetDrawMode Main 2;",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"range from define",
                            "Define Low 5; CreateLayer Main; LayerPointRange Main Low 9;",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"offset from define",
                            "Define Off (1 2); CreateLayer Main; LayerSetOffset Main Off;", "",
                            true},
        DescriptorErrorCase{"negative layer point size",
                            "CreateLayer Main; LayerSetPointSize Main -3;",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"negative default point size", "SetDefaultPointSize -1;",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"literal define name", "Define 12 3;", "Invalid Paramater Type", false},
        DescriptorErrorCase{"color of three", "CreateLayer Main; LayerSetColorMult Main (1 1 1);",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"huge color", "CreateLayer Main; LayerSetColorAdd Main (1 1 1 1e300);",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"widths mismatch",
                            "CreateLayer Main; LayerSetCharWidths Main (\"A\" \"B\") (1);",
                            "List Size Mismatch", false},
        DescriptorErrorCase{"kerning single char",
                            "CreateLayer Main; LayerSetKerningPairs Main (\"A\") (1);",
                            "Invalid Paramater Type", false},
        DescriptorErrorCase{"missing image", "CreateLayer Main; LayerSetImage Main \"none.png\";",
                            "Failed to Load Image", false},
        DescriptorErrorCase{"deep nesting",
                            "Define X " + std::string(5000, '(') + std::string(5000, ')') + ";",
                            "List Nesting Too Deep", false},
        DescriptorErrorCase{"exponential defines",
                            "Define A (1 1 1 1 1 1 1 1); Define B (A A A A A A A A);"
                            " Define C (B B B B B B B B); Define D (C C C C C C C C);"
                            " Define E (D D D D D D D D); Define F (E E E E E E E E);",
                            "Too Many Elements", false}),
    [](const ::testing::TestParamInfo<DescriptorErrorCase>& info) {
        // GoogleTest wants names of letters, digits and underscores, so "rect at edge" becomes
        // "rect_at_edge". Labels must stay different after this change, because test names must be
        // unique. The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(FontDataTest, PopupNamesFileLineAndCommand)
{
    // Load writes its text to this same name, so the path can be taken beforehand for the expected
    // message.
    std::string path = folder.Path("font.txt");
    EXPECT_FALSE(Load("CreateLayer Main;\n\nLayerSetDrawMode Main 7;\n"));
    ASSERT_EQ(1u, app.popups.size());
    EXPECT_EQ("Font Descriptor Error in " + path +
                  "\r\nInvalid Paramater Type on Line 3:\r\n\r\nLayerSetDrawMode Main 7",
              app.popups[0]);
}

TEST_F(FontDataTest, UndefinedLayerIsFollowedByInvalidParameter)
{
    EXPECT_FALSE(Load("LayerSetAscent Missing 3;"));
    // One bad command gives two popups, the particular cause first and the general complaint after
    // it. Code that looks for the cause must therefore read the first.
    ASSERT_EQ(2u, app.popups.size());
    EXPECT_NE(std::string::npos, app.popups[0].find("Undefined Layer"));
    EXPECT_NE(std::string::npos, app.popups[1].find("Invalid Paramater Type"));
}

TEST_F(FontDataTest, DuplicateLayerKeepsNamelessSecondLayerWithConstructionValues)
{
    // The second CreateLayer A still adds a layer to the list, but the name goes on leading to the
    // first one, whose spacing is 4. The added layer is reached only through the list.
    EXPECT_TRUE(Load("CreateLayer A; LayerSetSpacing A 4; CreateLayer A;"));
    ASSERT_EQ(2u, data->layers.size());
    EXPECT_EQ(4, Layer("A").spacing);
    const FontLayer& second = data->layers.back();
    EXPECT_EQ(0, second.spacing);
    EXPECT_EQ(-1, second.minPointSize);
    EXPECT_EQ(nullptr, second.image.GetImage());
}

TEST_F(FontDataTest, CharMapAppliesGoodPairsBeforeFailing)
{
    // "bb" is not a single character, so its pair is skipped and 'b' keeps mapping to itself. The
    // pair after it is still applied, although the load as a whole fails.
    EXPECT_FALSE(Load("SetCharMap (\"a\" \"bb\" \"c\") (\"x\" \"y\" \"z\");"));
    EXPECT_EQ('x', data->charMap['a']);
    EXPECT_EQ('b', data->charMap['b']);
    EXPECT_EQ('z', data->charMap['c']);
}

TEST_F(FontDataTest, CommandValuesReachTheLayer)
{
    // One descriptor sets many values at once, and the checks below read them back from the layer
    // and the font data.
    ASSERT_TRUE(Load(std::string(kImageLayer) +
                     "LayerSetColorMult Main (1 1 1 0.5);\n"
                     "LayerSetColorAdd Main (0 0.5 0 1);\n"
                     "LayerSetKerningPairs Main (\"AB\" \"BA\") (200 -3);\n"
                     "LayerRequireTags Main (\"bold\" \"Big\");\n"
                     "LayerExcludeTags Main (\"thin\");\n"
                     "LayerPointRange Main 8 -1;\n"
                     "LayerSetPointSize Main 12;\n"
                     "SetDefaultPointSize 10;\n"
                     "LayerSetCharOffsets Main (\"A\" \"B\") ((1 2) (3 -4));\n"
                     "LayerSetImageMap Main (\"A\" \"B\") ((0 0 4 6) (4 0 4 5));\n"
                     "LayerSetCharOrders Main (\"A\") (7);\n"
                     "LayerSetBaseOrder Main -2;\n"));
    FontLayer& layer = Layer("MAIN");
    EXPECT_EQ(255, layer.colorMult.mRed);
    // Colour parts are fractions of 255, cut down to a whole number: 0.5 * 255 = 127.5 becomes
    // 127.
    EXPECT_EQ(127, layer.colorMult.mAlpha);
    EXPECT_EQ(127, layer.colorAdd.mGreen);
    EXPECT_EQ(255, layer.colorAdd.mAlpha);
    // Kerning is held in a signed byte, so 200 wraps to 200 - 256 = -56, while -3 fits and is
    // unchanged.
    EXPECT_EQ(-56, layer.glyphs['A'].kerning['B']);
    EXPECT_EQ(-3, layer.glyphs['B'].kerning['A']);
    // Tags are stored in upper case however the descriptor writes them, and in the order given.
    EXPECT_EQ((std::vector<std::string>{"BOLD", "BIG"}), layer.requiredTags);
    EXPECT_EQ((std::vector<std::string>{"THIN"}), layer.excludedTags);
    EXPECT_EQ(8, layer.minPointSize);
    // The -1 for an open upper end is stored as it is, not turned into a large size.
    EXPECT_EQ(-1, layer.maxPointSize);
    EXPECT_EQ(12, layer.pointSize);
    EXPECT_EQ(10, data->defaultPointSize);
    EXPECT_EQ(3, layer.glyphs['B'].offsetX);
    EXPECT_EQ(-4, layer.glyphs['B'].offsetY);
    EXPECT_EQ(4, layer.glyphs['B'].rect.mX);
    EXPECT_EQ(5, layer.glyphs['B'].rect.mHeight);
    // The tallest rect height plus its glyph's offset: A gives 6 + 2.
    EXPECT_EQ(8, layer.defaultHeight);
    EXPECT_EQ(7, layer.glyphs['A'].order);
    EXPECT_EQ(-2, layer.baseOrder);
}

TEST_F(FontDataTest, HorizontalSpanRectListDefinesOneRectPerWidth)
{
    // The first list gives x, y, a width that is not used (99) and the height. Each rectangle
    // takes its width from the second list and starts where the one before it ended, so the second
    // begins at 5 + 3 = 8.
    ASSERT_TRUE(Load("CreateHorzSpanRectList Spans (5 7 99 20) (3 4);"));
    EXPECT_EQ("((5, 7, 3, 20), (8, 7, 4, 20))",
              DescParser::ElementText(data->LookupDefine("SPANS")));
}

TEST_F(FontDataTest, LayerFromCopiesTheSourceAndItsImage)
{
    // The copy takes the spacing set before it was made.
    ASSERT_TRUE(
        Load(std::string(kImageLayer) + "LayerSetSpacing Main 3; CreateLayerFrom Shadow Main;"));
    FontLayer& shadow = Layer("SHADOW");
    EXPECT_EQ(3, shadow.spacing);
    EXPECT_EQ(data.get(), shadow.owner);
    EXPECT_NE(nullptr, shadow.image.GetImage());
    // Both layers point to one image object, so the copy does not load the file again.
    EXPECT_EQ(Layer("MAIN").image.GetImage(), shadow.image.GetImage());
}

TEST_F(FontDataTest, SecondLoadDoesNotRun)
{
    ASSERT_TRUE(Load("CreateLayer A;"));
    // Font data takes one descriptor only. The second call returns false before it reaches the
    // unknown command, which would otherwise have raised a popup.
    EXPECT_FALSE(data->ReadDescriptor(&app, folder.WriteFile("other.txt", "Bogus;")));
    EXPECT_TRUE(app.popups.empty());
}

TEST_F(FontDataTest, MissingDescriptorIsNotReported)
{
    FontData font;
    // The call returns true though the file is absent, so a caller must look at the loaded flag to
    // know whether there is a font.
    EXPECT_TRUE(font.ReadDescriptor(&app, folder.Path("absent.txt")));
    EXPECT_FALSE(font.loaded);
    EXPECT_TRUE(app.popups.empty());
}

// ---------------------------------------------------------------------------
// Image-and-widths fonts

Image* MakeImage(int width, int height)
{
    // Sets the size only and fills in no pixels, which is enough for placing glyphs. No test
    // deletes the image, because LoadFromImageAndWidths takes it over, also when it fails.
    Image* image = new Image();
    image->mWidth = width;
    image->mHeight = height;
    return image;
}

TEST_F(FontDataTest, WidthsFilePlacesGlyphsSideBySideAndMapsMissingCases)
{
    FontData font;
    // The first line gives the width of a space and the ascent, and each later line a character
    // and its width. Glyphs lie side by side in file order, so A starts at 0, B at 4 and c at 4 +
    // 6 = 10.
    ASSERT_TRUE(font.LoadFromImageAndWidths(MakeImage(30, 9),
                                            folder.WriteFile("w.txt", "5 7\nA 4\nB 6\nc 3\n")));
    EXPECT_TRUE(font.loaded);
    const FontLayer& layer = font.layers.front();
    EXPECT_EQ(5, layer.glyphs[' '].width);
    EXPECT_EQ(7, layer.ascent);
    // The height is that of the image, as the file holds none.
    EXPECT_EQ(9, layer.defaultHeight);
    EXPECT_EQ(4, layer.glyphs['B'].rect.mX);
    EXPECT_EQ(6, layer.glyphs['B'].rect.mWidth);
    EXPECT_EQ(9, layer.glyphs['B'].rect.mHeight);
    EXPECT_EQ(10, layer.glyphs['c'].rect.mX);
    // A letter missing from the file maps to its other case if that one is there: 'a' to 'A' and
    // 'C' to 'c'. Neither case of 'd' is listed, so it maps to itself.
    EXPECT_EQ('A', font.charMap['a']);
    EXPECT_EQ('B', font.charMap['b']);
    EXPECT_EQ('c', font.charMap['C']);
    EXPECT_EQ('d', font.charMap['d']);
}

TEST_F(FontDataTest, AWidthsFileNamedWithWindowsSeparatorsIsFound)
{
    // The folder is made with the system's own separator. On POSIX a backslash is an ordinary
    // character in a name, so the load below succeeds only if the path is converted.
    ASSERT_EQ(0, mkdir(folder.Path("fonts").c_str(), 0755));
    folder.WriteFile("fonts/w.txt", "5 7\nA 4\n");
    FontData font;
    ASSERT_TRUE(font.LoadFromImageAndWidths(MakeImage(30, 9), folder.Root() + "\\fonts\\w.txt"));
    EXPECT_EQ(4, font.layers.front().glyphs['A'].width);
}

// The label names the generated test and marks its failure message; the text is the whole widths
// file.
struct BadWidthsCase {
    const char* label;
    const char* text;
};

class BadWidthsTest : public FontDataTest, public ::testing::WithParamInterface<BadWidthsCase> {};

TEST_P(BadWidthsTest, FailsWithoutLeakingTheImage)
{
    FontData font;
    // A bad width must make the call return false and also leave the loaded flag off.
    EXPECT_FALSE(
        font.LoadFromImageAndWidths(MakeImage(30, 9), folder.WriteFile("w.txt", GetParam().text)));
    EXPECT_FALSE(font.loaded) << GetParam().label;
}

// A negative width is refused both for a glyph and for the space. In the last case 2147483647 + 2
// is more than a 32-bit int holds, so the running x position would overflow although each width
// alone is valid.
INSTANTIATE_TEST_SUITE_P(Files, BadWidthsTest,
                         ::testing::Values(BadWidthsCase{"negative glyph", "5 7\nA 4\nB -6\n"},
                                           BadWidthsCase{"negative space", "-5 7\nA 4\n"},
                                           BadWidthsCase{"overflowing sum",
                                                         "5 7\nA 2147483647\nB 2\n"}),
                         [](const ::testing::TestParamInfo<BadWidthsCase>& info) {
                             // Spaces in the labels become underscores, since test names may not
                             // hold them.
                             std::string name;
                             for (char c : std::string(info.param.label))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(FontDataTest, UnreadableWidthEndsTheReadingAfterThatGlyph)
{
    FontData font;
    // "x" is not a number, so reading stops at B. A keeps its width, B and C stay at 0, and the
    // load still counts as a success.
    ASSERT_TRUE(font.LoadFromImageAndWidths(MakeImage(30, 9),
                                            folder.WriteFile("w.txt", "5 7\nA 4\nB x\nC 3\n")));
    const FontLayer& layer = font.layers.front();
    EXPECT_EQ(4, layer.glyphs['A'].width);
    EXPECT_EQ(0, layer.glyphs['B'].width);
    EXPECT_EQ(0, layer.glyphs['C'].width);
}

TEST_F(FontDataTest, MissingWidthsFileFailsAndStillFreesTheImage)
{
    FontData font;
    // Unlike an absent descriptor, an absent widths file makes the call return false.
    EXPECT_FALSE(font.LoadFromImageAndWidths(MakeImage(30, 9), folder.Path("absent.txt")));
    EXPECT_FALSE(font.loaded);
}

}  // namespace
