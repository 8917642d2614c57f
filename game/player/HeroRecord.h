// One line of the heroes table.
#pragma once

#include <string>

namespace Tessarine {

struct HeroRecord {
    std::string Name;
    int Score = 0;
};

}  // namespace Tessarine
