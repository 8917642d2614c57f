// A reader must not allocate an image its file could never fill: tiny files
// that declare huge images are refused, while the most compressed valid
// files of a large size still load.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ImageFixtures.h"

using Vell::ImageLib::Image;
namespace ImageLib = Vell::ImageLib;

namespace {

typedef Image* (*Reader)(const std::string&);
typedef std::vector<std::pair<int, int>> Codes;

void PutWord(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// One GIF frame with a two-colour global table (black, white) and the given
// code stream; a root size below 0 ends the file before the root size byte.
std::vector<uint8_t> GifFrame(int width, int height, int rootSize, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(bytes, width);
    PutWord(bytes, height);
    const uint8_t screenRest[] = {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), screenRest, screenRest + sizeof screenRest);
    bytes.push_back(0x2C);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, width);
    PutWord(bytes, height);
    bytes.push_back(0);
    if (rootSize < 0)
        return bytes;
    bytes.push_back(static_cast<uint8_t>(rootSize));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// One data sub-block of `length` equal bytes and the empty block after it.
std::vector<uint8_t> DataBlock(uint8_t length, uint8_t fill)
{
    std::vector<uint8_t> block(size_t(length) + 2, fill);
    block.front() = length;
    block.back() = 0;
    return block;
}

// The most compressed stream there is: index 0 as a literal, then each code
// the entry being made, one pixel longer than the string before it. With
// root size 11 every code is 12 bits and the table never grows wider, so
// `codes` codes give codes * (codes + 1) / 2 pixels in exactly 12 bits each.
Codes LongestStrings(int codes)
{
    const int rootSize = 11;
    const int clear = 1 << rootSize;
    Codes stream = {{0, rootSize + 1}};
    for (int length = 2; length <= codes; ++length)
        stream.emplace_back(clear + length, rootSize + 1);
    return stream;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t start)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    size_t typeStart = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, Crc32(png, typeStart));
}

// A well-formed one-bit grey PNG header whose image data is one short zlib
// stream, far too little for the declared size.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    const uint8_t layout[] = {1, 0, 0, 0, 0};  // 1 bit, grey, deflate, filter 0, no interlace
    header.insert(header.end(), layout, layout + sizeof layout);
    PutChunk(png, "IHDR", header);
    // zlib stream of one empty fixed-Huffman block.
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::vector<uint32_t> Pixels(size_t count, uint32_t pixel)
{
    return std::vector<uint32_t>(count, pixel);
}

}  // namespace

TEST(DeclaredSizes, TinyFilesThatClaimHugeImagesAreRefused)
{
    struct Case {
        const char* name;
        const char* fileName;
        Reader reader;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"TGA header alone claiming 8192 x 8192", "header.tga", ImageLib::GetTGAImage,
         TgaBytes(8192, 8192, {})},
        {"TGA 8000 x 8000 with a few pixels", "few.tga", ImageLib::GetTGAImage,
         TgaBytes(8000, 8000, Pixels(30, 0xFF112233))},
        {"TGA one byte short of 2 x 2", "short.tga", ImageLib::GetTGAImage,
         Cut(TgaBytes(2, 2, Pixels(4, 0xFF112233)), 1)},
        {"GIF 8192 x 8192 from four literal codes", "literals.gif", ImageLib::GetGIFImage,
         GifFrame(8192, 8192, 2, PackCodes({{4, 3}, {1, 3}, {0, 3}, {1, 3}, {0, 3}, {5, 3}}))},
        {"GIF 8192 x 8192 with no data blocks", "empty.gif", ImageLib::GetGIFImage,
         GifFrame(8192, 8192, 8, {0})},
        {"GIF ending at the minimum code size", "noroot.gif", ImageLib::GetGIFImage,
         GifFrame(8192, 8192, -1, {})},
        {"GIF 1000 x 1000 from 120 data bytes", "thin.gif", ImageLib::GetGIFImage,
         GifFrame(1000, 1000, 2, DataBlock(120, 0x55))},
        {"GIF one pixel more than its codes can give", "overfull.gif", ImageLib::GetGIFImage,
         GifFrame(1, 20 * 21 / 2 + 1, 11, PackCodes(LongestStrings(20)))},
        {"PNG 8000 x 8000 from an empty zlib stream", "claim.png", ImageLib::GetPNGImage,
         PngClaiming(8000, 8000)},
    };
    ImageFolder folder;
    for (const Case& c : cases) {
        folder.WriteBytes(c.fileName, c.bytes);
        EXPECT_FALSE(std::unique_ptr<Image>(c.reader(folder / c.fileName))) << c.name;
    }
}

TEST(DeclaredSizes, LargeFilesThatHoldTheirPixelsStillLoad)
{
    ImageFolder folder;

    const int tgaWidth = 1024, tgaHeight = 768;
    folder.WriteBytes("large.tga", TgaBytes(tgaWidth, tgaHeight,
                                            Pixels(size_t(tgaWidth) * tgaHeight, 0x80C0FFEE)));
    std::unique_ptr<Image> tga(ImageLib::GetTGAImage(folder / "large.tga"));
    ASSERT_TRUE(tga);
    EXPECT_EQ(0x80C0FFEEu, tga->bits[size_t(tgaWidth) * tgaHeight - 1]);

    // 2000 codes of 12 bits fill 2000 * 2001 / 2 pixels exactly: the file
    // holds just enough data, with no clear or end code to spare.
    const int codes = 2000;
    const int gifWidth = 2001, gifHeight = 1000;
    folder.WriteBytes("large.gif",
                      GifFrame(gifWidth, gifHeight, 11, PackCodes(LongestStrings(codes))));
    std::unique_ptr<Image> gif(ImageLib::GetGIFImage(folder / "large.gif"));
    ASSERT_TRUE(gif);
    EXPECT_EQ(0xFF000000u, gif->bits[0]);
    EXPECT_EQ(0xFF000000u, gif->bits[size_t(gifWidth) * gifHeight - 1]);

    // A solid image compresses close to deflate's limit.
    const int pngSide = 2048;
    std::unique_ptr<Image> solid(MakeSolidImage(pngSide, pngSide, 0xFF204060));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder / "large.png", solid.get()));
    std::unique_ptr<Image> png(ImageLib::GetPNGImage(folder / "large.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(0xFF204060u, png->bits[size_t(pngSide) * pngSide - 1]);
}
