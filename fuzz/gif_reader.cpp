// libFuzzer target: the GIF image reader.
#include <memory>

#include "FuzzScratch.h"
#include "framework/media/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("input.gif", data, size);
    if (path.empty())
        return 0;
    // ASan checks every write the reader makes into the pixels.
    std::unique_ptr<Vell::ImageLib::Image> image(Vell::ImageLib::GetGIFImage(path));
    return 0;
}
