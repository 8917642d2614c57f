#include "assets/generator/data/CatalogLookup.h"

#include <map>

namespace Assets {

const ImageAsset* FindGameImage(const std::string& id)
{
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

CelShape GameCelShape(const std::string& id)
{
    const ImageAsset* asset = FindGameImage(id);
    if (asset == nullptr || asset->rows < 1 || asset->cols < 1)
        return CelShape();
    return {asset->width / asset->cols, asset->height / asset->rows, asset->rows * asset->cols};
}

}  // namespace Assets
