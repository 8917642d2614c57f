// A device context: the selected font, text colours and modes, a clip
// rectangle and, for surface contexts, the pixels text is drawn into. A
// context without pixels (a window's, a compatible one) measures only.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi32/Gdi32.h"
#include "platform/gdi32/GdiFont.h"
#include "platform/gdi32/PixelTarget.h"

class DeviceContext {
public:
    explicit DeviceContext(HWND window = nullptr);

    // Gives the context pixels; false (and no pixels) when they are unusable.
    bool AttachPixels(void* bits, int pitch, int width, int height, int bitsPerPixel,
                      uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    HWND Window() const { return window_; }
    const PixelTarget& Target() const { return target_; }

    struct State {
        HFONT fontHandle = nullptr;
        std::shared_ptr<GdiFont> font;
        COLORREF textColor = 0x000000;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        RECT clip{0, 0, 0, 0};
    };
    State& Current() { return state_; }

    int Save();
    bool Restore(int level);

    // Selects a font; returns the handle of the one it replaces.
    HFONT SelectFont(HFONT handle, std::shared_ptr<GdiFont> font);
    GdiFont& Font() { return *state_.font; }

    int IntersectClip(const RECT& rect);  // NULLREGION or SIMPLEREGION
    int ClipBox(RECT& out) const;

    // The rest is called with the font library's lock held.

    // Advance of a run of ANSI text in the selected font.
    int TextWidth(const char* text, int length);
    int CharAdvance(unsigned char character);

    // Text with its reference point at (x, y) interpreted by the text
    // alignment; `opaqueRect` (with ETO_OPAQUE) is filled with the background
    // colour, `clipRect` (with ETO_CLIPPED) limits the drawing; `dx` gives
    // per-character advances.
    void DrawTextRun(int x, int y, UINT options, const RECT* rect, const char* text, int length,
                     const INT* dx);

    // Fills a rectangle with a colour, inside the clip.
    void FillClipped(const RECT& rect, COLORREF color);

private:
    RECT EffectiveClip(const RECT* extraClip) const;
    void DrawGlyph(const GlyphImage& glyph, int64_t penX, int64_t baseline, const RECT& clip,
                   COLORREF color);

    HWND window_;
    PixelTarget target_;
    State state_;
    std::vector<State> saved_;
};
