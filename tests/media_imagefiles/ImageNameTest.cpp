// Which file an image name finds: the formats in their fixed order, and the
// alpha companion ("_name" or "name_") whose blue becomes the image's alpha, or
// alone gives a one-colour image.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <string>

#include "ImageFixtures.h"

using Vell::ImageLib::GetImage;
using Vell::ImageLib::Image;

namespace {

// Each format gets its own width, so a result tells which file was read.
const int kTgaWidth = 1;
const int kJpgWidth = 2;
const int kPngWidth = 3;
const int kGifWidth = 4;

// Make writes one small file in the format its extension calls for, and FoundWidth looks a name up
// through GetImage. The two work on the same mFolder, so the width that comes back tells which of
// the written files was chosen.
class ImageNameTest : public ::testing::Test {
protected:
    // The extension runs from the last dot, dot included. A name without a dot makes substr throw,
    // and an extension outside the four writes nothing. A failed ASSERT_TRUE leaves only this
    // helper; the calling test carries on with the failure recorded.
    void Make(const std::string& name)
    {
        std::string extension = name.substr(name.rfind('.'));
        if (extension == ".tga") {
            mFolder.WriteBytes(name, TgaBytes(kTgaWidth, 1, {0xFF102030}));
        } else if (extension == ".jpg") {
            std::unique_ptr<Image> image(MakeSolidImage(kJpgWidth, 1, 0xFF808080));
            ASSERT_TRUE(Vell::ImageLib::WriteJPEGImage(mFolder / name, image.get()));
        } else if (extension == ".png") {
            std::unique_ptr<Image> image(MakeSolidImage(kPngWidth, 1, 0xFF112233));
            ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / name, image.get()));
        } else if (extension == ".gif") {
            GifSpec spec;
            spec.width = kGifWidth;
            spec.globalTable = {0x000000, 0xFFFFFF};
            // Four indices fill one row of kGifWidth pixels.
            spec.indices = {1, 0, 1, 0};
            mFolder.WriteBytes(name, GifBytes(spec));
        }
    }

    // The width of what GetImage finds for the name, 0 for nothing.
    int FoundWidth(const std::string& name, bool lookForAlpha = false)
    {
        // The caller owns what GetImage returns. Zero can't be mistaken for a found file, because
        // the format widths start at 1.
        std::unique_ptr<Image> image(GetImage(mFolder / name, lookForAlpha));
        return image ? image->width : 0;
    }

    ImageFolder mFolder;
};

}  // namespace

TEST_F(ImageNameTest, NamesResolveInTheFixedFormatOrder)
{
    struct Case {
        std::vector<std::string> files;
        std::string name;
        int width;
    };
    // Together the first rows rank tga before png, jpg before png, and png before gif. A name with
    // an extension is held to it: "ball.png" gives width 3 although ball.tga lies beside it, and
    // "ball.jpeg" doesn't find ball.jpg. In the last row the dot belongs to the folder, so
    // "dir.x/ball" still counts as a name without an extension.
    const Case cases[] = {
        {{"ball.png", "ball.gif"}, "ball", kPngWidth},
        {{"ball.png", "ball.gif", "ball.tga"}, "ball", kTgaWidth},
        {{"ball.jpg", "ball.png"}, "ball", kJpgWidth},
        {{"ball.gif"}, "ball", kGifWidth},
        {{"ball.png"}, "ball.PNG", kPngWidth},
        {{"ball.png", "ball.tga"}, "ball.png", kPngWidth},
        {{"ball.png"}, "ball.bmp", 0},
        {{"ball.jpg"}, "ball.jpeg", 0},
        {{"ball.png"}, "missing", 0},
        {{"dir.x/ball.png"}, "dir.x/ball", kPngWidth},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own.
        std::string folder = "case" + std::to_string(caseNumber++) + "/";
        // mkdir makes one level at a time, so the case folder has to come before a folder inside
        // it.
        mkdir((mFolder / folder).c_str(), 0700);
        for (const std::string& file : c.files) {
            // Only the last case has a slash in its file: "dir.x/ball.png" is cut to "dir.x",
            // which makes case9/dir.x.
            if (file.find('/') != std::string::npos)
                mkdir((mFolder / (folder + file.substr(0, file.find('/')))).c_str(), 0700);
            Make(folder + file);
        }
        EXPECT_EQ(c.width, FoundWidth(folder + c.name)) << c.name;
    }
}

