/*
 * Converts text between Windows-1252 bytes, UTF-8 and UTF-16, one character at a time, with a
 * Unicode code point as the middle step. One small table serves both directions: decoding indexes
 * it by byte, encoding searches it by code point. Nothing is kept between calls, and each string
 * function builds a new string. A character without a 1252 byte turns into a substitute character,
 * so conversion to ANSI does not fail but can lose text.
 */
#include "platform/gdi32/Cp1252.h"

namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const uint32_t kFirstHighControl = 0x80;
const uint32_t kLastHighControl = 0x9F;

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`; malformed input yields U+FFFD and
// skips one byte, so no input can stall or overrun the loop.
uint32_t NextUtf8(const std::string& s, size_t& pos) {
    // Reads s[pos] unchecked, so the caller must keep pos below the size.
    const unsigned char lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The last continuation byte sits at pos + extra. A three-byte sequence at pos 5 needs index
    // 7, so a string of size 7 counts as cut off.
    if (pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[pos + i]);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // 41 gives U+FFFD and then 'A'.
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC, the
        // euro sign.
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

}  // namespace

uint32_t Cp1252::ToUnicode(unsigned char byte) {
    if (byte >= kFirstHighControl && byte <= kLastHighControl) {
        return kHighControls[byte - kFirstHighControl];
    }
    return byte;
}

int Cp1252::FromUnicode(uint32_t codePoint) {
    // Code points 0x80..0x9F must go through the table, as those bytes mostly stand for other
    // characters. U+0081 is found there as itself, while U+0080 is absent and gives -1.
    if (codePoint < kFirstHighControl || (codePoint > kLastHighControl && codePoint < 0x100)) {
        return static_cast<int>(codePoint);
    }
    for (uint32_t i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) {
            return static_cast<int>(kFirstHighControl + i);
        }
    }
    return -1;
}

std::string Cp1252::FromUtf8(const std::string& utf8, char replacement) {
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const int byte = FromUnicode(NextUtf8(utf8, pos));
        // U+FFFD has no 1252 byte either, so malformed input also ends up as the replacement.
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}

std::string Cp1252::ToUtf8(const std::string& ansi) {
    std::string out;
    for (unsigned char c : ansi) {
        AppendUtf8(out, ToUnicode(c));
    }
    return out;
}

std::string Cp1252::FromUtf16(const uint16_t* text, size_t maxUnits) {
    std::string out;
    for (size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
        uint32_t cp = text[i];
        // Joins a surrogate pair, so that it yields one '?' and not two: D83D DE00 becomes
        // 0x1F600. A lone surrogate stays as it is and becomes '?' too.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const int byte = FromUnicode(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}
