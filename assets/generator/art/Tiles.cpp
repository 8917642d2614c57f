// The shared material painters.
#include "assets/generator/art/Tiles.h"

#include <algorithm>
#include <cmath>

namespace Assets {

// Materials are painted by shading the pixels inside a signed distance shape that is handed to
// Canvas::Fill. The tile and metal shaders read depth below the edge as minus the sdf, shade their
// rims through BevelLight, and tint with Lighter and Darker, which mix towards white or black at
// the colour's own alpha. PaintMosaic runs PaintTile on a small scratch canvas for each stone, and
// PaintRivet puts a glass sphere over a dark disc. The painters keep no state between calls.
Rgba Lighter(const Rgba& c, float k)
{
    return Mix(c, MakeRgb(1, 1, 1, c.a), k);
}
Rgba Darker(const Rgba& c, float k)
{
    return Mix(c, MakeRgb(0, 0, 0, c.a), k);
}

namespace {
// Light comes from the upper left.
const float kLightX = -0.62f, kLightY = -0.78f;

// Lighting of a bevel from the outward normal of the sdf.
float BevelLight(const Canvas::Sdf& sdf, float px, float py)
{
    // Central differences over one pixel give the slope of the sdf, which points out of the shape
    // because the distance grows outwards.
    float gx = sdf(px + 0.5f, py) - sdf(px - 0.5f, py);
    float gy = sdf(px, py + 0.5f) - sdf(px, py - 0.5f);
    float len = std::hypot(gx, gy);
    // Opposite differences can cancel, as they do at the centre of a symmetric shape. Returning 0
    // there avoids a division by almost nothing and leaves the colour untinted.
    if (len < 1e-5f)
        return 0.f;
    // The dot product with the light direction runs from about -1 to 1: a top edge with normal (0,
    // -1) gives 0.78, a left edge 0.62 and a bottom edge -0.78.
    return (gx * kLightX + gy * kLightY) / len;
}
}  // namespace

void PaintTile(Canvas& c, float x, float y, float w, float h, const TileLook& look)
{
    float cx = x + w / 2, cy = y + h / 2;
    // Corners cannot be rounder than half the shorter side, so a 10 by 6 box with radius 4 gets 3.
    float r = std::min(look.radius, std::min(w, h) / 2);
    Canvas::Sdf sdf = [=](float px, float py) {
        return SdRoundRect(px, py, cx, cy, w / 2, h / 2, r);
    };
    c.Fill(
        sdf,
        [&](float px, float py) {
            float t = Clamp01((py - y) / h);
            Rgba col = Mix(Lighter(look.base, look.gradient), Darker(look.base, look.gradient), t);
            float inner = -sdf(px, py);
            if (inner < look.bevel + 0.5f) {
                // The bevel is at full strength half a pixel inside the edge and gone at bevel +
                // 0.5. With bevel 2.5, a depth of 1.75 gives 0.5.
                float edge = Clamp01(1.f - (inner - 0.5f) / look.bevel);
                float light = BevelLight(sdf, px, py);
                col = light > 0 ? Lighter(col, light * 0.55f * edge)
                                : Darker(col, -light * 0.5f * edge);
            }
            // A soft specular band across the upper third.
            float band = SmoothStep(y + h * 0.05f, y + h * 0.18f, py) *
                         (1.f - SmoothStep(y + h * 0.3f, y + h * 0.45f, py));
            // Dividing the depth by 2 fades the band in over the first two pixels, so it does not
            // wash out the rim.
            col = Lighter(col, band * look.specular * Clamp01(inner / 2.f));
            if (inner < 1.2f)
                col = Darker(col, look.outline * Clamp01(1.2f - inner));
            // Alpha is set after the mixing, so the tints above change colour only.
            col.a = look.base.a * look.opacity;
            return col;
        },
        x, y, x + w, y + h);
}

void PaintGlassSphere(Canvas& c, float cx, float cy, float r, const Rgba& base, float opacity)
{
    c.Fill([=](float px, float py) { return SdCircle(px, py, cx, cy, r); },
           [=](float px, float py) {
               // Offsets are in units of the radius, so the constants below place the highlights
               // alike on a sphere of any size.
               float dx = (px - cx) / r, dy = (py - cy) / r;
               float d = std::sqrt(dx * dx + dy * dy);
               // Lit from the upper left, darker rim, a bounce light low right.
               float lit = Clamp01(0.55f - 0.5f * (dx * kLightX + dy * kLightY) * -1.f);
               // The two minus signs in lit cancel: it is 0.55 at the centre, reaches 1 at the rim
               // facing the light and falls to about 0.05 opposite.
               Rgba col = Mix(Darker(base, 0.55f), Lighter(base, 0.25f), lit);
               col = Darker(col, SmoothStep(0.7f, 1.0f, d) * 0.45f);
               float bounce =
                   std::exp(-((dx - 0.35f) * (dx - 0.35f) + (dy - 0.45f) * (dy - 0.45f)) * 8.f);
               col = Lighter(col, bounce * 0.25f);
               float hx = dx + 0.38f, hy = dy + 0.42f;
               float spec = std::exp(-(hx * hx + hy * hy) * 28.f);
               float spec2 = std::exp(-(hx * hx + hy * hy) * 6.f) * 0.35f;
               // The tight dot and its wide halo share a centre at (-0.38, -0.42), where they sum
               // to 1.35, hence the clamp.
               col = Lighter(col, Clamp01(spec + spec2));
               // The opacity argument replaces the alpha; base.a has no effect on the result.
               col.a = opacity;
               return col;
           },
           cx - r, cy - r, cx + r, cy + r);
}

void PaintMetal(Canvas& c, float x, float y, float w, float h, float radius, const Rgba& base,
                int seed)
{
    float cx = x + w / 2, cy = y + h / 2;
    Canvas::Sdf sdf = [=](float px, float py) {
        return SdRoundRect(px, py, cx, cy, w / 2, h / 2, radius);
    };
    c.Fill(
        sdf,
        [&](float px, float py) {
            float t = Clamp01((py - y) / h);
            // Two bright bands make the cylinder-like sheen of brushed steel.
            float sheen = 0.18f * std::exp(-std::pow((t - 0.28f) * 5.f, 2.f)) - 0.12f * t;
            // Both noises vary slowly in x and fast in y, which draws the grain as horizontal
            // streaks. The truncated px * 0.25 gives four neighbouring pixels the same hash.
            float brushed = (Hash01(int(px * 0.25f), int(py), seed) - 0.5f) * 0.10f +
                            (ValueNoise(px * 0.05f, py * 1.3f, seed) - 0.5f) * 0.10f;
            Rgba col = Lighter(base, Clamp01(sheen + brushed + 0.05f));
            // Clamp01 above discards negative sums, so the dark streaks start again from base: a
            // sum of -0.1 darkens it by 10%.
            if (sheen + brushed < 0)
                col = Darker(base, -(sheen + brushed));
            float inner = -sdf(px, py);
            if (inner < 2.5f) {
                float edge = Clamp01(1.f - (inner - 0.5f) / 2.f);
                float light = BevelLight(sdf, px, py);
                col = light > 0 ? Lighter(col, light * 0.6f * edge)
                                : Darker(col, -light * 0.55f * edge);
            }
            if (inner < 1.2f)
                col = Darker(col, 0.6f * Clamp01(1.2f - inner));
            col.a = 1.f;
            return col;
        },
        x, y, x + w, y + h);
}

void PaintRivet(Canvas& c, float cx, float cy, float r)
{
    // The shadow goes down first and the sphere covers most of it, leaving a dark crescent at the
    // lower right. The box grows by one pixel on those sides to hold the offset.
    c.Fill([=](float px, float py) { return SdCircle(px, py, cx + 0.6f, cy + 0.6f, r); },
           MakeRgb(0, 0, 0, 0.45f), cx - r, cy - r, cx + r + 1, cy + r + 1);
    PaintGlassSphere(c, cx, cy, r, MakeRgb(0.72f, 0.75f, 0.80f));
}

void PaintBoxShadow(Canvas& c, float x, float y, float w, float h, float radius, float blur,
                    float alpha)
{
    // The scratch canvas matches c in size, so coordinates carry over unchanged and the blur has
    // room beyond the box.
    Canvas s(c.Width(), c.Height());
    s.Fill(
        [=](float px, float py) {
            return SdRoundRect(px, py, x + w / 2, y + h / 2, w / 2, h / 2, radius);
        },
        MakeRgb(0, 0, 0, 1), x, y, x + w, y + h);
    Canvas shadow = s.ShadowOf(blur, MakeRgb(0, 0, 0, alpha), 0, 0);
    c.Draw(shadow, 0, 0);
}

void PaintMosaic(Canvas& c, const Canvas::Sdf& region, const Canvas::Shader& colourAt, float x0,
                 float y0, float x1, float y1, float tile, float grout, int seed)
{
    // Rounding up covers a partial last stone: a width of 50 with tile 16 gives 4 columns.
    int cols = int(std::ceil((x1 - x0) / tile)), rows = int(std::ceil((y1 - y0) / tile));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Every other row shifts by half a tile, like laid stones.
            float shift = (j % 2) ? tile * 0.5f : 0.f;
            // With the quarter tile taken off, even rows start a quarter tile left of x0 and odd
            // rows a quarter tile right of it.
            float tx = x0 + i * tile + shift - tile * 0.25f, ty = y0 + j * tile;
            // Different seeds keep the x jitter, the y jitter and the colour variation
            // independent. A stone moves by up to half the grout, so two neighbours moving towards
            // each other can at most close the gap.
            float jx = (Hash01(i, j, seed) - 0.5f) * grout,
                  jy = (Hash01(i, j, seed + 7) - 0.5f) * grout;
            float ccx = tx + tile / 2 + jx, ccy = ty + tile / 2 + jy;
            // Stones centred more than a fifth of a tile outside are skipped; those nearer the
            // edge are painted and trimmed below.
            if (region(ccx, ccy) > tile * 0.2f)
                continue;
            Rgba col = colourAt(ccx, ccy);
            float vary = (Hash01(i, j, seed + 3) - 0.5f) * 0.22f;
            col = vary > 0 ? Lighter(col, vary) : Darker(col, -vary);
            float half = (tile - grout) / 2;
            TileLook look;
            look.base = col;
            look.radius = std::max(1.f, tile * 0.18f);
            look.bevel = std::max(1.f, tile * 0.16f);
            look.specular = 0.25f;
            look.outline = 0.35f;
            // Clip the tile to the region so the mosaic follows its shape.
            Canvas piece(int(std::ceil(tile)) + 4, int(std::ceil(tile)) + 4);
            // The origin is a whole pixel with a margin of one, and the fraction stays in the
            // tile's position: a left edge at 10.3 gives ox 9 and paints at 1.3 in the piece.
            float ox = std::floor(ccx - half) - 1, oy = std::floor(ccy - half) - 1;
            PaintTile(piece, ccx - half - ox, ccy - half - oy, 2 * half, 2 * half, look);
            for (int y = 0; y < piece.Height(); ++y)
                for (int x = 0; x < piece.Width(); ++x) {
                    const Rgba& p = piece.At(x, y);
                    if (p.a <= 0)
                        continue;
                    // Sampling at the pixel centre turns distance into coverage: 1 from half a
                    // pixel inside, 0.5 on the edge, 0 from half a pixel outside.
                    float keep = Clamp01(0.5f - region(ox + x + 0.5f, oy + y + 0.5f));
                    c.Blend(int(ox) + x, int(oy) + y, p, keep);
                }
        }
}

}  // namespace Assets
