// libFuzzer target: the brick effect table reader and its lookups. Every
// line that is read is at most 254 characters, so no stored text may be
// longer, and every lookup of a stored brick must answer.
#include "FuzzScratch.h"
#include "game/play/GameLogic.h"

using namespace Tessarine;

namespace {
const size_t kLongestLine = 254;
const char* const kKeys[] = {"hitname", "deadname", "explodename", "fireballname", "other"};

bool Fits(const std::string& text)
{
    return text.size() <= kLongestLine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("effect.txt", data, size);
    if (path.empty())
        return 0;
    GameLogic logic;
    logic.ReadEffects(path);
    for (const EffectRecord* record : logic.EffectTable) {
        if (!Fits(record->BrickName) || !Fits(record->HitName) || !Fits(record->DeadName) ||
            !Fits(record->ExplodeName) || !Fits(record->FireballName))
            __builtin_trap();
        for (const char* key : kKeys) {
            std::string value = logic.FindEffect(record->BrickName, key);
            if (!Fits(value))
                __builtin_trap();
            GameLogic::KeyOf(value, ":");
            GameLogic::ValueOf(value, ":");
        }
    }
    // The text form reads the same bytes the same way.
    GameLogic fromText;
    fromText.ReadEffectsText(std::string(reinterpret_cast<const char*>(data), size));
    if (fromText.EffectTable.size() != logic.EffectTable.size())
        __builtin_trap();
    return 0;
}
