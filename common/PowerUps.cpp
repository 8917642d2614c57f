// The power-up data read from the one list.
#include "common/PowerUps.h"

#include <algorithm>
#include <climits>

#include "common/PowerUpList.h"

namespace Common {

const std::vector<PowerUpKind>& AllPowerUps()
{
// The action is dropped here, so readers of this data need no game code. The image id must not
// itself be a macro, or its expansion would be turned into text instead of its name.
#define TESSARINE_POWERUP_KIND(name, image, number, action) {name, #image, number},
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PowerUpKind> kinds = {TESSARINE_POWERUPS(TESSARINE_POWERUP_KIND)};
#undef TESSARINE_POWERUP_KIND
    return kinds;
}

const char* PowerUpNameOfDrawNumber(int number)
{
    // Without this test, 0 would match "ups_cannon", which is never drawn.
    if (number < 1)
        return "";
    for (const PowerUpKind& kind : AllPowerUps()) {
        if (kind.drawNumber == number)
            return kind.name;
    }
    return "";
}

std::vector<std::string> PowerUpNamesInDrawOrder()
{
    // Sorts a copy, as the shared list must keep its order. The result begins "ups_up",
    // "ups_thru", "ups_threeball" and ends with "ups_cannon".
    std::vector<PowerUpKind> kinds = AllPowerUps();
    // Never drawn (0) sorts last; the sort keeps list order among equals.
    auto place = [](const PowerUpKind& kind) {
        return kind.drawNumber == 0 ? INT_MAX : kind.drawNumber;
    };
    std::stable_sort(
        kinds.begin(), kinds.end(),
        [&place](const PowerUpKind& a, const PowerUpKind& b) { return place(a) < place(b); });
    std::vector<std::string> names;
    for (const PowerUpKind& kind : kinds)
        names.push_back(kind.name);
    return names;
}

}  // namespace Common
