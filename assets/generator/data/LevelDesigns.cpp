/*
 * Designs the built-in levels as grids of characters, from which the caller lays out the bricks.
 * DesignLevel picks brick size, grid and palette, lets the scene's function draw a pattern, then
 * toughens tiles, adds special bricks and hands out power-ups, each pass working on what the one
 * before left. Digits are plain tiles; b and c take two and three hits, d is iron, e explosive, f
 * a power gem, and g, h and i are holes. Variation comes from the scene and level numbers and a
 * fixed hash, so a second run gives the same levels.
 */
#include "assets/generator/data/LevelDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/TinyFont.h"
#include "common/PowerUpList.h"

namespace Assets {

namespace {

const double kPi = 3.14159265358979;

// Everything a scene's pattern may ask about its level.
struct Context {
    int scene;      // 1..10
    int level;      // 0..9 within the scene
    double t;       // difficulty 0..1 over all hundred levels
    double aspect;  // cell width / cell height, to draw round shapes round
};

// A fixed, well-mixed number in [0, 1) for a few integers.
double Hash(int a, int b, int c)
{
    // Unsigned arithmetic wraps by definition, so the same three integers give the same number on
    // each run. Changing a constant or the order of the steps reshuffles tough tiles, explosives
    // and studs throughout the game.
    uint32_t h = 2166136261u;
    for (int v : {a, b, c}) {
        h ^= uint32_t(v) + 0x9e3779b9u + (h << 6) + (h >> 2);
        h *= 16777619u;
    }
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    // 24 bits over 2^24 keep the result below 1: the largest is 16777215 / 16777216.
    return (h & 0xFFFFFF) / double(0x1000000);
}

int Mid(const LevelGrid& g)
{
    // The middle column, or the left one of the middle pair: 13 columns give 6, and so do 14.
    return (g.Columns() - 1) / 2;
}

char Colour(int k)
{
    // Any integer maps to 1 to 9. The added 9 lifts negative remainders: -1 % 9 is -1, plus 9 is
    // 8, which gives '9'. 0 and 9 both give '1'.
    return char('1' + ((k % 9) + 9) % 9);
}

// Copies a small picture into the grid, centred across, from a row down;
// '.' leaves a cell empty.
void Stamp(LevelGrid& g, const std::vector<std::string>& art, int top)
{
    for (size_t r = 0; r < art.size(); ++r) {
        const int left = (g.Columns() - int(art[r].size())) / 2;
        for (size_t c = 0; c < art[r].size(); ++c)
            if (art[r][c] != '.')
                g.Set(left + int(c), top + int(r), art[r][c]);
    }
}

// A word in the 3 x 5 font, each letter in a colour of its own.
void Word(LevelGrid& g, const std::string& word, int top, int firstColour)
{
    const int left = (g.Columns() - TinyTextWidth(word)) / 2;
    for (size_t i = 0; i < word.size(); ++i)
        for (int row = 0; row < kTinyFontHeight; ++row) {
            const std::string bits = TinyGlyphRow(word[i], row);
            for (int col = 0; col < kTinyFontWidth; ++col)
                if (bits[col] == '#')
                    g.Set(left + int(i) * (kTinyFontWidth + 1) + col, top + row,
                          Colour(firstColour + int(i)));
        }
}

// Distance of a cell from a centre in cell heights, so rings look round.
double Distance(const Context& ctx, double column, double row, double cx, double cy)
{
    const double dx = (column - cx) * ctx.aspect;
    const double dy = row - cy;
    return std::sqrt(dx * dx + dy * dy);
}

// ---- Scene 1: symmetry. Plain shapes mirrored about the middle. ----
void SymmetryScene(LevelGrid& g, const Context& ctx)
{
    const int m = Mid(g);
    const int n = ctx.level;
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c <= m; ++c) {
            // The patterns describe the left half by dx, the distance from the middle column: 0 in
            // the middle, m at the edge. SetMirrored fills the other side, and a limit of m - 1
            // leaves the outermost column free.
            const int dx = m - c;
            bool on = false;
            int colour = r;
            switch (n) {
            case 0:
                on = r >= 2 && r <= 6 && dx <= m - 1;
                break;  // bands
            case 1:
                on = r >= 2 && r <= 9 && dx <= r - 2;
                colour = r / 2;
                break;  // pyramid
            case 2:
                on = dx + std::abs(r - 6) <= 5;
                colour = dx + std::abs(r - 6);
                break;  // diamond
            case 3:
                on = (r >= 2 && r <= 3 && dx <= m - 1) ||
                     (r > 3 && r <= 10 && dx >= m - 3 && dx <= m - 1) ||
                     (r >= 5 && r <= 7 && dx <= 2);
                colour = dx / 2;
                break;  // gate
            case 4:
                on = r >= 1 && r <= 11 && dx <= std::abs(r - 6) + 1;
                colour = std::abs(r - 6);
                break;  // hourglass
            case 5:
                on = (r >= 1 && r <= 11 && dx <= 1) || (r >= 5 && r <= 7 && dx <= m - 1) ||
                     (std::abs(r - 6) + dx == 5 && r > 1);
                colour = dx + r;
                break;  // cross in a diamond
            case 6:
                // Blocks of two by two counted from the middle, so on an odd number of columns the
                // middle block is three wide: dx 1, 0 and the mirrored 1.
                on = r >= 1 && r <= 10 && ((dx / 2 + (r - 1) / 2) % 2 == 0);
                colour = (dx / 2) + (r - 1) / 2;
                break;  // checks
            case 7:
                on = (r >= 1 && r <= 11 && (r == 1 || r == 11 || dx == m - 1)) ||
                     (r >= 4 && r <= 8 && dx <= 3 && !(r == 6 && dx == 0));
                colour = dx > 3 ? 2 : 5 + (r % 2);
                break;  // frame
            case 8:
                // Three chevrons, each two rows thick and four rows apart, that drop one row for
                // every two columns from the middle. At dx 4 the first one covers rows 4 and 5.
                for (int k = 0; k < 3; ++k)
                    on = on || (r == 2 + dx / 2 + 4 * k || r == 3 + dx / 2 + 4 * k);
                on = on && r <= 13;
                // Taking the slope back out gives each chevron one colour: r - dx / 2 is 2 or 3, 6
                // or 7, 10 or 11, which ends in 0, 3 and 6.
                colour = (r - dx / 2) / 4 * 3;
                break;  // chevrons
            default:
                on = (r >= 1 && r <= 12 &&
                      (std::abs(dx - (r - 1)) <= 0 || std::abs(dx - (12 - r)) <= 0)) ||
                     (dx <= 2 && r >= 5 && r <= 8);
                colour = r + dx;
                break;  // saltire
            }
            if (on)
                g.SetMirrored(c, r, Colour(colour));
        }
}

// ---- Scene 2: figures. Small pictures in tiles. ----
const std::vector<std::vector<std::string>>& Figures()
{
    // The list is indexed by the level, 0 to 9, so it must keep ten pictures. The second level of
    // scene 10 shows picture 5 again.
    static const std::vector<std::vector<std::string>> figures = {
        {"..11.....11..", ".1221...1111.", "1222111111111", "1221111111111", "1111111111111",
         ".11111111111.", "..111111111..", "...1111111...", "....11111....", ".....111.....",
         "......1......"},
        {"......3......", ".....333.....", ".....343.....", "3333334333333", ".33333433333.",
         "..333343333..", "...3333333...", "..333333333..", "..3333.3333..", ".333.....333.",
         ".33.......33."},
        {"....44444....", "..444444444..", ".44444444444.", ".444.444.444.", "4444.444.4444",
         "4444444444444", "4444444444444", "444.44444.444", ".444.....444.", ".4444...4444.",
         "..444444444..", "....44444...."},
        {"......7......", ".....777.....", "....77777....", "...7777777...", "..777777777..",
         ".77777777777.", "..888888888..", "..88.888.88..", "..88.888.88..", "..888888888..",
         "..888...888..", "..888...888.."},
        {"......3......", ".....333.....", "....33533....", ".....333.....", "....33333....",
         "...3353533...", "....33333....", "...3333333...", "..335333533..", ".33333333333.",
         "......8......", "......8......"},
        {"....11111....", "..111221111..", ".11122211221.", "1111111111111", "1221111111221",
         "1111111111111", "....99999....", "....99.99....", "....99999....", "...9999999..."},
        {"......5......", ".....555.....", "....55555....", "....5...5....", "....5.4.5....",
         "....5...5....", "....55555....", "....55555....", "...5555555...", "..55.555.55..",
         ".5...3.3...5.", ".....3.3....."},
        {"2.....2.....2", "22...222...22", "222.22222.222", "2222222222222", "2442244422442",
         "2222222222222", ".22222222222.", ".66666666666."},
        {"..4.......4..", "..44.....44..", "..444444444..", ".44..444..44.", ".4.22.4.22.4.",
         ".44..444..44.", "..444434444..", "..444444444..", "...4444444...", "....44.44....",
         "....4...4...."},
        {".55.......55.", "5555.....5555", "55655.8.55655", "5566558556655", "5555558555555",
         ".55555855555.", "..5555855555.", ".55555855555.", "5566558556655", "5555.....5555",
         ".55.......55."},
    };
    return figures;
}

void FigureScene(LevelGrid& g, const Context& ctx)
{
    Stamp(g, Figures()[ctx.level], 1);
}

// ---- Scene 3: waves. Bands that rise and fall across the field. ----
void WaveScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    const int waves = 1 + n / 3;
    const double amplitude = 1.5 + 0.35 * n;
    for (int w = 0; w < waves; ++w) {
        // The base rows share out nine rows: with 3 waves they are 3, 6 and 9. A single wave is
        // moved down by 2, to row 5.
        const double base = 3.0 + w * (9.0 / std::max(1, waves)) + (waves == 1 ? 2.0 : 0.0);
        const double frequency = 1.0 + 0.5 * ((n + w) % 3);
        const double phase = w * kPi / 2 + n * 0.7;
        const double thickness = n % 2 == 0 ? 2.0 : 3.0;
        for (int c = 0; c < g.Columns(); ++c) {
            const double centre =
                base + amplitude * std::sin(2 * kPi * frequency * c / g.Columns() + phase);
            // The 0.25 widens the band, so it covers 2 or 3 rows at thickness 2 and 3 or 4 at
            // thickness 3. What falls outside rows 1 to 14 is cut off, and where waves cross the
            // later one wins.
            for (int r = 1; r <= 14; ++r)
                if (std::abs(r - centre) < thickness * 0.5 + 0.25)
                    g.Set(c, r, Colour(w * 2 + (c / 3) % 2));
        }
    }
}

