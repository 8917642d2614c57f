// The table of what each brick code means to the rules.
#include "common/BrickCodes.h"

namespace Common {

namespace {

// Answers questions about a brick from the two-letter code inside its object name. BrickCodeOf
// cuts the code out, and the functions after it look that code up in one constant table through
// RulesOf, directly or by way of RoleOfCode. A code without a row, the empty one included, gets a
// neutral answer: Unknown, false, null or the box contact.
const size_t kCodeStart = 6;
const size_t kCodeLength = 2;

const int kHoleHits = -1;  // never counts down to a death
const float kBoxContact = 0.0f;
const float kHoleRadius = 5.0f;
const float kPowerRadius = 15.0f;

struct BrickCodeRules {
    const char* code;
    BrickRole role;
    bool mustGo;
    bool breaksAtOnce;
    const char* weaker;
    int hits;  // hits = hits + hitsPerSpeedLevel x speed level
    // Added once per speed level: "ff" with 13 and -3 starts with 10, 7 and 4 hits at levels 1, 2
    // and 3, while "dd" with 0 and 5 starts with 5, 10 and 15.
    int hitsPerSpeedLevel;
    float contactRadius;
};

// Rows fill the struct by position, so a field added or moved there must be carried through each
// row.
const BrickCodeRules kCodes[] = {
    {"aa", BrickRole::Plain, true, true, nullptr, 1, 0, kBoxContact},
    {"bb", BrickRole::Layered, true, true, "aa", 2, 0, kBoxContact},
    {"cc", BrickRole::Layered, true, true, "bb", 3, 0, kBoxContact},
    {"dd", BrickRole::Iron, false, true, nullptr, 0, 5, kBoxContact},
    {"ee", BrickRole::Explosive, true, true, nullptr, 1, 0, kBoxContact},
    {"ff", BrickRole::Power, false, true, nullptr, 13, -3, kPowerRadius},
    {"gg", BrickRole::AcceleratorHole, false, false, nullptr, kHoleHits, 0, kHoleRadius},
    {"hh", BrickRole::DeceleratorHole, false, false, nullptr, kHoleHits, 0, kHoleRadius},
    {"ii", BrickRole::TeleportHole, false, false, nullptr, kHoleHits, 0, kHoleRadius},
};

// Compares the whole text and its letter case, so "DD" finds nothing. The result points into the
// constant table and stays valid; callers must check it for null.
const BrickCodeRules* RulesOf(const std::string& code)
{
    for (const BrickCodeRules& rules : kCodes) {
        if (code == rules.code)
            return &rules;
    }
    return nullptr;
}

}  // namespace

std::string BrickCodeOf(const std::string& objectName)
{
    // "brick_dd" with its 8 characters just passes. Without this test substr would throw for names
    // under 6 characters and give half a code for 7.
    if (objectName.size() < kCodeStart + kCodeLength)
        return std::string();
    return objectName.substr(kCodeStart, kCodeLength);
}

BrickRole RoleOfCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr ? rules->role : BrickRole::Unknown;
}

bool IsMustGoCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr && rules->mustGo;
}

bool IsHoleCode(const std::string& code)
{
    const BrickRole role = RoleOfCode(code);
    return role == BrickRole::AcceleratorHole || role == BrickRole::DeceleratorHole ||
           role == BrickRole::TeleportHole;
}

bool IsIronCode(const std::string& code)
{
    return RoleOfCode(code) == BrickRole::Iron;
}

bool IsExplosiveCode(const std::string& code)
{
    return RoleOfCode(code) == BrickRole::Explosive;
}

bool BreaksAtOnceCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr && rules->breaksAtOnce;
}

const char* WeakerCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr ? rules->weaker : nullptr;
}

bool StartingHitsOfCode(const std::string& code, int speedLevel, int& hits)
{
    const BrickCodeRules* rules = RulesOf(code);
    // An unknown code leaves hits untouched, so the caller's value survives.
    if (rules == nullptr)
        return false;
    hits = rules->hits + rules->hitsPerSpeedLevel * speedLevel;
    return true;
}

float ContactRadiusOfCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr ? rules->contactRadius : kBoxContact;
}

}  // namespace Common
