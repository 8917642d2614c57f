// Balls with a specular highlight (the fireball burning), paddles with metal
// caps, and power-up capsules: green helps, red hurts, blue is neither.
#include "assets/generator/art/PiecePainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
// Paints the moving pieces and falling capsules procedurally, each on its own canvas, from signed
// distance functions that are negative inside a shape. Small helpers build those functions, and
// IconShape turns one into an outlined white icon. A capsule's id, stripped of its prefix, decides
// both its colour and the icon drawn over it. Within a picture the order of calls is the stacking
// order, so later fills cover earlier ones. Nothing is kept between calls except the reference to
// the text renderer, used for the pictures that carry a character.
const float kPi = 3.14159265f;

enum class Mood { Good, Bad, Neutral };

// A name missing from the table is not an error: it counts as Neutral, so its capsule comes out
// blue. The table is built once, on the first call.
Mood MoodOf(const std::string& name)
{
    static const std::map<std::string, Mood> moods = {
        {"UP", Mood::Good},        {"SUBVEL", Mood::Good},     {"FIREBALL", Mood::Good},
        {"LARGEBALL", Mood::Good}, {"LONGPADDLE", Mood::Good}, {"THREEBALL", Mood::Good},
        {"EIGHTBALL", Mood::Good}, {"THRU", Mood::Good},       {"ADDLIVE", Mood::Good},
        {"BOUNCE", Mood::Good},    {"DOWN", Mood::Bad},        {"ADDVEL", Mood::Bad},
        {"SMALLBALL", Mood::Bad},  {"SHORTPADDLE", Mood::Bad}, {"EXPLODE", Mood::Bad},
        {"SUBLIVE", Mood::Bad},    {"REVERSE", Mood::Bad},     {"NEWBALL", Mood::Neutral},
        {"CANNON", Mood::Neutral}, {"CONVERT", Mood::Neutral}};
    auto it = moods.find(name);
    return it == moods.end() ? Mood::Neutral : it->second;
}

Rgba MoodColour(Mood m)
{
    switch (m) {
    case Mood::Good:
        return Hsl(130, 0.75f, 0.42f);
    case Mood::Bad:
        return Hsl(356, 0.8f, 0.46f);
    case Mood::Neutral:
        return Hsl(212, 0.8f, 0.5f);
    }
    return Hsl(212, 0.8f, 0.5f);
}

// Icons are drawn as a white shape with a dark outline: the shape's sdf is
// filled twice, grown by the outline first.
void IconShape(Canvas& c, const Canvas::Sdf& sdf, float x0, float y0, float x1, float y1)
{
    // Subtracting 1.2 from the distance moves the edge out by 1.2 pixels. The fill area grows by 2
    // on each side so that the wider shape is not cut off. This must come before the white fill,
    // which covers all but the rim.
    c.Fill([&sdf](float x, float y) { return sdf(x, y) - 1.2f; },
           MakeRgb(0.05f, 0.06f, 0.12f, 0.85f), x0 - 2, y0 - 2, x1 + 2, y1 + 2);
    c.Fill(
        sdf,
        [=](float, float y) {
            // Shades from white at y0 to a faint blue at y1; the max keeps a box of no height from
            // dividing by zero.
            return Mix(MakeRgb(1, 1, 1), MakeRgb(0.85f, 0.9f, 0.97f),
                       Clamp01((y - y0) / std::max(1.f, y1 - y0)));
        },
        x0, y0, x1, y1);
}

// The point (cx, cy) lies just below the lobes' centres, and y grows downwards. With s = 10 the
// lobes reach 10.5 pixels to either side and the lower tip sits 10.5 below cy. Taking the smallest
// of the three distances joins the parts into one shape.
float SdHeart(float x, float y, float cx, float cy, float s)
{
    // Two circles and a triangle make the heart.
    float l = SdCircle(x, y, cx - s * 0.5f, cy - s * 0.25f, s * 0.55f);
    float r = SdCircle(x, y, cx + s * 0.5f, cy - s * 0.25f, s * 0.55f);
    std::vector<float> tri = {cx - s * 1.02f, cy - 0.05f * s, cx + s * 1.02f, cy - 0.05f * s, cx,
                              cy + s * 1.05f};
    return std::min(std::min(l, r), SdPolygon(x, y, tri));
}

