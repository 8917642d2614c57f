// The one TGA layout the game's images use: uncompressed 32-bit pixels with
// 8 attribute bits, top row first, no image ID and no colour map.
#include "framework/media/ImageLib.h"
#include "framework/media/ImageFileBytes.h"

#include <cstdio>

#include "platform/kernel32/Files.h"

namespace Vell {
namespace ImageLib {

namespace {
const int kHeaderSize = 18;
const int kWidthOffset = 12;
const int kHeightOffset = 14;
const int kDepthOffset = 16;
const int kDescriptorOffset = 17;
const int kRequiredDepth = 32;
const int kRequiredDescriptor = 0x28;
const int64_t kBytesPerPixel = 4;

int ReadWord(const unsigned char* bytes, int offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}
}  // namespace

Image* GetTGAImage(const std::string& fileName)
{
    FILE* file = VellFileOpen(fileName.c_str(), "rb");
    if (!file)
        return nullptr;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, file) != static_cast<size_t>(kHeaderSize) ||
        header[kDepthOffset] != kRequiredDepth ||
        header[kDescriptorOffset] != kRequiredDescriptor) {
        std::fclose(file);
        return nullptr;
    }
    int width = ReadWord(header, kWidthOffset);
    int height = ReadWord(header, kHeightOffset);
    // A file shorter than its pixels is refused before anything is allocated,
    // so a tiny header cannot claim a huge image.
    Image* image = new Image();
    if (int64_t(width) * height * kBytesPerPixel > BytesLeftInFile(file) ||
        !image->Allocate(width, height)) {
        delete image;
        std::fclose(file);
        return nullptr;
    }
    // Bytes blue, green, red, alpha are one 0xAARRGGBB word in memory.
    size_t count = size_t(width) * size_t(height);
    bool complete = std::fread(image->bits, sizeof(uint32_t), count, file) == count;
    std::fclose(file);
    if (!complete) {
        delete image;
        return nullptr;
    }
    return image;
}

}  // namespace ImageLib
}  // namespace Vell
