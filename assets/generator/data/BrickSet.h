#pragma once
// The brick kinds the game has images and templates for: a two-letter code
// and the numbers that exist for it, and the names built from them.
#include <string>
#include <vector>

#include "common/BrickCodes.h"  // BrickCodeOf, RoleOfCode, IsHoleCode, IsMustGoCode

namespace Assets {

struct BrickKind {
    std::string code;          // "aa" .. "ii"
    std::vector<int> numbers;  // the numbers that have an image and a template
};

// Every brick code in the order aa .. ii.
const std::vector<BrickKind>& BrickKinds();
const std::vector<int>& BrickNumbers(const std::string& code);
bool BrickExists(const std::string& code, int number);
// The hits that turn a brick of the code into a plain one: 1 for the layered
// brick just above plain (bb), 2 for the one above that (cc), 0 for codes
// that do not turn.
int LayersAbovePlain(const std::string& code);

// "brick_aa_007", "IMAGE_BRICK_AA_007".
std::string BrickName(const std::string& code, int number);
std::string BrickImageName(const std::string& code, int number);

}  // namespace Assets
