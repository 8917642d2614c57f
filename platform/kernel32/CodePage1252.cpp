/*
 * Converts characters between Windows-1252, Unicode code points and UTF-8, and whole strings
 * between the two encodings. The string functions go through code points: one function decodes the
 * next character and another encodes it. A single table serves both directions of Windows-1252, so
 * they cannot disagree. Decoding UTF-8 advances the caller's index on failure as well as success,
 * which is what lets the loops over a string finish.
 */
#include "platform/kernel32/CodePage1252.h"

namespace {

// Bytes 0x80-0x9F; everything else equals its code point.
const char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr unsigned char kFirstHigh = 0x80;
constexpr unsigned char kLastHigh = 0x9F;

}  // namespace

char32_t VellCp1252ToUnicode(unsigned char byte)
{
    // Only this range needs the table; byte 0x9F reads entry 31, the last.
    if (byte >= kFirstHigh && byte <= kLastHigh)
        return kHighControls[byte - kFirstHigh];
    return byte;
}

bool VellUnicodeToCp1252(char32_t codePoint, unsigned char& byte)
{
    // Code points 0x80 to 0x9F must not pass straight through, since those bytes mostly stand for
    // other characters. They succeed only if the table lists them: 0x81 does, 0x80 does not.
    if (codePoint < kFirstHigh || (codePoint > kLastHigh && codePoint <= 0xFF)) {
        byte = static_cast<unsigned char>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) {
            byte = static_cast<unsigned char>(kFirstHigh + i);
            return true;
        }
    }
    // byte is left unchanged.
    return false;
}

// index must be inside the text on entry. On failure it moves by one byte only and codePoint is
// not written.
bool VellDecodeUtf8(const std::string& text, size_t& index, char32_t& codePoint)
{
    auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byteAt(index);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte has length 0, and a sequence cut off by the end of the text fails
    // here before any read past it.
    if (length == 0 || index + size_t(length) > text.size()) {
        ++index;
        return false;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // Bytes C3 A9 start with 3 and end as 0xE9.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byteAt(index + size_t(i));
        // Skipping just the lead lets the offending byte be decoded on its own: after C3 41 fails,
        // the 41 still yields "A".
        if ((next & 0xC0) != 0x80) {
            ++index;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects values written in more bytes than needed (C0 80 would be 0), surrogates, and
    // anything past the last code point.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++index;
        return false;
    }
    index += size_t(length);
    codePoint = value;
    return true;
}

void VellAppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // 0x20AC becomes E2 82 AC: the top four bits, then two groups of six.
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

std::string VellUtf8ToCp1252(const std::string& utf8, char fallback)
{
    std::string out;
    size_t index = 0;
    while (index < utf8.size()) {
        char32_t codePoint = 0;
        unsigned char byte = 0;
        // One fallback per undecodable byte or per character with no Windows-1252 byte. The second
        // test runs only once codePoint has been set.
        if (VellDecodeUtf8(utf8, index, codePoint) && VellUnicodeToCp1252(codePoint, byte))
            out += char(byte);
        else
            out += fallback;
    }
    return out;
}

std::string VellCp1252ToUtf8(const std::string& text)
{
    std::string out;
    // Cannot fail, as every byte maps to a code point; each one grows to at most three bytes.
    for (unsigned char byte : text)
        VellAppendUtf8(out, VellCp1252ToUnicode(byte));
    return out;
}
