// JPEG files that declare more than they hold: the reader refuses them before
// the decoder allocates for the declared size, and a progressive file that
// would need more working memory than the decoder is allowed is refused too.
// GIF code streams with an impossible root code size are refused likewise.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"

using Vell::ImageLib::Image;
namespace ImageLib = Vell::ImageLib;

namespace {

const int kSide = 16;

// A small greyscale gradient written by libjpeg, progressive when asked.
std::vector<uint8_t> SmallJpeg(bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            row[x] = static_cast<JSAMPLE>(x * 16);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

// Rewrites the height and width of the frame header (SOF0 or SOF2).
std::vector<uint8_t> Declaring(std::vector<uint8_t> bytes, int width, int height)
{
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<uint8_t>(height);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<uint8_t>(width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// Comment segments after the start marker, so the file is long enough for
// the size it declares without holding any more image data.
std::vector<uint8_t> PaddedBy(std::vector<uint8_t> bytes, size_t padding)
{
    std::vector<uint8_t> comments;
    while (padding > 0) {
        const size_t length = std::min<size_t>(padding, 65533);
        comments.push_back(0xFF);
        comments.push_back(0xFE);
        comments.push_back(static_cast<uint8_t>((length + 2) >> 8));
        comments.push_back(static_cast<uint8_t>(length + 2));
        comments.insert(comments.end(), length, ' ');
        padding -= length;
    }
    bytes.insert(bytes.begin() + 2, comments.begin(), comments.end());
    return bytes;
}

}  // namespace

TEST(JpegLimits, SmallFilesStillLoadWholeInBothForms)
{
    ImageFolder folder;
    for (bool progressive : {false, true}) {
        folder.WriteBytes("small.jpg", SmallJpeg(progressive));
        std::unique_ptr<Image> image(ImageLib::GetJPEGImage(folder / "small.jpg"));
        ASSERT_TRUE(image) << progressive;
        EXPECT_EQ(kSide, image->width);
        EXPECT_EQ(kSide, image->height);
        EXPECT_NEAR(0, int(image->bits[0] & 0xFF), 4);
        EXPECT_NEAR(15 * 16, int(image->bits[kSide - 1] & 0xFF), 4);
    }
}

TEST(JpegLimits, TinyFilesDeclaringHugeImagesAreRefused)
{
    ImageFolder folder;
    const struct {
        const char* name;
        bool progressive;
        int width, height;
    } cases[] = {
        {"baseline 8000 x 8000", false, 8000, 8000},
        {"progressive 8000 x 8000", true, 8000, 8000},
        {"baseline 2000 x 2000", false, 2000, 2000},
    };
    for (const auto& c : cases) {
        folder.WriteBytes("claim.jpg", Declaring(SmallJpeg(c.progressive), c.width, c.height));
        EXPECT_FALSE(std::unique_ptr<Image>(ImageLib::GetJPEGImage(folder / "claim.jpg")))
            << c.name;
    }
}

// Padded to one byte per eight blocks, the file passes the size check; its
// coefficients (2 bytes a pixel, 128 MB) are past the decoder's memory bound.
TEST(JpegLimits, ProgressiveFileNeedingTooMuchWorkingMemoryIsRefused)
{
    const int side = 8000;
    const size_t blocks = size_t(side / 8) * (side / 8);
    ImageFolder folder;
    folder.WriteBytes("deep.jpg", PaddedBy(Declaring(SmallJpeg(true), side, side), blocks / 8));
    EXPECT_FALSE(std::unique_ptr<Image>(ImageLib::GetJPEGImage(folder / "deep.jpg")));
}

TEST(GifLimits, RootCodeSizeAboveElevenIsRefused)
{
    ImageFolder folder;
    for (int rootSize : {12, 15}) {
        GifSpec gif;
        gif.width = 2;
        gif.height = 1;
        gif.globalTable = {0, 0xFFFFFF};
        gif.rootSize = rootSize;
        gif.indices = {0, 1};
        folder.WriteBytes("root.gif", GifBytes(gif));
        EXPECT_FALSE(std::unique_ptr<Image>(ImageLib::GetGIFImage(folder / "root.gif")))
            << rootSize;
    }
    GifSpec plain;
    plain.width = 2;
    plain.globalTable = {0, 0xFFFFFF};
    plain.rootSize = 11;
    plain.indices = {0, 1};
    folder.WriteBytes("root.gif", GifBytes(plain));
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "root.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0xFFFFFFFFu, image->bits[1]);
}
