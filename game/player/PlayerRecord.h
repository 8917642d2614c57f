// One player profile: the name, one progress character per scene and the
// text that marks the current profile, all three stored as written in the
// profiles file.
#pragma once

#include <string>

namespace Tessarine {

struct PlayerRecord {
    std::string Name;
    std::string Progress;
    std::string Flag;
};

}  // namespace Tessarine