// ---- Scene 4: rings. Circles and bull's-eyes, some side by side. ----
void RingScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    struct Ring {
        double cx, cy, radius;
        int colour;
    };
    const double mid = Mid(g);
    // In a column offset this cancels the aspect in Distance: 3.5 * w columns are 7 cell heights
    // whatever the tile, so the rings keep their spacing when the module changes.
    const double w = 2.0 / ctx.aspect;  // columns per column of the standard tiles
    // Built by returning each list, not by assigning it: g++ 12 warns of a null copy on assignment.
    const std::vector<Ring> rings = [&]() -> std::vector<Ring> {
        switch (n) {
        case 0:
            return {{mid, 6, 5, 1}};
        case 1:
            return {{mid, 6, 5.5, 2}, {mid, 6, 3, 4}};
        case 2:
            return {{mid, 6, 6, 3}, {mid, 6, 4, 5}, {mid, 6, 2, 7}, {mid, 6, 0, 8}};
        case 3:
            return {{mid - 3.5 * w, 5, 3.5, 1}, {mid + 3.5 * w, 5, 3.5, 6}};
        case 4:
            return {{mid, 4, 3, 2}, {mid - 4 * w, 9, 3, 4}, {mid + 4 * w, 9, 3, 6}};
        case 5:
            return {{mid, 6, 6.5, 1}, {mid, 6, 4.5, 3}, {mid, 6, 2.5, 5}, {mid, 6, 0.5, 7}};
        case 6:
            return {{mid - 4.5 * w, 4, 3, 1},
                    {mid, 4, 3, 3},
                    {mid + 4.5 * w, 4, 3, 5},
                    {mid - 2.2 * w, 8, 3, 7},
                    {mid + 2.2 * w, 8, 3, 2}};
        case 7:
            return {{mid, 7, 7, 4}, {mid - 3 * w, 5, 2, 8}, {mid + 3 * w, 5, 2, 8}, {mid, 9, 1, 1}};
        case 8:
            return {{mid - 4 * w, 4, 2.5, 2},
                    {mid + 4 * w, 4, 2.5, 2},
                    {mid - 4 * w, 10, 2.5, 6},
                    {mid + 4 * w, 10, 2.5, 6},
                    {mid, 7, 3, 4}};
        default:
            return {
                {mid, 7, 7, 1}, {mid, 7, 5.5, 3}, {mid, 7, 4, 5}, {mid, 7, 2.5, 7}, {mid, 7, 1, 9}};
        }
    }();
    // A ring takes the cells within 0.62 cell heights of its radius: for radius 5, distances
    // between 4.38 and 5.62.
    for (int r = 1; r <= 14; ++r)
        for (int c = 0; c < g.Columns(); ++c)
            for (const Ring& ring : rings)
                if (std::abs(Distance(ctx, c, r, ring.cx, ring.cy) - ring.radius) < 0.62) {
                    // The first ring in the list that covers a cell colours it, so the order in
                    // the lists above decides where rings cross.
                    g.Set(c, r, Colour(ring.colour));
                    break;
                }
}

