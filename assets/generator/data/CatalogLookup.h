#pragma once
// Finds the art catalog's entries by manifest id, and the cel size and cel
// count of an image: what templates and levels are measured with.
#include <string>

#include "assets/generator/art/ArtCatalog.h"

namespace Assets {

struct CelShape {
    int width = 0;  // one cel
    int height = 0;
    int cels = 1;
};

// The game's entry of that id, or null.
const ImageAsset* FindGameImage(const std::string& id);
// The cel shape of a game image; no size when the art catalog lacks it
// (the level rules and the data tests then say so).
CelShape GameCelShape(const std::string& id);

}  // namespace Assets
