#pragma once
// The hundred built-in levels: ten scenes of ten, each scene with a theme
// of its own and the difficulty rising within and across scenes.
#include <string>
#include <vector>

#include "assets/generator/data/LevelGrid.h"
#include "assets/generator/data/LevelLayout.h"

namespace Assets {

const int kSceneCount = 10;
const int kLevelsPerScene = 10;

struct LevelDesign {
    int scene = 1;
    int level = 1;
    int templateSet = 1;
    std::string theme;
    LevelGeometry geometry;
    LevelGrid grid{1, 1};
    LevelPalette palette;
};

// Scene and level count from 1.
LevelDesign DesignLevel(int scene, int level);
const std::string& SceneTheme(int scene);

}  // namespace Assets