// ---- Scene 5: letters. Words in tiles. ----
void LetterScene(LevelGrid& g, const Context& ctx)
{
    static const char* const words[][2] = {
        {"HI", ""},     {"JOY", ""},     {"TILE", ""},    {"GLOW", ""},     {"SKY", "HIGH"},
        {"ZEN", "ART"}, {"MAZE", "RUN"}, {"FIRE", "ICE"}, {"GEMS", "LORE"}, {"HALF", "WAY"},
    };
    const char* first = words[ctx.level][0];
    const char* second = words[ctx.level][1];
    // A single word starts at row 3. A pair takes rows 1 to 5 and 7 to 11, which leaves row 6 open
    // between them.
    if (*second == 0) {
        Word(g, first, 3, ctx.level);
    } else {
        Word(g, first, 1, ctx.level);
        Word(g, second, 7, ctx.level + 4);
    }
}

// ---- Scene 6: lattices. Diamonds, checks and weaves with iron frames. ----
void LatticeScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    const int m = Mid(g);
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c < g.Columns(); ++c) {
            const int dx = std::abs(c - m);
            bool on = false;
            int colour = 0;
            switch (n % 5) {
            case 0:
                on = (dx + r) % 4 == 0 || (dx + r) % 4 == 1;
                colour = (dx + r) / 4;
                break;
            case 1:
                on = (c + r) % 2 == 0;
                colour = r / 2;
                break;
            case 2:
                on = (dx + r) % 3 != 0;
                colour = (r + dx) / 3;
                break;
            case 3:
                on = (r % 3 != 0) && (dx % 4 != 3);
                colour = r / 3 + dx / 4;
                break;
            default:
                // Leaves open triangles that point down: around dx % 6 == 3, five columns are open
                // where r % 6 is 0, three where it is 1 and one where it is 2.
                on = std::abs((dx % 6) - 3) + (r % 6) >= 3;
                colour = dx / 3 + r / 6;
                break;
            }
            if (on)
                g.Set(c, r, Colour(colour + n));
        }
    // Later lattices hang iron bars across with gaps the ball can pass.
    if (n >= 3) {
        const int barRow = 13;
        for (int c = 0; c < g.Columns(); ++c)
            if (std::abs(c - m) % 5 != 2)
                g.Set(c, barRow, 'd');
    }
}