// Returns seven corners as x, y pairs, walking round from the tip. The direction must have length
// 1, because len and head are multiplied by it. For a tip at (10, 0), direction (1, 0), len 6,
// shaft 1 and head 3, the base lies at x = 4 and the head's corners at (6.7, 3) and (6.7, -3).
// Shaft and head are half widths.
std::vector<float> Arrow(float x, float y, float dx, float dy, float len, float shaft, float head)
{
    // An arrow pointing along (dx, dy) whose tip is at (x, y).
    float nx = -dy, ny = dx;
    float bx = x - dx * len, by = y - dy * len;
    float hx = x - dx * head * 1.1f, hy = y - dy * head * 1.1f;
    return {x,
            y,
            hx + nx * head,
            hy + ny * head,
            hx + nx * shaft,
            hy + ny * shaft,
            bx + nx * shaft,
            by + ny * shaft,
            bx - nx * shaft,
            by - ny * shaft,
            hx - nx * shaft,
            hy - ny * shaft,
            hx - nx * head,
            hy - ny * head};
}

// The smallest distance wins, so overlapping parts merge and IconShape draws one outline round the
// whole; filled one by one, each part would lay its dark rim over its neighbours. An empty list
// gives 1e9 everywhere, which is outside. The parts are captured by copy because the returned
// function outlives the argument.
Canvas::Sdf Union(std::vector<Canvas::Sdf> parts)
{
    return [parts](float x, float y) {
        float d = 1e9f;
        for (const auto& p : parts)
            d = std::min(d, p(x, y));
        return d;
    };
}
Canvas::Sdf Poly(std::vector<float> v)
{
    return [v](float x, float y) { return SdPolygon(x, y, v); };
}
Canvas::Sdf Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
}
Canvas::Sdf Box(float cx, float cy, float hw, float hh, float r)
{
    return [=](float x, float y) { return SdRoundRect(x, y, cx, cy, hw, hh, r); };
}
}  // namespace

// Only the reference is kept, so the renderer must outlive this painter.
PiecePainter::PiecePainter(const TextRenderer& text) : mText(text) {}

