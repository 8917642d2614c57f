#include "assets/generator/data/EffectTableText.h"

#include <vector>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/CatalogLookup.h"

using namespace Common;

namespace Assets {

namespace {

struct Effects {
    std::string hit, dead, explode, fireball;
};

std::string Both(const std::string& first, const std::string& second)
{
    return first + ":" + second;
}

// The explosive brick's first animation is the blast itself, so it must
// reach cel 5; the first of these that does is used.
std::string BlastName()
{
    for (const char* name : {"largeredbom", "explode", "largetrailbom"})
        if (GameCelShape(std::string("IMAGE_") + name).cels >= kBlastMinCels) {
            return name;
        }
    return "largeredbom";
}

// Plain bricks take turns between three shatter looks so a row of them
// does not burst identically.
Effects PlainEffects(int number)
{
    switch (number % 3) {
    case 0:
        return {"", "hitshatter1a", "hitexplode", "hitfireball2"};
    case 1:
        return {"", "dead2", "hitexplode2", "hitfireball2"};
    default:
        return {"", "dead3", "hitexplode3", "hitfireball3"};
    }
}

// The brick one hit above plain bursts in small blue, the one above it in
// stars.
Effects LayeredEffects(const std::string& code)
{
    if (LayersAbovePlain(code) == 1)
        return {"smallbluebom", Both("dead2", "smallbluebom"), "hitexplode2", "hitfireball2"};
    return {"middlestarbom", Both("dead3", "middlestarbom"), "hitexplode3", "hitfireball3"};
}

Effects EffectsOf(const std::string& code, int number)
{
    switch (RoleOfCode(code)) {
    case BrickRole::Plain:
        return PlainEffects(number);
    case BrickRole::Layered:
        return LayeredEffects(code);
    case BrickRole::Iron:
        return {"smallballbom", Both("middleflashbom", "littleballbom"), "hitexplode",
                "hitfireexplode"};
    case BrickRole::Explosive: {
        const std::string blast = BlastName();
        return {Both(blast, "smallredbom"), Both(blast, "middletrailbom"), Both(blast, "explode"),
                Both(blast, "hitfireexplode")};
    }
    case BrickRole::Power:
        return {"smallredbom", Both("largetrailbom", "middlestarbom"), "explode", "hitfireexplode"};
    default:
        return {};
    }
}

}  // namespace

std::string EffectTableText()
{
    std::string text;
    for (const BrickKind& kind : BrickKinds()) {
        if (IsHoleCode(kind.code))
            continue;  // holes are never hit down or destroyed
        for (int number : kind.numbers) {
            const Effects effects = EffectsOf(kind.code, number);
            text += "brick=" + BrickName(kind.code, number) + "\n";
            text += "hitname=" + effects.hit + "\n";
            text += "deadname=" + effects.dead + "\n";
            text += "explodename=" + effects.explode + "\n";
            text += "fireballname=" + effects.fireball + "\n";
        }
    }
    return text;
}

}  // namespace Assets
