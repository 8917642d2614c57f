// The ANSI code page of the layer, Windows-1252, and its mapping to Unicode.
#pragma once

#include <cstdint>
#include <string>

class Cp1252 {
public:
    // The Unicode code point of an ANSI byte. The five bytes 1252 leaves
    // undefined map to the C1 control of the same number, as Windows does.
    static uint32_t ToUnicode(unsigned char byte);

    // The ANSI byte for a code point, or -1 when 1252 has none.
    static int FromUnicode(uint32_t codePoint);

    // UTF-8 to ANSI; characters 1252 lacks become `replacement`.
    static std::string FromUtf8(const std::string& utf8, char replacement = '?');

    // ANSI to UTF-8.
    static std::string ToUtf8(const std::string& ansi);

    // A zero-terminated UTF-16 string (as in dialog templates) to ANSI; reads
    // at most `maxUnits` code units.
    static std::string FromUtf16(const uint16_t* text, size_t maxUnits);
};
