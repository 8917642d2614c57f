// Brick looks. Tougher bricks keep the hue of their plain brick (they turn
// into it) but are darker, with a bright rim and inner tiles.
#include "assets/generator/art/BrickPainter.h"

#include <algorithm>
#include <cmath>

#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
// Turns a brick description into a finished picture. Paint makes a transparent canvas wide enough
// for b.cels cels side by side and picks one painter by kind. The painters stack layers on that
// canvas, so the order of calls inside them decides what covers what. The hole painter runs once
// per cel, while the others draw a single picture at the left edge. Sizes are pixels derived from
// the brick's width and height, with y growing downwards.
const float kPi = 3.14159265f;

// Plain and tough bricks both start from this colour, which keeps their hues equal. A lightness of
// 0.5 is painted at 0.39.
Rgba BrickColour(const BrickShape& b)
{
    return Hsl(b.hue, 0.78f, b.lightness * 0.78f);
}
}  // namespace

Canvas BrickPainter::Paint(const BrickShape& b) const
{
    // Only PaintHole shifts its drawing by cel, so for the other kinds a cel count above 1 leaves
    // the later cels unpainted.
    Canvas c(b.width * b.cels, b.height);
    switch (b.kind) {
    case BrickKind::Plain:
        PaintPlain(c, b);
        break;
    case BrickKind::Tough2:
        PaintTough(c, b, 2);
        break;
    case BrickKind::Tough3:
        PaintTough(c, b, 3);
        break;
    case BrickKind::Iron:
        PaintIron(c, b);
        break;
    case BrickKind::Explosive:
        PaintExplosive(c, b);
        break;
    case BrickKind::Power:
        PaintGem(c, b);
        break;
    default:
        for (int cel = 0; cel < b.cels; ++cel)
            PaintHole(c, b, cel);
        break;
    }
    return c;
}

void BrickPainter::PaintPlain(Canvas& c, const BrickShape& b) const
{
    TileLook look;
    look.base = BrickColour(b);
    look.radius = std::min(b.width, b.height) * 0.22f;
    look.bevel = 2.5f;
    PaintTile(c, 0, 0, float(b.width), float(b.height), look);
    // A faint inner glint, as light caught inside the glass.
    float w = float(b.width), h = float(b.height);
    // A bell curve with a peak alpha of 0.22. Glow raises alpha as well as colour, so the box
    // stays 3 pixels inside the brick to keep light off the transparent corners.
    c.Glow(
        [=](float px, float py) {
            float dx = (px - w * 0.68f) / (w * 0.35f), dy = (py - h * 0.62f) / (h * 0.35f);
            float v = std::exp(-(dx * dx + dy * dy) * 2.f) * 0.22f;
            return MakeRgb(1, 1, 1, v);
        },
        3, 3, w - 3, h - 3);
}

