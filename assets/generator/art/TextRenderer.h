#pragma once
// Text from the DejaVu faces through FreeType, as coverage masks that the
// painters colour, outline and shadow.
#include <string>
#include <vector>

#include "assets/generator/art/Canvas.h"

namespace Assets {

enum class Face { Sans, SansBold, CondensedBold, SerifBold };

// One rendered line: coverage 0..1 per pixel, the pen starting at (pad,
// baseline).
struct TextMask {
    int width = 0;
    int height = 0;
    int pad = 0;
    int baseline = 0;  // row of the baseline
    int advance = 0;   // pen advance of the whole text, in pixels
    int ascent = 0;    // the face's ascent at this size
    int descent = 0;   // positive
    std::vector<float> coverage;
    float At(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.f
                                                             : coverage[size_t(y) * width + x];
    }
};

struct TextStyle {
    Rgba top = MakeRgb(1, 1, 1);     // fill at the top of the letters
    Rgba bottom = MakeRgb(1, 1, 1);  // fill at the baseline
    Rgba outline = MakeRgb(0, 0, 0, 0);
    float outlineWidth = 0;  // pixels
    Rgba shadow = MakeRgb(0, 0, 0, 0);
    int shadowDx = 1, shadowDy = 1;
    float shadowBlur = 0;
};

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Code points, rendered with hinting at pixelSize; pad pixels of room on
    // every side for outlines and shadows.
    TextMask Render(const std::u32string& text, Face face, int pixelSize, int pad) const;
    int Advance(const std::u32string& text, Face face, int pixelSize) const;

    // Paints styled text with its pen origin (baseline left) at (x, baseline).
    static void Paint(Canvas& canvas, const TextMask& mask, float x, float baseline,
                      const TextStyle& style);
    // Paints text centred in the box (cx = box centre x, baseline computed from
    // the cap height so it looks centred vertically).
    void PaintCentred(Canvas& canvas, const std::string& text, Face face, int pixelSize, float cx,
                      float cy, const TextStyle& style) const;

    static std::u32string FromLatin1(const std::string& text);

private:
    struct Impl;
    Impl* mImpl;
};

}  // namespace Assets
