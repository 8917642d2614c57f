// Backdrops: deep indigo to teal skies with violet and cyan accents, and
// smooth light and hills in front: the play field keeps its tiles for the bricks.
#include "assets/generator/art/BackdropPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
const float kPi = 3.14159265f;
const Rgba kSkyTop = MakeRgb(0x0b / 255.f, 0x10 / 255.f, 0x30 / 255.f);
const Rgba kSkyBottom = MakeRgb(0x12 / 255.f, 0x40 / 255.f, 0x6a / 255.f);
const float kStreakHalfWidth = 1.1f;
const float kStreakPeak = 0.4f;
const float kMoteHalfWidth = 2.f;
const float kMotePeak = 0.45f;

Rgba SkyAt(float x, float y, float w, float h, float violet)
{
    Rgba col = Mix(kSkyTop, kSkyBottom, SmoothStep(0.f, 1.f, y / h));
    float glow = std::exp(-(std::pow((x - w * 0.25f) / (w * 0.4f), 2.f) +
                            std::pow((y - h * 0.3f) / (h * 0.45f), 2.f)));
    col = Mix(col, Hsl(268, 0.55f, 0.28f), glow * violet);
    float cyan = std::exp(-(std::pow((x - w * 0.8f) / (w * 0.35f), 2.f) +
                            std::pow((y - h * 0.75f) / (h * 0.35f), 2.f)));
    return Mix(col, Hsl(190, 0.7f, 0.3f), cyan * 0.3f);
}

void Stars(Canvas& c, int count, int seed, float maxY)
{
    for (int i = 0; i < count; ++i) {
        float x = Hash01(i, 1, seed) * c.Width(), y = Hash01(i, 2, seed) * maxY;
        float b = 0.25f + 0.6f * std::pow(Hash01(i, 3, seed), 3.f);
        c.Glow(
            [=](float px, float py) {
                float d2 = (px - x) * (px - x) + (py - y) * (py - y);
                return MakeRgb(0.85f, 0.92f, 1.f, Clamp01(std::exp(-d2 * 1.2f) * b));
            },
            x - 2, y - 2, x + 2, y + 2);
    }
}

struct Bolt {
    std::vector<float> xy;  // polyline
    float width;
};

void Jag(std::vector<float>& out, float ax, float ay, float bx, float by, float spread, int depth,
         int& seed)
{
    if (depth == 0) {
        out.push_back(bx);
        out.push_back(by);
        return;
    }
    float mx = (ax + bx) / 2 + (Hash01(seed, depth, 5) - 0.5f) * spread;
    float my = (ay + by) / 2 + (Hash01(seed, depth, 9) - 0.5f) * spread * 0.3f;
    ++seed;
    Jag(out, ax, ay, mx, my, spread * 0.55f, depth - 1, seed);
    Jag(out, mx, my, bx, by, spread * 0.55f, depth - 1, seed);
}

void PaintBolt(Canvas& c, const Bolt& bolt, float intensity)
{
    const Rgba core = MakeRgb(1, 1, 1), halo = MakeRgb(0.65f, 0.7f, 1.f);
    for (size_t i = 0; i + 3 < bolt.xy.size(); i += 2) {
        float ax = bolt.xy[i], ay = bolt.xy[i + 1], bx = bolt.xy[i + 2], by = bolt.xy[i + 3];
        float reach = bolt.width * 6;
        c.Glow(
            [=](float px, float py) {
                float d = SdSegment(px, py, ax, ay, bx, by, 0.f);
                float v = std::exp(-d * d / (bolt.width * bolt.width)) * 0.9f +
                          std::exp(-d / (bolt.width * 3.f)) * 0.12f;
                return WithAlpha(Mix(halo, core, Clamp01(1.f - d / bolt.width)),
                                 Clamp01(v * intensity) * 0.5f);
            },
            std::min(ax, bx) - reach, std::min(ay, by) - reach, std::max(ax, bx) + reach,
            std::max(ay, by) + reach);
    }
}
}  // namespace

bool BackdropPainter::Paints(const std::string& id) const
{
    return id == "IMAGE_BACK" || id.rfind("IMAGE_BACK2", 0) == 0 ||
           id.rfind("IMAGE_BACK3", 0) == 0 || id == "IMAGE_PTC1";
}

