// The score line along the top bar: level (or "Custom"), score and lives,
// drawn by the level start, Board and level end screens alike.
#pragma once

namespace Vell {
class Graphics;
}

// With customAllowed and the game in custom mode the level field reads
// "Custom".
void DrawScoreLine(Vell::Graphics* g, bool customAllowed);
