/*
 * Changes case, trims, searches, decodes, formats and parses byte strings, with no state kept
 * between calls. Text arguments are left unchanged and results come back as new strings. The two
 * number parsers must consume the whole text: they set the value to zero first and store a result
 * only on success, so a refused text leaves zero behind.
 */
#include "framework/core/TextUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Vell {

namespace {

const size_t kFormatStackBytes = 160;

struct EntityName {
    const char* name;
    char byte;
};

const EntityName kEntities[] = {
    {"lt", '<'},    {"amp", '&'},  {"gt", '>'},  {"quot", '"'},
    {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'},
};

// Names must match exactly, including case. An unknown name, or a numeric one such as "#65",
// yields a plain '&'.
char EntityByte(const std::string& name)
{
    for (const EntityName& entity : kEntities) {
        if (name == entity.name)
            return entity.byte;
    }
    return '&';
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Where the digits of a number text start: after its leading minus, if any.
size_t DigitsStart(const std::string& text, bool* negative)
{
    *negative = !text.empty() && text[0] == '-';
    return *negative ? 1 : 0;
}

}  // namespace

std::string ToUpperText(const std::string& text)
{
    std::string result(text);
    // The cast matters: toupper is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char& c : result)
        c = (char)toupper((unsigned char)c);
    return result;
}

std::string ToLowerText(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = (char)tolower((unsigned char)c);
    return result;
}

std::string TrimSpaces(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // For a text of spaces only, begin runs up to end, the second loop does nothing and the result
    // is empty.
    while (begin < end && isspace((unsigned char)text[begin]))
        begin++;
    while (end > begin && isspace((unsigned char)text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

// Returns the byte index of the first match, or -1. An empty pattern matches at 0, except in an
// empty text, which is tested first.
int FindIgnoringCase(const std::string& text, const std::string& pattern)
{
    if (text.empty())
        return -1;
    if (pattern.size() > text.size())
        return -1;
    for (size_t start = 0; start + pattern.size() <= text.size(); start++) {
        size_t i = 0;
        while (i < pattern.size() &&
               tolower((unsigned char)text[start + i]) == tolower((unsigned char)pattern[i]))
            i++;
        if (i == pattern.size())
            return (int)start;
    }
    return -1;
}

std::string DecodeXmlEntities(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '&') {
            size_t semicolon = text.find(';', i + 1);
            // Without a later ';' the '&' is ordinary text and is copied as it is.
            if (semicolon != std::string::npos) {
                result += EntityByte(text.substr(i + 1, semicolon - i - 1));
                // Going on after the semicolon means decoded output is not decoded again:
                // "&amp;lt;" gives "&lt;".
                i = semicolon + 1;
                continue;
            }
        }
        result += c;
        i++;
    }
    return result;
}

std::string FormatString(const char* format, ...)
{
    // Size the text with a first pass, so a result of exactly the working
    // buffer's size is never taken unterminated.
    char stackBuffer[kFormatStackBytes];
    va_list args;
    va_start(args, format);
    // The returned length is that of the full text even if it was cut short. 159 characters still
    // fit beside the terminator; 160 need the second pass.
    int length = vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    if ((size_t)length < sizeof(stackBuffer))
        return std::string(stackBuffer, (size_t)length);

    std::vector<char> heapBuffer((size_t)length + 1);
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    vsnprintf(heapBuffer.data(), heapBuffer.size(), format, args);
    va_end(args);
    return std::string(heapBuffer.data(), (size_t)length);
}

std::string GroupThousands(int value)
{
    // A negative value has no grouped form here and gives an empty text.
    if (value < 0)
        return std::string();
    std::string digits = std::to_string(value);
    std::string result;
    for (size_t i = 0; i < digits.size(); i++) {
        // A comma goes in where the digits left are a multiple of three: in 1234567 before index 1
        // with six left and index 4 with three, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result;
}

bool ParseIntText(const std::string& text, int* value)
{
    *value = 0;
    if (text.empty())
        return false;
    bool negative = false;
    size_t i = DigitsStart(text, &negative);
    // Accumulated unsigned: the value wraps modulo 2^32 without overflow.
    uint32_t accumulated = 0;
    uint32_t base = 10;
    for (; i < text.size(); i++) {
        char c = text[i];
        if (base == 10 && IsDecimalDigit(c)) {
            accumulated = accumulated * 10u + (uint32_t)(c - '0');
        } else if (base == 16 && HexDigitValue(c) >= 0) {
            accumulated = accumulated * 16u + (uint32_t)HexDigitValue(c);
        } else if ((c == 'x' || c == 'X') && i == 1 && accumulated == 0) {
            // "0x1F" reads the 0, changes base at index 1, then takes 1 and 15 to reach 31. The x
            // counts only at that index, so "-0x1F" is refused.
            base = 16;
        } else {
            return false;
        }
    }
    // Negating modulo 2^32 also covers -2147483648, whose magnitude does not fit in an int.
    if (negative)
        accumulated = 0u - accumulated;
    *value = (int)accumulated;
    return true;
}

// Takes digits, a leading minus and one point, but no exponent or suffix. "-2.25" builds 2, adds 2
// * 0.1 and 5 * 0.01, then changes sign. The weight is itself a rounded product, so the last bits
// can differ from those of a library conversion.
bool ParseDoubleText(const std::string& text, double* value)
{
    *value = 0.0;
    if (text.empty())
        return false;
    bool negative = false;
    size_t i = DigitsStart(text, &negative);
    double result = 0.0;
    for (; i < text.size() && text[i] != '.'; i++) {
        if (!IsDecimalDigit(text[i]))
            return false;
        result = result * 10.0 + (text[i] - '0');
    }
    if (i < text.size()) {
        i++;  // the '.'
        double weight = 0.1;
        for (; i < text.size() && IsDecimalDigit(text[i]); i++) {
            result += weight * (text[i] - '0');
            weight *= 0.1;
        }
        // Anything after the decimals, such as a second point, refuses the whole text.
        if (i < text.size())
            return false;
    }
    *value = negative ? -result : result;
    return true;
}

}  // namespace Vell