Canvas BackdropPainter::Paint(const std::string& id, int w, int h, int cels) const
{
    if (id == "IMAGE_BACK")
        return Menu(w, h);
    if (id == "IMAGE_BACK2")
        return Hills(w, h);
    if (id == "IMAGE_BACK2_CLOUD")
        return Clouds(w, h);
    if (id == "IMAGE_BACK2_LIGHTING1")
        return Lightning(w, h, 11);
    if (id == "IMAGE_BACK2_LIGHTING2")
        return Lightning(w, h, 29);
    if (id == "IMAGE_BACK3")
        return Dusk(w, h);
    if (id == "IMAGE_BACK3_VFLASH1")
        return Sweep(w / cels, h, cels);
    if (id == "IMAGE_BACK3_VFLASH2")
        return Streak(w, h);
    if (id == "IMAGE_BACK3_FLASH3")
        return SoftLight(w, h, 3.f);
    return Mote(w, h);
}

// The menu particle: the particles of an emitter fall in a column and their
// light adds up, so each is a faint, narrow mote; their trail stays a thin
// line of light instead of a row of glowing balls.
Canvas BackdropPainter::Mote(int w, int h) const
{
    Canvas c(w, h);
    c.Glow(
        [=](float px, float py) {
            float dx = (px - w / 2.f) / kMoteHalfWidth, dy = (py - h / 2.f) / (h * 0.45f);
            return MakeRgb(1, 1, 1, Clamp01(std::exp(-(dx * dx + dy * dy) * 2.f) * kMotePeak));
        },
        0, 0, float(w), float(h));
    return c;
}

Canvas BackdropPainter::Menu(int w, int h) const
{
    Canvas c(w, h);
    c.FillAll([=](float x, float y) { return SkyAt(x, y, float(w), float(h), 0.45f); });
    Stars(c, 140, 3, h * 0.7f);
    // A rose window of soft light in the sky: petals of glow, no tiles, so
    // nothing behind a field of bricks looks like a brick.
    float cx = w * 0.38f, cy = h * 0.52f;
    c.Glow(
        [=](float x, float y) {
            float d = std::hypot(x - cx, y - cy);
            float a = std::atan2(y - cy, x - cx);
            float ring = std::exp(-std::pow((d - 210.f) / 38.f, 2.f));
            float petals = 0.55f + 0.45f * std::cos(a * 12.f);
            Rgba col = Hsl(200.f + 70.f * std::sin(a * 3.f), 0.6f, 0.45f);
            return WithAlpha(col, ring * petals * 0.16f);
        },
        cx - 260, cy - 260, cx + 260, cy + 260);
    // A smooth glow along the bottom edge.
    c.Glow(
        [=](float x, float y) {
            float v = SmoothStep(520.f, float(h), y) * (0.75f + 0.25f * std::sin(x * 0.01f));
            return WithAlpha(Hsl(205.f + 40.f * std::sin(x * 0.01f), 0.55f, 0.4f), v * 0.3f);
        },
        0, 500, float(w), float(h));
    return c;
}

Canvas BackdropPainter::Hills(int w, int h) const
{
    Canvas c(w, h);
    // Transparent sky (the clouds show through), hills in front.
    auto ridge = [](float x, float base, float amp, int seed) {
        return base - amp * (0.55f * std::sin(x * 0.009f + seed) +
                             0.3f * std::sin(x * 0.023f + seed * 2.f) +
                             0.15f * std::sin(x * 0.061f + seed * 3.f));
    };
    // Smooth hills, lit along their crests and mottled with violet and teal:
    // no tiles, so the field's bricks are the only bricks in sight.
    for (int layer = 0; layer < 2; ++layer) {
        float base = layer == 0 ? 500.f : 548.f, amp = layer == 0 ? 38.f : 22.f;
        float light = layer == 0 ? 0.2f : 0.13f;
        c.Fill([=](float x, float y) { return ridge(x, base, amp, layer + 2) - y; },
               [=](float x, float y) {
                   float below = y - ridge(x, base, amp, layer + 2);
                   float crest = std::exp(-below / 6.f);
                   float patch = Fbm(x * 0.012f, y * 0.02f, 3, 70 + layer);
                   float hue = (layer == 0 ? 245.f : 205.f) + (patch - 0.5f) * 50.f;
                   return Hsl(hue, 0.45f,
                              light * (1.f - 0.45f * Clamp01(below / 120.f)) + 0.14f * crest);
               },
               0, base - amp * 1.2f, float(w), float(h));
    }
    // A soft vignette at the top corners frames the clouds.
    Canvas frame(w, h);
    frame.FillAll([=](float x, float y) {
        float v =
            std::pow(std::max(std::fabs(x / w - 0.5f) * 2.f, 0.f), 3.f) * 0.35f * (1.f - y / h);
        return MakeRgb(0.02f, 0.02f, 0.08f, v);
    });
    frame.Draw(c, 0, 0);
    return frame;
}

