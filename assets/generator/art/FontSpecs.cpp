// The image fonts' glyph tables. The caption fonts map code letters to word
// pieces, so a caption such as "UVtu" reads "Game Options".
#include "assets/generator/art/FontSpecs.h"

namespace Assets {
namespace {

using Glyphs = std::vector<std::pair<char, std::string>>;

// Every byte the text fonts draw: printable ASCII and Latin-1.
Glyphs CharacterGlyphs()
{
    Glyphs g;
    for (int c = 32; c < 127; ++c)
        g.push_back({char(c), std::string(1, char(c))});
    for (int c = 160; c < 256; ++c)
        g.push_back({char(c), std::string(1, char(c))});
    return g;
}

FontSpec Cn1()
{
    FontSpec f;
    f.id = "FONT_CN1";
    f.baseName = "cn1";
    // Condensed and smaller: the options dialog sets its check box captions
    // beside one another, "Hardware Acceleration" must end before the speed column.
    f.face = Face::CondensedBold;
    f.pixelSize = 11;
    f.glyphs = {
        {'A', "O"},      {'B', "K"},       {'C', "Can"},     {'D', "cel"},     {'E', "Not"},
        {'F', "ice"},    {'O', "Do you "}, {'Q', "really "}, {'P', "want "},   {'R', "to "},
        {'S', "quit "},  {'T', "the "},    {'U', "Game"},    {'V', ""},        {'W', "?"},
        {'X', ""},       {'t', " Opt"},    {'u', "ions"},    {'v', "return "}, {'w', "to "},
        {'x', "the "},   {'y', "main "},   {'z', "menu"},    {'p', ""},        {'q', "Music "},
        {'r', "Sound "}, {'s', "Volume"},  {'a', "Hard"},    {'b', "ware "},   {'c', "Accel"},
        {'d', "er"},     {'e', "ation"},   {'f', "Full"},    {'g', " "},       {'h', "Scr"},
        {'i', "een"},    {'j', "Sl"},      {'k', "ow"},      {'l', "Nor"},     {'m', "mal"},
        {'n', "Fa"},     {'o', "st"}};
    f.captions = {"UVtu", "pqps", "prps", "abcde", "fghi",       "jk",         "lm",
                  "no",   "EF",   "AB",   "CD",    "OQPRSTUVWX", "OQPRvwxyzWX"};
    return f;
}

FontSpec Cn2()
{
    FontSpec f;
    f.id = "FONT_CN2";
    f.baseName = "cn2";
    // Condensed: a message dialog is sized for one line of its 300-wide box,
    // and each of the name messages must fit there whole.
    f.face = Face::CondensedBold;
    f.pixelSize = 15;
    f.glyphs = {{'A', "O"},         {'B', "K"},
                {'C', "Can"},       {'D', "cel"},
                {'E', "Re"},        {'F', "name"},
                {'G', "Del"},       {'H', "ete"},
                {'I', "New "},      {'J', "Player "},
                {'K', ""},          {'L', "Select"},
                {'M', ""},          {'N', "Please Enter "},
                {'O', ""},          {'P', ""},
                {'Q', ""},          {'R', ""},
                {'S', "Name "},     {'T', ""},
                {'W', "a "},        {'X', ""},
                {'Y', "Valid "},    {'Z', ""},
                {'a', "Is "},       {'b', "Already "},
                {'c', ""},          {'d', "Taken"},
                {'e', "You Must "}, {'f', "Enter "},
                {'U', "Wel"},       {'V', "come"},
                {'p', "Sco"},       {'q', "re"},
                {'y', "Ra"},        {'z', "nk"},
                {'t', "Hall"},      {'u', " of"},
                {'v', " Fa"},       {'w', "m"},
                {'x', "e"}};
    f.captions = {"UVQ", "tuvwx", "JK",   "pq",      "yz",         "AB",          "CD",        "EF",
                  "GH",  "IJK",   "JKLM", "NOPQRST", "NOPWXYZRST", "OPRJKSTabcd", "efOPWXJKST"};
    return f;
}

FontSpec Cn3()
{
    FontSpec f;
    f.id = "FONT_CN3";
    f.baseName = "cn3";
    f.face = Face::SansBold;
    f.pixelSize = 15;
    // Messages wrap between glyphs: each word is whole in one glyph with its
    // blank after it, so a line never breaks inside a word nor starts blank.
    f.glyphs = {{'A', "Congrats "}, {'B', "to "}, {'C', "You "},     {'D', "have "},
                {'E', "finished "}, {'F', ""},    {'G', "all "},     {'H', "ten "},
                {'I', "levels "},   {'J', ""},    {'K', "of this "}, {'L', "scene!"},
                {'M', ""},          {'N', "Cus"}, {'O', "tom "},     {'P', "Lev"},
                {'Q', "els"},       {'R', "Pl"},  {'S', "ay"},       {'T', "Clo"},
                {'U', "se"}};
    f.captions = {"ABC", "CDEFGHIJKLM", "NOPQ", "RS", "TU"};
    return f;
}

FontSpec EditorCn()
{
    FontSpec f;
    f.id = "FONT_CN";
    f.baseName = "cn";
    // Condensed so the save prompt's question fits one line of its dialog.
    f.face = Face::CondensedBold;
    f.pixelSize = 13;
    f.glyphs = {
        {'V', "Tem"},     {'W', "plate"},   {'Q', " Se"},       {'R', "t "},   {'S', "1"},
        {'T', "2"},       {'U', "3"},       {'A', "O"},         {'B', "p"},    {'C', "e"},
        {'D', "n"},       {'E', "Sa"},      {'F', "ve"},        {'G', " A"},   {'H', "s"},
        {'I', "Cl"},      {'J', "e"},       {'K', "a"},         {'L', "r"},    {'M', "He"},
        {'N', "lp"},      {'O', "Scr"},     {'P', "eenshot"},   {'a', "Sa"},   {'b', "ve"},
        {'h', "Don't "},  {'i', "Can"},     {'j', "cel"},       {'k', "Not"},  {'l', "ice"},
        {'X', "Do"},      {'Y', " you"},    {'Z', " want to "}, {'c', " the"}, {'d', " level"},
        {'e', " before"}, {'f', " switch"}, {'g', "ing?"}};
    f.captions = {"VWQRS", "VWQRT", "VWQRU",      "ABCD", "EFGH", "IJKL", "MN",
                  "OP",    "kl",    "XYZabcdefg", "ab",   "hab",  "ij"};
    return f;
}

std::vector<FontSpec> Build()
{
    FontSpec def;
    def.id = "FONT_DEFAULT";
    def.baseName = "default";
    def.face = Face::SansBold;
    def.pixelSize = 13;
    def.glyphs = CharacterGlyphs();

    FontSpec level;
    level.id = "FONT_LEVELTEXT";
    level.baseName = "leveltext";
    level.face = Face::SansBold;
    level.pixelSize = 16;
    level.outlineWidth = 1.5f;
    // The scene select screen sets its labels ten rows above the screen's
    // bottom edge, inside the frames of the lowest scenes: a soft shadow
    // would reach their rims.
    level.shadowBlur = 0.f;
    level.glyphs = CharacterGlyphs();

    return {def, Cn1(), Cn2(), Cn3(), level, EditorCn()};
}

}  // namespace

const std::vector<FontSpec>& FontSpecs()
{
    static const std::vector<FontSpec> specs = Build();
    return specs;
}

const FontSpec* FindFontSpec(const std::string& id)
{
    for (const FontSpec& f : FontSpecs())
        if (f.id == id)
            return &f;
    return nullptr;
}

}  // namespace Assets
