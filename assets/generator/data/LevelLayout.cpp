/*
 * Turns a grid of character cells into placed brick objects. ModuleOf picks a brick size from
 * those the catalogue offers, PaletteOf chooses brick numbers of that size, and GeometryOf fits a
 * cell raster for it into the field. LayOutBricks then joins grid, palette and geometry. Palette
 * and geometry should come from the same module, or bricks and cells differ in size; the grid
 * should have the geometry's columns and rows, because the layout walks the grid's own extent.
 */
#include "assets/generator/data/LevelLayout.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/CatalogLookup.h"
#include "assets/generator/data/GameTemplates.h"

using namespace Common;

namespace Assets {

namespace {

const int kGrout = 2;  // pixels between neighbouring tiles
const int kMostColumns = 25;
const int kGridTop = 34;
const int kGridBottom = 482;     // keeps every brick well above the 500 line
const size_t kLeastColours = 9;  // a size needs this many plain colours to build levels on
const char kTemplatePrefix[] = "template";

struct Box {
    float x, y, w, h;
    // The margin widens the gap that must stay free. The comparisons are strict, so boxes that
    // just touch at margin 0 do not overlap, nor do boxes exactly the margin apart.
    bool Overlaps(const Box& other, float margin) const
    {
        return x - margin < other.x + other.w && other.x < x + w + margin &&
               y - margin < other.y + other.h && other.y < y + h + margin;
    }
};

Box BoxOf(const ObjectTemplate& brick)
{
    return {brick.X, brick.Y, brick.Width, brick.Height};
}

// An empty result means no brick: '.' and any character without a meaning both end there, and
// LayOutBricks skips them.
std::string CodeOfCell(char cell)
{
    switch (cell) {
    case 'b':
        return "bb";
    case 'c':
        return "cc";
    case 'd':
        return "dd";
    case 'e':
        return "ee";
    case 'f':
        return "ff";
    case 'g':
        return "gg";
    case 'h':
        return "hh";
    case 'i':
        return "ii";
    default:
        return cell >= '1' && cell <= '9' ? "aa" : "";
    }
}

// The number the palette gives a cell's brick; 0 where it has none. The
// kinds the palette does not choose (power bricks, holes) have one brick.
int PaletteNumber(const std::string& code, char cell, const LevelPalette& palette)
{
    switch (RoleOfCode(code)) {
    case BrickRole::Plain:
        // CodeOfCell gives aa only for '1' to '9', so the index stays within 0 to 8.
        return palette.plain[cell - '1'];
    case BrickRole::Layered:
        return LayersAbovePlain(code) == 1 ? palette.twoHit : palette.threeHit;
    case BrickRole::Iron:
        return palette.iron;
    case BrickRole::Explosive:
        return palette.explosive;
    case BrickRole::Unknown:
        return 0;
    default:
        return BrickNumbers(code).front();
    }
}

// The brick of a cell: its code and number; a plain brick of colour 1 where
// the level's size has no brick of that kind.
std::pair<std::string, int> BrickOfCell(char cell, const LevelPalette& palette)
{
    const std::string code = CodeOfCell(cell);
    // The fallback brick takes the palette's first colour, whatever kind the cell asked for.
    const int number = PaletteNumber(code, cell, palette);
    if (number == 0 || !BrickExists(code, number))
        return {"aa", palette.plain[0]};
    return {code, number};
}

// The starting cel of a brick: spread over its cels so that rows of the
// same brick do not shimmer in step; fixed by the cell, so runs agree.
int StartingCel(int column, int row, int cels)
{
    if (cels <= 1)
        return 0;
    // With 8 cels, column 1 of row 1 starts at 20 % 8 = 4 and its right neighbour at 27 % 8 = 3.
    return (column * 7 + row * 13) % cels;
}

bool IsSpecial(const std::string& code)
{
    return RoleOfCode(code) == BrickRole::Power || IsHoleCode(code);
}

// Groups the brick numbers of five kinds by the pixel size of their images, so that one module
// holds bricks that fit the same cell. The map orders the result by width, then height, which
// settles ties in ModuleOf.
std::vector<BrickModule> FindModules()
{
    std::map<std::pair<int, int>, BrickModule> bySize;
    // The member pointer names the list to fill, so one lambda serves all five kinds.
    auto add = [&bySize](const char* code, std::vector<int> BrickModule::*list) {
        for (int number : BrickNumbers(code)) {
            const CelShape shape = GameCelShape(BrickImageName(code, number));
            BrickModule& module = bySize[{shape.width, shape.height}];
            module.width = shape.width;
            module.height = shape.height;
            (module.*list).push_back(number);
        }
    };
    add("aa", &BrickModule::plain);
    add("bb", &BrickModule::twoHit);
    add("cc", &BrickModule::threeHit);
    add("dd", &BrickModule::iron);
    add("ee", &BrickModule::explosive);
    std::vector<BrickModule> found;
    for (const auto& entry : bySize)
        if (entry.second.plain.size() >= kLeastColours)
            found.push_back(entry.second);
    return found;
}

// Needs a non-empty list. A later module must be strictly better to win, so on a tie the earlier
// one stays.
template <typename Better>
const BrickModule& BestModule(const std::vector<BrickModule>& modules, Better better)
{
    const BrickModule* pick = &modules.front();
    for (const BrickModule& module : modules)
        if (better(module, *pick))
            pick = &module;
    return *pick;
}

}  // namespace

int BallSize()
{
    return GameCelShape("IMAGE_LARGEBALL").width;
}

const BrickModule& ModuleOf(ModuleKind kind)
{
    // The catalogue is searched once, on the first call; the references returned point into these
    // statics and stay valid. Without a usable size the caller gets an empty module of no colours.
    static const std::vector<BrickModule> modules = FindModules();
    static const BrickModule none;
    if (modules.empty())
        return none;
    // The standard size has the most plain colours, with the number of two-hit bricks breaking a
    // tie. It also stands in where no square size exists.
    const BrickModule& standard =
        BestModule(modules, [](const BrickModule& a, const BrickModule& b) {
            return a.plain.size() > b.plain.size() ||
                   (a.plain.size() == b.plain.size() && a.twoHit.size() > b.twoHit.size());
        });
    switch (kind) {
    case ModuleKind::Wide:
        return BestModule(
            modules, [](const BrickModule& a, const BrickModule& b) { return a.width > b.width; });
    case ModuleKind::Square:
        // Modules come in order of width, so this finds the smallest square.
        for (const BrickModule& module : modules)
            if (module.width == module.height)
                return module;
        return standard;
    case ModuleKind::Small:
        return BestModule(modules, [](const BrickModule& a, const BrickModule& b) {
            return a.width * a.height < b.width * b.height;
        });
    default:
        return standard;
    }
}

LevelPalette PaletteOf(const BrickModule& module, int index)
{
    LevelPalette palette;
    const size_t colours = module.plain.size();
    if (colours == 0)
        return palette;
    // Neighbouring colour numbers sit far apart on the hue circle.
    const size_t step = colours % 4 == 0 ? 3 : 4;
    // With 20 colours the step is 3, so index 1 takes positions 5, 8, 11, 14, 17, 0, 3, 6 and 9.
    // The next index starts five positions further on.
    for (size_t k = 0; k < 9; ++k)
        palette.plain[k] = module.plain[(size_t(index) * 5 + k * step) % colours];
    // The index cycles through each list. An empty list gives 0, which BrickOfCell later replaces
    // by a plain brick.
    auto pick = [index](const std::vector<int>& numbers) {
        return numbers.empty() ? 0 : numbers[size_t(index) % numbers.size()];
    };
    palette.twoHit = pick(module.twoHit);
    palette.threeHit = pick(module.threeHit);
    palette.iron = pick(module.iron);
    palette.explosive = pick(module.explosive);
    return palette;
}

LevelGeometry GeometryOf(const BrickModule& module)
{
    LevelGeometry geometry;
    // The minimum of 1 keeps the cell size above zero for an empty module, as it divides below.
    geometry.cellWidth = std::max(1, module.width) + kGrout;
    geometry.cellHeight = std::max(1, module.height) + kGrout;
    geometry.columns = std::min(kMostColumns, (kFieldWidth - 2 * kGrout) / geometry.cellWidth);
    if (geometry.columns % 2 == 0)
        --geometry.columns;  // an odd count keeps a middle column for symmetric shapes
    // A brick 20 high makes cells of 22, so 448 / 22 gives 20 rows, ending at 34 + 440 = 474.
    geometry.rows = (kGridBottom - kGridTop) / geometry.cellHeight;
    // The width left over is split between both sides, which centres the grid.
    geometry.left = (kFieldWidth - geometry.columns * geometry.cellWidth) / 2;
    geometry.top = kGridTop;
    return geometry;
}

// Works in two passes: first every cell becomes a brick centred on its cell, then bricks crowding
// a hole or power brick are dropped. The second pass needs all positions known, as a large brick
// can reach into cells that come later.
std::vector<ObjectTemplate> LayOutBricks(const LevelGrid& grid, const LevelPalette& palette,
                                         const LevelGeometry& geometry)
{
    std::vector<ObjectTemplate> bricks;
    std::vector<bool> special;
    for (int row = 0; row < grid.Rows(); ++row)
        for (int column = 0; column < grid.Columns(); ++column) {
            const char cell = grid.At(column, row);
            if (CodeOfCell(cell).empty())
                continue;
            const std::pair<std::string, int> kind = BrickOfCell(cell, palette);
            ObjectTemplate brick = BrickTemplate(kind.first, kind.second);
            brick.TemplateName = brick.Name;
            // The sizeof counts the closing null, hence the minus one: eight letters are cut from
            // the front. TemplateName has to take the full name before this.
            brick.Name = brick.Name.substr(sizeof kTemplatePrefix - 1);
            const int cellX = geometry.left + column * geometry.cellWidth;
            const int cellY = geometry.top + row * geometry.cellHeight;
            // A brick larger than its cell spills over evenly: 48 wide in a cell of 32 starts (32
            // - 48) / 2 = 8 pixels left of it.
            brick.X = float(cellX + (geometry.cellWidth - int(brick.Width)) / 2);
            brick.Y = float(cellY + (geometry.cellHeight - int(brick.Height)) / 2);
            // Such spilling could push a brick at the rim out of the field, so it is moved back
            // in.
            brick.X = std::clamp(brick.X, 0.0f, kFieldWidth - brick.Width);
            brick.Y = std::max(brick.Y, float(kBrickTopLimit));
            brick.Frame = StartingCel(column, row, brick.FrameCount);
            auto powerUp = grid.PowerUps().find({column, row});
            if (powerUp != grid.PowerUps().end())
                brick.PowerUp = powerUp->second;
            bricks.push_back(brick);
            // Judged by the code in use, so a cell that fell back to a plain brick gets no room of
            // its own.
            special.push_back(IsSpecial(kind.first));
        }

    // Holes keep a ball's width of air around them and power gems their own
    // room: plain bricks in the way give way.
    std::vector<bool> keep(bricks.size(), true);
    // One hole in the pair is enough to demand the ball's width plus grout; otherwise only a real
    // overlap counts.
    auto reachBetween = [&bricks](size_t a, size_t b) {
        const bool holeA = IsHoleCode(BrickCodeOf(bricks[a].Name));
        const bool holeB = IsHoleCode(BrickCodeOf(bricks[b].Name));
        return holeA || holeB ? float(BallSize() + kGrout) : 0.0f;
    };
    for (size_t s = 0; s < bricks.size(); ++s) {
        if (!special[s])
            continue;
        // Among special bricks the earlier one in row order wins. This is settled before any
        // clearing, so a special brick that is dropped takes no neighbours with it.
        for (size_t o = 0; o < s && keep[s]; ++o)
            if (special[o] && keep[o] &&
                BoxOf(bricks[s]).Overlaps(BoxOf(bricks[o]), reachBetween(s, o)))
                keep[s] = false;
        if (!keep[s])
            continue;
        // Every brick that is not special gives way here, iron and explosive ones included, and
        // its power-up goes with it.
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
