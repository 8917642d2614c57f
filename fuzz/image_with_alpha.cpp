// libFuzzer target: GetImage finding a colour file and its alpha companion
// ("_name") and merging them. The first byte picks both files' formats, the
// next two where the input splits into the colour file and the companion;
// a missing colour file makes the companion the whole image.
#include <cstdio>
#include <memory>

#include "FuzzScratch.h"
#include "framework/media/ImageLib.h"

namespace {

const char* const kExtensions[] = {".tga", ".jpg", ".png", ".gif"};
const int kFormats = 4;
const size_t kHeaderSize = 3;

void RemoveEarlierFiles()
{
    for (const char* extension : kExtensions) {
        std::remove(fuzzscratch::PathOf(std::string("pair") + extension).c_str());
        std::remove(fuzzscratch::PathOf(std::string("_pair") + extension).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    RemoveEarlierFiles();
    const int colourFormat = data[0] % kFormats;
    const int alphaFormat = (data[0] / kFormats) % kFormats;
    const bool withColour = (data[0] & 0x80) == 0;
    const size_t body = size - kHeaderSize;
    const size_t split = body == 0 ? 0 : (size_t(data[1]) << 8 | data[2]) % (body + 1);
    const uint8_t* bytes = data + kHeaderSize;
    if (withColour &&
        fuzzscratch::WriteFile(std::string("pair") + kExtensions[colourFormat], bytes, split)
            .empty())
        return 0;
    if (fuzzscratch::WriteFile(std::string("_pair") + kExtensions[alphaFormat], bytes + split,
                               body - split)
            .empty())
        return 0;
    std::unique_ptr<Vell::ImageLib::Image> image(
        Vell::ImageLib::GetImage(fuzzscratch::PathOf("pair"), true));
    return 0;
}
