/*
 * Opens a font file through FreeType at one size, derives its metrics in whole pixels and renders
 * glyphs to 8-bit coverage. EmSizeForHeight converts a LOGFONT height to an em size; Load opens
 * and sizes the face, and the constructor computes the metrics. Both paths measure with
 * CellExtent, so a face sized for a cell height gets an ascent and descent that add up to about
 * that height. Glyph keeps each image it renders, but every load reuses the face's single glyph
 * slot, so calls on one face must not overlap.
 */
#include "platform/gdi32/SizedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/kernel32/CodePage1252.h"

namespace {

const long kDefaultEmPixels = 12;
const long kOne26_6 = 64;
// Slant of a synthesised italic, as the 16.16 shear of the outline.
const FT_Fixed kObliqueShear = 0x0366A;

int RoundPixels(double v)
{
    return static_cast<int>(std::lround(v));
}

int Round26_6(long v)
{
    // Adds half a pixel before dropping the fraction: 96 (1.5 pixels) gives 128 >> 6 = 2.
    return static_cast<int>((v + 32) >> 6);
}

// The vertical extent Windows measures with: the OS/2 "win" values when the
// font has them, otherwise the face's ascender and descender.
void CellExtent(FT_Face face, long& ascent, long& descent)
{
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType sets version 0xFFFF when the font has no OS/2 table.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        descent = -face->descender;
    }
    // Keeps the divisor in EmSizeForHeight positive for scalable fonts that report no extent.
    if (ascent + descent <= 0) {
        ascent = face->units_per_EM;
        descent = 0;
    }
}

}  // namespace

bool SizedFaceKey::operator<(const SizedFaceKey& o) const
{
    // All six fields take part, so keys differing only in a style flag stay distinct in an ordered
    // container.
    return std::tie(file, faceIndex, emSize26_6, synthBold, synthItalic, monochrome) <
           std::tie(o.file, o.faceIndex, o.emSize26_6, o.synthBold, o.synthItalic, o.monochrome);
}

long SizedFace::EmSizeForHeight(FT_LibraryRec_* library, const ResolvedFont& font, int height)
{
    // Widened before negating, as the lowest int has no positive counterpart. A height of -11
    // gives 704.
    if (height < 0)
        return static_cast<long>(-static_cast<int64_t>(height) * kOne26_6);
    if (height == 0)
        return kDefaultEmPixels * kOne26_6;
    FT_Face face = nullptr;
    if (font.file.empty() || FT_New_Face(library, font.file.c_str(), font.faceIndex, &face) != 0) {
        return static_cast<long>(height) * kOne26_6;
    }
    long ascent = 0, descent = 0;
    CellExtent(face, ascent, descent);
    // Scales the em so the cell fills the height: 20 pixels with 2048 units per em and a 2500-unit
    // cell give 16.384 pixels, returned as 1049.
    const double em =
        static_cast<double>(height) * face->units_per_EM / static_cast<double>(ascent + descent);
    FT_Done_Face(face);
    return std::max<long>(kOne26_6, std::lround(em * kOne26_6));
}

std::unique_ptr<SizedFace> SizedFace::Load(FT_LibraryRec_* library, const SizedFaceKey& key)
{
    FT_Face face = nullptr;
    if (key.file.empty() || FT_New_Face(library, key.file.c_str(), key.faceIndex, &face) != 0) {
        return nullptr;
    }
    const long maxEm = 4096 * kOne26_6;
    // At 72 dpi a point equals a pixel, so the size passes through as pixels, held to 1..4096.
    if (!FT_IS_SCALABLE(face) ||
        FT_Set_Char_Size(face, 0, std::min(std::max(key.emSize26_6, kOne26_6), maxEm), 72, 72) !=
            0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0) {
        FT_Set_Charmap(face, face->charmaps[0]);
    }
    // The new object takes over the face and frees it in its destructor.
    return std::unique_ptr<SizedFace>(new SizedFace(face, key));
}

SizedFace::SizedFace(FT_FaceRec_* face, const SizedFaceKey& key) : face_(face), key_(key)
{
    emPixels_ = Round26_6(std::min(std::max(key.emSize26_6, kOne26_6), 4096 * kOne26_6));
    familyName_ = face_->family_name ? face_->family_name : "";
    // Comes last because it reads emPixels_ and may already render a glyph.
    ComputeMetrics();
}

