// Image fonts rendered from DejaVu: white letters with a dark outline and a
// soft shadow, so the programs' tint colours them.
#include "assets/generator/art/FontWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/generator/art/ArtSizes.h"

namespace Assets {
namespace {

// Lays rendered glyphs out on sheets and writes the tables that say where each one sits and how
// far it moves the pen. WriteFont measures and places a spec's glyphs first, then paints the sheet
// and builds a layer description from the same placements, so picture and table agree.
// PaintWideGlyphSheet instead fills a fixed grid from the Windows-1252 bytes and hands its sheet
// back to the caller, writing only the table. Both put their files under the output directory's
// fonts folder and throw when a write is seen to fail.
const int kSheetWidth = 512;
// A joint between two word pieces must not widen the caption: no pixels and
// no advance, so the pieces stand exactly as one piece would.
const int kJointAdvance = 0;

// With the spec's shadow off, the shadow fields keep TextStyle's own defaults.
TextStyle GlyphStyle(const FontSpec& spec)
{
    TextStyle s;
    s.top = MakeRgb(1, 1, 1);
    s.bottom = MakeRgb(0.86f, 0.89f, 0.95f);
    s.outline = MakeRgb(0.02f, 0.03f, 0.10f, 0.92f);
    s.outlineWidth = spec.outlineWidth;
    if (spec.shadow) {
        s.shadow = MakeRgb(0, 0, 0, 0.55f);
        s.shadowDx = 1;
        s.shadowDy = 1;
        s.shadowBlur = spec.shadowBlur;
    }
    return s;
}

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
const char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a byte equals its Unicode code point, so only that range needs the table:
// 0x80 gives 0x20AC, while 0x81 gives 0 and the caller must skip it.
char32_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return byte;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // An ofstream doesn't create missing directories, so this must come before the open.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line endings as given, since one table uses \n and the other \r\n.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

FontWriter::FontWriter(const TextRenderer& text, const std::string& outDir)
    : mText(text), mOutDir(outDir)
{
}

// Picks the quotes by character: a double quote goes inside single quotes, and a backslash is
// doubled within double quotes.
std::string FontWriter::QuoteChar(char c)
{
    if (c == '"')
        return "'\"'";
    if (c == '\'')
        return "\"'\"";
    if (c == '\\')
        return "\"\\\\\"";
    return std::string("\"") + c + "\"";
}

Canvas FontWriter::WriteFont(const FontSpec& spec)
{
    // Room around the letter for outline and shadow: an outline of 1.5 gives 2 + 2 = 4 pixels.
    const int pad = int(std::ceil(spec.outlineWidth)) + 2;
    TextStyle style = GlyphStyle(spec);

    struct Placed {
        char code;
        TextMask mask;
        int x = 0, y = 0;
        bool blank = false;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0, rowHeight = 0, ascent = 0;
    for (const auto& glyph : spec.glyphs) {
        Placed p;
        p.code = glyph.first;
        p.blank = glyph.second.empty();
        // A joint is rendered as a space just to have a mask with an ascent; it takes no room on
        // the sheet.
        p.mask = mText.Render(TextRenderer::FromLatin1(p.blank ? " " : glyph.second), spec.face,
                              spec.pixelSize, pad);
        ascent = p.mask.ascent;
        if (!p.blank) {
            // A glyph ending exactly at 512 still fits; at x = 500 a 20-wide one starts a new row,
            // below the tallest glyph of the last.
            if (x + p.mask.width > kSheetWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            p.x = x;
            p.y = y;
            x += p.mask.width;
            rowHeight = std::max(rowHeight, p.mask.height);
        }
        placed.push_back(std::move(p));
    }
    // The height is known only after placement; the minimum of 1 covers a spec with no visible
    // glyphs.
    Canvas sheet(kSheetWidth, std::max(1, y + rowHeight));
    // These lists are matched by position, so each glyph, joints included, must add one entry to
    // every list.
    std::ostringstream chars, rects, widths, offsets;
    for (const Placed& p : placed) {
        chars << ' ' << QuoteChar(p.code);
        if (p.blank) {
            rects << " (0 0 0 0)";
            widths << ' ' << kJointAdvance;
            offsets << " (0 0)";
            continue;
        }
        TextRenderer::Paint(sheet, p.mask, float(p.x + p.mask.pad), float(p.y + p.mask.baseline),
                            style);
        rects << " (" << p.x << ' ' << p.y << ' ' << p.mask.width << ' ' << p.mask.height << ')';
        widths << ' ' << p.mask.advance;
        // Moves the image back by its padding, so that the letter rather than its margin starts at
        // the pen: a pad of 3 gives an x offset of -3.
        offsets << " (" << -p.mask.pad << ' ' << -(p.mask.baseline - p.mask.ascent) << ')';
    }
    std::ostringstream d;
    d << "# " << spec.id << ": DejaVu rendered by the asset generator\n"
      << "CreateLayer Main;\n"
      << "LayerSetImage Main \"" << spec.baseName << ".png\";\n"
      << "LayerSetAscent Main " << ascent << ";\n"
      << "LayerSetImageMap Main (" << chars.str() << ") (" << rects.str() << ");\n"
      << "LayerSetCharWidths Main (" << chars.str() << ") (" << widths.str() << ");\n"
      << "LayerSetCharOffsets Main (" << chars.str() << ") (" << offsets.str() << ");\n";
    std::filesystem::path folder = std::filesystem::path(mOutDir) / "fonts";
    // Written before the sheet because WriteText creates the folder.
    WriteText(folder / (spec.baseName + ".txt"), d.str());
    if (!sheet.WritePng((folder / (spec.baseName + ".png")).string()))
        throw std::runtime_error("cannot write the glyph sheet of " + spec.id);
    return sheet;
}

Canvas FontWriter::PaintWideGlyphSheet(int width, int height)
{
    Canvas sheet(width, height);
    const int columns = width / kGlyphCell;
    const int size = 12;
    TextStyle style;
    style.shadow = MakeRgb(0, 0, 0, 0.5f);
    style.shadowBlur = 1.f;
    std::ostringstream table;
    int index = 0;
    for (int byte = 32; byte < 256; ++byte) {
        if (byte == 127)
            continue;
        char32_t code = Cp1252ToUnicode(static_cast<unsigned char>(byte));
        if (code == 0)
            continue;
        int cx = (index % columns) * kGlyphCell, cy = (index / columns) * kGlyphRowHeight;
        // Cells fill row by row, so once one row doesn't fit, no later character can; the rest are
        // left out of both sheet and table.
        if (cy + kGlyphRowHeight > height)
            break;
        // Counts drawn characters only, so skipped bytes leave no empty cells.
        ++index;
        TextMask m = mText.Render(std::u32string(1, code), Face::Sans, size, 1);
        // An advance never exceeds the cell, whose width is all the sheet holds of a glyph.
        int advance = std::min(m.advance, kGlyphCell);
        // Baseline 12 of 16 rows keeps descenders inside the cell.
        Canvas cell(kGlyphCell, kGlyphRowHeight);
        TextRenderer::Paint(cell, m, 0.f, 12.f, style);
        sheet.Draw(cell, cx, cy);
        // The key is the raw Windows-1252 byte, not its Unicode value or UTF-8.
        table << char(byte) << '(' << cx << ',' << cy << ',' << advance << ',' << kGlyphRowHeight
              << ")\r\n";
    }
    WriteText(std::filesystem::path(mOutDir) / "fonts" / "unicode.txt", table.str());
    return sheet;
}

}  // namespace Assets