void BrickPainter::PaintTough(Canvas& c, const BrickShape& b, int level) const
{
    float w = float(b.width), h = float(b.height);
    Rgba base = Darker(BrickColour(b), level == 2 ? 0.30f : 0.48f);
    TileLook frame;
    frame.base = base;
    frame.radius = std::min(w, h) * 0.2f;
    frame.bevel = 2.f;
    frame.specular = 0.2f;
    PaintTile(c, 0, 0, w, h, frame);
    // The rim: gold for three hits, the brick's own light hue for two.
    Rgba rim = level == 3 ? Hsl(44, 0.85f, 0.62f) : Lighter(BrickColour(b), 0.45f);
    float inset = 2.5f;
    // Two distances make a band: outer is negative inside the shape, the second term is negative
    // less than 1.2 pixels deep, so their maximum is negative only in between. Halfway in, outer =
    // -0.6 gives max(-0.6, -0.6), which Fill turns into full coverage.
    c.Fill(
        [=](float px, float py) {
            float outer = SdRoundRect(px, py, w / 2, h / 2, w / 2 - inset, h / 2 - inset,
                                      std::max(1.f, frame.radius - 2));
            return std::max(outer, -(outer + 1.2f));
        },
        WithAlpha(rim, 0.9f), 0, 0, w, h);
    // Inner tiles: two for bb, a row of three (or a 2 x 2 on squares) for cc.
    int cols = level, rows = 1;
    // A 20 x 20 brick passes 20 <= 24 and gets 2 x 2; a 40 x 20 brick keeps the row of three.
    if (level == 3 && w <= h * 1.2f) {
        cols = 2;
        rows = 2;
    }
    float ix = inset + 2.f, iy = inset + 2.f;
    float iw = w - 2 * ix, ih = h - 2 * iy;
    float gap = 1.f;
    // Gaps come off before the division, so the tiles end exactly at the far margin. For 40 x 20
    // and two hits iw is 31 and tw is (31 - 1) / 2 = 15: tiles start at 4.5 and 20.5, and the
    // second ends at 35.5. Sides near 9 pixels leave no room for tiles.
    float tw = (iw - gap * (cols - 1)) / cols, th = (ih - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            TileLook t;
            t.base = Lighter(BrickColour(b), level == 2 ? 0.05f : 0.f);
            t.radius = 1.5f;
            t.bevel = 1.2f;
            t.specular = 0.4f;
            t.outline = 0.3f;
            PaintTile(c, ix + k * (tw + gap), iy + r * (th + gap), tw, th, t);
        }
    if (level == 3) {
        for (float cx : {3.5f, w - 3.5f})
            for (float cy : {3.5f, h - 3.5f})
                c.Fill([=](float px, float py) { return SdCircle(px, py, cx, cy, 1.3f); },
                       Hsl(44, 0.9f, 0.75f), cx - 2, cy - 2, cx + 2, cy + 2);
    }
}

void BrickPainter::PaintIron(Canvas& c, const BrickShape& b) const
{
    float w = float(b.width), h = float(b.height);
    PaintMetal(c, 0, 0, w, h, 3.f, MakeRgb(0.52f, 0.56f, 0.62f), b.number * 17);
    // A recessed plate keeps the middle readable as one heavy block.
    c.Fill(
        [=](float px, float py) {
            // The same maximum as for the rim in PaintTough: only a groove one pixel wide is
            // drawn, not a filled plate.
            float inner = SdRoundRect(px, py, w / 2, h / 2, w / 2 - 5, h / 2 - 4.5f, 1.5f);
            return std::max(inner, -(inner + 1.f));
        },
        MakeRgb(0.18f, 0.2f, 0.24f, 0.55f), 0, 0, w, h);
    float r = std::min(w, h) >= 20 ? 1.8f : 1.4f;
    // The margin follows the radius, so the space outside a rivet stays 1.6 pixels: m is 3.4 or
    // 3.0.
    float m = r + 1.6f;
    for (float cx : {m, w - m})
        for (float cy : {m, h - m})
            PaintRivet(c, cx, cy, r);
    if (w >= 60)
        for (float cy : {m, h - m})
            PaintRivet(c, w / 2, cy, r);
    if (h >= 40)
        for (float cx : {m, w - m})
            PaintRivet(c, cx, h / 2, r);
}

