// What loading does to images (alpha companions, sharing, storage flags,
// grids and animations) and how fonts are made, copied, tagged and freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/media/DDImage.h"
#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageAnimation.h"
#include "framework/media/ImageFont.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerException.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "tests/media_resources/ResourceTestSupport.h"
#include "support/PixelNear.h"

using Vell::DDImage;
using Vell::ImageFont;
using Vell::MemoryImage;
using Vell::ResourceManager;

namespace {

const uint32_t kOpaqueRed = 0xFFFF0000;
const uint32_t kOpaqueGreen = 0xFF00FF00;
const char kWidths[] = "3 6\nA 4\nB 4\n";
// Both layers use the same cells, the left and right halves of the 8 by 6 glyph sheet, but Shadow
// needs its tag to be enabled. The character widths 5 and 6 differ from the cell width 4, so a
// measured text width shows which table it came from.
const char kDescriptor[] =
    "CreateLayer Main;\n"
    "LayerSetImage Main \"glyphs.png\";\n"
    "LayerSetImageMap Main (\"A\" \"B\") ((0 0 4 6) (4 0 4 6));\n"
    "LayerSetCharWidths Main (\"A\" \"B\") (5 6);\n"
    "LayerSetAscent Main 6;\n"
    "CreateLayer Shadow;\n"
    "LayerRequireTags Shadow (\"shadow\");\n"
    "LayerSetImage Shadow \"glyphs.png\";\n"
    "LayerSetImageMap Shadow (\"A\" \"B\") ((0 0 4 6) (4 0 4 6));\n"
    "LayerSetCharWidths Shadow (\"A\" \"B\") (5 6);\n";

class ImageAndFontLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A is the red left half and B the green right half, so the colour of a drawn pixel tells
        // which glyph it belongs to.
        folder.WritePng("glyphs.png", 8, 6,
                        [](int x, int) { return x < 4 ? kOpaqueRed : kOpaqueGreen; });
        folder.WriteText("w.txt", kWidths);
        folder.WriteText("font.txt", kDescriptor);
    }

    ResourceManager& Manager() { return *app.mResourceManager; }

    // A failed ASSERT returns only from this helper, so the calling test goes on after it.
    void ReadManifest(const std::string& groups)
    {
        std::string path = folder.WriteText("resources.xml", restest::Manifest(folder, groups));
        ASSERT_TRUE(Manager().ReadManifestFile(path)) << Manager().FirstErrorText();
    }

    bool LoadOneGroup(const std::string& resources)
    {
        ReadManifest("<Resources id=\"G\">" + resources + "</Resources>\n");
        return Manager().LoadGroup("G");
    }

    // The cast is unchecked and holds only for ids whose image is a DDImage.
    DDImage* ImageOf(const std::string& id)
    {
        return static_cast<DDImage*>(Manager().ImageOrThrow(id).GetImage());
    }

    // Gives the glyph image by its full path, whereas the path attributes in these manifests are
    // relative names that the manifest helper resolves against the folder.
    std::string ImageAttr(const std::string& name) { return "image=\"" + folder.Path(name) + "\""; }

    // Declared before the app so that it is destroyed after it: members go in reverse order, and
    // the files outlive whatever the app still holds.
    restest::TempFolder folder;
    restest::TestApp app;
};

// The loaded image holds the file's pixels with the sentinel word after
// the last one, and its transparency is scanned when asked for.
TEST_F(ImageAndFontLoadingTest, LoadedImageHoldsTheFilesPixelsAndItsSentinel)
{
    const int kWidth = 5, kHeight = 3;
    // Each pixel gets its own value, for example 0x80112331 at (1, 2). The sums never carry into
    // the top byte, so alpha is 0x80 throughout; that is why HasAlpha is expected to be set and
    // HasTrans clear.
    auto pixelAt = [](int x, int y) { return uint32_t(0x80102030 + x * 0x010101 + y * 0x100); };
    std::string path = folder.WritePng("pattern.png", kWidth, kHeight, pixelAt);
    std::unique_ptr<DDImage> image(app.LoadImageFile(path, true));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->mWidth, kWidth);
    ASSERT_EQ(image->mHeight, kHeight);
    const DWORD* bits = image->GetBits();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(bits[y * kWidth + x], pixelAt(x, y)) << x << "," << y;
    // The 5 by 3 image fills words 0 to 14, so the sentinel sits at index 15 and the buffer must
    // have room for one word more than its pixels.
    EXPECT_EQ(bits[kWidth * kHeight], Vell::kBitsSentinel);
    EXPECT_TRUE(image->HasAlpha);
    EXPECT_FALSE(image->HasTrans);
}

