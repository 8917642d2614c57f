#pragma once
// Turns a level grid into placed bricks: cell size from the brick images,
// the level's colours, and room made around holes and power bricks.
#include <vector>

#include "assets/generator/data/LevelGrid.h"
#include "game/shared/ObjectTemplate.h"

namespace Assets {

// The limits the game relies on.
const int kFieldWidth = 800;
const int kBrickTopLimit = 25;
const int kBrickBottomLimit = 500;

// Brick numbers a level draws its cells with.
struct LevelPalette {
    int plain[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // aa, cells '1'..'9'
    int twoHit = 15;                             // bb
    int threeHit = 18;                           // cc
    int iron = 1;                                // dd
    int explosive = 1;                           // ee
};

struct LevelGeometry {
    int columns = 15;
    int rows = 16;
    int cellWidth = 50;
    int cellHeight = 24;
    int left = 25;
    int top = 34;
};

// The grid every built-in level is drawn on, fitted to the brick images.
LevelGeometry StandardGeometry();
// Side of the ball's box: how much air a hole keeps around it.
int BallSize();

std::vector<ObjectTemplate> LayOutBricks(const LevelGrid& grid, const LevelPalette& palette,
                                     const LevelGeometry& geometry);

}  // namespace Assets
