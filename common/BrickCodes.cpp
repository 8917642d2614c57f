// The table of what each brick code means to the rules.
#include "common/BrickCodes.h"

namespace Common {

namespace {

const size_t kCodeStart = 6;
const size_t kCodeLength = 2;

const int kHoleHits = -1;  // never counts down to a death
const float kBoxContact = 0.0f;
const float kHoleRadius = 5.0f;
const float kPowerRadius = 15.0f;

struct BrickCodeRules {
    const char* code;
    bool mustGo;
    bool hole;
    bool breaksAtOnce;
    const char* weaker;
    int hits;  // hits = hits + hitsPerSpeedLevel x speed level
    int hitsPerSpeedLevel;
    float contactRadius;
};

const BrickCodeRules kCodes[] = {
    {"aa", true, false, true, nullptr, 1, 0, kBoxContact},           // plain
    {"bb", true, false, true, "aa", 2, 0, kBoxContact},              // two layers
    {"cc", true, false, true, "bb", 3, 0, kBoxContact},              // three layers
    {"dd", false, false, true, nullptr, 0, 5, kBoxContact},          // iron
    {"ee", true, false, true, nullptr, 1, 0, kBoxContact},           // explosive
    {"ff", false, false, true, nullptr, 13, -3, kPowerRadius},       // power
    {"gg", false, true, false, nullptr, kHoleHits, 0, kHoleRadius},  // accelerator hole
    {"hh", false, true, false, nullptr, kHoleHits, 0, kHoleRadius},  // decelerator hole
    {"ii", false, true, false, nullptr, kHoleHits, 0, kHoleRadius},  // teleport hole
};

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
    if (objectName.size() < kCodeStart + kCodeLength)
        return std::string();
    return objectName.substr(kCodeStart, kCodeLength);
}

bool IsMustGoCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr && rules->mustGo;
}

bool IsHoleCode(const std::string& code)
{
    const BrickCodeRules* rules = RulesOf(code);
    return rules != nullptr && rules->hole;
}

bool IsIronCode(const std::string& code)
{
    return code == "dd";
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