TEST_F(ImageAndFontLoadingTest, AlphaImageGivesEachPixelTheLowByteAsAlpha)
{
    folder.WriteSolidPng("p.png", 3, 2, kOpaqueRed);
    // Only the low byte should count as alpha, not the companion's own opaque top byte. At (2, 1)
    // it is 2 * 40 + 1 = 81, or 0x51, so the merged pixel is 0x51FF0000.
    folder.WritePng("p_alpha.png", 3, 2,
                    [](int x, int y) { return 0xFF000000u | uint32_t(x * 40 + y); });
    ASSERT_TRUE(LoadOneGroup("<Image nopal path=\"p.png\" alphaimage=\"p_alpha.png\"/>"))
        << Manager().FirstErrorText();
    // The record has no id, so it is found by its file name without the extension.
    DDImage* image = ImageOf("p");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ((uint32_t(x * 40 + y) << 24) | 0xFF0000u, image->PixelAt(x, y))
                << x << "," << y;
}

TEST_F(ImageAndFontLoadingTest, AlphaGridRepeatsInEveryCel)
{
    // Two rows and two columns cut the 4 by 6 image into cels of 2 by 3, exactly the size of the
    // grid image below.
    folder.WriteSolidPng("cels.png", 4, 6, kOpaqueGreen);
    folder.WritePng("grid.png", 2, 3,
                    [](int x, int y) { return uint32_t(0x10 * (1 + x + 2 * y)); });
    ASSERT_TRUE(LoadOneGroup(
        "<Image nopal path=\"cels.png\" alphagrid=\"grid.png\" rows=\"2\" cols=\"2\"/>"))
        << Manager().FirstErrorText();
    DDImage* image = ImageOf("cels");
    EXPECT_EQ(2, image->mNumRows);
    EXPECT_EQ(2, image->mNumCols);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            // The remainders turn an image position into a position within its cel. For (3, 4)
            // that is (1, 1), so alpha is 0x10 * (1 + 1 + 2) = 0x40 and the pixel 0x4000FF00.
            uint32_t alpha = 0x10u * (1 + (x % 2) + 2 * (y % 3));
            EXPECT_EQ((alpha << 24) | 0x00FF00u, image->PixelAt(x, y)) << x << "," << y;
        }
}

