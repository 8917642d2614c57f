#include "assets/generator/data/CatalogLookup.h"

#include <map>

namespace Assets {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Sizes used only until the art catalog names an image.
CelShape StandInShape(const std::string& id) {
    if (StartsWith(id, "IMAGE_BRICK_FF"))
        return {36, 36, 1};
    if (StartsWith(id, "IMAGE_BRICK_GG") || StartsWith(id, "IMAGE_BRICK_HH") ||
        StartsWith(id, "IMAGE_BRICK_II"))
        return {32, 32, 1};
    if (StartsWith(id, "IMAGE_BRICK_"))
        return {48, 22, 1};
    if (StartsWith(id, "IMAGE_UPS_"))
        return {32, 20, 1};
    if (StartsWith(id, "IMAGE_PADDLE"))
        return {id == "IMAGE_PADDLELONG" ? 140 : id == "IMAGE_PADDLESHORT" ? 60 : 100, 20, 1};
    if (id == "IMAGE_LARGEBALL" || id == "IMAGE_FIREBALL" || id == "IMAGE_FIRE")
        return {16, 16, 1};
    if (id == "IMAGE_SMALLBALL")
        return {10, 10, 1};
    if (id == "IMAGE_BOUNCE")
        return {800, 8, 1};
    return {64, 64, 8};
}

}  // namespace

const ImageAsset* FindGameImage(const std::string& id) {
    static const std::map<std::string, const ImageAsset*> byId = [] {
        std::map<std::string, const ImageAsset*> map;
        for (const ImageAsset& asset : ImageAssets())
            if (asset.program == Program::Game)
                map.emplace(asset.id, &asset);
        return map;
    }();
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

CelShape GameCelShape(const std::string& id) {
    const ImageAsset* asset = FindGameImage(id);
    if (asset == nullptr || asset->rows < 1 || asset->cols < 1)
        return StandInShape(id);
    return {asset->width / asset->cols, asset->height / asset->rows, asset->rows * asset->cols};
}

}  // namespace Assets