SizedFace::~SizedFace()
{
    FT_Done_Face(face_);
}

void SizedFace::ComputeMetrics()
{
    // Pixels per font unit: at 16 pixels and 2048 units it is 0.0078125, so an ascent of 1900
    // units rounds to 15.
    const double scale = static_cast<double>(key_.emSize26_6) / kOne26_6 / face_->units_per_EM;
    long ascentUnits = 0, descentUnits = 0;
    CellExtent(face_, ascentUnits, descentUnits);
    metrics_.ascent = RoundPixels(ascentUnits * scale);
    metrics_.descent = RoundPixels(descentUnits * scale);
    metrics_.internalLeading = std::max(0, metrics_.ascent + metrics_.descent - emPixels_);

    const TT_HoriHeader* hhea =
        static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    if (hhea) {
        // The descender is negative below the baseline, so subtracting it adds its depth. Whatever
        // the line has beyond the cell becomes external leading.
        const long lineUnits = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
        metrics_.externalLeading =
            std::max(0, RoundPixels((lineUnits - ascentUnits - descentUnits) * scale));
    }

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
        metrics_.averageWidth = RoundPixels(os2->xAvgCharWidth * scale);
    } else {
        metrics_.averageWidth = Glyph('x').advance;
    }
    metrics_.maxWidth = RoundPixels(face_->max_advance_width * scale);
    if (metrics_.maxWidth <= 0)
        metrics_.maxWidth = metrics_.averageWidth;

    metrics_.underlineThickness = std::max(1, RoundPixels(face_->underline_thickness * scale));
    // FreeType's position is negative below the baseline; the sign is flipped and the line kept at
    // least one pixel down.
    metrics_.underlinePosition = std::max(1, RoundPixels(-face_->underline_position * scale));
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0) {
        metrics_.strikeoutPosition = RoundPixels(os2->yStrikeoutPosition * scale);
    } else {
        metrics_.strikeoutPosition = metrics_.ascent / 3;
    }
    metrics_.fixedPitch = FT_IS_FIXED_WIDTH(face_);
}

const GlyphImage& SizedFace::Glyph(unsigned char character)
{
    std::unique_ptr<GlyphImage>& slot = glyphs_[character];
    // A glyph that fails to load stays cached as an empty image with zero advance and is not
    // retried. Filled slots are never replaced, so returned references last as long as the face.
    if (!slot) {
        slot.reset(new GlyphImage);
        RenderGlyph(character, *slot);
    }
    return *slot;
}

void SizedFace::RenderGlyph(unsigned char character, GlyphImage& out)
{
    const FT_UInt index = FT_Get_Char_Index(face_, VellCp1252ToUnicode(character));
    const FT_Int32 loadFlags =
        FT_LOAD_DEFAULT | (key_.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face_, index, loadFlags) != 0)
        return;
    FT_GlyphSlot slot = face_->glyph;
    long advance = slot->advance.x;

    // Only outlines can be slanted or thickened; an embedded bitmap is used as it is.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (key_.synthItalic) {
            // Shifts each point right by about 0.21 of its height, so one 10 pixels up moves about
            // 2.
            FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (key_.synthBold) {
            // Windows widens a simulated bold glyph by one pixel.
            const FT_Pos strength = kOne26_6;
            FT_Outline_EmboldenXY(&slot->outline, strength, 0);
            advance += strength;
        }
    }
    // Set before rendering, so a glyph whose rendering fails still moves the pen.
    out.advance = Round26_6(advance);

    if (FT_Render_Glyph(slot, key_.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y) {
        // Rows are stepped by pitch, which can exceed the bytes the width needs.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels per byte, leftmost in the high bit: x = 10 tests 0x20 in byte 1.
                value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Stretches the top grey level to 255, whatever the number of levels.
                const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                value = static_cast<uint8_t>(row[x] * 255 / levels);
            }
            out.coverage[static_cast<size_t>(y) * out.width + x] = value;
        }
    }
}