TEST_F(ImageNameTest, AlphaCompanionsAreFoundInBothForms)
{
    mkdir((mFolder / "images").c_str(), 0700);
    std::unique_ptr<Image> colour(MakeSolidImage(2, 1, 0xFF112233));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "images/ball.png", colour.get()));

    // The two companions differ only in blue, 0x40 against 0x80, so the alpha of the result tells
    // which one was read.
    std::unique_ptr<Image> leading(MakeSolidImage(2, 1, 0xFF000040));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "images/_ball.png", leading.get()));
    std::unique_ptr<Image> trailing(MakeSolidImage(2, 1, 0xFF000080));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "images/ball_.png", trailing.get()));

    // With both forms present the leading one wins: 0x40 goes over 0xFF112233 and gives
    // 0x40112233.
    std::unique_ptr<Image> merged(GetImage(mFolder / "images/ball", true));
    ASSERT_TRUE(merged);
    EXPECT_EQ(0x40112233u, merged->bits[0]);

    // Once "_ball.png" is gone, the same lookup falls through to "ball_.png" and its 0x80.
    std::remove((mFolder / "images/_ball.png").c_str());
    merged.reset(GetImage(mFolder / "images/ball", true));
    ASSERT_TRUE(merged);
    EXPECT_EQ(0x80112233u, merged->bits[1]);

    // A name with an extension has no second form that can exist.
    std::unique_ptr<Image> alsoOdd(MakeSolidImage(2, 1, 0xFF000010));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "images/ball.png_.png", alsoOdd.get()));
    merged.reset(GetImage(mFolder / "images/ball.png", true));
    ASSERT_TRUE(merged);
    EXPECT_EQ(0xFF112233u, merged->bits[0]);

    // Without the flag no companion is looked for.
    merged.reset(GetImage(mFolder / "images/ball", false));
    // "ball_.png" is still in the folder, so the opaque result comes from the flag and not from a
    // lack of companions.
    EXPECT_EQ(0xFF112233u, merged->bits[0]);
}

TEST_F(ImageNameTest, TheLeadingFormSplitsAtTheLaterSeparatorOfEitherKind)
{
    // "data\\images" names the folder images inside data, as on Windows.
    mkdir((mFolder / "data").c_str(), 0700);
    mkdir((mFolder / "data/images").c_str(), 0700);
    std::unique_ptr<Image> colour(MakeSolidImage(1, 1, 0xFFABCDEF));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "data\\images/ball.png", colour.get()));
    std::unique_ptr<Image> alpha(MakeSolidImage(1, 1, 0xFF000033));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "data\\images/_ball.png", alpha.get()));
    // The slash is the later separator here, so the underscore goes after it, as in
    // "data\\images/_ball". A split at the backslash would miss the file and leave alpha at 0xFF.
    std::unique_ptr<Image> merged(GetImage(mFolder / "data\\images/ball", true));
    ASSERT_TRUE(merged);
    EXPECT_EQ(0x33ABCDEFu, merged->bits[0]);
}

TEST_F(ImageNameTest, ACompanionOfAnotherSizeLeavesTheColourImageAlone)
{
    std::unique_ptr<Image> colour(MakeSolidImage(2, 2, 0xFF112233));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "ball.png", colour.get()));
    std::unique_ptr<Image> alpha(MakeSolidImage(3, 2, 0xFF000010));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "_ball.png", alpha.get()));
    std::unique_ptr<Image> result(GetImage(mFolder / "ball", true));
    ASSERT_TRUE(result);
    EXPECT_EQ(2, result->width);
    // Index 3 is the last pixel of the 2 x 2 image, row 1 times width 2 plus column 1.
    EXPECT_EQ(0xFF112233u, result->bits[3]);
}

TEST_F(ImageNameTest, ACompanionAloneGivesTheComposeColourWithItsBlueAsAlpha)
{
    std::unique_ptr<Image> alpha(MakeSolidImage(1, 1, 0xFF204060));
    ASSERT_TRUE(Vell::ImageLib::WritePNGImage(mFolder / "_glow.png", alpha.get()));
    std::unique_ptr<Image> white(GetImage(mFolder / "glow", true));
    ASSERT_TRUE(white);
    // The companion's blue, 0x60, becomes the alpha over the default white; its red and green play
    // no part.
    EXPECT_EQ(0x60FFFFFFu, white->bits[0]);

    Vell::ImageLib::gAlphaComposeColor = 0xFF0000;
    std::unique_ptr<Image> red(GetImage(mFolder / "glow", true));
    // The compose colour is a global, so it is put back before the assertions. A failing
    // ASSERT_TRUE returns at once and would leave red set for later tests.
    Vell::ImageLib::gAlphaComposeColor = Vell::ImageLib::kDefaultAlphaComposeColor;
    ASSERT_TRUE(red);
    EXPECT_EQ(0x60FF0000u, red->bits[0]);
}