// ---- Scene 7: spirals. Arms turning about the middle; a hole at the heart later. ----
void SpiralScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    const int arms = 2 + n % 3;
    const double twist = 0.18 + 0.03 * n;
    const double cx = Mid(g);
    const double cy = 6.5;
    for (int r = 0; r <= 13; ++r)
        for (int c = 0; c < g.Columns(); ++c) {
            const double d = Distance(ctx, c, r, cx, cy);
            // Keeps a core free around the centre, where the hole goes later, and cuts the arms
            // off at 7.5 cell heights.
            if (d > 7.5 || d < 1.2)
                continue;
            const double angle = std::atan2(r - cy, (c - cx) * ctx.aspect);
            // The angle jumps by a full turn where atan2 goes from pi to -pi. Times a whole number
            // of arms that jump is a whole number, which floor removes, so the arms show no seam;
            // arms has to stay an integer.
            double phase = angle / (2 * kPi) * arms + d * twist;
            phase -= std::floor(phase);
            if (phase < 0.42)
                g.Set(c, r, Colour(int(d) + n));
        }
    // The cy of 6.5 becomes row 6, half a cell from the centre and inside the free core, so no
    // tile is overwritten.
    if (n >= 4)
        g.Set(int(cx), int(cy), n % 2 == 0 ? 'g' : 'h');
}

// ---- Scene 8: fortresses. Iron walls with open gates, towers, powder stores. ----
void FortressScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    const int m = Mid(g);
    const int wallTop = 2 + n % 3;
    const int wallBottom = 11;
    for (int r = wallTop; r <= wallBottom; ++r)
        for (int c = 0; c <= m; ++c) {
            const int dx = m - c;
            // A cell still '.' at the end is a gate or lies outside the wall and stays open. From
            // level 5 on, explosives take every fourth cell along an inner row, those where (r +
            // dx) % 4 is 1.
            char cell = '.';
            const bool wall = dx == m - 1 || r == wallTop;
            // On an odd number of columns the top gate is 3 wide at first, 5 from level 4 and 7
            // from level 8; the side gates open the lowest three rows of the walls.
            const bool gate =
                (r == wallTop && dx <= 1 + n / 4) || (dx == m - 1 && r >= wallBottom - 2);
            if (wall && !gate)
                cell = n >= 2 ? 'd' : Colour(0);
            else if (r > wallTop && dx < m - 1 && (r + dx) % 2 == 0)
                cell = Colour(r + n);
            else if (r > wallTop && dx < m - 1)
                cell = n >= 5 && (r + dx) % 4 == 1 ? 'e' : Colour(r + n + 3);
            if (cell != '.')
                g.SetMirrored(c, r, cell);
        }
    // Towers at the corners, crowned with battlements.
    for (int r = 0; r < wallTop; ++r)
        for (int c : {0, 1, g.Columns() - 2, g.Columns() - 1})
            if (r >= wallTop - 2 || c % 2 == 0)
                g.Set(c, r, 'c');
}

