/*
 * Keeps one flag per tile, row after row, and a running count of the set flags. Add sets flags,
 * while MarkedShare and Rects just read them, so areas may be added between queries. No method
 * clears a flag, so a new round of changes needs a new grid.
 */
#include "framework/widgets/ChangedAreaGrid.h"

#include <algorithm>

namespace Vell {

// Sizes round up to whole tiles: a width of 100 gives (100 + 15) / 16 = 7 columns, the last 4
// pixels wide. The later members are computed from the earlier ones, so their declaration order
// matters.
ChangedAreaGrid::ChangedAreaGrid(int width, int height)
    : mWidth(std::max(width, 0)),
      mHeight(std::max(height, 0)),
      mColumns((mWidth + kTileSize - 1) / kTileSize),
      mRows((mHeight + kTileSize - 1) / kTileSize),
      mTiles(size_t(mColumns) * size_t(mRows), false)
{
}

void ChangedAreaGrid::Add(const Rect& area)
{
    const Rect onScreen = area.Intersection(Rect(0, 0, mWidth, mHeight));
    if (onScreen.IsEmpty())
        return;
    const int firstColumn = onScreen.mX / kTileSize;
    // The last covered pixel decides: x 0 with width 16 ends at pixel 15 and stays in column 0.
    const int lastColumn = (onScreen.mX + onScreen.mWidth - 1) / kTileSize;
    const int firstRow = onScreen.mY / kTileSize;
    const int lastRow = (onScreen.mY + onScreen.mHeight - 1) / kTileSize;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            auto tile = mTiles.begin() + row * mColumns + column;
            // Overlapping areas must count a tile once, or MarkedShare could exceed 1.
            if (!*tile) {
                *tile = true;
                ++mMarked;
            }
        }
}

double ChangedAreaGrid::MarkedShare() const
{
    return mTiles.empty() ? 0.0 : double(mMarked) / double(mTiles.size());
}

std::vector<Rect> ChangedAreaGrid::Rects() const
{
    std::vector<Rect> rects;
    // Rectangles that reach the previous row of tiles, by their first index.
    std::vector<size_t> open;
    for (int row = 0; row < mRows; ++row) {
        std::vector<size_t> reaching;
        const int top = row * kTileSize;
        // The bottom row may be cut off: for a height of 20, row 1 is 4 pixels high.
        const int height = std::min(kTileSize, mHeight - top);
        for (int column = 0; column < mColumns;) {
            if (!mTiles[size_t(row) * mColumns + column]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < mColumns && mTiles[size_t(row) * mColumns + end])
                ++end;
            const int left = column * kTileSize;
            const int width = std::min(end * kTileSize, mWidth) - left;
            // Left edge and width must both match for a run to extend a rectangle. Indexes are
            // kept because push_back can move the rectangles.
            auto same = std::find_if(open.begin(), open.end(), [&](size_t index) {
                return rects[index].mX == left && rects[index].mWidth == width;
            });
            if (same != open.end()) {
                rects[*same].mHeight += height;
                reaching.push_back(*same);
            } else {
                rects.push_back(Rect(left, top, width, height));
                reaching.push_back(rects.size() - 1);
            }
            column = end;
        }
        // A row without marks leaves this list empty, so an equal run below a gap starts a new
        // rectangle.
        open.swap(reaching);
    }
    return rects;
}

}  // namespace Vell
