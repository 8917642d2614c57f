// What each two-letter brick code means to the rules. A new code is one row
// of the table in BrickCodes.cpp (plus its bricks' pictures and templates in
// the generator); its own hit effect, if any, goes into the game's hit rules.
#pragma once

#include <string>

namespace Common {

// The code of a brick object name: characters 6 and 7 ("brick_dd_003" has
// "dd"); empty for a name shorter than 8 characters.
std::string BrickCodeOf(const std::string& objectName);

// Bricks that must go before a level counts as cleared (aa, bb, cc, ee).
bool IsMustGoCode(const std::string& code);
// Holes (gg, hh, ii): they take a ball, give it back and never die.
bool IsHoleCode(const std::string& code);
// Iron (dd): many hits, and converted by "ups_convert".
bool IsIronCode(const std::string& code);
// Bricks that fireballs, thru balls and blasts destroy at once.
bool BreaksAtOnceCode(const std::string& code);
// The code a hit turns a layered brick into (bb to aa, cc to bb); null for
// other codes.
const char* WeakerCode(const std::string& code);
// The starting hit points at a speed level (1 to 3); false for a code the
// rules do not know, whose bricks keep the hit points they have.
bool StartingHitsOfCode(const std::string& code, int speedLevel, int& hits);
// The contact radius the level start gives the code's bricks; 0 keeps the
// box contact.
float ContactRadiusOfCode(const std::string& code);

}  // namespace Common
