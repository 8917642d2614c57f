// Free functions on byte strings: case, trimming, strict number parsing,
// thousands separators, entity decoding, case-insensitive search and
// printf-style formatting. Stateless and safe on any thread.
#pragma once

#include <string>

namespace Vell {

std::string ToUpperText(const std::string& text);
std::string ToLowerText(const std::string& text);
std::string TrimSpaces(const std::string& text);
int FindIgnoringCase(const std::string& text, const std::string& pattern);
std::string DecodeXmlEntities(const std::string& text);
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string GroupThousands(int value);

bool ParseIntText(const std::string& text, int* value);
bool ParseDoubleText(const std::string& text, double* value);

}  // namespace Vell
