// The first image of a GIF file, LZW-decoded into opaque pixels from its
// colour table, with the transparent index of a graphic control extension.
#include "framework/media/ImageLib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/kernel32/Files.h"

namespace Vell {
namespace ImageLib {

namespace {

const int kSignatureSize = 6;
const int kScreenDescriptorSize = 7;
const int kImageDescriptorSize = 9;
const int kMaxColours = 256;
const int kTableFlag = 0x80;
const int kInterlaceFlag = 0x40;
const int kTableSizeBits = 0x07;
const int kTrailer = 0x3B;
const int kExtensionIntroducer = 0x21;
const int kImageSeparator = 0x2C;
const int kGraphicControlLabel = 0xF9;
const int kTransparencyFlag = 0x01;
const int kTransparentIndexOffset = 3;
const int kMaxCodes = 4096;
const int kMaxRootSize = 11;
const int kStackSize = kMaxCodes + 1;
const uint32_t kOpaque = 0xFF000000;
const int kNoIndex = -1;

struct InterlacePass {
    int firstRow;
    int step;
};
const InterlacePass kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
const int kPassCount = 4;

// Reads the code stream's data sub-blocks byte by byte.
class SubBlockReader {
public:
    explicit SubBlockReader(FILE* file) : mFile(file) {}

    // False when the next sub-block has length 0 or the file has ended.
    bool NextByte(int& byte)
    {
        if (mPosition >= mLength) {
            if (mEnded)
                return false;
            int length = std::fgetc(mFile);
            if (length <= 0 || std::fread(mBlock, 1, static_cast<size_t>(length), mFile) !=
                                   static_cast<size_t>(length)) {
                mEnded = true;
                return false;
            }
            mLength = length;
            mPosition = 0;
        }
        byte = mBlock[mPosition++];
        return true;
    }

private:
    FILE* mFile;
    unsigned char mBlock[256];
    int mLength = 0;
    int mPosition = 0;
    bool mEnded = false;
};

// Places decoded pixels row by row, in the interlaced pass order when asked.
class PixelPlacer {
public:
    PixelPlacer(Image* image, bool interlaced, const uint32_t* colours, int colourCount,
                int transparent)
        : mImage(image),
          mInterlaced(interlaced),
          mColours(colours),
          mColourCount(colourCount),
          mTransparent(transparent)
    {
    }

    bool Done() const { return mRow < 0; }

    void Put(int index)
    {
        if (mRow < 0)
            return;
        uint32_t pixel;
        if (index == mTransparent)
            pixel = 0;
        else if (index < mColourCount)
            pixel = mColours[index];
        else
            pixel = kOpaque;  // an index the table lacks reads as black
        mImage->bits[int64_t(mRow) * mImage->width + mColumn] = pixel;
        if (++mColumn == mImage->width) {
            mColumn = 0;
            NextRow();
        }
    }

private:
    void NextRow()
    {
        ++mRowsDone;
        if (mRowsDone >= mImage->height) {
            mRow = -1;
            return;
        }
        if (!mInterlaced) {
            ++mRow;
            return;
        }
        mRow += kPasses[mPass].step;
        while (mRow >= mImage->height) {
            if (++mPass >= kPassCount) {
                mRow = -1;
                return;
            }
            mRow = kPasses[mPass].firstRow;
        }
    }