// ---- Scene 9: vortices. Holes in open water, each ringed by tiles, under a bank. ----
void VortexScene(LevelGrid& g, const Context& ctx)
{
    const int n = ctx.level;
    const int m = Mid(g);
    struct Hole {
        int column, row;
        char kind;
    };
    const std::vector<Hole> holes = [&]() -> std::vector<Hole> {
        switch (n % 5) {
        case 0:
            return {{m, 8, 'g'}};
        case 1:
            return {{m - 5, 8, 'i'}, {m + 5, 8, 'i'}};
        case 2:
            return {{m, 7, 'h'}, {m - 6, 10, 'g'}, {m + 6, 10, 'g'}};
        case 3:
            return {{m - 5, 7, 'i'}, {m + 5, 7, 'i'}, {m, 11, 'h'}};
        default:
            return {
                {m - 6, 7, 'i'}, {m + 6, 7, 'i'}, {m, 8, 'g'}, {m - 3, 12, 'h'}, {m + 3, 12, 'h'}};
        }
    }();
    // A bank of tiles along the top, thicker later on.
    const int bankRows = 2 + n / 3;
    for (int r = 1; r <= bankRows; ++r)
        for (int c = 1; c < g.Columns() - 1; ++c)
            g.Set(c, r, Colour(r + n));
    // A ring around every hole, with a gap facing down so a ball can enter.
    for (int r = bankRows + 1; r <= 15; ++r)
        for (int c = 0; c < g.Columns(); ++c)
            for (const Hole& hole : holes) {
                const double d = Distance(ctx, c, r, hole.column, hole.row);
                const bool gap = r > hole.row && std::abs(c - hole.column) <= 1;
                if (d >= 2.4 && d < 4.6 && !gap)
                    g.Set(c, r, Colour(hole.kind - 'g' + 2 * (n % 3)));
            }
    for (const Hole& hole : holes)
        g.Set(hole.column, hole.row, hole.kind);
}

// ---- Scene 10: the grand mosaic. Every theme once more, at its hardest. ----
void GrandScene(LevelGrid& g, const Context& ctx);
// The theme a level of the last scene takes up again (level from 0).
int GrandInnerScene(int level)
{
    // Levels 0 to 8 give scenes 1 to 9 and level 9 wraps to 1. The last scene never comes out, so
    // neither GrandScene nor ModuleKindOf can call itself without end.
    return 1 + level % (kSceneCount - 1);
}

using SceneFunction = void (*)(LevelGrid&, const Context&);

SceneFunction SceneOf(int scene)
{
    // Same order as the names in SceneTheme and the scene numbers in ModuleKindOf. A scene outside
    // the range is clamped, so 0 draws scene 1.
    static const SceneFunction scenes[kSceneCount] = {
        SymmetryScene, FigureScene, WaveScene,     RingScene,   LetterScene,
        LatticeScene,  SpiralScene, FortressScene, VortexScene, GrandScene,
    };
    return scenes[std::clamp(scene, 1, kSceneCount) - 1];
}

// The last level: one great mosaic of nested diamonds in every kind of tile.
void FinaleScene(LevelGrid& g, const Context& ctx)
{
    const int m = Mid(g);
    const int centre = 7;
    for (int r = 1; r <= 13; ++r)
        for (int c = 0; c < g.Columns(); ++c) {
            // Steps across plus steps down from the centre, so equal values form a diamond. Going
            // outward, 1 gives '2', 2 gives b, 3 gives '4', 4 gives c, 5 gives '6', and the
            // explosives lie at 9.
            const int k = std::abs(c - m) + std::abs(r - centre);
            if (k > m + 2)
                continue;
            char cell = Colour(k);
            if (k % 4 == 0)
                cell = 'c';
            else if (k % 4 == 2)
                cell = 'b';
            else if (k == 9)
                cell = 'e';
            g.Set(c, r, cell);
        }
    g.Set(m, centre, 'f');
}

void GrandScene(LevelGrid& g, const Context& ctx)
{
    if (ctx.level == kLevelsPerScene - 1) {
        FinaleScene(g, ctx);
        return;
    }
    Context inner = ctx;
    inner.scene = GrandInnerScene(ctx.level);
    inner.level = 5 + ctx.level / 2;  // the theme's harder half, harder as the scene goes on
    if (inner.scene == 5) {
        Word(g, "ALL", 1, ctx.level);
        Word(g, "OUT", 7, ctx.level + 3);
        return;
    }
    SceneOf(inner.scene)(g, inner);
}

