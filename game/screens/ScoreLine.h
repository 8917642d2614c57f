// The score line along the top bar: level (or "Custom"), score and lives,
// drawn by the level start, Board and level end screens alike.
#pragma once

#include <string>
#include <vector>

namespace Vell {
class Font;
class Graphics;
}  // namespace Vell

namespace Tessarine {

class GameApp;

// One text of the score line and where it is drawn.
struct ScoreLineText {
    std::string text;
    int x;
    int y;
};

// The texts of the score line in drawing order, placed with the font's
// widths.
std::vector<ScoreLineText> LayOutScoreLine(Vell::Font* font, const GameApp& app,
                                           bool customAllowed);

// With customAllowed and the game in custom mode the level field reads
// "Custom".
void DrawScoreLine(Vell::Graphics* g, bool customAllowed);

}  // namespace Tessarine
