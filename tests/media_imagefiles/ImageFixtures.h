// Small image files made by the tests themselves: a private folder, raw TGA
// and GIF bytes, and pixel helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/media/ImageLib.h"
#include "support/TestFolder.h"

class ImageFolder : public TestFolder {
public:
    ImageFolder() : TestFolder("vell_images") {}
    std::string operator/(const std::string& name) const { return Path(name); }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadBytes(const std::string& name) const;
};

// An owned image filled by a function of (x, y).
Vell::ImageLib::Image* MakeImage(int width, int height, uint32_t (*pixel)(int x, int y));
Vell::ImageLib::Image* MakeSolidImage(int width, int height, uint32_t pixel);

std::vector<uint8_t> TgaBytes(int width, int height, const std::vector<uint32_t>& pixels,
                              int depth = 32, int descriptor = 0x28);

struct GifSpec {
    int width = 1;
    int height = 1;
    std::vector<uint32_t> globalTable;  // 0xRRGGBB entries; empty: none
    std::vector<uint32_t> localTable;
    bool interlaced = false;
    int transparentIndex = -1;  // written as a graphic control extension
    int rootSize = 2;
    std::vector<int> indices;  // pixel indices in stream order
};

// A GIF whose code stream sends each index as a literal code, with clear
// codes often enough that the code width never grows.
std::vector<uint8_t> GifBytes(const GifSpec& spec);

// Packs codes of the given widths, least significant bit first, into data
// sub-blocks followed by the terminating empty block.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths);
