// Decimal text of an integer.
#include "game/shared/IntToString.h"

std::string IntToString(int value) {
    return std::to_string(value);
}