void BrickPainter::PaintExplosive(Canvas& c, const BrickShape& b) const
{
    float w = float(b.width), h = float(b.height);
    TileLook shell;
    shell.base = MakeRgb(0.16f, 0.13f, 0.14f);
    shell.radius = std::min(w, h) * 0.2f;
    shell.specular = 0.25f;
    PaintTile(c, 0, 0, w, h, shell);
    // Warning marks: yellow and black stripes at both ends.
    float stripeZone = std::min(w * 0.22f, 10.f);
    c.Fill([=](float px,
               float py) { return SdRoundRect(px, py, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 2.f); },
           [=](float px, float py) {
               bool inZone = px < stripeZone + 2 || px > w - stripeZone - 2;
               // Blend skips a colour with zero alpha, so one fill over the whole face paints just
               // the two ends.
               if (!inZone)
                   return MakeRgb(0, 0, 0, 0);
               float s = std::fmod(px + py + 100.f, 6.f);
               return s < 3.f ? MakeRgb(0.98f, 0.78f, 0.1f, 0.95f)
                              : MakeRgb(0.08f, 0.06f, 0.05f, 0.95f);
           },
           0, 0, w, h);
    // The glowing core.
    Rgba hot = Hsl(b.hue, 1.f, 0.55f);
    // The core must come after the stripes because its ends overlap them. At a width of 40, rx is
    // 22.4 * 0.45 = 10.08, but the stripes begin 9.2 from the centre.
    float cx = w / 2, cy = h / 2, rx = std::max(3.f, (w - 2 * stripeZone) * 0.45f), ry = h * 0.38f;
    c.Fill(
        [=](float px, float py) { return SdRoundRect(px, py, cx, cy, rx, ry, std::min(rx, ry)); },
        [=](float px, float py) {
            float dx = (px - cx) / rx, dy = (py - cy) / ry;
            float d = Clamp01(std::sqrt(dx * dx + dy * dy));
            Rgba col = Mix(MakeRgb(1.f, 0.98f, 0.85f), hot, SmoothStep(0.f, 0.75f, d));
            return Darker(col, SmoothStep(0.7f, 1.f, d) * 0.5f);
        },
        cx - rx, cy - ry, cx + rx, cy + ry);
    c.Glow(
        [=](float px, float py) {
            float dx = (px - cx) / (rx * 1.6f), dy = (py - cy) / (ry * 1.8f);
            float v = std::exp(-(dx * dx + dy * dy) * 2.5f) * 0.35f;
            return WithAlpha(Lighter(hot, 0.3f), v);
        },
        1, 1, w - 1, h - 1);
    // Sparkle at the core's top left.
    c.Fill([=](float px,
               float py) { return SdCircle(px, py, cx - rx * 0.35f, cy - ry * 0.35f, 1.2f); },
           MakeRgb(1, 1, 1, 0.9f), 0, 0, w, h);
}

void BrickPainter::PaintGem(Canvas& c, const BrickShape& b) const
{
    float w = float(b.width), h = float(b.height);
    float cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1.f;
    // An octagonal cut stone with a table facet.
    std::vector<float> outer, table;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees turns flat sides, not corners, to the top, bottom, left and
        // right. The table reuses the angles at half the radius, moved one pixel up and left.
        float a = kPi / 8 + i * kPi / 4;
        outer.push_back(cx + std::cos(a) * r);
        outer.push_back(cy + std::sin(a) * r);
        table.push_back(cx - 1.f + std::cos(a) * r * 0.5f);
        table.push_back(cy - 1.f + std::sin(a) * r * 0.5f);
    }
    Rgba gem = Hsl(b.hue, 0.85f, 0.45f);
    c.Fill([=](float px, float py) { return SdPolygon(px, py, outer); },
           [=](float px, float py) {
               float a = std::atan2(py - cy, px - cx);
               int facet = int(std::floor((a + kPi) / (kPi / 4)));
               // The cosine is 1 at -2.25 radians, which points up and left because y grows
               // downwards, and -1 on the opposite side, so shade runs from 1 to 0.
               float shade =
                   0.5f + 0.5f * std::cos(a - (-2.25f));  // brighter towards the upper left
               Rgba col = Mix(Darker(gem, 0.45f), Lighter(gem, 0.35f), shade);
               if (facet % 2)
                   col = Darker(col, 0.12f);
               // The depth below the outline: darkening grows from 0 at 1.2 pixels deep to 0.6 on
               // the outline itself.
               float edge = -SdPolygon(px, py, outer);
               if (edge < 1.2f)
                   col = Darker(col, 0.5f * (1.2f - edge));
               return col;
           },
           0, 0, w, h);
    c.Fill([=](float px, float py) { return SdPolygon(px, py, table); },
           [=](float px, float py) {
               float t = Clamp01((py - (cy - r * 0.5f)) / r);
               return Mix(Lighter(gem, 0.55f), Lighter(gem, 0.15f), t);
           },
           0, 0, w, h);
    c.Glow(
        [=](float px, float py) {
            float dx = px - (cx - r * 0.35f), dy = py - (cy - r * 0.4f);
            float v = std::exp(-(dx * dx + dy * dy) / 3.f) * 0.9f;
            float star = std::exp(-std::fabs(dx) * 1.5f) * std::exp(-dy * dy / 0.6f) * 0.5f +
                         std::exp(-std::fabs(dy) * 1.5f) * std::exp(-dx * dx / 0.6f) * 0.5f;
            return MakeRgb(1, 1, 1, Clamp01(v + star * 0.6f));
        },
        0, 0, w, h);
}

