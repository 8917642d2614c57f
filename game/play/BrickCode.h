// The two-letter code of a brick: characters 6 and 7 of its level object's
// name ("brick_dd_007" has the code "dd").
#pragma once

#include <string>

class ObjectTemplate;
class Sprite;

// Empty for a name shorter than 8 characters or a sprite without object.
std::string BrickCodeOf(const std::string& objectName);
std::string BrickCodeOf(const Sprite* brick);
bool HasBrickCode(const Sprite* brick, const char* code);