TEST_F(ImageAndFontLoadingTest, LoadFailuresGiveTheirTexts)
{
    folder.WriteSolidPng("p.png", 3, 2, kOpaqueRed);
    // The wrong size in both uses: as a companion 2 by 2 does not match 3 by 2, and as a grid it
    // is too wide, since 3 pixels in 2 columns cannot give a cel of width 2.
    folder.WriteSolidPng("wrong.png", 2, 2, kOpaqueRed);
    // Exists but cannot be decoded, and must give the same text as a file that is absent.
    folder.WriteText("notanimage.png", "garbage");
    struct Case {
        std::string resources;
        std::string error;
    };
    const Case cases[] = {
        {"<Image path=\"none.png\"/>", "Failed to load image: " + folder.Path("none.png")},
        {"<Image path=\"notanimage.png\"/>",
         "Failed to load image: " + folder.Path("notanimage.png")},
        {"<Image path=\"p.png\" alphaimage=\"gone.png\"/>",
         "Failed to load image: " + folder.Path("gone.png")},
        {"<Image path=\"p.png\" alphaimage=\"wrong.png\"/>", "AlphaImage size mismatch between " +
                                                                 folder.Path("p.png") + " and " +
                                                                 folder.Path("wrong.png")},
        {"<Image path=\"p.png\" alphagrid=\"wrong.png\" cols=\"2\"/>",
         "GridAlphaImage size mismatch between " + folder.Path("p.png") + " and " +
             folder.Path("wrong.png")},
        {"<Font path=\"w.txt\" " + ImageAttr("none.png") + "/>",
         "Failed to load image: " + folder.Path("none.png")},
        {"<Font path=\"nowidths.txt\" " + ImageAttr("glyphs.png") + "/>",
         "Failed to load font: " + folder.Path("nowidths.txt")},
        {"<Font path=\"nofont.txt\"/>", "Failed to load font: " + folder.Path("nofont.txt")},
        {"<Font path=\"!ref:Missing\"/>", "Ref font not found: Missing"},
    };
    for (const Case& c : cases) {
        // The first error text is what gets compared, so each case needs an app and manager
        // without an earlier error.
        restest::TestApp caseApp;
        ResourceManager& rm = *caseApp.mResourceManager;
        std::string path = folder.WriteText(
            "resources.xml",
            restest::Manifest(folder, "<Resources id=\"G\">" + c.resources + "</Resources>\n"));
        // Every case is a well-formed manifest; the bad files and references come to light only
        // when the group loads.
        ASSERT_TRUE(rm.ReadManifestFile(path)) << rm.FirstErrorText();
        EXPECT_FALSE(rm.LoadGroup("G")) << c.resources;
        EXPECT_EQ(c.error, rm.FirstErrorText()) << c.resources;
    }
}

TEST_F(ImageAndFontLoadingTest, TwoRecordsOfOneImageShareItAndMergeAlphaOnce)
{
    folder.WriteSolidPng("p.png", 2, 2, kOpaqueRed);
    // The two companions differ in their low byte, 0x80 against 0x00, so the merged alpha shows
    // which of them was applied.
    folder.WriteSolidPng("half.png", 2, 2, 0x80);
    folder.WriteSolidPng("zero.png", 2, 2, 0x00);
    ASSERT_TRUE(
        LoadOneGroup("<Image nopal path=\"p.png\" id=\"A\" alphaimage=\"half.png\"/>"
                     "<Image nopal path=\"p.png\" id=\"B\" alphaimage=\"zero.png\" rows=\"2\" "
                     "anim=\"loop\"/>"))
        << Manager().FirstErrorText();
    DDImage* image = ImageOf("A");
    EXPECT_EQ(image, ImageOf("B"));
    EXPECT_EQ(1u, app.mSharedImageMap.size());
    // The alpha of record A stays. Had B's companion been merged as well, the pixel would be
    // 0x00FF0000.
    EXPECT_EQ(0x80FF0000u, image->PixelAt(0, 0));
    // The grid and animation of the second record are applied over the first's.
    EXPECT_EQ(2, image->mNumRows);
    ASSERT_NE(nullptr, image->mAnimation);
    EXPECT_EQ(Vell::ImageAnimation::ANIM_LOOP, image->mAnimation->mKind);
}

TEST_F(ImageAndFontLoadingTest, VariantsAreSeparateImages)
{
    // The same file twice, as in the sharing test, but the variant name alone must keep the two
    // records apart.
    folder.WriteSolidPng("p.png", 2, 2, kOpaqueRed);
    ASSERT_TRUE(LoadOneGroup(
        "<Image path=\"p.png\" id=\"A\"/><Image path=\"p.png\" id=\"B\" variant=\"v\"/>"));
    EXPECT_NE(ImageOf("A"), ImageOf("B"));
}

