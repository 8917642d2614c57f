// libFuzzer target: a font made from a glyph image and a widths file, then
// measured and drawn with every byte value.
#include "FontFuzz.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("widths.txt", data, size);
    if (path.empty())
        return 0;
    Vell::MemoryImage* image = new Vell::MemoryImage(nullptr);
    fontfuzz::FillGlyphImage(*image);
    Vell::ImageFont font(image, path);  // takes the image
    fontfuzz::Exercise(font);
    return 0;
}
