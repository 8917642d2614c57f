// libFuzzer target: a font descriptor run by the descriptor parser, then the
// font measured and drawn with every byte value. A glyph image beside the
// descriptor lets "LayerSetImage" commands load one.
#include "FontFuzz.h"
#include "FuzzScratch.h"
#include "framework/media/ImageLib.h"

namespace {

const char kGlyphImageName[] = "glyphs.png";

void WriteGlyphImageOnce()
{
    static const bool written = [] {
        Vell::MemoryImage sheet(nullptr);
        fontfuzz::FillGlyphImage(sheet);
        Vell::ImageLib::Image file;
        if (!file.Allocate(sheet.mWidth, sheet.mHeight))
            return false;
        std::copy(sheet.GetBits(), sheet.GetBits() + sheet.mWidth * sheet.mHeight, file.bits);
        return Vell::ImageLib::WritePNGImage(fuzzscratch::PathOf(kGlyphImageName), &file);
    }();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteGlyphImageOnce();
    const std::string path = fuzzscratch::WriteFile("font.txt", data, size);
    if (path.empty())
        return 0;
    {
        Vell::ImageFont font(fontfuzz::App(), path);
        fontfuzz::Exercise(font);
    }
    // Fonts share their images through the application's table; drop the
    // ones whose count fell to zero, as the next update would.
    fontfuzz::App()->PurgeSharedImages();
    return 0;
}
