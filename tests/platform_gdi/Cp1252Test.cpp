/*
 * Checks the conversions between code page 1252 bytes and Unicode in both directions: single
 * characters first, then UTF-8 strings, then UTF-16 text with a length limit.
 */
#include <gtest/gtest.h>

#include "platform/gdi32/Cp1252.h"

namespace {

TEST(Cp1252, HighControlsMapToTheirTypographicCharacters) {
    struct Case {
        unsigned char byte;
        uint32_t code;
    };
    const Case cases[] = {{0x41, 0x41}, {0x80, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019},
                          {0x9F, 0x0178}, {0x81, 0x0081}, {0xA0, 0xA0},   {0xE9, 0xE9},
                          {0xFF, 0xFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, Cp1252::ToUnicode(c.byte)) << int(c.byte);
        EXPECT_EQ(c.byte, Cp1252::FromUnicode(c.code)) << int(c.byte);
    }
    EXPECT_EQ(-1, Cp1252::FromUnicode(0x4E2D));
    // Byte 0x80 stands for the euro sign, so code 0x0080 has no byte of its own.
    EXPECT_EQ(-1, Cp1252::FromUnicode(0x0080));
}

TEST(Cp1252, Utf8RoundTripsAndUnmappableCharactersAreReplaced) {
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(one, Cp1252::FromUtf8(Cp1252::ToUtf8(one))) << b;
    }
    EXPECT_EQ("caf\xE9 \x80", Cp1252::FromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    // The three UTF-8 bytes of one unmappable character give a single question mark.
    EXPECT_EQ("a?b", Cp1252::FromUtf8("a\xE4\xB8\xAD" "b"));
    // Broken sequences never read past the end or stall.
    EXPECT_EQ("??", Cp1252::FromUtf8("\xC3"  "\xE2"));
    EXPECT_EQ("?x", Cp1252::FromUtf8("\xE2x"));
}

TEST(Cp1252, Utf16TemplateTextsConvert) {
    const uint16_t text[] = {'O', 'k', 0x20AC, 0xD83D, 0xDE00, 0};
    // The zero ends the text before the limit of 16, and the surrogate pair becomes one question
    // mark.
    EXPECT_EQ("Ok\x80?", Cp1252::FromUtf16(text, 16));
    EXPECT_EQ("O", Cp1252::FromUtf16(text, 1));
}

}  // namespace