void BrickPainter::PaintHole(Canvas& c, const BrickShape& b, int cel) const
{
    float w = float(b.width), h = float(b.height);
    float ox = float(cel * b.width);
    // The radius stops half a pixel short of the cel, and Fill's soft edge reaches half a pixel
    // past a shape, so a hole does not spill into its neighbour.
    float cx = ox + w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5f;
    float phase = cel * 2 * kPi / b.cels;
    Rgba hue = Hsl(b.hue, 0.95f, 0.58f);
    // Accelerators spin one way with tight arms, decelerators slowly the
    // other way with wide arms, teleports pulse with rings.
    float twist =
        b.kind == BrickKind::HoleAccel ? 4.5f : (b.kind == BrickKind::HoleDecel ? -2.2f : 3.f);
    // The strip has to loop. Across the strip phase makes a full turn and the decelerator's spin
    // half a turn; with two arms that is one whole wave of the cosine, so the last cel leads back
    // to the first. An odd number of arms would break this.
    float spin = b.kind == BrickKind::HoleDecel ? -phase / 2 : phase;
    int arms = b.kind == BrickKind::HoleDecel ? 2 : 3;
    c.Fill([=](float px, float py) { return SdCircle(px, py, cx, cy, r); },
           [=](float px, float py) {
               float dx = px - cx, dy = py - cy;
               float d = std::sqrt(dx * dx + dy * dy) / r;
               float a = std::atan2(dy, dx);
               // The logarithm winds the arms into a spiral. Adding 0.05 keeps it finite at the
               // centre, where d is 0.
               float spiral = 0.5f + 0.5f * std::cos(arms * a + twist * std::log(d + 0.05f) * 3.f -
                                                     spin * arms);
               float v = std::pow(spiral, 2.f) * SmoothStep(0.05f, 0.5f, d);
               if (b.kind == BrickKind::HoleTeleport) {
                   // The rings travel outwards by two whole waves per strip, so they loop too.
                   float ring = 0.5f + 0.5f * std::cos(d * 14.f - phase * 2.f);
                   v = 0.6f * v + 0.5f * std::pow(ring, 3.f) * SmoothStep(0.1f, 0.4f, d);
               }
               Rgba col = Mix(MakeRgb(0.02f, 0.02f, 0.06f), hue, Clamp01(v));
               col = Lighter(col, Clamp01(v - 0.6f) * 0.8f);
               // Dark eye, bright rim glow, soft edge.
               col = Darker(col, (1.f - SmoothStep(0.0f, 0.3f, d)) * 0.8f);
               float rim = std::exp(-std::pow((d - 0.92f) * 9.f, 2.f));
               col = Mix(col, Lighter(hue, 0.35f), rim * 0.6f);
               col.a = 1.f - SmoothStep(0.9f, 1.0f, d) * 0.6f;
               return col;
           },
           ox, 0, ox + w, h);
}

}  // namespace Assets
