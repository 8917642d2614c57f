/*
 * Builds images in memory and the bytes of small TGA and GIF files, which the tests then store
 * through the folder class. Header fields, colour tables and packed codes are appended to one
 * growing byte vector, so the order of the calls is the layout of the file. The builders do not
 * check that sizes, pixel counts and indices agree, which lets tests describe files that
 * contradict themselves. Images are returned as raw pointers that the caller must delete.
 */
#include "ImageFixtures.h"

void ImageFolder::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // Building the string from a range keeps zero bytes, which a C string would end at.
    WriteText(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> ImageFolder::ReadBytes(const std::string& name) const
{
    const std::string text = ReadText(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

Vell::ImageLib::Image* MakeImage(int width, int height, uint32_t (*pixel)(int x, int y))
{
    Vell::ImageLib::Image* image = new Vell::ImageLib::Image();
    // The size must be one that Allocate accepts, because the loops below write width * height
    // pixels. Rows are stored one after another, so (x, y) is at y * width + x.
    image->Allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->bits[y * width + x] = pixel(x, y);
    return image;
}

Vell::ImageLib::Image* MakeSolidImage(int width, int height, uint32_t pixel)
{
    Vell::ImageLib::Image* image = new Vell::ImageLib::Image();
    image->Allocate(width, height);
    for (int i = 0; i < width * height; ++i)
        image->bits[i] = pixel;
    return image;
}

namespace {
void PutWord(std::vector<uint8_t>& bytes, int value)
{
    // TGA and GIF store 16-bit fields low byte first: 300 (0x012C) becomes 2C 01. Bits above the
    // sixteenth are dropped.
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutTable(std::vector<uint8_t>& bytes, const std::vector<uint32_t>& table)
{
    for (uint32_t entry : table) {
        bytes.push_back(static_cast<uint8_t>(entry >> 16));
        bytes.push_back(static_cast<uint8_t>(entry >> 8));
        bytes.push_back(static_cast<uint8_t>(entry));
    }
}

// GIF stores a table size as n, meaning 2 << n entries. Two entries give 0, three or four give 1,
// and 256 give 7, the largest value the three-bit field holds.
int TableSizeBits(size_t entries)
{
    int bits = 0;
    while ((size_t(2) << bits) < entries)
        ++bits;
    return bits;
}
}  // namespace

std::vector<uint8_t> TgaBytes(int width, int height, const std::vector<uint32_t>& pixels, int depth,
                              int descriptor)
{
    std::vector<uint8_t> bytes(12, 0);
    // Type 2 is uncompressed true colour. The other zeros mean no identification text and no
    // colour map, so pixels follow directly after the 18-byte header.
    bytes[2] = 2;
    PutWord(bytes, width);
    PutWord(bytes, height);
    bytes.push_back(static_cast<uint8_t>(depth));
    bytes.push_back(static_cast<uint8_t>(descriptor));
    // Low byte first gives the blue, green, red, alpha order of the file: 0x80112233 becomes 33 22
    // 11 80. Four bytes are written per pixel whatever depth says.
    for (uint32_t pixel : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(pixel >> shift));
    return bytes;
}

std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths)
{
    std::vector<uint8_t> data;
    uint32_t buffer = 0;
    int count = 0;
    for (const auto& code : codesAndWidths) {
        // Fewer than 8 bits are left over from earlier codes. Codes {4, 3}, {1, 3}, {0, 3} give 4
        // + (1 << 3) = 0x0C as the first byte and carry one bit over. A code must fit its width,
        // or its high bits would mix with the next code.
        buffer |= static_cast<uint32_t>(code.first) << count;
        count += code.second;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        data.push_back(static_cast<uint8_t>(buffer & 0xFF));
    std::vector<uint8_t> blocks;
    // The length of a sub-block is a single byte, so 300 bytes become blocks of 255 and 45.
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t length = data.size() - i < 255 ? data.size() - i : 255;
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<long>(i),
                      data.begin() + static_cast<long>(i + length));
    }
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> GifBytes(const GifSpec& spec)
{
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(bytes, spec.width);
    PutWord(bytes, spec.height);
    bytes.push_back(spec.globalTable.empty()
                        ? 0
                        : static_cast<uint8_t>(0x80 | TableSizeBits(spec.globalTable.size())));
    bytes.push_back(0);
    bytes.push_back(0);
    if (!spec.globalTable.empty()) {
        PutTable(bytes, spec.globalTable);
        // Black entries fill the table up to its declared size: three colours declare four, so one
        // is added. Without them a reader would take the following bytes for colours.
        for (size_t i = spec.globalTable.size();
             i < (size_t(2) << TableSizeBits(spec.globalTable.size())); ++i)
            PutTable(bytes, {0});
    }
    // Extensions that must be passed over.
    const uint8_t comment[] = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
    bytes.insert(bytes.end(), comment, comment + sizeof comment);
    if (spec.transparentIndex >= 0) {
        const uint8_t control[] = {
            0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(spec.transparentIndex), 0};
        bytes.insert(bytes.end(), control, control + sizeof control);
    }
    bytes.push_back(0x2C);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, spec.width);
    PutWord(bytes, spec.height);
    uint8_t flags = spec.interlaced ? 0x40 : 0;
    if (!spec.localTable.empty())
        flags |= static_cast<uint8_t>(0x80 | TableSizeBits(spec.localTable.size()));
    bytes.push_back(flags);
    if (!spec.localTable.empty()) {
        PutTable(bytes, spec.localTable);
        for (size_t i = spec.localTable.size();
             i < (size_t(2) << TableSizeBits(spec.localTable.size())); ++i)
            PutTable(bytes, {0});
    }
    bytes.push_back(static_cast<uint8_t>(spec.rootSize));
    const int clear = 1 << spec.rootSize;
    const int width = spec.rootSize + 1;
    // For root size 2 this is 2: the first literal after a clear adds no table entry and the
    // second adds code 6, so codes stay within 3 bits. More literals would in time make the reader
    // widen its codes while these keep the old width.
    const int literalsPerClear = (1 << spec.rootSize) - 2;
    std::vector<std::pair<int, int>> codes;
    codes.emplace_back(clear, width);
    int sinceClear = 0;
    for (int index : spec.indices) {
        if (sinceClear == literalsPerClear) {
            codes.emplace_back(clear, width);
            sinceClear = 0;
        }
        codes.emplace_back(index, width);
        ++sinceClear;
    }
    // The end code is the one after the clear code, 5 for root size 2.
    codes.emplace_back(clear + 1, width);
    std::vector<uint8_t> data = PackCodes(codes);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    return bytes;
}
