#include "assets/generator/data/LevelLayout.h"

#include <algorithm>
#include <string>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/CatalogLookup.h"
#include "assets/generator/data/GameTemplates.h"

namespace Assets {

namespace {

const int kGrout = 2;           // pixels between neighbouring tiles
const int kMostColumns = 15;
const int kGridTop = 34;
const int kGridBottom = 482;    // keeps every brick well above the 500 line
const char kTemplatePrefix[] = "template";

struct Box {
    float x, y, w, h;
    bool Overlaps(const Box& other, float margin) const {
        return x - margin < other.x + other.w && other.x < x + w + margin &&
               y - margin < other.y + other.h && other.y < y + h + margin;
    }
};

Box BoxOf(const ObjectTemplate& spec) { return {spec.X, spec.Y, spec.Width, spec.Height}; }

std::string CodeOfCell(char cell) {
    switch (cell) {
    case 'b': return "bb";
    case 'c': return "cc";
    case 'd': return "dd";
    case 'e': return "ee";
    case 'f': return "ff";
    case 'g': return "gg";
    case 'h': return "hh";
    case 'i': return "ii";
    default: return cell >= '1' && cell <= '9' ? "aa" : "";
    }
}

int NumberOfCell(char cell, const std::string& code, const LevelPalette& palette) {
    if (code == "aa")
        return palette.plain[cell - '1'];
    if (code == "bb")
        return palette.twoHit;
    if (code == "cc")
        return palette.threeHit;
    if (code == "dd")
        return palette.iron;
    if (code == "ee")
        return palette.explosive;
    return BrickNumbers(code).front();
}

// The starting cel of a brick: spread over its cels so that rows of the
// same brick do not shimmer in step; fixed by the cell, so runs agree.
int StartingCel(int column, int row, int cels) {
    if (cels <= 1)
        return 0;
    return (column * 7 + row * 13) % cels;
}

bool IsSpecial(const std::string& code) { return code == "ff" || CodeIsHole(code); }

}  // namespace

int BallSize() {
    return GameCelShape("IMAGE_LARGEBALL").width;
}

LevelGeometry StandardGeometry() {
    LevelGeometry geometry;
    int width = 0;
    int height = 0;
    for (const char* code : {"aa", "bb", "cc", "dd", "ee"})
        for (int number : BrickNumbers(code)) {
            const CelShape shape = GameCelShape(BrickImageName(code, number));
            width = std::max(width, shape.width);
            height = std::max(height, shape.height);
        }
    geometry.cellWidth = width + kGrout;
    geometry.cellHeight = height + kGrout;
    geometry.columns = std::min(kMostColumns, (kFieldWidth - 2 * kGrout) / geometry.cellWidth);
    if (geometry.columns % 2 == 0)
        --geometry.columns;  // an odd count keeps a middle column for symmetric shapes
    geometry.rows = (kGridBottom - kGridTop) / geometry.cellHeight;
    geometry.left = (kFieldWidth - geometry.columns * geometry.cellWidth) / 2;
    geometry.top = kGridTop;
    return geometry;
}

std::vector<ObjectTemplate> LayOutBricks(const LevelGrid& grid, const LevelPalette& palette,
                                     const LevelGeometry& geometry) {
    std::vector<ObjectTemplate> bricks;
    std::vector<bool> special;
    for (int row = 0; row < grid.Rows(); ++row)
        for (int column = 0; column < grid.Columns(); ++column) {
            const char cell = grid.At(column, row);
            const std::string code = CodeOfCell(cell);
            if (code.empty())
                continue;
            ObjectTemplate brick = BrickTemplate(code, NumberOfCell(cell, code, palette));
            brick.TemplateName = brick.Name;
            brick.Name = brick.Name.substr(sizeof kTemplatePrefix - 1);
            const int cellX = geometry.left + column * geometry.cellWidth;
            const int cellY = geometry.top + row * geometry.cellHeight;
            brick.X = float(cellX + (geometry.cellWidth - int(brick.Width)) / 2);
            brick.Y = float(cellY + (geometry.cellHeight - int(brick.Height)) / 2);
            brick.Y = std::max(brick.Y, float(kBrickTopLimit));
            brick.Frame = StartingCel(column, row, brick.FrameCount);
            auto powerUp = grid.PowerUps().find({column, row});
            if (powerUp != grid.PowerUps().end())
                brick.PowerUp = powerUp->second;
            bricks.push_back(brick);
            special.push_back(IsSpecial(code));
        }

    // Holes keep a ball's width of air around them and power gems their own
    // room: plain bricks in the way give way.
    std::vector<bool> keep(bricks.size(), true);
    auto reachBetween = [&bricks](size_t a, size_t b) {
        const bool holeA = CodeIsHole(BrickCodeOf(bricks[a].Name));
        const bool holeB = CodeIsHole(BrickCodeOf(bricks[b].Name));
        return holeA || holeB ? float(BallSize() + kGrout) : 0.0f;
    };
    for (size_t s = 0; s < bricks.size(); ++s) {
        if (!special[s])
            continue;
        for (size_t o = 0; o < s && keep[s]; ++o)
            if (special[o] && keep[o] && BoxOf(bricks[s]).Overlaps(BoxOf(bricks[o]), reachBetween(s, o)))
                keep[s] = false;
        if (!keep[s])
            continue;
        for (size_t o = 0; o < bricks.size(); ++o)
            if (!special[o] && BoxOf(bricks[s]).Overlaps(BoxOf(bricks[o]), reachBetween(s, o)))
                keep[o] = false;
    }
    std::vector<ObjectTemplate> kept;
    for (size_t i = 0; i < bricks.size(); ++i)
        if (keep[i])
            kept.push_back(bricks[i]);
    return kept;
}

}  // namespace Assets
