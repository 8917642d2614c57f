// Decimal text of an integer.
#include "common/IntToString.h"

namespace Common {

std::string IntToString(int value)
{
    return std::to_string(value);
}

}  // namespace Common