// ---- What every level gets on top of its pattern, by difficulty. ----

// Turns plain tiles into two- and three-hit ones, the same on both sides.
void Toughen(LevelGrid& g, const Context& ctx, int index)
{
    if (index < 2)
        return;
    const double twoHit = 0.06 + 0.30 * ctx.t;
    // Three-hit tiles start once t passes 0.12, at index 12 (12 / 99 = 0.121), and reach a
    // threshold of 0.2288 at the last level.
    const double threeHit = std::max(0.0, 0.26 * (ctx.t - 0.12));
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c <= Mid(g); ++c) {
            if (!g.IsPlain(c, r))
                continue;
            // Upper rows are tougher: they are the last a ball reaches.
            const double depth = 1.0 - 0.04 * r;
            // Dividing by depth makes the number larger in lower rows, so it falls below the
            // thresholds less often: at row 10 depth is 0.6, and a threshold of 0.20 works like
            // 0.12. The 0.3 stops this effect from growing further from row 18 on.
            const double h = Hash(Mid(g) - c, r, index) / std::max(0.3, depth);
            if (h < threeHit)
                g.SetMirrored(c, r, 'c');
            else if (h < threeHit + twoHit)
                g.SetMirrored(c, r, 'b');
        }
}

// Plain cells ranked by a fixed shuffle, left half only, to place pairs.
std::vector<std::pair<int, int>> PlainCellsOnLeft(const LevelGrid& g, int index, int salt)
{
    // Both the cell and its mirror must be plain, so a mirrored write swaps a pair of tiles and
    // puts none into open water. The salt gives explosives and studs different orders, and equal
    // hashes are settled by the cell, which keeps the order fixed.
    std::vector<std::pair<double, std::pair<int, int>>> ranked;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c <= Mid(g); ++c)
            if (g.IsPlain(c, r) && g.IsPlain(g.Columns() - 1 - c, r))
                ranked.push_back({Hash(c, r, index * 31 + salt), {c, r}});
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::pair<int, int>> cells;
    for (const auto& entry : ranked)
        cells.push_back(entry.second);
    return cells;
}

int Neighbours(const LevelGrid& g, int c, int r)
{
    // Ends between 0 and 8, as the cell itself is left out. For an edge cell this asks IsBrick
    // about places outside the grid.
    int count = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            count += (dr || dc) && g.IsBrick(c + dc, r + dr);
    return count;
}

bool OpenWater(const LevelGrid& g, int column, int row, int across, int down)
{
    for (int r = row - down; r <= row + down; ++r)
        for (int c = column - across; c <= column + across; ++c)
            if (g.IsBrick(c, r) || !g.Inside(c, r))
                return false;
    return true;
}

void AddHolePair(LevelGrid& g, char kind)
{
    const int across = std::max(1, (g.Columns() + 8) / 12);
    const int down = 2;
    // Searches from the lowest row upward and from the edge inward, and stops at the first fit.
    // The start leaves three rows free below the window: 20 rows give row 14, whose window ends at
    // 16. An offset of at least across + 1 keeps both windows off the middle column. Where nothing
    // fits, the level gets no holes from here.
    for (int row = g.Rows() - 1 - down - 3; row > down; --row)
        for (int offset = Mid(g) - across; offset >= across + 1; --offset)
            if (OpenWater(g, Mid(g) - offset, row, across, down) &&
                OpenWater(g, Mid(g) + offset, row, across, down)) {
                g.Set(Mid(g) - offset, row, kind);
                g.Set(Mid(g) + offset, row, kind);
                return;
            }
}