TEST_F(ImageAndFontLoadingTest, StorageFlagsReachTheImage)
{
    folder.WriteSolidPng("solid.png", 2, 2, kOpaqueRed);
    // The left column is opaque and the right one half transparent, so this image has partly
    // transparent pixels where solid.png has none.
    folder.WritePng("soft.png", 2, 2, [](int x, int) { return x ? 0x80FF0000u : kOpaqueRed; });
    // Records of the same file would share one image and mix their flags. The variants t, p and n
    // keep them apart, while S and H can go without one because they use different files.
    ASSERT_TRUE(LoadOneGroup(
        "<Image a4r4g4b4 a8r8g8b8 minsubdivide path=\"solid.png\" id=\"T\" variant=\"t\"/>"
        "<Image nopal ddsurface path=\"solid.png\" id=\"S\"/>"
        "<Image nopal ddsurface path=\"soft.png\" id=\"H\"/>"
        "<Image path=\"soft.png\" id=\"P\" variant=\"p\"/>"
        "<Image nopal nobits path=\"soft.png\" id=\"N\" variant=\"n\"/>"))
        << Manager().FirstErrorText();
    EXPECT_EQ(Vell::TEXFLAG_PREFER_4444 | Vell::TEXFLAG_NO_565 | Vell::TEXFLAG_EXACT_POW2,
              ImageOf("T")->mTextureFlags);
    // An opaque image gets its surface, and its bits are then marked for purging.
    EXPECT_TRUE(ImageOf("S")->mWantSurface);
    EXPECT_TRUE(ImageOf("S")->mPurgeBits);
    // Partly transparent pixels keep an image out of a surface and keep its bits.
    EXPECT_FALSE(ImageOf("H")->mWantSurface);
    EXPECT_FALSE(ImageOf("H")->mPurgeBits);
    EXPECT_NE(nullptr, ImageOf("H")->mBits);
    // P is the one record of soft.png without nopal. Being palletized must not lose its
    // half-transparent pixel.
    EXPECT_TRUE(ImageOf("P")->Palletized);
    EXPECT_EQ(0x80FF0000u, ImageOf("P")->PixelAt(1, 0));
    // Unlike ddsurface on H, nobits takes effect even though the image is partly transparent.
    EXPECT_TRUE(ImageOf("N")->mPurgeBits);
}

TEST_F(ImageAndFontLoadingTest, EmptyImagePathGivesAnEmptyImage)
{
    // A path beginning with an exclamation mark names no file, so the load succeeds with an image
    // of size 0 by 0.
    ASSERT_TRUE(LoadOneGroup("<Image path=\"!scratch\" id=\"E\"/>")) << Manager().FirstErrorText();
    EXPECT_EQ(0, ImageOf("E")->mWidth);
    EXPECT_EQ(0, ImageOf("E")->mHeight);
}

TEST_F(ImageAndFontLoadingTest, DescriptorFontGetsItsTags)
{
    // The tag list mixes a leading space, a doubled comma and a tab, so every one of these
    // separators has to be handled to find the three tags.
    ASSERT_TRUE(
        LoadOneGroup("<Font path=\"font.txt\" id=\"Plain\"/>"
                     "<Font path=\"font.txt\" id=\"Tagged\" tags=\" shadow,,other\tthird\"/>"))
        << Manager().FirstErrorText() << (app.popups.empty() ? "" : " / " + app.popups[0]);
    auto* plain = static_cast<ImageFont*>(Manager().FontOrThrow("Plain"));
    auto* tagged = static_cast<ImageFont*>(Manager().FontOrThrow("Tagged"));
    EXPECT_FALSE(plain->IsTagEnabled("shadow"));
    EXPECT_TRUE(tagged->IsTagEnabled("shadow"));
    EXPECT_TRUE(tagged->IsTagEnabled("other"));
    EXPECT_TRUE(tagged->IsTagEnabled("third"));
    // Main's widths for A and B, 5 + 6. The untagged font must not take the Shadow layer into
    // account.
    EXPECT_EQ(11, plain->TextWidth("AB"));
}

TEST_F(ImageAndFontLoadingTest, RefFontNeedsItsTargetLoadedFirst)
{
    // Records load in manifest order, so A looks for Z before Z exists, although both are in the
    // same group.
    ReadManifest(
        "<Resources id=\"G\"><Font path=\"!ref:Z\" id=\"A\"/>"
        "<Font path=\"font.txt\" id=\"Z\"/></Resources>\n");
    EXPECT_FALSE(Manager().LoadGroup("G"));
    EXPECT_EQ("Ref font not found: Z", Manager().FirstErrorText());
}