namespace {

// Lattice periods of the cloud noise across the picture's width.
const float kCloudPeriod = 8.f;

// Value noise shows its square lattice as blocky cloud edges. Warping the
// lookup and averaging two lattices half a cell apart rounds them off; every
// term repeats every kCloudPeriod in x, so the picture still tiles.
float CloudNoise(float x, float y, int octaves)
{
    float dx = (Fbm(x, y + 17.3f, 2, 73, kCloudPeriod) - 0.5f) * 0.5f;
    float dy = (Fbm(x, y + 41.7f, 2, 79, kCloudPeriod) - 0.5f) * 0.5f;
    float a = Fbm(x + dx, y + dy, octaves, 61, kCloudPeriod);
    float b = Fbm(x + dx + 0.5f, y + dy + 0.5f, octaves, 67, kCloudPeriod);
    // Averaging flattens the contrast; stretch it back round the middle.
    return 0.5f + ((a + b) * 0.5f - 0.5f) * 1.4f;
}

}  // namespace

Canvas BackdropPainter::Clouds(int w, int h) const
{
    // Painted with a margin that wraps round, softened, then cut back to w so
    // the softening joins across the seam too.
    const int margin = 16;
    Canvas c(w + 2 * margin, h);
    // Noise repeats every 800 pixels in x, so two copies side by side join.
    const float freq = kCloudPeriod / float(w);
    c.FillAll([=](float px, float y) {
        float x = std::fmod(px - margin + float(w), float(w));
        // The sky's colour varies with y and with a cosine of x only.
        Rgba sky = Mix(kSkyTop, kSkyBottom, SmoothStep(0.f, 1.f, y / h));
        float wave = 0.5f + 0.5f * std::cos(2 * kPi * x / w);
        sky = Mix(sky, Hsl(268, 0.55f, 0.28f), wave * 0.3f * (1.f - y / h));
        float n = CloudNoise(x * freq, y * freq * 1.6f, 4);
        float band = std::exp(-std::pow((y - h * 0.35f) / (h * 0.28f), 2.f));
        float density = SmoothStep(0.42f, 0.72f, n * (0.6f + 0.6f * band));
        // Lit from above: compare the broad shape with itself a little lower.
        float broad = CloudNoise(x * freq, y * freq * 1.6f, 2);
        float below = CloudNoise(x * freq, (y + 10.f) * freq * 1.6f, 2);
        float lit = Clamp01(0.55f + (broad - below) * 5.f);
        Rgba cloud = Mix(Hsl(255, 0.35f, 0.22f), Hsl(205, 0.45f, 0.55f), lit);
        return Mix(sky, cloud, density * 0.85f);
    });
    c.Blur(3.f);
    Canvas out(w, h);
    out.Draw(c, -margin, 0);
    return out;
}

Canvas BackdropPainter::Lightning(int w, int h, int seed) const
{
    Canvas c(w, h);
    int s = seed;
    Bolt main;
    main.width = 1.6f;
    main.xy = {w * 0.5f, 0.f};
    Jag(main.xy, w * 0.5f, 0.f, w * (0.35f + 0.3f * Hash01(seed, 1, 2)), h - 10.f, w * 0.6f, 6, s);
    PaintBolt(c, main, 1.f);
    for (int b = 0; b < 3; ++b) {
        size_t at = 2 * size_t(8 + b * 14);
        if (at + 1 >= main.xy.size())
            break;
        Bolt branch;
        branch.width = 1.f;
        float ax = main.xy[at], ay = main.xy[at + 1];
        branch.xy = {ax, ay};
        float side = (b % 2) ? 1.f : -1.f;
        Jag(branch.xy, ax, ay, std::clamp(ax + side * w * 0.35f, 4.f, w - 4.f), ay + h * 0.25f,
            w * 0.3f, 4, s);
        PaintBolt(c, branch, 0.7f);
    }
    return c;
}

