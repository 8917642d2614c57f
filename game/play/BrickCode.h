// The two-letter code of a brick: characters 6 and 7 of its level object's
// name ("brick_dd_007" has the code "dd"), and what each code means to the
// rules. A new code is one row of the table in BrickCode.cpp (plus its
// bricks' pictures); its own hit effect, if any, goes into the hit rules.
#pragma once

#include <string>

class ObjectTemplate;
class Sprite;

// Empty for a name shorter than 8 characters or a sprite without object.
std::string BrickCodeOf(const std::string& objectName);
std::string BrickCodeOf(const Sprite* brick);
bool HasBrickCode(const Sprite* brick, const char* code);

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
