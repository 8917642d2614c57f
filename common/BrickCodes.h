// What each two-letter brick code means to the rules. A new code is one row
// of the table in BrickCodes.cpp (plus its bricks' pictures and templates in
// the generator); its own hit effect, if any, goes into the game's hit rules.
#pragma once

#include <string>

namespace Common {

// What a brick of a code is in play; each code has one.
enum class BrickRole {
    Unknown,          // a code the rules do not know
    Plain,            // aa
    Layered,          // bb, cc: a hit turns it into the weaker code
    Iron,             // dd
    Explosive,        // ee: its first animation is a blast
    Power,            // ff: drops a random power-up when hit
    AcceleratorHole,  // gg
    DeceleratorHole,  // hh
    TeleportHole,     // ii
};

// The code of a brick object name: characters 6 and 7 ("brick_dd_003" has
// "dd"); empty for a name shorter than 8 characters.
std::string BrickCodeOf(const std::string& objectName);

BrickRole RoleOfCode(const std::string& code);

// Bricks that must go before a level counts as cleared (aa, bb, cc, ee).
bool IsMustGoCode(const std::string& code);
// Holes (gg, hh, ii): they take a ball, give it back and never die.
bool IsHoleCode(const std::string& code);
// Iron (dd): many hits, and converted by "ups_convert".
bool IsIronCode(const std::string& code);
// Explosive (ee): blown up by "ups_explode", and sounds as an explosion.
bool IsExplosiveCode(const std::string& code);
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