Canvas BackdropPainter::Dusk(int w, int h) const
{
    Canvas c(w, h);
    c.FillAll([=](float x, float y) {
        Rgba col = Mix(Hsl(255, 0.6f, 0.1f), Hsl(215, 0.65f, 0.22f), SmoothStep(0.f, 1.f, y / h));
        float glow = std::exp(-std::pow((x - 690.f) / 180.f, 2.f)) * (1.f - y / h) * 0.25f;
        return Mix(col, Hsl(190, 0.7f, 0.35f), glow);
    });
    Stars(c, 90, 23, h * 0.6f);
    // Tall columns of soft light rising from a glowing floor; smooth, so
    // they never read as stacks of bricks.
    const float pillars[4] = {40.f, 250.f, 470.f, 740.f};
    for (int i = 0; i < 4; ++i) {
        float x0 = pillars[i], pw = 36.f, top = 140.f + 30.f * i;
        Rgba col = Hsl(225.f + 20.f * i, 0.5f, 0.45f);
        c.Glow(
            [=](float x, float y) {
                float across = (x - (x0 + pw / 2)) / (pw / 2);
                float v =
                    std::exp(-across * across * 2.f) * SmoothStep(top, top + 160.f, y) * 0.18f;
                return WithAlpha(col, v);
            },
            x0 - pw, top, x0 + 2 * pw, float(h));
    }
    c.Glow(
        [=](float x, float y) {
            float v = SmoothStep(540.f, float(h), y) * (0.7f + 0.3f * std::sin(x * 0.012f));
            return WithAlpha(Hsl(260.f + 30.f * std::sin(x * 0.012f), 0.5f, 0.4f), v * 0.35f);
        },
        0, 520, float(w), float(h));
    return c;
}

Canvas BackdropPainter::Sweep(int cw, int h, int cels) const
{
    Canvas c(cw * cels, h);
    for (int cel = 0; cel < cels; ++cel) {
        float t = float(cel) / float(cels - 1);
        float ox = float(cel * cw);
        float x = ox + 10.f + (cw - 20.f) * t;
        float strength = std::sin(kPi * t);
        float width = 14.f + 16.f * strength;
        c.Glow(
            [=](float px, float py) {
                // A slanted beam, brightest at the top.
                float bx = x + (py - h * 0.5f) * 0.08f;
                float d = (px - bx) / width;
                float v = std::exp(-d * d * 2.f) * strength * (0.25f + 0.3f * (1.f - py / h));
                float core = std::exp(-d * d * 30.f) * strength * 0.2f;
                return MakeRgb(0.75f, 0.92f, 1.f, Clamp01(v + core));
            },
            std::max(ox, x - 2.2f * width - 30.f), 0, std::min(ox + cw, x + 2.2f * width + 30.f),
            float(h));
    }
    return c;
}

// A falling streak is a thin, faint violet line with no head, so that no
// light of the sky is taken for a ball.
Canvas BackdropPainter::Streak(int w, int h) const
{
    Canvas c(w, h);
    c.Glow(
        [=](float px, float py) {
            float t = py / h;  // brightest at the bottom: the streak falls
            float d = (px - w / 2.f) / kStreakHalfWidth;
            float v = std::exp(-d * d) * std::pow(t, 1.6f) * kStreakPeak;
            return MakeRgb(0.78f, 0.62f, 1.f, Clamp01(v));
        },
        0, 0, float(w), float(h));
    return c;
}

Canvas BackdropPainter::SoftLight(int w, int h, float falloff) const
{
    Canvas c(w, h);
    c.Glow(
        [=](float px, float py) {
            float dx = (px - w / 2.f) / (w / 2.f), dy = (py - h / 2.f) / (h / 2.f);
            float d2 = dx * dx + dy * dy;
            float v = std::exp(-d2 * falloff) * (1.f - SmoothStep(0.8f, 1.f, std::sqrt(d2)));
            return MakeRgb(1, 1, 1, Clamp01(v));
        },
        0, 0, float(w), float(h));
    return c;
}

}  // namespace Assets
