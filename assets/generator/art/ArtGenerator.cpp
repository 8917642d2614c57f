// Paints every image of the catalog once per file, writes the fonts and the
// review sheet.
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/Canvas.h"

namespace Assets {
namespace {

float IdHue(const std::string& id) {
    unsigned h = 0;
    for (char c : id)
        h = h * 31u + static_cast<unsigned char>(c);
    return float(h % 360u);
}

Canvas PlaceholderTile(const ImageAsset& asset) {
    Canvas c(asset.width, asset.height);
    int cw = asset.width / asset.cols, ch = asset.height / asset.rows;
    Rgba base = Hsl(IdHue(asset.id), 0.6f, 0.6f);
    for (int row = 0; row < asset.rows; ++row)
        for (int col = 0; col < asset.cols; ++col) {
            float x0 = float(col * cw), y0 = float(row * ch);
            c.Fill([=](float x, float y) {
                return SdRoundRect(x, y, x0 + cw / 2.f, y0 + ch / 2.f, cw / 2.f, ch / 2.f, 3.f);
            }, base, x0, y0, x0 + cw, y0 + ch);
        }
    return c;
}

void WriteImage(const std::string& outDir, const ImageAsset& asset, const Canvas& canvas) {
    std::filesystem::path path = std::filesystem::path(outDir) / asset.file;
    std::filesystem::create_directories(path.parent_path());
    if (!canvas.WritePng(path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void GenerateArt(const std::string& outDir) {
    std::map<std::string, bool> written;
    for (const ImageAsset& asset : ImageAssets()) {
        if (written[asset.file])
            continue;
        written[asset.file] = true;
        WriteImage(outDir, asset, PlaceholderTile(asset));
    }
}

}  // namespace Assets
