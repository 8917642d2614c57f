/*
 * Stores a level as rows of characters that tolerates positions off its edge: reads there give
 * '.', writes are dropped, so shapes may run over the border. Power-ups lie in a separate map
 * keyed by column and row, kept in step with the cells.
 */
#include "assets/generator/data/LevelGrid.h"

namespace Assets {

LevelGrid::LevelGrid(int columns, int rows)
    : mColumns(columns), mRows(rows), mCells(rows, std::string(columns, '.'))
{
}

bool LevelGrid::Inside(int column, int row) const
{
    return column >= 0 && row >= 0 && column < mColumns && row < mRows;
}

char LevelGrid::At(int column, int row) const
{
    return Inside(column, row) ? mCells[row][column] : '.';
}

void LevelGrid::Set(int column, int row, char cell)
{
    if (Inside(column, row))
        mCells[row][column] = cell;
    // An emptied cell loses its power-up; swapping one brick for another keeps it.
    if (cell == '.')
        mPowerUps.erase({column, row});
}

void LevelGrid::SetMirrored(int column, int row, char cell)
{
    Set(column, row, cell);
    // In the middle column of an odd width both calls hit the same cell.
    Set(mColumns - 1 - column, row, cell);
}

bool LevelGrid::IsPlain(int column, int row) const
{
    const char cell = At(column, row);
    return cell >= '1' && cell <= '9';
}

int LevelGrid::Count(char cell) const
{
    int count = 0;
    for (const std::string& row : mCells)
        for (char c : row)
            count += c == cell;
    return count;
}

int LevelGrid::CountBricks() const
{
    int count = 0;
    for (const std::string& row : mCells)
        for (char c : row)
            count += c != '.';
    return count;
}

void LevelGrid::SetPowerUp(int column, int row, const std::string& powerUp)
{
    // The brick must be set first: a power-up for an empty cell is ignored.
    if (IsBrick(column, row))
        mPowerUps[{column, row}] = powerUp;
}

double LevelGrid::U(int column) const
{
    // Column 1 of 5 gives 2 * 1 / 4 - 1 = -0.5; a single column counts as the middle, which avoids
    // dividing by zero.
    return mColumns > 1 ? 2.0 * column / (mColumns - 1) - 1.0 : 0.0;
}

double LevelGrid::V(int row) const
{
    return mRows > 1 ? 2.0 * row / (mRows - 1) - 1.0 : 0.0;
}

}  // namespace Assets