// A ball must read at a glance on every backdrop and never pass for a
// backdrop light: fully opaque, a bright core, and a dark rim that parts it
// from blue skies and pale lights alike.
Canvas PiecePainter::Ball(const std::string& id, int size, int cels) const
{
    Canvas c(size * cels, size);
    bool fire = id == "IMAGE_FIREBALL";
    // Half a pixel stays free round the disc for its soft edge. A 20 pixel ball gets r = 9.5 and a
    // rim of 2, which leaves 7.5 for the coloured inside.
    float r = size / 2.f - 0.5f;
    const float rim = size >= 20 ? 2.f : 1.5f;
    const Rgba outline = MakeRgb(0.03f, 0.03f, 0.08f);
    for (int cel = 0; cel < cels; ++cel) {
        float cx = cel * size + size / 2.f, cy = size / 2.f;
        // The cels share out one full turn and the last stops a step short of it, so the strip can
        // loop without showing the first pose twice.
        float phase = 2 * kPi * cel / cels;
        // The dark disc goes down at full radius first; the coloured disc drawn on top is smaller
        // by the rim, and what still shows is the outline.
        c.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, outline, cx - r - 1,
               cy - r - 1, cx + r + 1, cy + r + 1);
        float ri = r - rim;
        if (fire) {
            c.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy, ri); },
                   [=](float x, float y) {
                       float dx = (x - cx) / ri, dy = (y - cy) / ri;
                       float d = std::sqrt(dx * dx + dy * dy);
                       float n = Fbm(x * 0.35f + std::cos(phase) * 2.f,
                                     y * 0.35f + std::sin(phase) * 2.f, 3, 404);
                       // Heat falls from the centre outwards: with n at 0.5 it is 1.15, clamped to
                       // 1, in the middle and 0.45 at the edge, and the noise makes it flicker
                       // around that. The two colour ramps meet on the same orange at 0.7, so no
                       // seam shows there.
                       float v = Clamp01(1.15f - d * 0.7f + (n - 0.5f) * 0.5f);
                       Rgba col =
                           v > 0.7f ? Mix(Hsl(40, 1, 0.6f), MakeRgb(1, 1, 0.85f), (v - 0.7f) / 0.3f)
                                    : Mix(Hsl(14, 1, 0.45f), Hsl(40, 1, 0.6f), v / 0.7f);
                       // The highlight's centre is at (-0.35, -0.4) in units of the radius,
                       // towards the upper left.
                       float hx = dx + 0.35f, hy = dy + 0.4f;
                       return Lighter(col, std::exp(-(hx * hx + hy * hy) * 14.f) * 0.8f);
                   },
                   cx - ri, cy - ri, cx + ri, cy + ri);
            continue;
        }
        // The large ball is pearl white with a cyan edge, the small one gold:
        // both far lighter than any sky behind them.
        bool small = id == "IMAGE_SMALLBALL";
        // Any id other than the fireball and the small ball gets the pearl colours.
        Rgba core = small ? Hsl(52, 1.f, 0.82f) : MakeRgb(0.97f, 0.99f, 1.f);
        Rgba edge = small ? Hsl(40, 0.95f, 0.5f) : Hsl(192, 0.85f, 0.52f);
        c.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy, ri); },
               [=](float x, float y) {
                   float dx = (x - cx) / ri, dy = (y - cy) / ri;
                   float d = std::sqrt(dx * dx + dy * dy);
                   // Lit from the upper left: the core sits a little towards the light.
                   float lx = dx + 0.25f, ly = dy + 0.3f;
                   // Brightness peaks at (-0.25, -0.3). The ball's own centre still gets about
                   // 0.67, while the lower right edge drops to 0 and shows the pure edge colour.
                   float lit = Clamp01(1.f - std::sqrt(lx * lx + ly * ly) * 0.85f);
                   Rgba col = Mix(edge, core, SmoothStep(0.05f, 0.75f, lit));
                   col = Darker(col, SmoothStep(0.75f, 1.05f, d) * 0.35f);
                   // A band of tesserae rolls round the ball (the cels turn it).
                   float z = std::sqrt(std::max(0.f, 1.f - dx * dx - dy * dy));
                   // Longitude on the sphere plus the cel's turn. The cosine below takes it times
                   // four, so the pattern repeats every 90 degrees: with 8 cels each step is 45
                   // degrees and every second cel shows the same pattern, while 4 cels would show
                   // no motion at all.
                   float lon = std::atan2(dx, z) + phase;
                   // The first factor keeps the band near the equator, down to about 0.37 at dy =
                   // 0.31. The closing z fades the patches out towards the ball's rim, where they
                   // turn away from the viewer.
                   float band = std::exp(-std::pow(dy * 3.2f, 2.f)) *
                                SmoothStep(0.3f, 0.9f, 0.5f + 0.5f * std::cos(lon * 4.f)) * z;
                   col = Mix(col, edge, band * 0.35f);
                   float hx = dx + 0.38f, hy = dy + 0.42f;
                   return Lighter(col, Clamp01(std::exp(-(hx * hx + hy * hy) * 30.f)));
               },
               cx - ri, cy - ri, cx + ri, cy + ri);
    }
    return c;
}

