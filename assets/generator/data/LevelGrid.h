#pragma once
// A level drawn as a grid of cells, one character per cell, before it is
// turned into bricks:
//   '.'        empty
//   '1'..'9'   plain brick (aa) of the level's colour 1..9
//   'b' 'c'    two-hit and three-hit bricks (bb, cc)
//   'd'        iron brick (dd)      'e' explosive brick (ee)
//   'f'        power brick (ff)     'g' 'h' 'i' holes (gg, hh, ii)
// Power-ups ride on single cells.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Assets {

class LevelGrid {
public:
    LevelGrid(int columns, int rows);

    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    bool Inside(int column, int row) const;
    char At(int column, int row) const;
    void Set(int column, int row, char cell);
    // Sets the cell and its mirror across the vertical middle.
    void SetMirrored(int column, int row, char cell);
    bool IsBrick(int column, int row) const { return At(column, row) != '.'; }
    bool IsPlain(int column, int row) const;
    int Count(char cell) const;
    int CountBricks() const;

    void SetPowerUp(int column, int row, const std::string& powerUp);
    const std::map<std::pair<int, int>, std::string>& PowerUps() const { return mPowerUps; }

    // Normalised position of a cell: -1 at the left/top edge, +1 at the
    // right/bottom edge.
    double U(int column) const;
    double V(int row) const;

private:
    int mColumns;
    int mRows;
    std::vector<std::string> mCells;
    std::map<std::pair<int, int>, std::string> mPowerUps;
};

}  // namespace Assets
