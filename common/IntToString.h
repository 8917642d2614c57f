// Integers as decimal text, for file names and captions.
#pragma once

#include <string>

namespace Common {

// "-12" for minus twelve, "0" for zero: no padding, no grouping.
std::string IntToString(int value);

}  // namespace Common
