/*
 * Turns a text table of character rectangles into glyphs and draws UTF-16 strings by copying those
 * rectangles out of one image. Load converts the table's lines to UTF-16 and hands them to
 * ParseLine, and the accepted glyphs collect in Glyphs. DrawString and TextWidth both look units
 * up through FindGlyph and add widths through AddWidth, so measuring follows the same rules as
 * drawing. Drawing needs a loaded table and an image first; without either it beeps and draws
 * nothing, while measuring needs the table alone.
 */
#include "game/text/UnicodeFont.h"

#include <climits>
#include <cstdio>

#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Tessarine {

namespace {

const DWORD kNoImageBeepHz = 111;
const DWORD kNoImageBeepMs = 111;
const DWORD kNoGlyphsBeepHz = 222;
const DWORD kNoGlyphsBeepMs = 222;
const int kRectFields = 4;

bool IsSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The number at the start of the text as atoi reads it: white space, a
// sign, digits; 0 when there is none. Values beyond an int are clamped.
int ReadField(const std::u16string& text)
{
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        // Holding the value at INT_MAX + 1 keeps a long run of digits from overflowing the long
        // long, yet still lets -2147483648 come out exactly.
        if (value > INT_MAX)
            value = (long long)INT_MAX + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : int(value);
}

// The four comma-separated fields; fields after a missing comma stay 0.
void ReadRect(const std::u16string& text, int (&fields)[kRectFields])
{
    size_t start = 0;
    for (int index = 0; index < kRectFields; ++index) {
        size_t comma = index + 1 < kRectFields ? text.find(u',', start) : std::u16string::npos;
        // Only the last field may end without a comma, so "5,6" gives 5,0,0,0: the 6 is dropped
        // because no comma follows it.
        if (index + 1 < kRectFields && comma == std::u16string::npos)
            return;
        fields[index] = ReadField(text.substr(
            start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
        start = comma + 1;
    }
}

// A table's widths may add up past any int: the pen and the text width
// stop at the ends of the int range instead.
int AddWidth(int total, int width)
{
    long long sum = (long long)total + width;
    if (sum > INT_MAX)
        return INT_MAX;
    return sum < INT_MIN ? INT_MIN : int(sum);
}

}  // namespace

UnicodeFont gUnicodeFont;

UnicodeFont::UnicodeFont() {}

UnicodeFont::~UnicodeFont()
{
    // The image is not deleted here; the font just borrows the pointer.
    Clear();
    GlyphImage = nullptr;
}

bool UnicodeFont::ParseLine(const std::u16string& line, Glyph& glyph)
{
    if (line.empty() || int(line.size()) > MaxLineUnits)
        return false;
    // Searching from the end lets a bracket be the character itself: in "((0,0,5,16)" the second
    // "(" opens the rectangle and the first is the glyph's code.
    size_t open = line.rfind(u'(');
    size_t close = line.rfind(u')');
    if (open == std::u16string::npos || close == std::u16string::npos)
        return false;
    // The rectangle ends one before the line's last unit (its ")").
    long long length = (long long)line.size() - (long long)open - 2;
    if (length < 0)
        return false;
    int fields[kRectFields] = {0, 0, 0, 0};
    ReadRect(line.substr(open + 1, size_t(length)), fields);
    // A negative size is refused, but a negative X or Y is let through.
    if (fields[2] < 0 || fields[3] < 0)
        return false;
    glyph.Code = uint16_t(line[0]);
    glyph.X = fields[0];
    glyph.Y = fields[1];
    glyph.Width = fields[2];
    glyph.Height = fields[3];
    return true;
}

void UnicodeFont::Load(const std::string& path)
{
    FILE* file = VellFileOpen(path.c_str(), "rb");
    if (!file)
        return;
    std::string content;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, got);
    fclose(file);

    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        // The file is read in binary mode, so a Windows line end still carries its "\r" here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Glyph glyph;
        if (ParseLine(ToWide(line), glyph))
            Glyphs.push_back(std::make_unique<Glyph>(glyph));
        start = end + 1;
    }
}

void UnicodeFont::SetImage(Vell::Image* image)
{
    if (image)
        GlyphImage = image;
}

// Linear search in table order, so the first of two glyphs with the same code wins, even across
// several Load calls. The pointer belongs to Glyphs and is valid until Clear.
const Glyph* UnicodeFont::FindGlyph(uint16_t code) const
{
    for (const auto& glyph : Glyphs) {
        if (glyph->Code == code)
            return glyph.get();
    }
    return nullptr;
}

void UnicodeFont::DrawString(Vell::Graphics* g, const std::u16string& text, float x, float y) const
{
    if (!g)
        return;
    if (!GlyphImage) {
        Beep(kNoImageBeepHz, kNoImageBeepMs);
        return;
    }
    if (Glyphs.empty()) {
        Beep(kNoGlyphsBeepHz, kNoGlyphsBeepMs);
        return;
    }
    int penX = int(x);
    const int penY = int(y);
    // Works on single UTF-16 units, so the two halves of a surrogate pair are looked up
    // separately. A unit without a glyph is skipped and does not move the pen, as in TextWidth.
    for (char16_t unit : text) {
        const Glyph* glyph = FindGlyph(uint16_t(unit));
        if (!glyph)
            continue;
        // The drawing context clips a rectangle that reaches outside the image.
        g->DrawImage(GlyphImage, penX, penY,
                     Vell::Rect(glyph->X, glyph->Y, glyph->Width, glyph->Height));
        penX = AddWidth(penX, glyph->Width);
    }
}

int UnicodeFont::TextWidth(const std::u16string& text) const
{
    int width = 0;
    for (char16_t unit : text) {
        if (const Glyph* glyph = FindGlyph(uint16_t(unit)))
            width = AddWidth(width, glyph->Width);
    }
    return width;
}

// Drops the glyphs but keeps the image, so a new Load is enough to draw again.
void UnicodeFont::Clear()
{
    Glyphs.clear();
}

std::u16string UnicodeFont::ToWide(const std::string& narrow)
{
    if (narrow.empty())
        return std::u16string();
    // The first call only asks for the size. Because the length is passed explicitly, no
    // terminating zero is counted or written.
    int units = MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()), nullptr, 0);
    std::u16string wide(size_t(units > 0 ? units : 0), u'\0');
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()), &wide[0], units);
    return wide;
}

std::string UnicodeFont::ToNarrow(const std::u16string& wide)
{
    if (wide.empty())
        return std::string();
    int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &narrow[0], bytes, nullptr,
                            nullptr);
    return narrow;
}

}  // namespace Tessarine