TEST_F(ImageAndFontLoadingTest, RefCopyOfAnImageFontOutlivesItsSourceGroup)
{
    // The prefix set in the second group turns Dup into C_Dup, while the reference names Orig
    // exactly as the first group registered it.
    ReadManifest("<Resources id=\"Src\"><Font path=\"w.txt\" " + ImageAttr("glyphs.png") +
                 " id=\"Orig\"/></Resources>\n"
                 "<Resources id=\"Copy\"><SetDefaults idprefix=\"C_\"/>"
                 "<Font path=\"!ref:Orig\" id=\"Dup\" tags=\"x\"/></Resources>\n");
    ResourceManager& rm = Manager();
    ASSERT_TRUE(rm.LoadGroup("Src")) << rm.FirstErrorText();
    ASSERT_TRUE(rm.LoadGroup("Copy")) << rm.FirstErrorText();
    auto* copy = static_cast<ImageFont*>(rm.FontOrThrow("C_Dup"));
    EXPECT_NE(rm.FontOrThrow("Orig"), copy);
    // The copy's record holds no image pointer of its own; the glyph image belongs to the record
    // of Orig, which is about to be unloaded.
    EXPECT_EQ(nullptr, static_cast<ResourceManager::FontRes*>(rm.mFontMap.at("C_Dup"))->mImage);

    rm.UnloadGroup("Src");
    EXPECT_EQ(nullptr, rm.FindFont("Orig"));
    // The copy still draws from the image (under the sanitizers a freed image shows).
    MemoryImage target(&app);
    target.SetSize(16, 8);
    {
        Vell::Graphics g(&target);
        g.SetFont(copy);
        // Drawn in white, so that the glyphs are expected in the colours of the sheet.
        g.SetColor(Vell::Color(255, 255, 255));
        g.DrawString("AB", 0, 6);
    }
    // A covers columns 0 to 3 and B starts at 4, its width being 4 in the widths file. Column 1
    // therefore lies in the red glyph and column 5 in the green one.
    EXPECT_TRUE(IsNear(kOpaqueRed, target.PixelAt(1, 1))) << std::hex << target.PixelAt(1, 1);
    EXPECT_TRUE(IsNear(kOpaqueGreen, target.PixelAt(5, 1))) << std::hex << target.PixelAt(5, 1);
}

TEST_F(ImageAndFontLoadingTest, ImageOfAnUnloadedImageFontIsFreed)
{
    ASSERT_TRUE(LoadOneGroup("<Font path=\"w.txt\" " + ImageAttr("glyphs.png") + " id=\"F\"/>"))
        << Manager().FirstErrorText();
    // The record is kept across the unload: unloading clears its font and image but leaves the
    // record itself in the map, so the pointer may still be read.
    auto* res = static_cast<ResourceManager::FontRes*>(Manager().mFontMap.at("F"));
    ASSERT_NE(nullptr, res->mImage);
    // The leak check of the sanitizer build sees an image left behind.
    Manager().UnloadGroup("G");
    EXPECT_EQ(nullptr, res->mImage);
    EXPECT_EQ(nullptr, res->mFont);
}

TEST_F(ImageAndFontLoadingTest, FailedImageFontFreesItsImage)
{
    // The negative width makes the font fail although its glyph image is a good file, so the
    // failure path has an image to free.
    folder.WriteText("negative.txt", "3 6\nA -4\n");
    // The leak check of the sanitizer build sees an image left behind.
    EXPECT_FALSE(LoadOneGroup("<Font path=\"negative.txt\" " + ImageAttr("glyphs.png") + "/>"));
    EXPECT_EQ("Failed to load font: " + folder.Path("negative.txt"), Manager().FirstErrorText());
    EXPECT_EQ(nullptr, Manager().FindFont("negative"));
}

}  // namespace
