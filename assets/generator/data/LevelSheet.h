#pragma once
// The level review sheet preview/levels.png: every built-in level as a
// thumbnail, each brick drawn with its own image when the art is there.
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace Assets {

struct SheetLevel {
    std::string label;  // "3-7"
    int templateSet = 1;
    std::vector<Common::ObjectTemplate> bricks;
};

// Levels in rows of rowLength, one row label per row; images are read from
// the data tree under outDir.
bool WriteLevelSheet(const std::string& outDir, const std::string& path,
                     const std::vector<SheetLevel>& levels,
                     const std::vector<std::string>& rowLabels, int rowLength);

}  // namespace Assets
