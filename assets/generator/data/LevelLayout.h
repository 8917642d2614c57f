#pragma once
// Turns a level grid into placed bricks: cell size from the brick images,
// the level's colours, and room made around holes and power bricks.
#include <vector>

#include "assets/generator/data/LevelGrid.h"
#include "common/FieldSize.h"
#include "common/ObjectTemplate.h"

namespace Assets {

// The limits the game relies on.
const int kBrickTopLimit = 25;
const int kBrickBottomLimit = 500;

// Bricks of one size: the plain colours and the tougher kinds a level built
// on that size can use. A two- or three-hit brick always turns into the
// plain brick of its number, which has its size.
struct BrickModule {
    int width = 0;
    int height = 0;
    std::vector<int> plain;      // aa, in hue order
    std::vector<int> twoHit;     // bb
    std::vector<int> threeHit;   // cc
    std::vector<int> iron;       // dd
    std::vector<int> explosive;  // ee
};

enum class ModuleKind {
    Standard,  // the size with the most colours
    Wide,      // the widest tiles
    Square,    // tiles as high as they are wide
    Small,     // the smallest tiles
};

// The brick sizes of the art catalog, grouped; the one of a kind falls back
// to the standard size when the catalog has no such size.
const BrickModule& ModuleOf(ModuleKind kind);

// Brick numbers a level draws its cells with; 0 where its size has none
// (such cells become plain bricks of colour 1).
struct LevelPalette {
    int plain[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // aa, cells '1'..'9'
    int twoHit = 0;                              // bb
    int threeHit = 0;                            // cc
    int iron = 0;                                // dd
    int explosive = 0;                           // ee
};

// Colours spread over the module's hues, tougher kinds picked by index.
LevelPalette PaletteOf(const BrickModule& module, int index);

struct LevelGeometry {
    int columns = 15;
    int rows = 16;
    int cellWidth = 42;
    int cellHeight = 22;
    int left = 25;
    int top = 34;
};

// The grid of a module: cells of its brick size with a grout line, an odd
// number of columns centred in the field.
LevelGeometry GeometryOf(const BrickModule& module);
// Side of the ball's box: how much air a hole keeps around it.
int BallSize();

std::vector<Common::ObjectTemplate> LayOutBricks(const LevelGrid& grid, const LevelPalette& palette,
                                                 const LevelGeometry& geometry);

}  // namespace Assets
