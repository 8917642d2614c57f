// Paints every image of the catalog once per file, writes the fonts and the
// review sheet.
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/art/ArtPainter.h"
#include "assets/generator/art/FontWriter.h"
#include "assets/generator/art/PreviewSheet.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {
namespace {

// Walks the image catalog, paints each distinct file, checks its size and saves it, then writes
// the fonts. Every picture also goes to the preview sheet, which is composed last, once all have
// been added. One TextRenderer serves the fonts, the painter and the preview. A size mismatch or a
// failed PNG write throws and ends the run, leaving the files already written.
void WriteImage(const std::string& outDir, const ImageAsset& asset, const Canvas& canvas)
{
    if (canvas.Width() != asset.width || canvas.Height() != asset.height)
        throw std::runtime_error("painted " + asset.id + " at the wrong size");
    std::filesystem::path path = std::filesystem::path(outDir) / asset.file;
    std::filesystem::create_directories(path.parent_path());
    if (!canvas.WritePng(path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

std::string ShortName(const ImageAsset& asset)
{
    // Drops "IMAGE_"; the editor prefix tells apart labels such as HINTBAR, which both programs
    // have.
    std::string name = asset.id.substr(6);
    return asset.program == Program::Editor ? "editor " + name : name;
}

}  // namespace

void GenerateArt(const std::string& outDir)
{
    TextRenderer text;
    FontWriter fonts(text, outDir);
    ArtPainter painter(text);
    PreviewSheet preview(text);
    std::map<std::string, bool> written;
    for (const ImageAsset& asset : ImageAssets()) {
        // Indexing a new path inserts false, so only the first entry for a file gets past this
        // test.
        if (written[asset.file])
            continue;
        written[asset.file] = true;
        Canvas image = asset.id == "IMAGE_CNFONT"
                           ? fonts.PaintWideGlyphSheet(asset.width, asset.height)
                           : painter.Paint(asset);
        WriteImage(outDir, asset, image);
        preview.Add(ShortName(asset), image, asset.cols, asset.rows);
    }
    for (const FontSpec& spec : FontSpecs()) {
        Canvas sheet = fonts.WriteFont(spec);
        // Five is the length of "FONT_".
        preview.Add(spec.id.substr(5) + " glyphs", sheet, 1, 1);
    }
    std::filesystem::create_directories(std::filesystem::path(outDir) / "preview");
    if (!preview.Compose().WritePng(
            (std::filesystem::path(outDir) / "preview" / "images.png").string()))
        throw std::runtime_error("cannot write the review sheet");
}

}  // namespace Assets