void AddSpecials(LevelGrid& g, const Context& ctx, int index)
{
    // Explosives among many neighbours, so their blasts take others along.
    const int explosivePairs = index < 8 ? 0 : 1 + int(ctx.t * 3.5);
    // Counts pairs: 1 is wanted from index 8 and 4 at the last level, but fewer are placed when
    // too few cells have four neighbours.
    int placed = 0;
    for (const auto& cell : PlainCellsOnLeft(g, index, 1)) {
        if (placed >= explosivePairs)
            break;
        if (Neighbours(g, cell.first, cell.second) >= 4) {
            g.SetMirrored(cell.first, cell.second, 'e');
            ++placed;
        }
    }
    // Power gems from the third scene on, in the middle column where a
    // straight shot finds them.
    const int gems = index < 20 ? 0 : 1 + int(ctx.t * 2.0);
    // 1 gem from index 20, 2 from 50 and 3 at the last level. Only rows 1, 4, 7 and so on are
    // tried, so a level with few plain tiles there gets fewer.
    placed = 0;
    for (int r = 1; r < g.Rows() && placed < gems; r += 3)
        if (g.IsPlain(Mid(g), r)) {
            g.Set(Mid(g), r, 'f');
            ++placed;
        }
    // Single iron studs in the second half of the game, outside the iron scenes.
    if (ctx.scene != 8 && ctx.scene != 6 && index >= 40) {
        // 1 pair at index 40, 2 from 50, 3 from 75 and 4 at the last level. ctx.scene is 10
        // throughout the last scene, so studs also go onto the lattice and the fortress it
        // borrows.
        const int studs = int(ctx.t * 4);
        placed = 0;
        // The list is made anew, since the cells that became explosives or gems are no longer
        // plain.
        for (const auto& cell : PlainCellsOnLeft(g, index, 2))
            if (placed < studs && cell.first < Mid(g)) {
                g.SetMirrored(cell.first, cell.second, 'd');
                ++placed;
            }
    }
    // Holes from the seventh scene on: a pair, one each side, where the
    // pattern left open water around them and off the serve's straight line.
    if (index >= 60 && g.Count('g') + g.Count('h') + g.Count('i') == 0)
        AddHolePair(g, ctx.level % 3 == 0 ? 'i' : ctx.level % 3 == 1 ? 'g' : 'h');
}

// The lowest, the highest and a middle brick of the level.
struct Landmarks {
    // Cells as column and row. The near lists take a cell once per iron or explosive neighbour, so
    // the same cell can be in them several times.
    std::vector<std::pair<int, int>> lowest, highest, middle, nearIron, nearExplosive;
};

Landmarks FindLandmarks(const LevelGrid& g)
{
    Landmarks marks;
    std::vector<std::pair<int, int>> carriers;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Columns(); ++c) {
            const char cell = g.At(c, r);
            if (g.IsPlain(c, r) || cell == 'b' || cell == 'c')
                carriers.push_back({c, r});
        }
    // The lists all stay empty then, and PlacePowerUps finds no cell to use.
    if (carriers.empty())
        return marks;
    auto byRow = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    };
    std::sort(carriers.begin(), carriers.end(), byRow);
    const int mid = Mid(g);
    auto byCentre = [mid](std::vector<std::pair<int, int>> cells) {
        std::stable_sort(cells.begin(), cells.end(), [mid](const auto& a, const auto& b) {
            return std::abs(a.first - mid) < std::abs(b.first - mid);
        });
        return cells;
    };
    const int top = carriers.front().second;
    const int bottom = carriers.back().second;
    std::vector<std::pair<int, int>> topRow, bottomRow, midRow;
    const int middleRow = (top + bottom) / 2;
    for (const auto& cell : carriers) {
        if (cell.second == top)
            topRow.push_back(cell);
        if (cell.second == bottom)
            bottomRow.push_back(cell);
        // The middle row and the rows next to it: with bricks in rows 1 to 12 these are rows 5 to
        // 7. If they hold no carrier, all carriers are used instead.
        if (std::abs(cell.second - middleRow) <= 1)
            midRow.push_back(cell);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (g.At(cell.first + dc, cell.second + dr) == 'd')
                    marks.nearIron.push_back(cell);
                if (g.At(cell.first + dc, cell.second + dr) == 'e')
                    marks.nearExplosive.push_back(cell);
            }
    }
    marks.highest = byCentre(topRow);
    marks.lowest = byCentre(bottomRow);
    marks.middle = byCentre(midRow.empty() ? carriers : midRow);
    return marks;
}

struct PowerUpRanks {
    const char* name;
    int reward;
    int trap;
};

// Turns each row of the shared list into an initializer of the table below, so a power-up added
// there joins the ranks without an edit here.
#define ASSETS_POWERUP_RANKS(name, reward, trap) {name, reward, trap},
const PowerUpRanks kPowerUpRanks[] = {TESSARINE_POWERUP_RANKS(ASSETS_POWERUP_RANKS)};
#undef ASSETS_POWERUP_RANKS

// The power-ups that have a rank of that kind, lowest rank first.
std::vector<std::string> PowerUpsByRank(int PowerUpRanks::*rank)
{
    // The member pointer chooses the reward or the trap column. A rank of 0 leaves the power-up
    // out, and equal ranks are ordered by name.
    std::vector<std::pair<int, std::string>> ranked;
    for (const PowerUpRanks& row : kPowerUpRanks)
        if (row.*rank > 0)
            ranked.emplace_back(row.*rank, row.name);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> names;
    for (const auto& entry : ranked)
        names.push_back(entry.second);
    return names;
}

