/*
 * Builds the brick palettes the level editor shows, the sample custom levels and the editor's help
 * page. A palette starts as rows of brick number ranges; each number becomes a template sized from
 * the art catalog, and a cursor that lives for one call gives it its screen position, with the
 * power-ups starting a row of their own after the bricks. The samples are drawn as text, copied
 * into a grid and laid out by LayOutBricks, the same step the built-in levels go through. No file
 * is written here: WriteEditorData encodes and saves what is returned.
 */
#include "assets/generator/data/EditorData.h"

#include <algorithm>
#include <cstdio>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/GameTemplates.h"
#include "assets/generator/data/LevelGrid.h"
#include "assets/generator/data/LevelLayout.h"

using namespace Common;

namespace Assets {

namespace {

// The palette's free area: right of the box that holds the set boxes and the
// buttons, below the arrow button of the tool panel.
const int kPaletteLeft = 200;
// Inclusive: a template whose right edge lands exactly on 788 still fits. With templates 40 wide
// and the gap of 4, a row starts at 200 and steps by 44, so 13 fit and the 14th would end at 812.
const int kPaletteRight = 788;
const int kPaletteTop = 312;
const int kPaletteBottom = 598;
const int kPaletteGap = 4;
const int kPaletteRowGap = 7;

// A run of brick numbers of one code, both ends included. Numbers without a brick may lie inside
// it, since EditorTemplateSet skips them.
struct BrickRange {
    const char* code;
    int first, last;
    int stride;  // every n-th number, to keep a long run within the palette
};

// Each inner list starts a new row of the palette.
std::vector<std::vector<BrickRange>> SetContents(int set)
{
    // A set number other than 1 or 2 gets the contents of set 3. There the stride of 4 over 1 to
    // 55 asks for 1, 5, 9 and so on up to 53, 14 numbers in place of 55.
    switch (set) {
    case 1:
        return {{{"aa", 1, 27, 1}}, {{"bb", 15, 26, 1}}, {{"cc", 18, 20, 1}, {"ff", 3, 3, 1}}};
    case 2:
        return {{{"aa", 28, 55, 1}}, {{"bb", 37, 42, 1}, {"cc", 24, 26, 1}}, {{"dd", 1, 7, 1}}};
    default:
        return {{{"aa", 1, 55, 4}},
                {{"cc", 40, 42, 1}, {"dd", 1, 7, 1}},
                {{"ee", 1, 13, 1}},
                {{"ff", 3, 3, 1}, {"gg", 1, 1, 1}, {"hh", 1, 1, 1}, {"ii", 1, 1, 1}}};
    }
}

// Lays templates out left to right, a new row for each group.
class PaletteFlow {
public:
    void NewGroup()
    {
        // At the left edge the current row is still unused, so a group that placed nothing leaves
        // no blank row behind.
        if (mX != kPaletteLeft) {
            mX = kPaletteLeft;
            // The next row clears the tallest template of this one: after a row 20 high at y 312
            // it starts at 312 + 20 + 7 = 339.
            mY += mRowHeight + kPaletteRowGap;
            mRowHeight = 0;
        }
    }
    bool Place(ObjectTemplate& spec)
    {
        // The wrap comes before the height test, because the new row is what has to fit above the
        // bottom.
        if (mX + int(spec.Width) > kPaletteRight) {
            mX = kPaletteLeft;
            mY += mRowHeight + kPaletteRowGap;
            mRowHeight = 0;
        }
        // On false the template keeps the X and Y it came with and the cursor does not move past
        // it, so a lower template may still fit later in the same row.
        if (mY + int(spec.Height) > kPaletteBottom)
            return false;
        spec.X = float(mX);
        spec.Y = float(mY);
        mX += int(spec.Width) + kPaletteGap;
        mRowHeight = std::max(mRowHeight, int(spec.Height));
        return true;
    }

private:
    int mX = kPaletteLeft;
    int mY = kPaletteTop;
    int mRowHeight = 0;
};

// A sample level drawn on the standard grid, as the editor would save it:
// every brick names the template it came from.
SampleLevel Sample(const std::string& fileName, int set, const std::vector<std::string>& art,
                   const LevelPalette& palette,
                   const std::vector<std::pair<std::pair<int, int>, std::string>>& powerUps)
{
    const LevelGeometry geometry = GeometryOf(ModuleOf(ModuleKind::Standard));
    LevelGrid grid(geometry.columns, geometry.rows);
    for (size_t r = 0; r < art.size(); ++r) {
        // Each line is centred by its own length, rounding to the left: 13 characters on 16
        // columns start at column 1, with one free column on the left and two on the right.
        const int left = (grid.Columns() - int(art[r].size())) / 2;
        for (size_t c = 0; c < art[r].size(); ++c)
            if (art[r][c] != '.')
                grid.Set(left + int(c), int(r) + 1, art[r][c]);
    }
    // Power-up cells are grid cells, column first, not positions in the art. The row equals the
    // art line counted from 1, while the column includes the left margin.
    for (const auto& powerUp : powerUps)
        grid.SetPowerUp(powerUp.first.first, powerUp.first.second, powerUp.second);
    SampleLevel level;
    level.fileName = fileName;
    level.templateSet = set;
    level.bricks = LayOutBricks(grid, palette, geometry);
    return level;
}

}  // namespace

std::vector<ObjectTemplate> EditorTemplateSet(int set)
{
    std::vector<ObjectTemplate> templates;
    PaletteFlow flow;
    bool fits = true;
    for (const std::vector<BrickRange>& group : SetContents(set)) {
        flow.NewGroup();
        for (const BrickRange& range : group)
            for (int number = range.first; number <= range.last; number += range.stride) {
                if (!BrickExists(range.code, number))
                    continue;
                ObjectTemplate spec = BrickTemplate(range.code, number);
                // Place stands first in the condition so that it runs for every template; with
                // fits in front, the first failure would stop the placing of the rest.
                fits = flow.Place(spec) && fits;
                templates.push_back(spec);
            }
    }
    flow.NewGroup();
    for (const std::string& powerUp : PowerUpNames()) {
        ObjectTemplate spec = PowerUpTemplate(powerUp);
        fits = flow.Place(spec) && fits;
        templates.push_back(spec);
    }
    // An overflow is only reported. The returned list still holds the templates that found no
    // place.
    if (!fits)
        std::fprintf(stderr, "tessarine-assets: template set %d overflows the editor's palette\n",
                     set);
    return templates;
}

std::vector<SampleLevel> SampleCustomLevels()
{
    const BrickModule& module = ModuleOf(ModuleKind::Standard);
    // The numbers 3, 41 and 77 go where DesignLevel passes its level index. 41 is (5 - 1) * 10 +
    // 1, scene 5 level 2, and all three belong to levels built with the Standard module, so the
    // samples ask for the same palettes as the built-in levels 1-4, 5-2 and 8-8.
    const LevelPalette warm = PaletteOf(module, 3);
    const LevelPalette cool = PaletteOf(module, 41);
    const LevelPalette deep = PaletteOf(module, 77);
    // One sample for each template set. In the art, digits are plain tiles by colour, b and c take
    // two and three hits, d is iron, e explosive, and h and i are holes, as in the level designs.
    return {
        Sample("Sampler.lvq", 1,
               {"1111111111111", "2222222222222", ".bbbbbbbbbbb.", "..ccccccccc..", "...3333333...",
                "....44f44....", ".....555.....", "......6......"},
               warm, {{{8, 1}, "ups_threeball"}, {{8, 4}, "ups_longpaddle"}}),
        Sample("Crossfire.lvq", 2,
               {"d....222....d", ".d...2e2...d.", "..d..222..d..", "333.bbbbb.333", "3e3.bcccb.3e3",
                "333.bbbbb.333", "..d..444..d..", ".d...4e4...d.", "d....444....d"},
               cool, {{{8, 5}, "ups_explode"}, {{7, 2}, "ups_convert"}, {{8, 9}, "ups_fireball"}}),
        Sample("Vortex Garden.lvq", 3,
               {"1111111111111", "2b2b2b2b2b2b2", "c...........c", "c...........c", "3..i.....i..3",
                "3...........3", "3...........3", "44....e....44", "4...........4", "4...........4",
                "4..h.....h..4", "4...........4", "55.........55", "5555cc.cc5555"},
               deep,
               {{{8, 8}, "ups_eightball"}, {{8, 1}, "ups_addlive"}, {{3, 14}, "ups_fireball"}}),
    };
}

std::string EditorHelpPage()
{
    // The page is one raw string literal. It starts right behind the opening parenthesis, so the
    // doctype is the first thing in the file, and it ends at the first closing parenthesis
    // followed by a quote, so that pair must not occur in the text. The snap distance, guide
    // spacing and y limits are typed in by hand; when the editor changes them, this text has to
    // change too.
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvenal - level editor help</title>
<style>
body { background: #0b1030; color: #dfe6ff; font-family: "DejaVu Sans", sans-serif; margin: 2em auto; max-width: 46em; line-height: 1.45; }
h1, h2 { color: #97bcfb; }
h1 { border-bottom: 2px solid #ffd36b; padding-bottom: .2em; }
table { border-collapse: collapse; width: 100%; margin: .6em 0 1.2em; }
th, td { border: 1px solid #2a3a70; padding: .35em .6em; text-align: left; vertical-align: top; }
th { background: #16224d; color: #ffd36b; }
kbd { background: #16224d; border: 1px solid #4a5a90; border-radius: 3px; padding: 0 .35em; font-family: monospace; }
.note { color: #a9b6e0; font-size: .95em; }
</style>
</head>
<body>
<h1>Corvenal - building levels for Tessarine</h1>
<p>Corvenal shows the play field of Tessarine with its sky behind it. Above the line at the
top of the palette is your level; below it is the palette: the brick and power-up templates of
the current template set, three boxes that choose the set, and five buttons.</p>

<h2>The palette</h2>
<table>
<tr><th>Control</th><th>What it does</th></tr>
<tr><td>Template Set 1, 2, 3</td><td>Choose the brick template set. The set also chooses the level's sky and
music in the game. Switching the set empties the level; when bricks are placed, Corvenal asks first
whether to save them.</td></tr>
<tr><td>Open</td><td>Opens a level file (<code>.lvq</code>). Its template set is selected first, then its bricks are shown.</td></tr>
<tr><td>Save As</td><td>Saves the level under a name you choose. Save levels into the <code>custom</code> folder
beside the game to play them from its Custom Levels menu.</td></tr>
<tr><td>Clear</td><td>Removes every brick at once, without asking.</td></tr>
<tr><td>Help</td><td>Opens this page.</td></tr>
<tr><td>Screenshot</td><td>Saves a picture of the field without the palette into the <code>_screenshots</code> folder.</td></tr>
<tr><td>Arrow button</td><td>Hides the palette so the whole field can be edited; the arrow at the bottom brings it back.</td></tr>
</table>

<h2>The mouse</h2>
<table>
<tr><th>Action</th><th>With a brick template picked</th><th>With a power-up template picked</th></tr>
<tr><td>Left click on a template</td><td colspan="2">Picks it: it gets a red frame and becomes the current template.</td></tr>
<tr><td>Left click on empty field</td><td>Places a brick with its top-left corner at the pointer.</td><td>Nothing.</td></tr>
<tr><td>Left press on a brick</td><td>Selects it; keep the button down and move to drag it.</td><td>Selects it and puts the power-up on it (replacing any it had); the brick shows the power-up's badge.</td></tr>
<tr><td>Right click on a brick</td><td>Removes the brick.</td><td>Takes the power-up off the brick.</td></tr>
</table>
<p class="note">The editing area is the field above the palette (the whole field while the palette is hidden).
Where bricks overlap, a click takes the one placed first. The paddle and ball at the bottom show where the game
serves from: keep your bricks well above them.</p>

<h2>The keys</h2>
<table>
<tr><th>Key</th><th>What it does</th></tr>
<tr><td><kbd>&larr;</kbd> <kbd>&rarr;</kbd> <kbd>&uarr;</kbd> <kbd>&darr;</kbd></td><td>Nudge the selected brick by one pixel; with <kbd>Ctrl</kbd> by five.</td></tr>
<tr><td><kbd>X</kbd></td><td>Lock X: the selected brick keeps its column and moves only up and down.</td></tr>
<tr><td><kbd>Y</kbd></td><td>Lock Y: the selected brick keeps its row and moves only sideways.</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>X</kbd> or <kbd>Ctrl</kbd>+<kbd>Y</kbd></td><td>Unlock: move freely again.</td></tr>
<tr><td><kbd>G</kbd> / <kbd>Ctrl</kbd>+<kbd>G</kbd></td><td>Show / hide the guide lines. While they show, a dragged brick's edges snap to a line within 7 pixels.</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>Page Up</kbd> / <kbd>Ctrl</kbd>+<kbd>Page Down</kbd></td><td>Guide lines closer together / farther apart (1 to 800 pixels; 25 at the start).</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>F5</kbd> / <kbd>Ctrl</kbd>+<kbd>F6</kbd></td><td>Remember the selected brick's x / y (shown as dx and dy at the top left).</td></tr>
<tr><td><kbd>F5</kbd> / <kbd>F6</kbd></td><td>Move the selected brick to the remembered x / y: line bricks up exactly.</td></tr>
<tr><td><kbd>Space</kbd></td><td>Removes every brick whose top lies below y 565, where the paddle moves.</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>Alt</kbd>+<kbd>D</kbd></td><td>Turns the editing extras (locks, guides, remembered coordinates, Space) off and on; they are on at the start.</td></tr>
</table>

<h2>The status line</h2>
<p>The top bar shows the lock (<em>Unlock</em>, <em>Lock X</em> or <em>Lock Y</em>), the selected brick's
position, the guide spacing while the guides show, the remembered coordinates at the left and the number of
bricks at the right.</p>

<h2>What makes a good level</h2>
<ul>
<li>A level is finished when no plain, two-hit, three-hit or explosive brick is left. Iron bricks,
power bricks and holes stay behind; give every level at least one brick that must be cleared.</li>
<li>Keep bricks between y 25 and y 500, inside the field.</li>
<li>Iron bricks take many hits: never wall a needed brick in with them.</li>
<li>Holes take the ball and throw it out again (faster, slower, or through another teleport hole):
leave a ball's width of free space around them.</li>
<li>Explosive bricks blow up their neighbours: place them among others for chain reactions.</li>
</ul>
</body>
</html>
)";
}

}  // namespace Assets