Canvas PiecePainter::Paddle(int width, int height) const
{
    Canvas c(width, height);
    float w = float(width), h = float(height);
    // Caps are 18 pixels wide but give way on short paddles: a width of 60 gets 10.8, so the glass
    // keeps at least 64 percent of the length.
    float cap = std::min(18.f, w * 0.18f);
    // The glass middle, then the metal caps over its ends.
    TileLook glass;
    glass.base = Hsl(195, 0.85f, 0.5f);
    glass.radius = h / 2 - 2;
    glass.bevel = 2.5f;
    glass.specular = 0.55f;
    // The glass runs 4 pixels under each cap, which hides its rounded ends. It has to be painted
    // before the metal for that reason.
    PaintTile(c, cap - 4, 2, w - 2 * cap + 8, h - 4, glass);
    c.Glow(
        [=](float x, float y) {
            // A streak of light just below the middle height, at full strength halfway along and
            // down to a fifth of that at the paddle's two ends.
            float v = std::exp(-std::pow((y - h * 0.55f) / (h * 0.22f), 2.f)) * 0.35f *
                      (0.6f + 0.4f * std::cos((x - w / 2) / (w * 0.5f) * kPi));
            return MakeRgb(0.7f, 1.f, 1.f, v);
        },
        cap, 3, w - cap, h - 3);
    for (int side = 0; side < 2; ++side) {
        float x0 = side == 0 ? 0.f : w - cap;
        PaintMetal(c, x0, 0, cap, h, h / 2 - 1, MakeRgb(0.6f, 0.64f, 0.7f), 5 + side);
        // Rounded outer end: the metal box uses a big radius, so add a rivet.
        PaintRivet(c, x0 + cap / 2 + (side == 0 ? 1.f : -1.f), h / 2, 2.f);
    }
    return c;
}

// The id must be at least as long as the prefix, or substr throws. The prefix itself is not
// compared, only its length is cut off: IMAGE_UPS_CANNON becomes CANNON. A name that PaintIcon has
// no branch for gives a blank capsule.
Canvas PiecePainter::PowerUp(const std::string& id, int width, int height) const
{
    Canvas c(width, height);
    std::string name = id.substr(std::string("IMAGE_UPS_").size());
    float w = float(width), h = float(height);
    TileLook look;
    look.base = MoodColour(MoodOf(name));
    look.radius = h / 2;
    look.bevel = 2.5f;
    look.specular = 0.5f;
    PaintTile(c, 0, 0, w, h, look);
    PaintIcon(c, name, w / 2, h / 2, h);
    return c;
}

