/*
 * Tests one level and returns a text for each broken rule, going on after the first so that one
 * run reports them together. CheckLevelRules looks at each brick alone, then at each pair, and
 * last hands the level to CheckIronWalls. That helper works on a grid of ball centres: it marks
 * the cells that walls and iron deny, floods outward from the serve line, and reports needed
 * bricks with no flooded cell close by.
 */
#include "assets/generator/data/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/GameTemplates.h"
#include "assets/generator/data/LevelLayout.h"

using namespace Common;

namespace Assets {

namespace {

const int kFieldHeight = 600;
const int kTopWall = 22;     // balls turn at the score bar
const int kServeLine = 540;  // where a served ball starts from
const int kStep = 4;         // resolution of the reachability grid, well below a ball

// The margin widens a on all four sides, and the strict comparisons let edges touch. With a from x
// 100 to 142 and margin 0, b may start at 142 but not at 141; with margin 16 it needs 158, unless
// the two are clear of each other vertically.
bool Overlap(const ObjectTemplate& a, const ObjectTemplate& b, float margin)
{
    return a.X - margin < b.X + b.Width && b.X < a.X + a.Width + margin &&
           a.Y - margin < b.Y + b.Height && b.Y < a.Y + a.Height + margin;
}

std::string Where(const ObjectTemplate& brick)
{
    return brick.Name + " at (" + std::to_string(int(brick.X)) + ", " +
           std::to_string(int(brick.Y)) + ")";
}

// An empty name and "random" pass without a lookup; any other must match an entry of PowerUpNames
// exactly.
bool KnownPowerUp(const std::string& powerUp)
{
    if (powerUp.empty() || powerUp == "random")
        return true;
    const std::vector<std::string>& names = PowerUpNames();
    return std::find(names.begin(), names.end(), powerUp) != names.end();
}

// Where the centre of a ball can get from below the bricks without passing
// through iron: every other brick can be hit away first. A needed brick must
// touch that region.
std::vector<std::string> CheckIronWalls(const LevelRuleInput& level)
{
    const int columns = kFieldWidth / kStep;
    const int rows = kFieldHeight / kStep;
    const float half = level.ballSize * 0.5f;
    std::vector<char> blocked(size_t(columns) * rows, 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Cells are judged at their middle. With a 16 pixel ball, columns 0 and 1 (middles 2
            // and 6) are too near the left wall and column 2 (middle 10) is the first free one.
            const float x = column * kStep + kStep * 0.5f;
            const float y = row * kStep + kStep * 0.5f;
            if (x < half || x > kFieldWidth - half || y < kTopWall + half)
                blocked[size_t(row) * columns + column] = 1;
        }
    for (const ObjectTemplate& brick : level.bricks) {
        if (!IsIronCode(BrickCodeOf(brick.Name)))
            continue;
        // Growing the iron by half a ball lets the ball be treated as a point. Floor and ceil
        // widen the marked range, so a gap exactly as wide as the ball counts as closed: iron from
        // x 100 to 142 with half 8 marks columns 23 to 38.
        const int c0 = std::max(0, int(std::floor((brick.X - half) / kStep)));
        const int c1 =
            std::min(columns - 1, int(std::ceil((brick.X + brick.Width + half) / kStep)));
        const int r0 = std::max(0, int(std::floor((brick.Y - half) / kStep)));
        const int r1 = std::min(rows - 1, int(std::ceil((brick.Y + brick.Height + half) / kStep)));
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                blocked[size_t(row) * columns + column] = 1;
    }
    std::vector<char> reached(blocked.size(), 0);
    std::deque<int> queue;
    // The flood starts from every free cell of row 135, the serve line. Iron that keeps to
    // kBrickBottomLimit ends above that row with a 16 pixel ball.
    for (int column = 0; column < columns; ++column) {
        const int index = (kServeLine / kStep) * columns + column;
        if (!blocked[index]) {
            reached[index] = 1;
            queue.push_back(index);
        }
    }
    while (!queue.empty()) {
        const int index = queue.front();
        queue.pop_front();
        const int column = index % columns;
        const int row = index / columns;
        const int next[4][2] = {
            {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows)
                continue;
            const int ni = n[1] * columns + n[0];
            // Marking a cell when it is queued, not when it is taken out, keeps it from entering
            // the queue twice.
            if (!blocked[ni] && !reached[ni]) {
                reached[ni] = 1;
                queue.push_back(ni);
            }
        }
    }
    std::vector<std::string> issues;
    for (const ObjectTemplate& brick : level.bricks) {
        if (!IsMustGoCode(BrickCodeOf(brick.Name)))
            continue;
        // A ball touches the brick when its centre is within half a ball; one grid step more makes
        // up for the rounding of the cells. For a 16 pixel ball the search goes 12 pixels past
        // each side.
        const float reach = half + kStep;
        bool touched = false;
        const int c0 = std::max(0, int((brick.X - reach) / kStep));
        const int c1 = std::min(columns - 1, int((brick.X + brick.Width + reach) / kStep));
        const int r0 = std::max(0, int((brick.Y - reach) / kStep));
        const int r1 = std::min(rows - 1, int((brick.Y + brick.Height + reach) / kStep));
        for (int row = r0; row <= r1 && !touched; ++row)
            for (int column = c0; column <= c1 && !touched; ++column)
                touched = reached[size_t(row) * columns + column] != 0;
        if (!touched)
            issues.push_back("walled in by iron: " + Where(brick));
    }
    return issues;
}

}  // namespace

std::vector<std::string> CheckLevelRules(const LevelRuleInput& level)
{
    std::vector<std::string> issues;
    if (level.templateSet < 1 || level.templateSet > 3)
        issues.push_back("template set " + std::to_string(level.templateSet) + " is not 1, 2 or 3");
    bool somethingToClear = false;
    for (const ObjectTemplate& brick : level.bricks) {
        const std::string code = BrickCodeOf(brick.Name);
        // The length is tested before brick.Name[8] is read, so a short name is not indexed past
        // its end. "brick_aa_001" passes.
        if (brick.Name.compare(0, 6, "brick_") != 0 || brick.Name.size() != 12 ||
            brick.Name[8] != '_')
            issues.push_back("not a brick name: " + Where(brick));
        if (level.templateNames.count("template" + brick.Name) == 0)
            issues.push_back("no template: " + Where(brick));
        // The limits themselves are allowed: a brick may start at y 25 and end at y 500.
        if (brick.Y < kBrickTopLimit || brick.Y + brick.Height > kBrickBottomLimit || brick.X < 0 ||
            brick.X + brick.Width > kFieldWidth)
            issues.push_back("outside the play area: " + Where(brick));
        if (brick.Width <= 0 || brick.Height <= 0)
            issues.push_back("no size: " + Where(brick));
        if (!KnownPowerUp(brick.PowerUp))
            issues.push_back("unknown power-up " + brick.PowerUp + ": " + Where(brick));
        somethingToClear = somethingToClear || IsMustGoCode(code);
    }
    if (!somethingToClear)
        issues.push_back("no aa, bb, cc or ee brick: the level would end at once");
    for (size_t a = 0; a < level.bricks.size(); ++a)
        for (size_t b = a + 1; b < level.bricks.size(); ++b) {
            // One hole in the pair is enough to ask for a ball's width of air; other pairs may
            // touch.
            const bool hole = IsHoleCode(BrickCodeOf(level.bricks[a].Name)) ||
                              IsHoleCode(BrickCodeOf(level.bricks[b].Name));
            const float air = hole ? float(level.ballSize) : 0.0f;
            if (Overlap(level.bricks[a], level.bricks[b], air))
                issues.push_back((hole ? "no air around a hole: " : "overlap: ") +
                                 Where(level.bricks[a]) + " and " + Where(level.bricks[b]));
        }
    for (const std::string& issue : CheckIronWalls(level))
        issues.push_back(issue);
    return issues;
}

}  // namespace Assets