    Image* mImage;
    bool mInterlaced;
    const uint32_t* mColours;
    int mColourCount;
    int mTransparent;
    int mRow = 0;
    int mColumn = 0;
    int mRowsDone = 0;
    int mPass = 0;
};

int ReadWord(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

int ReadColourTable(FILE* file, int flags, uint32_t* colours)
{
    if (!(flags & kTableFlag))
        return 0;
    int entries = 2 << (flags & kTableSizeBits);
    unsigned char rgb[kMaxColours * 3];
    size_t got = std::fread(rgb, 3, static_cast<size_t>(entries), file);
    for (size_t i = 0; i < got; ++i)
        colours[i] = kOpaque | (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
    return static_cast<int>(got);
}

// Passes over an extension's sub-blocks; a graphic control extension may set
// the transparent index.
void SkipExtension(FILE* file, int& transparent)
{
    int label = std::fgetc(file);
    unsigned char block[256];
    int lastLength = 0;
    for (;;) {
        int length = std::fgetc(file);
        if (length <= 0)
            break;
        if (std::fread(block, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length))
            return;
        lastLength = length;
    }
    if (label == kGraphicControlLabel && lastLength > kTransparentIndexOffset &&
        (block[0] & kTransparencyFlag))
        transparent = block[kTransparentIndexOffset];
}

// The i-th code after a start or a clear yields at most i pixels (each new
// table entry is one longer than the string before it) and no code yields
// more than the output stack holds: k codes yield at most the sum of
// min(i, stack size) for i = 1 .. k.
int64_t MostPixelsFromCodes(int64_t codes)
{
    const int64_t most = kStackSize;
    if (codes <= most)
        return codes * (codes + 1) / 2;
    return most * (most + 1) / 2 + (codes - most) * most;
}

// Whether the data sub-blocks from here could decode into `pixels` pixels:
// every code takes at least rootSize + 1 bits. Reads only as many blocks as
// the answer needs and returns to where it started, so a tiny file cannot
// make the reader allocate an image it could never fill.
bool CodeStreamCanFill(FILE* file, int rootSize, int64_t pixels)
{
    long start = std::ftell(file);
    if (start < 0 || rootSize < 0)
        return false;
    const int64_t leastBitsPerCode = rootSize + 1;
    int64_t dataBytes = 0;
    bool enough = false;
    unsigned char block[256];
    while (!enough) {
        int length = std::fgetc(file);
        if (length <= 0 ||
            std::fread(block, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length))
            break;
        dataBytes += length;
        enough = MostPixelsFromCodes(dataBytes * 8 / leastBitsPerCode) >= pixels;
    }
    return std::fseek(file, start, SEEK_SET) == 0 && enough;
}

void DecodeCodeStream(FILE* file, int rootSize, PixelPlacer& placer)
{
    static_assert(kMaxCodes <= 65536, "prefixes are 16-bit");
    uint16_t prefix[kMaxCodes];
    unsigned char suffix[kMaxCodes];
    unsigned char stack[kStackSize];
    const int clearCode = 1 << rootSize;
    const int endCode = clearCode + 1;
    for (int code = 0; code < kMaxCodes; ++code) {
        prefix[code] = 0;
        suffix[code] = static_cast<unsigned char>(code < clearCode ? code : 0);
    }
    int next = clearCode + 2;
    int width = rootSize + 1;
    int mask = (1 << width) - 1;
    int previous = kNoIndex;
    int firstChar = 0;

    SubBlockReader reader(file);
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    while (!placer.Done()) {
        while (bitCount < width) {
            int byte;
            if (!reader.NextByte(byte))
                return;
            bitBuffer |= static_cast<uint32_t>(byte) << bitCount;
            bitCount += 8;
        }
        int code = static_cast<int>(bitBuffer & static_cast<uint32_t>(mask));
        bitBuffer >>= width;
        bitCount -= width;

        if (code > next || code == endCode)
            return;
        if (code == clearCode) {
            next = clearCode + 2;
            width = rootSize + 1;
            mask = (1 << width) - 1;
            previous = kNoIndex;
            continue;
        }
        if (previous == kNoIndex) {
            // After a start or a clear only a root code makes sense.
            if (code >= clearCode)
                return;
            firstChar = suffix[code];
            placer.Put(firstChar);
            previous = code;
            continue;
        }
        int depth = 0;
        int walk = code;
        if (code == next) {
            stack[depth++] = static_cast<unsigned char>(firstChar);
            walk = previous;
        }
        while (walk >= clearCode) {
            if (depth >= kStackSize - 1)
                return;  // a damaged table that loops
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        firstChar = suffix[walk];
        stack[depth++] = static_cast<unsigned char>(firstChar);
        if (next >= kMaxCodes)
            return;
        prefix[next] = static_cast<uint16_t>(previous);
        suffix[next] = static_cast<unsigned char>(firstChar);
        ++next;
        if ((next & mask) == 0 && next < kMaxCodes) {
            ++width;
            mask = mask * 2 + 1;
        }
        previous = code;
        while (depth > 0 && !placer.Done())
            placer.Put(stack[--depth]);
    }
}

}  // namespace

Image* GetGIFImage(const std::string& fileName)
{
    FILE* file = VellFileOpen(fileName.c_str(), "rb");
    if (!file)
        return nullptr;
    unsigned char signature[kSignatureSize];
    unsigned char screen[kScreenDescriptorSize];
    if (std::fread(signature, 1, kSignatureSize, file) != static_cast<size_t>(kSignatureSize) ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0) ||
        std::fread(screen, 1, kScreenDescriptorSize, file) !=
            static_cast<size_t>(kScreenDescriptorSize)) {
        std::fclose(file);
        return nullptr;
    }
    uint32_t colours[kMaxColours] = {};
    int colourCount = ReadColourTable(file, screen[4], colours);
    int transparent = kNoIndex;

    for (;;) {
        int introducer = std::fgetc(file);
        if (introducer == EOF || introducer == kTrailer) {
            std::fclose(file);
            return nullptr;
        }
        if (introducer == kExtensionIntroducer)
            SkipExtension(file, transparent);
        else if (introducer == kImageSeparator)
            break;
    }

    unsigned char descriptor[kImageDescriptorSize];
    if (std::fread(descriptor, 1, kImageDescriptorSize, file) !=
        static_cast<size_t>(kImageDescriptorSize)) {
        std::fclose(file);
        return nullptr;
    }
    int width = ReadWord(descriptor + 4);
    int height = ReadWord(descriptor + 6);
    int flags = descriptor[8];
    if (width == 0 || height == 0) {
        std::fclose(file);
        return nullptr;
    }
    if (flags & kTableFlag) {
        std::memset(colours, 0, sizeof colours);
        colourCount = ReadColourTable(file, flags, colours);
    }
    int rootSize = std::fgetc(file);
    if (rootSize > kMaxRootSize) {
        std::fclose(file);
        return nullptr;
    }
    Image* image = new Image();
    if (!CodeStreamCanFill(file, rootSize, int64_t(width) * height) ||
        !image->Allocate(width, height)) {
        delete image;
        std::fclose(file);
        return nullptr;
    }
    PixelPlacer placer(image, (flags & kInterlaceFlag) != 0, colours, colourCount, transparent);
    DecodeCodeStream(file, rootSize, placer);
    std::fclose(file);
    return image;
}

}  // namespace ImageLib
}  // namespace Vell
