/*
 * Cuts rows out of a constant table of glyph strings and measures text laid out in that font.
 * Characters outside the table, and rows out of range, come back as a blank row, so callers can
 * pass arbitrary text.
 */
#include "assets/generator/data/TinyFont.h"

#include <map>

namespace Assets {

namespace {

// Each string is the five rows joined: 'A' splits into .#. #.# ### #.# #.#, so a new glyph needs
// exactly 15 characters.
const std::map<char, const char*>& Glyphs()
{
    // Five rows of three pixels each, top to bottom.
    static const std::map<char, const char*> glyphs = {
        {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"},
        {'D', "##.#.##.##.###."}, {'E', "####..##.#..###"}, {'F', "####..##.#..#.."},
        {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"},
        {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
        {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."},
        {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"},
        {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"},
        {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
        {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"},
        {'1', ".#.##..#..#.###"}, {'2', "##...#.#.#..###"}, {'3', "###..#.##..####"},
        {'4', "#.##.####..#..#"}, {'5', "####..##...###."}, {'6', ".###..####.####"},
        {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
        {'-', "......###......"}, {'/', "..#..#.#.#..#.."}, {'!', ".#..#..#.....#."},
    };
    return glyphs;
}

}  // namespace

std::string TinyGlyphRow(char c, int row)
{
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    auto found = Glyphs().find(c);
    if (found == Glyphs().end() || row < 0 || row >= kTinyFontHeight)
        return "...";
    const std::string bits = found->second;
    // Row 4 needs all 15 characters; a shorter string gives a blank row here instead of a cut one.
    if (bits.size() < size_t((row + 1) * kTinyFontWidth))
        return "...";
    return bits.substr(row * kTinyFontWidth, kTinyFontWidth);
}

int TinyTextWidth(const std::string& text)
{
    // The last character has no gap after it: two characters take 2 * 4 - 1 = 7 pixels. Without
    // the test an empty text would measure -1.
    return text.empty() ? 0 : int(text.size()) * (kTinyFontWidth + 1) - 1;
}

}  // namespace Assets
