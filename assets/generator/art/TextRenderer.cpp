// FreeType rendering of the DejaVu faces.
#include "assets/generator/art/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Assets {

namespace {
// Turns text into coverage masks with FreeType and paints those masks onto a canvas. The
// constructor opens a fixed set of font files from this folder and throws if one is missing, so a
// finished renderer has them all. Render measures the text, sizes the mask from that and adds the
// glyphs; Paint then uses the mask alone for shadow, outline and fill, and needs no font.
// PaintCentred joins the two steps. Measuring and rendering share the open faces and set the pixel
// size anew on each call.
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";
const char* FaceFile(Face face)
{
    switch (face) {
    case Face::Sans:
        return "DejaVuSans.ttf";
    case Face::SansBold:
        return "DejaVuSans-Bold.ttf";
    case Face::CondensedBold:
        return "DejaVuSansCondensed-Bold.ttf";
    case Face::SerifBold:
        return "DejaVuSerif-Bold.ttf";
    }
    return "DejaVuSans.ttf";
}
// Sizes the array that is indexed by the Face value, so a new face needs this count raised along
// with a case in FaceFile.
const int kFaceCount = 4;
}  // namespace

struct TextRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face faces[kFaceCount] = {};

    // The size is stored in the shared FreeType face and lasts until the next call for that face.
    // The const methods therefore still change state, and two threads must not use one renderer at
    // the same time. A width of 0 tells FreeType to use the height for both.
    FT_Face Sized(Face face, int pixelSize) const
    {
        FT_Face f = faces[int(face)];
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
        return f;
    }
};

TextRenderer::TextRenderer() : mImpl(new Impl)
{
    if (FT_Init_FreeType(&mImpl->library) != 0)
        throw std::runtime_error("FreeType does not start");
    for (int i = 0; i < kFaceCount; ++i) {
        std::string path = std::string(kFontFolder) + FaceFile(Face(i));
        if (FT_New_Face(mImpl->library, path.c_str(), 0, &mImpl->faces[i]) != 0)
            throw std::runtime_error("cannot open " + path +
                                     " (packages fonts-dejavu-core and fonts-dejavu-extra)");
    }
}

TextRenderer::~TextRenderer()
{
    // Faces go before the library: FT_Done_FreeType destroys the faces that remain, so closing
    // them afterwards would touch freed memory.
    for (FT_Face f : mImpl->faces)
        if (f)
            FT_Done_Face(f);
    FT_Done_FreeType(mImpl->library);
    delete mImpl;
}

int TextRenderer::Advance(const std::u32string& text, Face face, int pixelSize) const
{
    FT_Face f = mImpl->Sized(face, pixelSize);
    long pen = 0;
    for (char32_t c : text) {
        if (FT_Load_Char(f, FT_ULong(c), FT_LOAD_DEFAULT) != 0)
            continue;
        pen += f->glyph->advance.x;
    }
    // FreeType counts in 64ths of a pixel. Adding 32 before the shift rounds to the nearest pixel:
    // 672 units are 10.5 pixels and give 11. Characters that fail to load add no width, just as
    // Render skips them.
    return int((pen + 32) >> 6);
}

