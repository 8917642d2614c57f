// The power-ups as data both programs and the generator read: names, image
// names and random-draw numbers, all taken from the one list in PowerUpList.h.
#pragma once

#include <string>
#include <vector>

namespace Common {

struct PowerUpKind {
    const char* name;       // "ups_addlive"
    const char* imageName;  // "IMAGE_UPS_ADDLIVE"
    int drawNumber;         // 0: never drawn at random
};

// In the order of the list (that of the resource lists' images).
const std::vector<PowerUpKind>& AllPowerUps();
// The name of a random-draw number; "" for a number no power-up has.
const char* PowerUpNameOfDrawNumber(int number);
// The drawn power-ups by their numbers, then those never drawn in list order.
std::vector<std::string> PowerUpNamesInDrawOrder();

}  // namespace Common
