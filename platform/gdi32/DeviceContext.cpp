/*
 * Holds the drawing state of a context and renders single runs of text into its pixels. Drawing
 * turns the reference point and alignment into a left edge and a baseline, then paints background,
 * glyphs and lines in that order, all cut to one clip. Font, colours, modes and clip live in one
 * state value, so saving and restoring copy them together, while the pixels stay outside it.
 * Positions are computed in 64 bits and narrowed only once they are clamped or clipped.
 */
#include "platform/gdi32/DeviceContext.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi32/GdiHandles.h"

namespace {

// Rectangles that do not meet give an empty result, not an inverted one: 0..10 and 20..30 first
// give left 20, right 10, and right is then raised to 20.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

DeviceContext::DeviceContext(HWND window) : window_(window)
{
    // Font() dereferences the selected font without a check, so a context needs one from the
    // start.
    HFONT stock = GdiHandles::Instance().StockFont(SYSTEM_FONT);
    state_.fontHandle = stock;
    state_.font = GdiHandles::Instance().FindFont(stock);
}

bool DeviceContext::AttachPixels(void* bits, int pitch, int width, int height, int bitsPerPixel,
                                 uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    // Initialised as a local, so a failed attach leaves the present target and clip untouched.
    PixelTarget target;
    if (!target.Init(bits, pitch, width, height, bitsPerPixel, redMask, greenMask, blueMask)) {
        return false;
    }
    target_ = target;
    state_.clip = RECT{0, 0, width, height};
    return true;
}

int DeviceContext::Save()
{
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool DeviceContext::Restore(int level)
{
    const int depth = static_cast<int>(saved_.size());
    // Positive levels are the numbers Save returned; negative ones count back from the newest.
    // With three saved states, 1 gives index 0, -1 gives index 2, and 0 gives -1, which is
    // refused.
    const int target = level < 0 ? depth + level : level - 1;  // index of the state to restore
    if (target < 0 || target >= depth)
        return false;
    state_ = saved_[target];
    // Drops the restored state along with those saved after it, so their levels can't be restored
    // again.
    saved_.resize(target);
    return true;
}

HFONT DeviceContext::SelectFont(HFONT handle, std::shared_ptr<GdiFont> font)
{
    HFONT previous = state_.fontHandle;
    state_.fontHandle = handle;
    state_.font = std::move(font);
    return previous;
}

int DeviceContext::IntersectClip(const RECT& rect)
{
    // The clip only shrinks here; to get the larger one back, save before and restore after.
    state_.clip = Intersect(state_.clip, rect);
    return IsEmpty(state_.clip) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::ClipBox(RECT& out) const
{
    out = state_.clip;
    return IsEmpty(out) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::CharAdvance(unsigned char character)
{
    SizedFace* face = Font().Face();
    return face ? face->Glyph(character).advance : 0;
}

int DeviceContext::TextWidth(const char* text, int length)
{
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += CharAdvance(static_cast<unsigned char>(text[i]));
    return width;
}

RECT DeviceContext::EffectiveClip(const RECT* extraClip) const
{
    // Cut to the target's bounds again, so drawing stays inside the pixels whatever clip the state
    // holds.
    RECT clip = Intersect(state_.clip, RECT{0, 0, target_.Width(), target_.Height()});
    return extraClip ? Intersect(clip, *extraClip) : clip;
}

void DeviceContext::FillClipped(const RECT& rect, COLORREF color)
{
    if (!target_.HasPixels())
        return;
    target_.Fill(Intersect(rect, EffectiveClip(nullptr)), color);
}

void DeviceContext::DrawGlyph(const GlyphImage& glyph, int64_t penX, int64_t baseline,
                              const RECT& clip, COLORREF color)
{
    // 64-bit positions: callers may pass any int, and a run may be long.
    const int64_t x0 = penX + glyph.left;
    // glyph.top counts upwards from the baseline, while rows run downwards.
    const int64_t y0 = baseline - glyph.top;
    // The clip is moved into glyph coordinates once instead of testing each pixel: with clip.top
    // 10 and y0 7, drawing starts at row 3. A glyph wholly outside gives first >= last and draws
    // nothing. What remains lies within the clip, so the casts to int below lose nothing.
    const int64_t firstRow = std::max<int64_t>(0, clip.top - y0);
    const int64_t lastRow = std::min<int64_t>(glyph.rows, clip.bottom - y0);
    const int64_t firstCol = std::max<int64_t>(0, clip.left - x0);
    const int64_t lastCol = std::min<int64_t>(glyph.width, clip.right - x0);
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const uint8_t* coverage = glyph.coverage.data() + row * glyph.width;
        for (int64_t col = firstCol; col < lastCol; ++col) {
            target_.Blend(static_cast<int>(x0 + col), static_cast<int>(y0 + row), color,
                          coverage[col]);
        }
    }
}

namespace {

LONG ClampToLong(int64_t v)
{
    // A plain cast could wrap an edge far outside the surface back into view.
    return static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

RECT MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return RECT{ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom)};
}

}  // namespace

void DeviceContext::DrawTextRun(int x, int y, UINT options, const RECT* rect, const char* text,
                                int length, const INT* dx)
{
    if (length < 0)
        length = 0;
    // Done before the font check, so the box is painted even when no face can be loaded.
    if (rect && (options & ETO_OPAQUE))
        FillClipped(*rect, state_.bkColor);
    SizedFace* face = Font().Face();
    if (!face || !target_.HasPixels())
        return;

    int64_t width = 0;
    for (int i = 0; i < length; ++i) {
        // The drawing loop steps by the same choice of advance, which keeps alignment, background
        // and lines in step with the glyphs.
        width += dx ? dx[i] : face->Glyph(static_cast<unsigned char>(text[i])).advance;
    }
    const FaceMetrics& m = face->Metrics();
    // The TA_CENTER mask includes the TA_RIGHT bit, so the masked value is compared whole; a bit
    // test would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM work likewise.
    const UINT horizontal = state_.textAlign & TA_CENTER;
    const UINT vertical = state_.textAlign & TA_BASELINE;
    int64_t left = x;
    if (horizontal == TA_RIGHT)
        left = x - width;
    else if (horizontal == TA_CENTER)
        left = x - width / 2;
    // With y 100, ascent 12 and descent 3, the baseline is 112 for top alignment, 97 for bottom
    // and 100 for baseline.
    int64_t baseline = static_cast<int64_t>(y) + m.ascent;
    if (vertical == TA_BASELINE)
        baseline = y;
    else if (vertical == TA_BOTTOM)
        baseline = static_cast<int64_t>(y) - m.descent;

    const RECT clip = EffectiveClip(rect && (options & ETO_CLIPPED) ? rect : nullptr);
    if (state_.bkMode == OPAQUE) {
        // Filled once for the whole run before any glyph, so a glyph that overhangs its neighbour
        // is not erased.
        const RECT cell = MakeRect(left, baseline - m.ascent, left + width, baseline + m.descent);
        target_.Fill(Intersect(cell, clip), state_.bkColor);
    }
    int64_t pen = left;
    for (int i = 0; i < length; ++i) {
        const GlyphImage& glyph = face->Glyph(static_cast<unsigned char>(text[i]));
        DrawGlyph(glyph, pen, baseline, clip, state_.textColor);
        pen += dx ? dx[i] : glyph.advance;
    }
    const LOGFONTA& lf = Font().LogFont();
    if (lf.lfUnderline) {
        // The position is measured downwards from the baseline to the middle of the line: baseline
        // 112, position 2 and thickness 2 fill rows 113 and 114.
        const int64_t top = baseline + m.underlinePosition - m.underlineThickness / 2;
        const RECT line = MakeRect(left, top, left + width, top + m.underlineThickness);
        target_.Fill(Intersect(line, clip), state_.textColor);
    }
    if (lf.lfStrikeOut) {
        // Measured upwards from the baseline to the line's top edge; the thickness is borrowed
        // from the underline.
        const int64_t top = baseline - m.strikeoutPosition;
        const RECT line = MakeRect(left, top, left + width, top + m.underlineThickness);
        target_.Fill(Intersect(line, clip), state_.textColor);
    }
}
