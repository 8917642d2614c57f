// Image files read ahead while a group loads: what a step takes is what it
// would have read itself, reads are bounded, and what is not taken is
// dropped when the group's images are done or the manager goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/media/DDImage.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ImageReadAhead.h"
#include "framework/media/ResourceManager.h"
#include "platform/kernel32/ThreadHooks.h"
#include "tests/media_resources/ResourceTestSupport.h"

using Vell::ImageReadAhead;
using Vell::ResourceManager;
namespace ImageLib = Vell::ImageLib;

namespace {

// Must be at least kMostWaiting, or the bound test could not reach the limit. It must also stay
// within 26 for the ids that are built from single letters.
const int kImages = 20;
const uint32_t kComposeRed = 0xFF0000;

// The value depends on the image number as well as the position, so pixels from a mixed-up file
// are noticed. The remainder is taken before the OR and keeps the sum out of the alpha byte; image
// 1 has 0xFF112233 at (0, 0).
uint32_t PatternPixel(int image, int x, int y)
{
    return 0xFF000000u | uint32_t(image * 0x112233 + x * 0x010203 + y * 0x030201) % 0xFFFFFFu;
}

class ImageReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widths run from 7 to 26, so no two files have the same size.
        for (int i = 0; i < kImages; ++i)
            paths.push_back(folder.WritePng("img" + std::to_string(i) + ".png", 7 + i, 5,
                                            [i](int x, int y) { return PatternPixel(i, x, y); }));
        // An alpha companion alone: the image is the compose colour.
        folder.WriteSolidPng("_only.png", 3, 2, 0xFF000080);
    }

    // Two null images count as equal, one null does not. Sizes are compared before the pixels, so
    // the loop stays within both buffers.
    static bool SamePixels(const ImageLib::Image* a, const ImageLib::Image* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        if (a->width != b->width || a->height != b->height)
            return false;
        for (int i = 0; i < a->width * a->height; ++i)
            if (a->bits[i] != b->bits[i])
                return false;
        return true;
    }

    restest::TempFolder folder;
    std::vector<std::string> paths;
};

TEST_F(ImageReadAheadTest, TakenImagesAreWhatGetImageReadsAndEachIsTakenOnce)
{
    ImageReadAhead readAhead;
    // This file is never written; only its companion with the leading underscore exists.
    const std::string only = folder.Path("only.png");
    const std::string missing = folder.Path("missing.png");
    readAhead.Start(paths[0], ImageLib::kDefaultAlphaComposeColor);
    readAhead.Start(only, kComposeRed);
    readAhead.Start(missing, ImageLib::kDefaultAlphaComposeColor);
    // The read of the missing file counts too, since its failure is also a result to be taken.
    EXPECT_EQ(readAhead.Waiting(), 3u);

    ImageLib::Image* taken = nullptr;
    ASSERT_TRUE(readAhead.Take(paths[0], ImageLib::kDefaultAlphaComposeColor, &taken));
    // A taken image belongs to the caller, who has to delete it.
    std::unique_ptr<ImageLib::Image> image(taken);
    std::unique_ptr<ImageLib::Image> direct(ImageLib::GetImage(paths[0], true));
    EXPECT_TRUE(SamePixels(image.get(), direct.get()));
    EXPECT_FALSE(readAhead.Take(paths[0], ImageLib::kDefaultAlphaComposeColor, &taken));

    // Another compose colour is another read.
    EXPECT_FALSE(readAhead.Take(only, ImageLib::kDefaultAlphaComposeColor, &taken));
    // The refused take with the other colour must not have used up this read.
    ASSERT_TRUE(readAhead.Take(only, kComposeRed, &taken));
    std::unique_ptr<ImageLib::Image> composed(taken);
    ASSERT_NE(composed, nullptr);
    // Alpha is the low byte of the companion, 0x80, and the colour is the compose colour:
    // 0x80FF0000.
    EXPECT_EQ(composed->bits[0], 0x80000000u | kComposeRed);

    // A marker that is never dereferenced. It shows that Take itself writes the null instead of
    // leaving the variable alone.
    taken = reinterpret_cast<ImageLib::Image*>(1);
    // True with a null image means the file was read ahead and gave nothing; false means there was
    // no such read.
    ASSERT_TRUE(readAhead.Take(missing, ImageLib::kDefaultAlphaComposeColor, &taken));
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(readAhead.Waiting(), 0u);
}