// Heights mostly follow the capsule through s, but widths are fixed pixel counts around cx, so a
// change of capsule width does not scale the icon.
void PiecePainter::PaintIcon(Canvas& c, const std::string& name, float cx, float cy, float h) const
{
    float s = h * 0.36f;  // icon half height
    auto shape = [&](const Canvas::Sdf& sdf) {
        // Shapes are filled only within 16 pixels either side of cx, plus the 2 that IconShape
        // adds. An icon drawn wider than this is cut off.
        IconShape(c, sdf, cx - 16, cy - s - 2, cx + 16, cy + s + 2);
    };
    if (name == "UP" || name == "DOWN") {
        // One layout serves both directions by mirroring. For UP with s = 10 the tip is at cy -
        // 10, the shaft ends at cy + 7, and the bar fills cy + 7.5 to cy + 10.5.
        float dir = name == "UP" ? -1.f : 1.f;
        shape(Union({Poly(Arrow(cx, cy + dir * s, 0, dir, 2 * s - 3, 2.f, 5.f)),
                     Box(cx, cy - dir * (s - 1), 8, 1.5f, 1)}));
    } else if (name == "ADDVEL" || name == "SUBVEL") {
        // Fast: two chevrons; slow: one chevron behind a bar.
        auto chevron = [&](float x) {
            return Poly(
                {x - 3, cy - s, x + 3, cy - s, x + 8, cy, x + 3, cy + s, x - 3, cy + s, x + 2, cy});
        };
        if (name == "ADDVEL")
            shape(Union({chevron(cx - 9), chevron(cx + 1)}));
        else
            shape(Union({chevron(cx - 6), Box(cx + 7, cy, 1.6f, s, 0.8f)}));
    } else if (name == "NEWBALL") {
        shape(Union({Circle(cx - 3, cy, s * 0.8f), Box(cx + 8, cy, 4.5f, 1.3f, 0.5f),
                     Box(cx + 8, cy, 1.3f, 4.5f, 0.5f)}));
    } else if (name == "FIREBALL") {
        std::vector<float> flame = {cx,     cy - s - 1, cx + 4, cy - 2, cx + 6, cy - 5,
                                    cx + 7, cy + 2,     cx + 4, cy + s, cx - 4, cy + s,
                                    cx - 7, cy + 2,     cx - 5, cy - 4, cx - 2, cy - 2};
        // Calls IconShape directly because the flame is only 7 pixels wide to each side and needs
        // less room than the shared box. The orange dot follows so that it lies on top of the
        // white.
        IconShape(c, Poly(flame), cx - 10, cy - s - 2, cx + 10, cy + s + 2);
        c.Fill(Circle(cx, cy + 3, 2.5f), Hsl(30, 1, 0.55f), cx - 4, cy, cx + 4, cy + 6);
    } else if (name == "LARGEBALL" || name == "SMALLBALL") {
        float r = name == "LARGEBALL" ? s + 0.5f : s * 0.45f;
        shape(Circle(cx, cy, r));
        if (name == "SMALLBALL") {
            // The arrows point inwards and stop 4 pixels from the centre. At h = 28 the ball's
            // radius is about 4.5, so drawing it again afterwards covers their tips and puts its
            // outline over them.
            shape(Union({Poly(Arrow(cx - 4, cy, 1, 0, 6, 1.f, 3.f)),
                         Poly(Arrow(cx + 4, cy, -1, 0, 6, 1.f, 3.f))}));
            shape(Circle(cx, cy, r));
        }
    } else if (name == "LONGPADDLE" || name == "SHORTPADDLE") {
        bool longer = name == "LONGPADDLE";
        float half = longer ? 7.f : 4.f;
        float dir = longer ? 1.f : -1.f;
        // The arrows fill the span from 8 to 15 pixels off centre in both icons. For the long
        // paddle the tip is at 15 and points outwards, for the short one it is at 8 and points
        // inwards.
        float ax = longer ? cx + 15 : cx + 8, bx = longer ? cx - 15 : cx - 8;
        shape(Union({Box(cx, cy + 3, half, 2.2f, 1.2f),
                     Poly(Arrow(ax, cy - 3, dir, 0, 7, 1.1f, 3.2f)),
                     Poly(Arrow(bx, cy - 3, -dir, 0, 7, 1.1f, 3.2f))}));
    } else if (name == "EXPLODE") {
        std::vector<float> burst;
        for (int i = 0; i < 16; ++i) {
            float a = i * kPi / 8;
            // Odd corners sit at half radius, so 16 corners make a star of eight points, stretched
            // by 1.3 across the capsule. With s = 10 it reaches 14.3 pixels sideways, inside the
            // 16 that get filled.
            float rr = (i % 2 ? 0.5f : 1.f) * (s + 1);
            burst.push_back(cx + std::cos(a) * rr * 1.3f);
            burst.push_back(cy + std::sin(a) * rr);
        }
        shape(Poly(burst));
        c.Fill(Circle(cx, cy, 2.5f), Hsl(10, 1, 0.5f), cx - 4, cy - 4, cx + 4, cy + 4);
    } else if (name == "THREEBALL") {
        shape(Union({Circle(cx - 8, cy + 2, 3.3f), Circle(cx, cy - 3, 3.3f),
                     Circle(cx + 8, cy + 2, 3.3f)}));
    } else if (name == "EIGHTBALL") {
        std::vector<Canvas::Sdf> dots;
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            // The dots lie 45 degrees apart on an ellipse, 10 pixels wide to each side but only s
            // - 1.5 high, to suit the flat capsule.
            dots.push_back(Circle(cx + std::cos(a) * 10.f, cy + std::sin(a) * (s - 1.5f), 1.8f));
        }
        shape(Union(dots));
        TextStyle st;
        st.outline = MakeRgb(0.05f, 0.06f, 0.12f, 0.85f);
        st.outlineWidth = 1.f;
        mText.PaintCentred(c, "8", Face::SansBold, 12, cx, cy, st);
    } else if (name == "THRU") {
        // The arrow runs from cx - 1 to cx + 13 and so crosses the bar, which spans cx to cx + 4.
        shape(Union({Box(cx + 2, cy, 2.f, s, 0.8f), Poly(Arrow(cx + 13, cy, 1, 0, 14, 1.2f, 3.5f)),
                     Circle(cx - 9, cy, 3.f)}));
    } else if (name == "REVERSE") {
        shape(Union({Poly(Arrow(cx + 11, cy - 3.5f, 1, 0, 16, 1.2f, 3.2f)),
                     Poly(Arrow(cx - 11, cy + 3.5f, -1, 0, 16, 1.2f, 3.2f))}));
    } else if (name == "CANNON") {
        shape(Union({Box(cx, cy + 3, 9, 3, 1.5f), Box(cx, cy - 2, 2.2f, 6, 1.f),
                     Circle(cx, cy - s, 1.6f)}));
    } else if (name == "ADDLIVE" || name == "SUBLIVE") {
        shape(Canvas::Sdf([=](float x, float y) {
            // For the lost life the heart moves 4 pixels left, making room for the minus sign on
            // its right.
            return SdHeart(x, y, cx - (name == "SUBLIVE" ? 4 : 0), cy - 0.5f, s * 0.72f);
        }));
        if (name == "SUBLIVE")
            shape(Box(cx + 10, cy, 3.5f, 1.4f, 0.6f));
        else
            c.Glow(
                [=](float x, float y) {
                    float hx = x - (cx - 3), hy = y - (cy - 3);
                    return MakeRgb(1, 0.5f, 0.5f,
                                   Clamp01(std::exp(-(hx * hx + hy * hy) / 3.f) * 0.6f));
                },
                cx - 8, cy - 8, cx + 8, cy + 8);
    } else if (name == "BOUNCE") {
        // A ball springing off a pad.
        shape(Union({Box(cx, cy + s - 1, 11, 1.6f, 0.8f), Circle(cx, cy - 2.5f, 3.f),
                     Canvas::Sdf([=](float x, float y) {
                         float d = std::hypot(x - cx, (y - (cy + s - 2)) * 1.3f);
                         float ring = std::fabs(d - 9.5f) - 0.9f;
                         // The larger of two distances keeps only what lies inside both shapes:
                         // here the part of the ring above cy + 1, which leaves an arc.
                         return std::max(ring, y - (cy + 1.f));
                     })}));
    } else if (name == "CONVERT") {
        // Iron plate turning into a glass tile.
        c.Fill(Box(cx - 7, cy, 5, s - 0.5f, 1.2f), MakeRgb(0.05f, 0.06f, 0.12f, 0.85f), cx - 14,
               cy - 10, cx, cy + 10);
        PaintMetal(c, cx - 11.5f, cy - s + 1.5f, 9, 2 * s - 3, 1.f, MakeRgb(0.6f, 0.63f, 0.68f), 3);
        shape(Poly(Arrow(cx + 5, cy, 1, 0, 6, 1.f, 2.8f)));
        TileLook t;
        t.base = Hsl(40, 0.9f, 0.6f);
        t.radius = 1.5f;
        t.bevel = 1.2f;
        PaintTile(c, cx + 6, cy - s + 1.5f, 7, 2 * s - 3, t);
    }
}

// A grey tile with a question mark; unlike the capsules it needs no id.
Canvas PiecePainter::UnknownObject(int width, int height) const
{
    Canvas c(width, height);
    TileLook look;
    look.base = MakeRgb(0.45f, 0.47f, 0.52f);
    look.radius = 4.f;
    PaintTile(c, 0, 0, float(width), float(height), look);
    TextStyle st;
    st.outline = MakeRgb(0.05f, 0.06f, 0.12f, 0.85f);
    st.outlineWidth = 1.f;
    mText.PaintCentred(c, "?", Face::SansBold, 14, width / 2.f, height / 2.f, st);
    return c;
}

}  // namespace Assets
