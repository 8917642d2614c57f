// Damaged, oversized and wrongly typed image files: every reader returns
// nothing or a whole image and never crashes, and sizes a tiny file cannot
// justify are refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"

using Vell::ImageLib::Image;
namespace ImageLib = Vell::ImageLib;

namespace {

// Opaque with blue at 0. Over the 40 x 30 images made here red reaches 39 * 3 = 117 and green 29 *
// 5 = 145, so neither spills into the next channel; a larger image would need smaller factors.
uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 5) << 8;
}

typedef Image* (*Reader)(const std::string&);

// Reads every prefix of the file (in steps) and a copy with flipped bytes;
// each read must return null or a whole image, never crash.
void ReadDamagedCopies(ImageFolder& folder, const std::string& name, Reader reader)
{
    std::vector<uint8_t> good = folder.ReadBytes(name);
    ASSERT_FALSE(good.empty());
    // A file over 400 bytes is cut at about 200 lengths (1000 bytes: step 5, lengths 0, 5, ...
    // 995); a smaller one is cut at each length. Length 0 gives an empty file, and the full length
    // is never reached.
    size_t step = good.size() > 400 ? good.size() / 200 : 1;
    for (size_t length = 0; length < good.size(); length += step) {
        folder.WriteBytes(
            "cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length)));
        std::unique_ptr<Image> image(reader(folder / "cut"));
        if (image) {
            // A cut file may still yield an image, so null is not demanded; an image with an area
            // must have its pixels.
            EXPECT_TRUE(image->bits != nullptr || image->width * image->height == 0);
        }
    }
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    // Unsigned arithmetic makes the wraparound below well defined.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> damaged = good;
        for (int flips = 0; flips < 4; ++flips) {
            seed = seed * 1103515245u + 12345u;
            // The low three bits of the seed choose the bit and the higher ones the byte, so the
            // two choices use different bits. Flips may land on the same bit and cancel out.
            damaged[(seed >> 8) % damaged.size()] ^= static_cast<uint8_t>(1u << (seed % 8));
        }
        folder.WriteBytes("flipped", damaged);
        std::unique_ptr<Image> image(reader(folder / "flipped"));
        if (image) {
            // A flip can land in a size field, so the size may differ from the good file's; the
            // pixel limit must still hold. Widening before the multiplication keeps the product
            // from overflowing int.
            EXPECT_LE(int64_t(image->width) * image->height, ImageLib::kMaxPixels);
        }
    }
}

}  // namespace

TEST(HostileImages, DamagedPngFilesFailCleanly)
{
    ImageFolder folder;
    std::unique_ptr<Image> image(MakeImage(40, 30, Pattern));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder / "good.png", image.get()));
    ReadDamagedCopies(folder, "good.png", ImageLib::GetPNGImage);
}

TEST(HostileImages, DamagedJpegFilesFailCleanly)
{
    ImageFolder folder;
    std::unique_ptr<Image> image(MakeImage(40, 30, Pattern));
    ASSERT_TRUE(ImageLib::WriteJPEGImage(folder / "good.jpg", image.get()));
    ReadDamagedCopies(folder, "good.jpg", ImageLib::GetJPEGImage);
}

TEST(HostileImages, DamagedGifFilesFailCleanly)
{
    ImageFolder folder;
    GifSpec spec;
    spec.width = 10;
    spec.height = 10;
    // Interlacing and a transparent index put more kinds of fields and row handling in the path of
    // the cuts and flips.
    spec.interlaced = true;
    spec.transparentIndex = 2;
    spec.globalTable = {0x000000, 0xFFFFFF, 0x808080, 0x404040};
    for (int i = 0; i < 100; ++i)
        spec.indices.push_back(i % 4);
    folder.WriteBytes("good.gif", GifBytes(spec));
    ReadDamagedCopies(folder, "good.gif", ImageLib::GetGIFImage);
}

TEST(HostileImages, DamagedTgaFilesFailCleanly)
{
    ImageFolder folder;
    // The 18-byte header and 36 pixel bytes make 54, so each length from 0 to 53 is tried.
    folder.WriteBytes("good.tga", TgaBytes(3, 3, std::vector<uint32_t>(9, 0xFF00FF00)));
    ReadDamagedCopies(folder, "good.tga", ImageLib::GetTGAImage);
}

TEST(HostileImages, SizesATinyFileCannotJustifyAreRefused)
{
    ImageFolder folder;
    // TGA asking for 65535 x 65535 pixels.
    folder.WriteBytes("huge.tga", TgaBytes(0xFFFF, 0xFFFF, {}));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "huge.tga"));
    // TGA under the side limit but over the pixel limit.
    folder.WriteBytes("wide.tga", TgaBytes(30000, 30000, {}));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "wide.tga"));

    GifSpec gif;
    gif.width = 0xFFFF;
    gif.height = 0xFFFF;
    gif.globalTable = {0, 0xFFFFFF};
    // With no indices the code stream is just a clear and an end code, against a declared size of
    // over four thousand million pixels.
    folder.WriteBytes("huge.gif", GifBytes(gif));
    EXPECT_FALSE(ImageLib::GetGIFImage(folder / "huge.gif"));

    // A PNG whose header claims 100000 x 100000 pixels.
    std::unique_ptr<Image> small(MakeSolidImage(1, 1, 0xFF000000));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder / "huge.png", small.get()));
    std::vector<uint8_t> png = folder.ReadBytes("huge.png");
    const uint8_t size[] = {0x00, 0x01, 0x86, 0xA0};
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so width starts at
    // byte 16 and height at 20. PNG stores them high byte first: 00 01 86 A0 is 100000.
    std::copy(size, size + 4, png.begin() + 16);
    std::copy(size, size + 4, png.begin() + 20);
    folder.WriteBytes("huge.png", png);
    EXPECT_FALSE(ImageLib::GetPNGImage(folder / "huge.png"));

    Image image;
    EXPECT_FALSE(image.Allocate(ImageLib::kMaxSide + 1, 1));
    EXPECT_FALSE(image.Allocate(-1, 5));
    EXPECT_FALSE(image.Allocate(20000, 20000));
    // The refusals above ran on this same object and must not keep a later valid size from
    // working. New pixels must read as zero.
    EXPECT_TRUE(image.Allocate(3, 2));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0u, image.bits[i]);
}

TEST(HostileImages, FilesOfTheWrongKindAreRefused)
{
    ImageFolder folder;
    folder.WriteBytes("text.png", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    folder.WriteBytes("text.jpg", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    folder.WriteBytes("text.gif", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    folder.WriteBytes("empty.png", {});
    folder.WriteBytes("empty.jpg", {});
    EXPECT_FALSE(ImageLib::GetPNGImage(folder / "text.png"));
    EXPECT_FALSE(ImageLib::GetJPEGImage(folder / "text.jpg"));
    EXPECT_FALSE(ImageLib::GetGIFImage(folder / "text.gif"));
    EXPECT_FALSE(ImageLib::GetPNGImage(folder / "empty.png"));
    EXPECT_FALSE(ImageLib::GetJPEGImage(folder / "empty.jpg"));
    // The name has no extension, so the search can meet text.png, text.jpg and text.gif, and none
    // of them holds an image.
    EXPECT_FALSE(ImageLib::GetImage(folder / "text", true));
    EXPECT_FALSE(ImageLib::GetPNGImage(folder / "missing.png"));
    EXPECT_FALSE(ImageLib::GetJPEGImage(folder / "missing.jpg"));
}
