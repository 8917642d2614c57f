/*
 * Builds the strip of glyphs that the font tests draw from, with one cell for each colour from
 * left to right (x = 9 falls in cell 9 / 4 = 2), and saves it as a PNG in the test's folder.
 */
#include "tests/media_fonts/FontTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/media/ImageLib.h"

namespace FontTest {

std::string WriteGlyphImage(const TempFolder& folder, const std::string& name,
                            const std::vector<uint32_t>& colours)
{
    Vell::ImageLib::Image image;
    image.Allocate(kCellWidth * static_cast<int>(colours.size()), kCellHeight);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.bits[y * image.width + x] = colours[x / kCellWidth];
    std::string path = folder.Path(name);
    Vell::ImageLib::WritePNGImage(path, &image);
    return path;
}

}  // namespace FontTest
