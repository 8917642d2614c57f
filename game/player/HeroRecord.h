// One line of the heroes table.
#pragma once

#include <string>

struct HeroRecord {
    std::string Name;
    int Score = 0;
};
