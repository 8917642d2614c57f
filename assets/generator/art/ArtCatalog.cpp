// Placeholder until the art generator lands.
#include "assets/generator/art/ArtCatalog.h"

namespace Assets {

const std::vector<ImageAsset>& ImageAssets() { static std::vector<ImageAsset> none; return none; }
const std::vector<FontAsset>& FontAssets() { static std::vector<FontAsset> none; return none; }
void GenerateArt(const std::string&) {}

}  // namespace Assets
