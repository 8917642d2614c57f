// Gathers the changed parts of the screen into a few rectangles: each part
// marks the tiles it touches, and runs of marked tiles become rectangles,
// joined downwards where rows of tiles have the same run.
#pragma once

#include <vector>

#include "framework/media/Rect.h"

namespace Vell {

class ChangedAreaGrid {
public:
    static constexpr int kTileSize = 16;

    ChangedAreaGrid(int width, int height);

    // A part in screen coordinates; what lies off the screen is dropped.
    void Add(const Rect& area);
    bool Empty() const { return mMarked == 0; }
    // The share of the screen's tiles that are marked, 0 to 1.
    double MarkedShare() const;
    // Rectangles covering every marked tile and nothing else, within the
    // screen.
    std::vector<Rect> Rects() const;

private:
    int mWidth;
    int mHeight;
    int mColumns;
    int mRows;
    int mMarked = 0;
    std::vector<bool> mTiles;
};

}  // namespace Vell