TEST_F(ImageReadAheadTest, ReadsAreBoundedAndDroppedOnesAreGone)
{
    ImageReadAhead readAhead;
    // Starts beyond the limit are ignored: they neither wait for room nor push out earlier reads.
    // The repeated start of the first path adds nothing either.
    for (const std::string& path : paths)
        readAhead.Start(path, ImageLib::kDefaultAlphaComposeColor);
    readAhead.Start(paths[0], ImageLib::kDefaultAlphaComposeColor);
    EXPECT_EQ(readAhead.Waiting(), ImageReadAhead::kMostWaiting);
    readAhead.DropAll();
    EXPECT_EQ(readAhead.Waiting(), 0u);
    ImageLib::Image* taken = nullptr;
    EXPECT_FALSE(readAhead.Take(paths[0], ImageLib::kDefaultAlphaComposeColor, &taken));
    // Reads started again after a drop run as before.
    readAhead.Start(paths[1], ImageLib::kDefaultAlphaComposeColor);
    ASSERT_TRUE(readAhead.Take(paths[1], ImageLib::kDefaultAlphaComposeColor, &taken));
    std::unique_ptr<ImageLib::Image> image(taken);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], PatternPixel(1, 0, 0));
}

TEST_F(ImageReadAheadTest, AGroupLoadedStepByStepHoldsEveryFileAndLeavesNoReadBehind)
{
    restest::TestApp app;
    ResourceManager& manager = *app.mResourceManager;
    std::string records;
    for (int i = 0; i < kImages; ++i)
        records += "<Image path=\"img" + std::to_string(i) + ".png\" id=\"I" +
                   std::string(1, char('A' + i)) + "\"/>\n";
    std::string manifest = folder.WriteText(
        "resources.xml",
        restest::Manifest(folder, "<Resources id=\"G\">" + records + "</Resources>"));
    ASSERT_TRUE(manager.ReadManifestFile(manifest)) << manager.FirstErrorText();

    manager.BeginGroupLoad("G");
    int steps = 0;
    // Each call that returns true loads one record, and the final false is not counted, so the
    // steps equal the number of images.
    while (manager.LoadPendingResource())
        ++steps;
    EXPECT_EQ(steps, kImages);
    EXPECT_EQ(manager.mImageReadAhead->Waiting(), 0u);
    for (int i = 0; i < kImages; ++i) {
        Vell::DDImage* image = static_cast<Vell::DDImage*>(
            manager.ImageOrThrow("I" + std::string(1, char('A' + i))).GetImage());
        ASSERT_NE(image, nullptr) << i;
        ASSERT_EQ(image->mWidth, 7 + i);
        // The bottom right pixel, in column 6 + i of a width of 7 + i, which shows the file was
        // read to its end. The width assertion before it keeps the position inside the image.
        EXPECT_EQ(image->PixelAt(6 + i, 4), PatternPixel(i, 6 + i, 4)) << i;
    }
}

// Without worker threads nothing is read ahead and each step reads its file.
TEST_F(ImageReadAheadTest, WithoutWorkersEveryStepReadsItself)
{
    ImageReadAhead readAhead;
    // Makes the next thread starts fail, with a count well above what one read needs. It has to be
    // set back to 0 afterwards, or later tests would lose their threads too.
    VellFailNextThreadStarts(100);
    readAhead.Start(paths[0], ImageLib::kDefaultAlphaComposeColor);
    VellFailNextThreadStarts(0);
    EXPECT_EQ(readAhead.Waiting(), 0u);
    ImageLib::Image* taken = nullptr;
    EXPECT_FALSE(readAhead.Take(paths[0], ImageLib::kDefaultAlphaComposeColor, &taken));
}

TEST_F(ImageReadAheadTest, AManagerGoneMidGroupLeavesNothingRunning)
{
    restest::TestApp app;
    std::string records;
    for (int i = 0; i < kImages; ++i)
        records += "<Image path=\"img" + std::to_string(i) + ".png\" id=\"I" + std::to_string(i) +
                   "\"/>\n";
    std::string manifest = folder.WriteText(
        "resources.xml",
        restest::Manifest(folder, "<Resources id=\"G\">" + records + "</Resources>"));
    // A second manager on the same app, owned by the test, so that it can be destroyed in
    // mid-group while the app lives on.
    std::unique_ptr<ResourceManager> manager(new ResourceManager(&app));
    ASSERT_TRUE(manager->ReadManifestFile(manifest));
    manager->BeginGroupLoad("G");
    ASSERT_TRUE(manager->LoadPendingResource());
    ASSERT_TRUE(manager->LoadPendingResource());
    // Guards the test itself: without reads still waiting after two steps, the teardown below
    // would prove nothing.
    EXPECT_GT(manager->mImageReadAhead->Waiting(), 0u);
    manager->UnloadGroup("G");
    // Its reads are dropped and its workers joined; the sanitizer build
    // sees any image left behind.
    manager.reset();
    // The shared image map is a member of the app, not of the manager, so it is purged separately
    // once the manager is gone.
    app.PurgeSharedImages();
}

}  // namespace
