#pragma once
// The images and fonts the art generator paints, with where they go in the
// data tree, so the manifests and the level data can name and measure them.
#include <string>
#include <vector>

namespace Assets {

// Which program's manifest an entry belongs to.
enum class Program { Game, Editor };

struct ImageAsset {
    Program program = Program::Game;
    std::string id;     // manifest id, "IMAGE_..."
    std::string file;   // path under the data tree, '/' separated
    std::string group;  // manifest group
    int width = 0;      // whole image, all cels
    int height = 0;
    int rows = 1;  // cel grid
    int cols = 1;
};

struct FontAsset {
    Program program = Program::Game;
    std::string id;    // "FONT_..."
    std::string file;  // descriptor path under the data tree
    std::string group;
};

const std::vector<ImageAsset>& ImageAssets();
const std::vector<FontAsset>& FontAssets();
// Paints every image and font into outDir, and the review sheet
// outDir/preview/images.png.
void GenerateArt(const std::string& outDir);

}  // namespace Assets