TextMask TextRenderer::Render(const std::u32string& text, Face face, int pixelSize, int pad) const
{
    FT_Face f = mImpl->Sized(face, pixelSize);
    TextMask m;
    // Rounded up to whole pixels so that no row is lost. FreeType gives the descender as a
    // negative number, hence the sign change on the next line.
    m.ascent = int((f->size->metrics.ascender + 63) >> 6);
    m.descent = int((-f->size->metrics.descender + 63) >> 6);
    // Advance sets the same face to the same size, so f stays valid for the loop below. It does
    // overwrite the face's glyph slot, which is harmless here because nothing has been loaded yet.
    m.advance = Advance(text, face, pixelSize);
    m.pad = pad;
    m.baseline = pad + m.ascent;
    // Room for overhangs of italic-free faces: a few pixels either side.
    const int overhang = 2;
    m.width = m.advance + 2 * pad + 2 * overhang;
    m.height = m.ascent + m.descent + 2 * pad;
    m.coverage.assign(size_t(m.width) * m.height, 0.f);
    long pen = long(pad + overhang) << 6;
    for (char32_t c : text) {
        if (FT_Load_Char(f, FT_ULong(c), FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot g = f->glyph;
        int gx = int(pen >> 6) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while mask rows count downwards, so it is
        // subtracted.
        int gy = m.baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = gx + int(col), y = gy + int(row);
                if (x < 0 || y < 0 || x >= m.width || y >= m.height)
                    continue;
                float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.f;
                float& d = m.coverage[size_t(y) * m.width + x];
                // Neighbouring glyphs may share a pixel; their coverage adds up and stops at 1.
                d = std::min(1.f, d + v);
            }
        pen += g->advance.x;
    }
    // The pen origin sits overhang pixels in; fold that into the pad the
    // painters use so x means the pen position.
    m.pad = pad + overhang;
    return m;
}

void TextRenderer::Paint(Canvas& canvas, const TextMask& m, float x, float baseline,
                         const TextStyle& style)
{
    // Takes off the mask's margin so that x is where the pen starts and baseline is the line the
    // letters stand on. Both are rounded to whole pixels to keep the glyphs as sharp as they were
    // rendered.
    int ox = int(std::lround(x)) - m.pad;
    int oy = int(std::lround(baseline)) - m.baseline;
    // Outline: the largest coverage within the outline radius.
    int r = int(std::ceil(style.outlineWidth));
    std::vector<float> outline;
    if (style.outline.a > 0 && r > 0) {
        outline.assign(m.coverage.size(), 0.f);
        for (int y = 0; y < m.height; ++y)
            for (int xx = 0; xx < m.width; ++xx) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        float dist = std::sqrt(float(dx * dx + dy * dy));
                        // Fades the outline over its last pixel. With a width of 1, a direct
                        // neighbour counts 0.5 and a diagonal one about 0.09. The mask needs a pad
                        // of at least r, or the outline is cut off at its border.
                        float w = Clamp01(style.outlineWidth + 0.5f - dist);
                        if (w > 0)
                            best = std::max(best, m.At(xx + dx, y + dy) * w);
                    }
                outline[size_t(y) * m.width + xx] = best;
            }
    }
    if (style.shadow.a > 0) {
        // Four extra pixels on each side give the blur room to spread; the same 4 is taken off
        // again when blending.
        Canvas shadow(m.width + 8, m.height + 8);
        for (int y = 0; y < m.height; ++y)
            for (int xx = 0; xx < m.width; ++xx) {
                // With an outline the shadow follows the outlined letters, otherwise the bare
                // ones.
                float v = outline.empty() ? m.At(xx, y) : outline[size_t(y) * m.width + xx];
                shadow.At(xx + 4, y + 4) = WithAlpha(style.shadow, v);
            }
        if (style.shadowBlur > 0)
            shadow.Blur(style.shadowBlur);
        for (int y = 0; y < shadow.Height(); ++y)
            for (int xx = 0; xx < shadow.Width(); ++xx) {
                const Rgba& p = shadow.At(xx, y);
                // Only the blurred alpha is read back. The colour comes from the style, whose own
                // alpha scales the strength here.
                canvas.Blend(ox + xx - 4 + style.shadowDx, oy + y - 4 + style.shadowDy,
                             WithAlpha(style.shadow, 1.f), p.a * style.shadow.a);
            }
    }
    if (!outline.empty())
        for (int y = 0; y < m.height; ++y)
            for (int xx = 0; xx < m.width; ++xx)
                canvas.Blend(ox + xx, oy + y, style.outline, outline[size_t(y) * m.width + xx]);
    // The gradient runs over the body of the letters. With ascent 20 and baseline 23 it goes from
    // row 8 to row 23; rows above keep the top colour, and descenders keep the bottom one.
    float top = float(m.baseline - m.ascent * 0.75f), bottom = float(m.baseline);
    for (int y = 0; y < m.height; ++y) {
        Rgba fill = Mix(style.top, style.bottom, Clamp01((y - top) / std::max(1.f, bottom - top)));
        for (int xx = 0; xx < m.width; ++xx) {
            float v = m.At(xx, y);
            if (v > 0)
                canvas.Blend(ox + xx, oy + y, fill, v);
        }
    }
}

void TextRenderer::PaintCentred(Canvas& canvas, const std::string& text, Face face, int pixelSize,
                                float cx, float cy, const TextStyle& style) const
{
    // Wide enough for the outline that Paint adds, with 2 pixels to spare.
    int pad = int(std::ceil(style.outlineWidth)) + 2;
    TextMask m = Render(FromLatin1(text), face, pixelSize, pad);
    // Cap height of DejaVu is about 0.73 em.
    float capHeight = 0.73f * float(pixelSize);
    // Centres on the capitals' height, ignoring descenders: at size 12 the capitals are 8.76 high,
    // so the baseline lies 4.38 below cy.
    Paint(canvas, m, cx - m.advance / 2.f, cy + capHeight / 2.f, style);
}

std::u32string TextRenderer::FromLatin1(const std::string& text)
{
    std::u32string out;
    // Latin-1 bytes equal their Unicode code points. Reading them as unsigned matters: byte E9
    // must become U+00E9, and a signed char would turn it into a huge value. UTF-8 input would
    // come out as one character per byte.
    for (unsigned char c : text)
        out += char32_t(c);
    return out;
}

}  // namespace Assets
