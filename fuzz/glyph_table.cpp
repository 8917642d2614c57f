// libFuzzer target: a whole glyph table file read as the game reads
// "fonts\unicode.txt", then measured and drawn with every glyph it defined,
// in table order, onto an image the table's rectangles may miss.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FontFuzz.h"
#include "FuzzScratch.h"
#include "game/text/UnicodeFont.h"

using namespace Tessarine;

namespace {

// FindGlyph walks the table: a bigger file only makes each run slower.
const size_t kMaxTableBytes = 1 << 16;
const size_t kMaxDrawnGlyphs = 256;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxTableBytes)
        return 0;
    const std::string path = fuzzscratch::WriteFile("unicode.txt", data, size);
    if (path.empty())
        return 0;
    UnicodeFont font;
    font.Load(path);

    std::u16string text;
    long long sum = 0;
    for (const auto& glyph : font.Glyphs) {
        Check(glyph->Width >= 0 && glyph->Height >= 0);
        if (text.size() < kMaxDrawnGlyphs) {
            text += char16_t(glyph->Code);
            sum += font.FindGlyph(glyph->Code)->Width;
        }
    }
    const int width = font.TextWidth(text);
    Check(width >= 0 && (long long)width == (sum < INT_MAX ? sum : INT_MAX));

    // Drawing without glyphs only beeps, and a beep takes a fifth of a second.
    if (font.Glyphs.empty())
        return 0;
    Vell::MemoryImage glyphs(nullptr);
    fontfuzz::FillGlyphImage(glyphs);
    font.SetImage(&glyphs);
    Vell::MemoryImage target(nullptr);
    target.SetSize(fontfuzz::kTargetWidth, fontfuzz::kTargetHeight);
    Vell::Graphics g(&target);
    font.DrawString(&g, text, 3.5f, 2.0f);
    font.DrawString(&g, text + text, -40.0f, float(fontfuzz::kTargetHeight - 5));
    return 0;
}
