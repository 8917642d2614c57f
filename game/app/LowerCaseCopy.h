// ASCII lower-casing for object and template names.
#pragma once

#include <string>

// A copy with A-Z turned into a-z; every other byte, 0x80 and above included,
// is kept, whatever the length.
std::string LowerCaseCopy(const std::string& text);
