#include "tests/media_fonts/FontTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/media/ImageLib.h"

namespace FontTest {

TempFolder::TempFolder() {
    char pattern[] = "/tmp/vell_fonts_XXXXXX";
    const char* made = mkdtemp(pattern);
    mPath = made ? made : "/tmp";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempFolder::WriteFile(const std::string& name, const std::string& text) const {
    std::string path = Path(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string WriteGlyphImage(const TempFolder& folder, const std::string& name,
                            const std::vector<uint32_t>& colours) {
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
