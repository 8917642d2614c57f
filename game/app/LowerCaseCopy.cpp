// ASCII lower-casing.
#include "game/app/LowerCaseCopy.h"

std::string LowerCaseCopy(const std::string& text) {
    std::string copy = text;
    for (char& c : copy) {
        // 'C' lies 2 past 'A', so it becomes 'a' + 2, 'c'.
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return copy;
}