// Power-ups placed with intent: rewards where they are hard to reach, a
// multi-ball in the middle of the crowd, traps on the bricks hit first.
void PlacePowerUps(LevelGrid& g, const Context& ctx, int index)
{
    const Landmarks marks = FindLandmarks(g);
    auto put = [&g](const std::vector<std::pair<int, int>>& cells, size_t pick,
                    const std::string& powerUp) {
        // Takes the first cell from pick on that has no power-up yet. It does not wrap round: with
        // no such cell nothing is placed, so earlier calls win.
        for (size_t i = pick; i < cells.size(); ++i)
            if (g.PowerUps().count(cells[i]) == 0) {
                g.SetPowerUp(cells[i].first, cells[i].second, powerUp);
                return;
            }
    };
    static const std::vector<std::string> rewards = PowerUpsByRank(&PowerUpRanks::reward);
    static const std::vector<std::string> traps = PowerUpsByRank(&PowerUpRanks::trap);
    const int rewardCount = 1 + int(ctx.t * 2.5);
    // The pool opens as the game goes on: 3 rewards at first, 12 at the last level, or as many as
    // the list has. The list must not be empty, because the choice is taken modulo the pool.
    const int rewardPool = std::min(int(rewards.size()), 3 + index / 10);
    for (int k = 0; k < rewardCount; ++k) {
        const std::string reward = rewards[(index * 3 + k * 7) % rewardPool];
        const bool multiBall =
            reward == "ups_threeball" || reward == "ups_eightball" || reward == "ups_newball";
        put(multiBall ? marks.middle : marks.highest, size_t(k), reward);
    }
    if (ctx.level == 4 || ctx.level == 9)
        put(marks.highest, 0, "ups_addlive");
    if (!marks.nearIron.empty())
        put(marks.nearIron, 0, index % 2 ? "ups_convert" : "ups_fireball");
    if (!marks.nearExplosive.empty())
        put(marks.nearExplosive, 0, "ups_explode");
    // The first trap comes at index 29 (29 / 99 * 3.5 = 1.025), and the last level asks for 3.
    const int trapCount = int(ctx.t * 3.5);
    const int trapPool = std::min(int(traps.size()), 2 + index / 15);
    for (int k = 0; k < trapCount; ++k)
        put(marks.lowest, size_t(k * 2), traps[(index + k * 5) % trapPool]);
}

// The brick size each scene builds with: squares draw pictures, rings and
// spirals round; wide tiles make walls.
ModuleKind ModuleKindOf(int scene, int level)
{
    switch (scene) {
    case 1:
        return level == 1 ? ModuleKind::Small : ModuleKind::Standard;
    case 2:
    case 4:
    case 7:
        return ModuleKind::Square;
    case 6:
        return ModuleKind::Wide;
    case kSceneCount:
        // Asks the same GrandInnerScene as GrandScene does, so pattern and brick size belong to
        // one theme. Passing kLevelsPerScene as the level avoids the small bricks that only level
        // 1-1 has.
        return ModuleKindOf(GrandInnerScene(level - 1), kLevelsPerScene);
    default:
        return ModuleKind::Standard;
    }
}

}  // namespace

const std::string& SceneTheme(int scene)
{
    static const std::string themes[kSceneCount] = {
        "Symmetry", "Figures", "Waves",      "Rings",    "Letters",
        "Lattices", "Spirals", "Fortresses", "Vortices", "Grand Mosaic",
    };
    return themes[std::clamp(scene, 1, kSceneCount) - 1];
}

LevelDesign DesignLevel(int scene, int level)
{
    const int index = (scene - 1) * kLevelsPerScene + (level - 1);
    const BrickModule& module = ModuleOf(ModuleKindOf(scene, level));
    LevelDesign design;
    design.scene = scene;
    design.level = level;
    design.theme = SceneTheme(scene);
    // Sets 1, 2 and 3 take turns by scene, so scene 4 has set 1 again; within the last scene they
    // take turns by level.
    design.templateSet = scene == kSceneCount ? (level - 1) % 3 + 1 : (scene - 1) % 3 + 1;
    design.geometry = GeometryOf(module);
    design.grid = LevelGrid(design.geometry.columns, design.geometry.rows);
    design.palette = PaletteOf(module, index);

    Context ctx;
    ctx.scene = scene;
    ctx.level = level - 1;
    ctx.t = index / double(kSceneCount * kLevelsPerScene - 1);
    ctx.aspect = double(design.geometry.cellWidth) / design.geometry.cellHeight;
    // Toughen goes before the specials because it changes only plain tiles and leaves them the
    // rest. Power-ups come last, since FindLandmarks has to see the final kinds; otherwise one
    // could sit on a tile that turns into iron afterwards.
    SceneOf(scene)(design.grid, ctx);
    Toughen(design.grid, ctx, index);
    AddSpecials(design.grid, ctx, index);
    PlacePowerUps(design.grid, ctx, index);
    return design;
}

}  // namespace Assets
