// Effect strips. Every motion eases out and fades; sparks come from a seeded
// generator so each strip is the same on every run.
#include "assets/generator/art/EffectPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
// Paints animation strips, with the cels side by side on one canvas. Paint hands each cel's index
// and left edge ox to the painter for the strip's style, except for Bounce, which paints once.
// One-shot effects take their time from CelTime, which ends at 1, while looping ones use an angle
// of cel / cels turns, so the last cel stops one step before the first. Painters that scatter
// particles rebuild Random from the strip's id in each cel: the same particles come back, only
// further along. The draws must therefore keep the same number and order in every cel.
const float kPi = 3.14159265f;

// A small generator that gives the same numbers for the same text on any platform with 8-bit
// chars. The start value of mState is in place before the constructor folds in the text, so an
// empty text still works.
class Random {
public:
    explicit Random(const std::string& seedText)
    {
        for (char c : seedText)
            mState = mState * 131u + static_cast<unsigned char>(c);
    }
    float Next()
    {
        mState = mState * 1664525u + 1013904223u;
        // The lowest 8 bits of such a generator repeat after short cycles, so they are dropped.
        // The 24 bits left fit a float exactly and give 0 up to just below 1.
        return float((mState >> 8) & 0xFFFFFF) / float(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t mState = 2166136261u;
};

// Fast first, then slowing: t = 0.5 already gives 0.875.
float EaseOut(float t)
{
    return 1.f - (1.f - t) * (1.f - t) * (1.f - t);
}

// The sparkles the game draws over a large ball as its overlay.
const float kLargeBallRadius = 12.f;
bool BallOverlay(const std::string& id)
{
    return id == "IMAGE_NEWBALL" || id == "IMAGE_MAKEBALL";
}

// Soft round light of the given radius around (x, y).
void GlowDot(Canvas& c, float x, float y, float radius, const Rgba& colour, float intensity)
{
    // Besides saving work, this keeps a zero radius out of the division below.
    if (intensity <= 0.f || radius <= 0.f)
        return;
    // At 2.2 radii the light is down to exp(-7.7), about 0.0005, too little to show in 8 bits, so
    // the edge of the box stays invisible.
    float reach = radius * 2.2f;
    c.Glow(
        [=](float px, float py) {
            float d2 = ((px - x) * (px - x) + (py - y) * (py - y)) / (radius * radius);
            return WithAlpha(colour, Clamp01(std::exp(-d2 * 1.6f) * intensity));
        },
        x - reach, y - reach, x + reach, y + reach);
}

// A streak of light from a to b, brightest at b.
void GlowStreak(Canvas& c, float ax, float ay, float bx, float by, float width, const Rgba& colour,
                float intensity)
{
    if (intensity <= 0.f)
        return;
    float x0 = std::min(ax, bx) - width * 2, x1 = std::max(ax, bx) + width * 2;
    float y0 = std::min(ay, by) - width * 2, y1 = std::max(ay, by) + width * 2;
    float len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    c.Glow(
        [=](float px, float py) {
            // t is the position along the streak, 0 at a and 1 at b, and scales the brightness
            // from a quarter to full. A streak of zero length, as Star draws in its first cel,
            // takes t = 1 and becomes a bright dot.
            float t =
                len2 > 0 ? Clamp01(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len2) : 1.f;
            float qx = ax + (bx - ax) * t, qy = ay + (by - ay) * t;
            float d2 = ((px - qx) * (px - qx) + (py - qy) * (py - qy)) / (width * width);
            return WithAlpha(colour,
                             Clamp01(std::exp(-d2 * 1.5f) * intensity * (0.25f + 0.75f * t)));
        },
        x0, y0, x1, y1);
}

// Hot colour ramp: white core, the hue, dark red at the edge.
Rgba FireRamp(float v, float hue)
{
    // Expects v in 0..1. Neighbouring ranges share their end colour, so there is no step at 0.4 or
    // 0.75; v = 0.575 lies halfway through the middle range. The negative hues that hue - 15 can
    // give are wrapped by Hsl.
    if (v > 0.75f)
        return Mix(Hsl(hue + 20, 1.f, 0.7f), MakeRgb(1, 1, 0.92f), (v - 0.75f) / 0.25f);
    if (v > 0.4f)
        return Mix(Hsl(hue, 1.f, 0.5f), Hsl(hue + 20, 1.f, 0.7f), (v - 0.4f) / 0.35f);
    return Mix(Hsl(hue - 15, 0.9f, 0.25f), Hsl(hue, 1.f, 0.5f), v / 0.4f);
}

// Five cels give 0, 0.25, 0.5, 0.75 and 1. A single cel stays at 0, which also avoids dividing by
// zero.
float CelTime(int cel, int cels)
{
    return cels > 1 ? float(cel) / float(cels - 1) : 0.f;
}
}  // namespace

Canvas EffectPainter::Paint(const EffectStrip& s) const
{
    Canvas c(s.celWidth * s.cels, s.celHeight);
    // Bounce has no motion of its own and draws one bar at the left, so it must not run inside the
    // cel loop. Its case in the switch below is never reached.
    if (s.style == EffectStyle::Bounce) {
        Bounce(c, s);
        return c;
    }
    for (int cel = 0; cel < s.cels; ++cel) {
        float ox = float(cel * s.celWidth);
        switch (s.style) {
        case EffectStyle::Explosion:
            Explosion(c, s, cel, ox, false);
            break;
        case EffectStyle::Trail:
            Explosion(c, s, cel, ox, true);
            break;
        case EffectStyle::Ring:
            Ring(c, s, cel, ox);
            break;
        case EffectStyle::Sparkle:
            Sparkle(c, s, cel, ox);
            break;
        case EffectStyle::Shatter:
            Shatter(c, s, cel, ox);
            break;
        case EffectStyle::Flame:
            Flame(c, s, cel, ox);
            break;
        case EffectStyle::Flare:
            Flare(c, s, cel, ox);
            break;
        case EffectStyle::FlareBrick:
            FlareBrick(c, s, cel, ox);
            break;
        case EffectStyle::Star:
            Star(c, s, cel, ox);
            break;
        case EffectStyle::Bullet:
            Bullet(c, s, cel, ox);
            break;
        case EffectStyle::Bounce:
            break;
        }
    }
    return c;
}

// Trail strips use this painter too, with a smaller fireball and more, longer sparks. Fireball,
// ring and sparks all fade to 0 at t = 1, so a strip of three or more cels ends on an empty one.
void EffectPainter::Explosion(Canvas& c, const EffectStrip& s, int cel, float ox, bool trails) const
{
    float t = CelTime(cel, s.cels), e = EaseOut(t);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    // The fireball: a noisy disc that swells and cools.
    float coreR = R * (trails ? 0.2f + 0.25f * e : 0.3f + 0.45f * e);
    float heat = std::pow(1.f - t, 1.2f);
    int seed = int(s.hue * 10) + 7;
    c.Glow(
        [=](float px, float py) {
            float dx = px - cx, dy = py - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            // The noise is read along a circle rather than by the angle itself, which would leave
            // a seam where atan2 jumps from pi to -pi. Adding t moves the circle, so the outline
            // changes smoothly from cel to cel.
            float wobble = 0.75f + 0.45f * Fbm(std::cos(a) * 2.f + 5.f + t * 1.5f,
                                               std::sin(a) * 2.f + 5.f, 3, seed);
            float edge = coreR * wobble;
            // The floor of 1 keeps a very small fireball from dividing by almost nothing.
            float v = Clamp01(1.f - d / std::max(1.f, edge));
            float body = SmoothStep(0.f, 0.35f, v) *
                         (0.55f + 0.45f * Fbm(px * 0.15f, py * 0.15f + t * 3.f, 3, seed + 3));
            Rgba col = FireRamp(Clamp01(v * 1.2f * (0.5f + 0.5f * heat) + heat * 0.3f), s.hue);
            return WithAlpha(
                col, Clamp01(body * (0.35f + 0.85f * heat) * (1.f - SmoothStep(0.55f, 1.f, t))));
        },
        cx - R, cy - R, cx + R, cy + R);
    // The shock ring.
    float ringR = R * (0.25f + 0.72f * e);
    float ringW = 1.5f + 2.f * t;
    float ringA = std::pow(1.f - t, 2.f) * 0.8f;
    Rgba ringCol = Hsl(s.accent, 1.f, 0.75f);
    c.Glow(
        [=](float px, float py) {
            float d = std::hypot(px - cx, py - cy);
            float v = std::exp(-std::pow((d - ringR) / ringW, 2.f)) * ringA;
            return WithAlpha(ringCol, v);
        },
        cx - R, cy - R, cx + R, cy + R);
    // Sparks.
    Random rnd(s.id);
    int sparks = trails ? 18 : 12;
    for (int k = 0; k < sparks; ++k) {
        // Three draws per spark, taken from left to right because separate declarators are
        // evaluated in order. Skipping one in some cels would shift the numbers of the later
        // sparks and make them jump.
        float a = rnd.Range(0, 2 * kPi), speed = rnd.Range(0.55f, 1.f),
              size = rnd.Range(0.7f, 1.3f);
        float dist = R * 0.92f * speed * e;
        float px = cx + std::cos(a) * dist, py = cy + std::sin(a) * dist;
        float tail = (trails ? R * 0.45f : R * 0.18f) * (1.f - t * 0.6f) * speed;
        float bright = std::pow(1.f - t, trails ? 1.0f : 1.6f);
        Rgba col = Mix(Hsl(s.accent, 1.f, 0.7f), MakeRgb(1, 1, 0.9f), 0.4f);
        // GlowStreak is brightest at its second point, so the tail goes first and the head last.
        GlowStreak(c, px - std::cos(a) * tail, py - std::sin(a) * tail, px, py, 1.1f * size, col,
                   bright);
        GlowDot(c, px, py, 1.3f * size, MakeRgb(1, 1, 0.95f), bright * 0.9f);
    }
    // A white flash at the start.
    if (cel <= 1)
        GlowDot(c, cx, cy, R * (cel == 0 ? 0.35f : 0.5f), MakeRgb(1, 1, 1), cel == 0 ? 1.f : 0.6f);
}

void EffectPainter::Ring(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float t = CelTime(cel, s.cels), e = EaseOut(t);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    Rgba main = Hsl(s.hue, 1.f, 0.62f), accent = Hsl(s.accent, 1.f, 0.7f);
    for (int k = 0; k < 2; ++k) {
        // The second ring runs 1.4 times as fast and is at full size by t = 0.71; the clamp holds
        // it there while the first catches up.
        float rr = R * (0.15f + 0.85f * EaseOut(Clamp01(t * (k ? 1.4f : 1.f))));
        float a = std::pow(1.f - t, 1.5f) * (k ? 0.6f : 0.9f);
        float w = 1.2f + 2.5f * t;
        Rgba col = k ? accent : main;
        c.Glow(
            [=](float px, float py) {
                float d = std::hypot(px - cx, py - cy);
                return WithAlpha(col, std::exp(-std::pow((d - rr) / w, 2.f)) * a);
            },
            cx - R, cy - R, cx + R, cy + R);
    }
    GlowDot(c, cx, cy, R * (0.2f + 0.3f * e), Lighter(main, 0.5f), std::pow(1.f - t, 2.f));
}

void EffectPainter::Sparkle(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float t = CelTime(cel, s.cels);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    Random rnd(s.id);
    Rgba main = Hsl(s.hue, 1.f, 0.7f);
    // Over a ball, an opaque ring in the strip's hue, dark edged, marks the
    // ball's kind on any backdrop; the motes spin round it.
    if (BallOverlay(s.id)) {
        // 13.5 for a ball radius of 12. The dark band reaches 1.8 to either side of this line and
        // the coloured one 0.9, so painting the dark one first leaves 0.9 pixels of it showing on
        // both edges.
        const float ringR = kLargeBallRadius + 1.5f;
        c.Fill([=](float px,
                   float py) { return std::fabs(std::hypot(px - cx, py - cy) - ringR) - 1.8f; },
               MakeRgb(0.03f, 0.03f, 0.08f), cx - ringR - 3, cy - ringR - 3, cx + ringR + 3,
               cy + ringR + 3);
        c.Fill([=](float px,
                   float py) { return std::fabs(std::hypot(px - cx, py - cy) - ringR) - 0.9f; },
               [=](float px, float py) {
                   // The three highlights make exactly one turn per strip, so the ring loops even
                   // though the motes do not.
                   float a = std::atan2(py - cy, px - cx) - 2 * kPi * cel / s.cels;
                   return Mix(main, MakeRgb(1, 1, 1), 0.3f + 0.3f * std::cos(a * 3.f));
               },
               cx - ringR - 2, cy - ringR - 2, cx + ringR + 2, cy + ringR + 2);
    }
    // Motes fly in, spinning, and gather in a flash.
    for (int k = 0; k < 10; ++k) {
        float a0 = rnd.Range(0, 2 * kPi), r0 = rnd.Range(0.6f, 1.f) * R;
        float a = a0 + t * 1.8f;
        // The distance shrinks to 0 at t = 1, so the motes all meet in the centre just as the
        // flash below peaks.
        float r = r0 * (1.f - EaseOut(t));
        float px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
        float tw = 0.6f + 0.4f * std::sin(t * 12.f + k);
        float size = 1.f + 1.5f * tw;
        GlowStreak(c, px - size * 2.5f, py, px + size * 2.5f, py, 0.6f, MakeRgb(1, 1, 1),
                   0.8f * tw);
        GlowStreak(c, px, py - size * 2.5f, px, py + size * 2.5f, 0.6f, MakeRgb(1, 1, 1),
                   0.8f * tw);
        GlowDot(c, px, py, size, main, 0.9f);
    }
    // Unlike the effects that fade out, this one ends at its brightest.
    float flash = SmoothStep(0.5f, 1.f, t);
    GlowDot(c, cx, cy, R * (0.2f + 0.35f * flash), Mix(main, MakeRgb(1, 1, 1), 0.5f),
            0.3f + 0.7f * flash);
}

void EffectPainter::Shatter(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float t = CelTime(cel, s.cels);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    Random rnd(s.id);
    Rgba glass = Hsl(s.hue, 0.8f, 0.62f);
    float fade = 1.f - SmoothStep(0.45f, 1.f, t);
    for (int k = 0; k < 12; ++k) {
        float sx = rnd.Range(-0.3f, 0.3f) * s.celWidth, sy = rnd.Range(-0.15f, 0.15f) * s.celHeight;
        // The velocity grows with the start offset, so pieces fly apart from the centre. The extra
        // vertical part is negative, which is upwards.
        float vx = sx * 1.6f + rnd.Range(-4, 4), vy = sy * 1.6f + rnd.Range(-10, -2);
        float spin = rnd.Range(-4, 4), size = rnd.Range(2.5f, 5.f);
        float gravity = 28.f;
        // Pieces hop up before they fall. From sy = 0 with vy = -10, a piece is 0.9 pixels up at t
        // = 0.2 and 18 below its start at t = 1.
        float px = cx + sx + vx * t, py = cy + sy + vy * t + gravity * t * t;
        float ang = spin * t + k;
        std::vector<float> tri;
        for (int v = 0; v < 3; ++v) {
            // Uneven angles and one longer corner make splinters instead of regular triangles. The
            // longest corner is 1.3 * size away, inside the 1.5 * size box given to Fill.
            float a = ang + v * 2.1f + (v == 2 ? 0.5f : 0.f);
            float rr = size * (v == 1 ? 1.3f : 1.f);
            tri.push_back(px + std::cos(a) * rr);
            tri.push_back(py + std::sin(a) * rr);
        }
        Rgba col = Lighter(glass, 0.2f * std::sin(ang) + 0.2f);
        // Set after Lighter so that the fade decides the alpha; the bright edge below passes the
        // same value on.
        col.a = fade;
        c.Fill([tri](float x, float y) { return SdPolygon(x, y, tri); },
               [=](float x, float y) {
                   float edge = -SdPolygon(x, y, tri);
                   return edge < 1.f ? WithAlpha(Lighter(col, 0.5f), col.a) : col;
               },
               px - size * 1.5f, py - size * 1.5f, px + size * 1.5f, py + size * 1.5f);
    }
    // Glints and dust.
    for (int k = 0; k < 8; ++k) {
        float a = rnd.Range(0, 2 * kPi), sp = rnd.Range(0.3f, 0.5f) * s.celWidth;
        float px = cx + std::cos(a) * sp * EaseOut(t),
              py = cy + std::sin(a) * sp * 0.6f * EaseOut(t) + 14.f * t * t;
        GlowDot(c, px, py, 1.2f, Hsl(s.accent, 0.6f, 0.85f), std::pow(1.f - t, 1.5f));
    }
    if (cel == 0)
        GlowDot(c, cx, cy, 8.f, MakeRgb(1, 1, 1), 0.7f);
}

void EffectPainter::Flame(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    bool loop = s.id == "IMAGE_FIRE";
    float t = CelTime(cel, s.cels);
    // Dividing by cels, not cels - 1, keeps a looping strip from showing its first cel twice in a
    // row. In the loop t has no effect: size and heat are constant and only theta moves.
    float theta = 2 * kPi * cel / s.cels;
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight * (loop ? 0.58f : 0.55f);
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    float size = loop ? R * 0.62f : R * (0.25f + 0.4f * EaseOut(t));
    float heat = loop ? 1.f : std::pow(1.f - t, 1.1f);
    int seed = int(s.hue) + 91;
    c.Glow(
        [=](float px, float py) {
            float dx = (px - cx) / size, dy = (py - cy) / size;
            // Flames rise: the shape stretches upwards and flickers with noise
            // that runs round a circle, so the loop closes.
            float n = Fbm(px * 0.18f + std::cos(theta) * 1.5f,
                          py * 0.18f + std::sin(theta) * 1.5f + (loop ? 0.f : t * 2.f), 3, seed);
            // Above the centre distances are divided by 1.6 to 2.4, so the flame reaches that much
            // higher there than below, by an amount that varies with the noise.
            float up = dy < 0 ? dy / (1.6f + 0.8f * n) : dy;
            float d = std::sqrt(dx * dx + up * up);
            float v = Clamp01(1.f - d + (n - 0.5f) * 0.7f);
            v = std::pow(v, 0.8f);
            Rgba col = FireRamp(Clamp01(v * 1.25f * (0.6f + 0.4f * heat)), s.hue);
            // Distance to the nearest side of the cel. Light fades out over the last 5 pixels, so
            // tall tongues are not cut off straight and the extra column that Glow visits on the
            // right gets nothing.
            float border =
                std::min(std::min(px - ox, ox + s.celWidth - px), std::min(py, s.celHeight - py));
            return WithAlpha(col, Clamp01(SmoothStep(0.f, 0.3f, v) * heat * 1.1f) *
                                      SmoothStep(0.f, 5.f, border));
        },
        ox, 0, ox + s.celWidth, float(s.celHeight));
    if (!loop) {
        Random rnd(s.id);
        for (int k = 0; k < 8; ++k) {
            // Angles from -pi to 0 point upwards because y grows downwards.
            float a = rnd.Range(-kPi, 0.f), sp = rnd.Range(0.5f, 1.f) * R;
            float px = cx + std::cos(a) * sp * EaseOut(t),
                  py = cy + std::sin(a) * sp * EaseOut(t) - 6.f * t;
            GlowDot(c, px, py, 1.3f, Hsl(s.accent, 1.f, 0.7f), std::pow(1.f - t, 1.3f));
        }
    }
}

void EffectPainter::Flare(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float phase = 2 * kPi * cel / s.cels;
    float pulse = 0.75f + 0.25f * std::cos(phase);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    Rgba main = Hsl(s.hue, 0.9f, 0.72f);
    GlowDot(c, cx, cy, R * 0.35f * pulse, main, 0.8f);
    GlowDot(c, cx, cy, R * 0.12f, MakeRgb(1, 1, 1), 1.f);
    // Half a turn per strip is enough to loop: long and short rays alternate at right angles, so
    // the cross looks the same after 180 degrees.
    float rot = phase / 2;
    for (int k = 0; k < 4; ++k) {
        float a = rot + k * kPi / 2;
        float len = R * (k % 2 ? 0.55f : 0.95f) * pulse;
        GlowStreak(c, cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, 1.2f,
                   Lighter(main, 0.4f), 0.9f);
        // The same ray in reverse. The first streak is brightest at the tip and this one at the
        // centre, so the middle of the flare does not go dim.
        GlowStreak(c, cx + std::cos(a) * len, cy + std::sin(a) * len, cx, cy, 1.2f,
                   Lighter(main, 0.4f), 0.5f);
    }
    Rgba ringCol = Hsl(s.accent, 1.f, 0.7f);
    float ringR = R * (0.55f + 0.1f * std::sin(phase));
    c.Glow(
        [=](float px, float py) {
            float d = std::hypot(px - cx, py - cy);
            return WithAlpha(ringCol, std::exp(-std::pow((d - ringR) / 1.5f, 2.f)) * 0.35f);
        },
        cx - R, cy - R, cx + R, cy + R);
}

void EffectPainter::FlareBrick(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float t = CelTime(cel, s.cels);
    // Goes from 0 to 1 and back to 0. The arms vanish at both ends, but the two dots in the centre
    // keep a minimum size and brightness, so the first and last cels still show a glint.
    float rise = std::sin(kPi * t);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    Rgba main = Hsl(s.hue, 0.9f, 0.75f);
    // A glint that opens into a cross and closes again as the brick appears.
    GlowDot(c, cx, cy, 4.f + 9.f * rise, main, 0.35f + 0.5f * rise);
    GlowDot(c, cx, cy, 2.f + 3.f * rise, MakeRgb(1, 1, 1), 0.9f);
    float lx = (s.celWidth / 2.f - 2) * rise, ly = (s.celHeight / 2.f - 2) * rise * 0.8f;
    // Drawn once in each direction to even out the streak's slope: at t the two add up to (0.25 +
    // 0.75t) + (1 - 0.75t) = 1.25 along the whole arm.
    GlowStreak(c, cx - lx, cy, cx + lx, cy, 1.3f, Lighter(main, 0.5f), 0.9f);
    GlowStreak(c, cx + lx, cy, cx - lx, cy, 1.3f, Lighter(main, 0.5f), 0.9f);
    GlowStreak(c, cx, cy - ly, cx, cy + ly, 1.1f, Lighter(main, 0.5f), 0.7f);
    GlowStreak(c, cx, cy + ly, cx, cy - ly, 1.1f, Lighter(main, 0.5f), 0.7f);
    Random rnd(s.id);
    for (int k = 0; k < 6; ++k) {
        float a = rnd.Range(0, 2 * kPi), sp = rnd.Range(0.4f, 0.9f);
        float px = cx + std::cos(a) * sp * s.celWidth * 0.45f * t,
              py = cy + std::sin(a) * sp * s.celHeight * 0.45f * t;
        GlowDot(c, px, py, 1.1f, Hsl(s.accent, 1.f, 0.75f), rise);
    }
}

void EffectPainter::Star(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float t = CelTime(cel, s.cels), e = EaseOut(t);
    float cx = ox + s.celWidth / 2.f, cy = s.celHeight / 2.f;
    float R = std::min(s.celWidth, s.celHeight) / 2.f - 1.f;
    Rgba main = Hsl(s.hue, 1.f, 0.65f), accent = Hsl(s.accent, 1.f, 0.7f);
    float fade = std::pow(1.f - t, 1.3f);
    float rot = t * 0.8f;
    for (int k = 0; k < 8; ++k) {
        float a = rot + k * kPi / 4;
        // Even rays are long and in the main hue, odd ones short and in the accent. They grow with
        // e while fade dims them, and the whole star turns by 0.8 radians.
        float len = R * (k % 2 ? 0.55f : 0.95f) * e;
        GlowStreak(c, cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, 1.6f,
                   k % 2 ? accent : main, fade);
    }
    GlowDot(c, cx, cy, R * (0.15f + 0.2f * e), MakeRgb(1, 1, 0.95f), fade);
    Random rnd(s.id);
    for (int k = 0; k < 10; ++k) {
        float a = rnd.Range(0, 2 * kPi), sp = rnd.Range(0.5f, 1.f);
        GlowDot(c, cx + std::cos(a) * R * sp * e, cy + std::sin(a) * R * sp * e, 1.4f, accent,
                fade);
    }
}

void EffectPainter::Bounce(Canvas& c, const EffectStrip& s) const
{
    float w = float(s.celWidth), h = float(s.celHeight);
    Rgba main = Hsl(s.hue, 0.9f, 0.55f);
    // A bar of glowing tiles.
    for (float x = 0; x < w; x += 40.f) {
        TileLook look;
        look.base = WithAlpha(Lighter(main, 0.1f * std::sin(x * 0.05f)), 0.9f);
        look.radius = 3.f;
        look.bevel = 2.f;
        look.specular = 0.5f;
        // Tiles are 38 wide in steps of 40, leaving gaps of 2 pixels. A width of 80 holds two, at
        // 1 and 41; widths that are not a multiple of 40 do not end on a whole tile.
        PaintTile(c, x + 1, 1, 38, h - 2, look);
    }
    // A horizontal band of light, strongest at 35 percent of the height. Added after the tiles, it
    // brightens them and also fills the gaps, since AddLight works on transparent pixels.
    c.Glow(
        [=](float, float py) {
            float v = std::exp(-std::pow((py - h * 0.35f) / (h * 0.18f), 2.f)) * 0.5f;
            return MakeRgb(0.8f, 1.f, 1.f, v);
        },
        0, 0, w, h);
}

void EffectPainter::Bullet(Canvas& c, const EffectStrip& s, int cel, float ox) const
{
    float cx = ox + s.celWidth / 2.f;
    float flicker = 0.8f + 0.2f * std::cos(2 * kPi * cel / s.cels);
    // Runs from the bottom up to y = 4, so the bright end is at the top, where the white dot marks
    // the head. The flicker makes one whole wave per strip and therefore loops.
    GlowStreak(c, cx, float(s.celHeight) - 2, cx, 4.f, 2.2f, Hsl(s.hue, 1.f, 0.6f), flicker);
    GlowDot(c, cx, 5.f, 2.5f, MakeRgb(1, 1, 0.9f), 1.f);
}

}  // namespace Assets
