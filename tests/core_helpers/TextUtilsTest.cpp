// Text helpers: strict number parsing, formatting of any length, ASCII case,
// trimming, search without case, XML entities and thousands separators.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/TextUtils.h"

using namespace Vell;

namespace {

// Feeds the text helpers fixed inputs and compares their results with literals. The integer and
// double checks run from tables: a row holds the input, the expected return flag and the value the
// output variable must hold afterwards, refused input included. The remaining tests call the other
// helpers directly and share no state, so they can run in any order.
struct IntCase {
    const char* text;
    bool ok;
    int value;
};

class ParseIntTextTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTextTest, ParsesStrictDecimalOrHex)
{
    const IntCase& c = GetParam();
    // The start value appears in no row, so a row that expects 0 shows that the parser wrote it:
    // "12a" must return false and still replace 12345 with 0.
    int value = 12345;
    EXPECT_EQ(c.ok, ParseIntText(c.text, &value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
}

// A lone "-" and a bare "0x" are accepted as 0, while a sign before hex digits is refused. On
// wrapping, 4294967296 is 2^32 and leaves 0, and 2147483648 is 2^31 and lands on INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseIntTextTest,
    ::testing::Values(IntCase{"0", true, 0}, IntCase{"42", true, 42}, IntCase{"-12", true, -12},
                      IntCase{"0x1F", true, 31}, IntCase{"0X0a", true, 10}, IntCase{"-", true, 0},
                      IntCase{"0x", true, 0}, IntCase{"", false, 0}, IntCase{" 1", false, 0},
                      IntCase{"1 ", false, 0}, IntCase{"1x2", false, 0}, IntCase{"-0x1", false, 0},
                      IntCase{"12a", false, 0}, IntCase{"0xG", false, 0},
                      // Wraps modulo 2^32 instead of overflowing.
                      IntCase{"4294967295", true, -1}, IntCase{"0xFFFFFFFF", true, -1},
                      IntCase{"4294967296", true, 0}, IntCase{"2147483648", true, INT32_MIN}));

struct DoubleCase {
    const char* text;
    bool ok;
    double value;
};

class ParseDoubleTextTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ParseDoubleTextTest, ParsesPlainDecimals)
{
    const DoubleCase& c = GetParam();
    double value = 99.0;
    EXPECT_EQ(c.ok, ParseDoubleText(c.text, &value)) << c.text;
    EXPECT_DOUBLE_EQ(c.value, value) << c.text;
}

// Digits may be absent on one side of the point, but an exponent, a second point or any other
// stray character refuses the whole text and sets the value to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDoubleTextTest,
    ::testing::Values(DoubleCase{"1.5", true, 1.5}, DoubleCase{"1.", true, 1.0},
                      DoubleCase{".5", true, 0.5}, DoubleCase{"-2.25", true, -2.25},
                      DoubleCase{"10", true, 10.0}, DoubleCase{"", false, 0.0},
                      DoubleCase{"1e5", false, 0.0}, DoubleCase{"1.2.3", false, 0.0},
                      DoubleCase{" 1", false, 0.0}, DoubleCase{"1.5x", false, 0.0}));

TEST(FormatStringTest, ShortAndLongResultsAreComplete)
{
    EXPECT_EQ("7 apples", FormatString("%d %s", 7, "apples"));
    // The lengths lie on and around 160 and 320, one and two times the working size the next test
    // describes; 5000 goes far past both.
    for (size_t length : {158u, 159u, 160u, 161u, 320u, 321u, 5000u}) {
        std::string text(length, 'q');
        std::string formatted = FormatString("%s", text.c_str());
        EXPECT_EQ(text, formatted) << length;
    }
}

TEST(FormatStringTest, ResultOfExactlyTheWorkingSizeIsTerminated)
{
    // 160 characters: a plain _vsnprintf would fill the buffer with no
    // terminator and the copy would run past it.
    std::string text(160, 'z');
    std::string formatted = FormatString("%s", text.c_str());
    ASSERT_EQ(160u, formatted.size());
    EXPECT_EQ(text, formatted);
}

TEST(TextCaseTest, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ("ABC-123_Z", ToUpperText("aBc-123_z"));
    EXPECT_EQ("abc-123_z", ToLowerText("aBc-123_Z"));
    // In Latin-1 these two bytes are one letter in lower and upper case, so a conversion that
    // follows the locale could change them.
    std::string high("\xe9\xc9");
    EXPECT_EQ(high, ToUpperText(high));
    EXPECT_EQ(high, ToLowerText(high));
    // The neighbours of A-Z stay as they are.
    EXPECT_EQ("@[`{", ToLowerText("@[`{"));
}

TEST(TrimSpacesTest, RemovesLeadingAndTrailingBlanks)
{
    EXPECT_EQ("a b", TrimSpaces(" \t a b \r\n"));
    EXPECT_EQ("", TrimSpaces(" \t\n "));
    EXPECT_EQ("", TrimSpaces(""));
    EXPECT_EQ("x", TrimSpaces("x"));
}

TEST(FindIgnoringCaseTest, FindsFirstPlaceOrMinusOne)
{
    EXPECT_EQ(4, FindIgnoringCase("the Quick quick", "QUICK"));
    EXPECT_EQ(-1, FindIgnoringCase("abc", "abcd"));
    EXPECT_EQ(-1, FindIgnoringCase("abc", "x"));
    EXPECT_EQ(0, FindIgnoringCase("abc", ""));
    // An empty search text is found at 0 in "abc", yet in an empty text the answer is -1.
    EXPECT_EQ(-1, FindIgnoringCase("", ""));
    EXPECT_EQ(2, FindIgnoringCase("abC", "c"));
}

TEST(DecodeXmlEntitiesTest, ReplacesKnownNamesAndKeepsLoneAmpersand)
{
    EXPECT_EQ("a <b>", DecodeXmlEntities("a &lt;b&gt;"));
    EXPECT_EQ("\"'& \n", DecodeXmlEntities("&quot;&apos;&amp;&nbsp;&cr;"));
    EXPECT_EQ("fish & chips", DecodeXmlEntities("fish & chips"));
    // A name that is not known, or a numeric entity, shrinks to a bare ampersand; its name and
    // semicolon are dropped.
    EXPECT_EQ("&x", DecodeXmlEntities("&unknown;x"));
    EXPECT_EQ("&", DecodeXmlEntities("&#65;"));
}

TEST(GroupThousandsTest, SeparatesGroupsOfThree)
{
    EXPECT_EQ("0", GroupThousands(0));
    EXPECT_EQ("999", GroupThousands(999));
    EXPECT_EQ("1,000", GroupThousands(1000));
    EXPECT_EQ("1,234,567", GroupThousands(1234567));
    EXPECT_EQ("2,147,483,647", GroupThousands(2147483647));
    // Negative numbers give an empty text, so a caller that can have them must handle the sign
    // itself.
    EXPECT_EQ("", GroupThousands(-5));
}

}  // namespace
