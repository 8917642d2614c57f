// Anti-aliased painting on a float RGBA picture.
#include "assets/generator/art/Canvas.h"

#include <algorithm>
#include <cmath>

#include "framework/media/ImageLib.h"

namespace Assets {

// Stores straight-alpha float colours and offers two ways to change a pixel: Blend paints over it,
// AddLight brightens it. Fill, FillAll and Draw go through Blend, while Glow and DrawAdditive go
// through AddLight, so the bounds checks sit in those two. Blur and ShadowOf work on separate
// float buffers that BoxPass smooths in place. ToArgb clamps and rounds to 8 bits only at the end,
// and WritePng saves that result. The distance and noise functions are pure, so equal arguments
// give equal pictures.
Rgba MakeRgb(float r, float g, float b, float a)
{
    Rgba c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

float Clamp01(float v)
{
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// The edges must differ, or the division fails. With edges 0 and 1, x = 0.25 gives 0.0625 * 2.5 =
// 0.156.
float SmoothStep(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

Rgba Hsl(float hue, float s, float l, float alpha)
{
    hue = std::fmod(hue, 360.f);
    // fmod keeps the sign, so -15 has to be lifted to 345 before a sector is chosen.
    if (hue < 0)
        hue += 360.f;
    // c is the spread between the strongest and weakest channel, x the middle channel, and m the
    // offset that sets the lightness. Hue 120 with s = 1 and l = 0.5 gives c = 1, hp = 2, x = 0
    // and m = 0, which is pure green.
    float c = (1.f - std::fabs(2.f * l - 1.f)) * s;
    float hp = hue / 60.f;
    float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c;
        g = x;
    } else if (hp < 2) {
        r = x;
        g = c;
    } else if (hp < 3) {
        g = c;
        b = x;
    } else if (hp < 4) {
        g = x;
        b = c;
    } else if (hp < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    float m = l - c / 2.f;
    return MakeRgb(r + m, g + m, b + m, alpha);
}

// t is not clamped, so values outside 0..1 extrapolate. Alpha is mixed like the colour channels
// and does not weight them.
Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return MakeRgb(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                   a.a + (b.a - a.a) * t);
}

Rgba Scaled(const Rgba& c, float f)
{
    return MakeRgb(c.r * f, c.g * f, c.b * f, c.a);
}
Rgba WithAlpha(const Rgba& c, float alpha)
{
    return MakeRgb(c.r, c.g, c.b, alpha);
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height))
{
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    float sa = Clamp01(c.a) * Clamp01(coverage);
    if (sa <= 0.f)
        return;
    Rgba& d = At(x, y);
    float outA = sa + d.a * (1.f - sa);
    if (outA <= 0.f) {
        d = Rgba();
        return;
    }
    // The old colour counts only by the alpha that still shows through. Painting at 0.5 over a
    // pixel of alpha 0.5 gives outA = 0.75 and keep = 0.25, so the new colour makes up two thirds.
    // Dividing by outA returns to straight colour.
    float keep = d.a * (1.f - sa);
    d.r = (c.r * sa + d.r * keep) / outA;
    d.g = (c.g * sa + d.g * keep) / outA;
    d.b = (c.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void Canvas::AddLight(int x, int y, const Rgba& c, float amount)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || amount <= 0.f)
        return;
    Rgba& d = At(x, y);
    // Work in premultiplied terms so light on a transparent pixel keeps its hue.
    float k = c.a * amount;
    float pr = d.r * d.a + c.r * k, pg = d.g * d.a + c.g * k, pb = d.b * d.a + c.b * k;
    float a = std::min(1.f, d.a + k);
    float m = std::max(pr, std::max(pg, pb));
    // With channels in 0..1 this happens only once alpha has reached 1, and the excess is then
    // clipped below. For brighter colours alpha is raised first, so that the division brings the
    // strongest channel back towards 1.
    if (m > a)
        a = std::min(1.f, m);
    if (a <= 0.f)
        return;
    d.r = std::min(1.f, pr / a);
    d.g = std::min(1.f, pg / a);
    d.b = std::min(1.f, pb / a);
    d.a = a;
}

void Canvas::Fill(const Sdf& sdf, const Shader& shader, float x0, float y0, float x1, float y1)
{
    // Widened by a pixel because the soft edge reaches past the shape. The caller's box must still
    // enclose the shape, as nothing further out is visited.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(mWidth - 1, int(std::ceil(x1)) + 1);
    int iy1 = std::min(mHeight - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sdf(px, py);
            // Full at half a pixel inside, 0.5 on the edge, none at half a pixel outside. This
            // holds only if the function returns distances in pixels.
            float coverage = Clamp01(0.5f - d);
            if (coverage <= 0.f)
                continue;
            Blend(x, y, shader(px, py), coverage);
        }
}

void Canvas::Fill(const Sdf& sdf, const Rgba& colour, float x0, float y0, float x1, float y1)
{
    Fill(
        sdf, [&colour](float, float) { return colour; }, x0, y0, x1, y1);
}

void Canvas::FillAll(const Shader& shader)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            Blend(x, y, shader(x + 0.5f, y + 0.5f));
}

void Canvas::Glow(const Shader& shader, float x0, float y0, float x1, float y1)
{
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    // The upper bounds are inclusive: x1 = 40 also lights column 40. Light is cut off hard at the
    // box, so a shader should have faded out by then.
    int ix1 = std::min(mWidth - 1, int(std::ceil(x1))),
        iy1 = std::min(mHeight - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            Rgba c = shader(x + 0.5f, y + 0.5f);
            if (c.a > 0.f)
                AddLight(x, y, c, 1.f);
        }
}

void Canvas::Draw(const Canvas& s, int ox, int oy, float opacity)
{
    for (int y = 0; y < s.mHeight; ++y)
        for (int x = 0; x < s.mWidth; ++x) {
            const Rgba& c = s.At(x, y);
            if (c.a > 0.f)
                Blend(ox + x, oy + y, c, opacity);
        }
}

void Canvas::DrawAdditive(const Canvas& s, int ox, int oy, float opacity)
{
    for (int y = 0; y < s.mHeight; ++y)
        for (int x = 0; x < s.mWidth; ++x) {
            const Rgba& c = s.At(x, y);
            if (c.a > 0.f)
                AddLight(ox + x, oy + y, c, opacity);
        }
}

namespace {

// One horizontal then vertical box pass over premultiplied values.
void BoxPass(std::vector<float>& v, int w, int h, int channels, int r)
{
    if (r <= 0)
        return;
    std::vector<float> line(std::max(w, h) * channels);
    float norm = 1.f / float(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < channels; ++c) {
            float sum = 0;
            // The window starts centred on the first pixel, with the border pixel repeated outside
            // the row. It then slides by adding one value and dropping one, so the cost does not
            // grow with r. With r = 1 the row 0, 0, 3 becomes 0, 1, 2. Results go to line first
            // because the slide still needs the old values.
            for (int i = -r; i <= r; ++i)
                sum += v[(size_t(y) * w + std::clamp(i, 0, w - 1)) * channels + c];
            for (int x = 0; x < w; ++x) {
                line[x * channels + c] = sum * norm;
                int add = std::min(w - 1, x + r + 1), sub = std::max(0, x - r);
                sum += v[(size_t(y) * w + add) * channels + c] -
                       v[(size_t(y) * w + sub) * channels + c];
            }
        }
        std::copy(line.begin(), line.begin() + w * channels, v.begin() + size_t(y) * w * channels);
    }
    for (int x = 0; x < w; ++x) {
        for (int c = 0; c < channels; ++c) {
            float sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += v[(size_t(std::clamp(i, 0, h - 1)) * w + x) * channels + c];
            for (int y = 0; y < h; ++y) {
                line[y * channels + c] = sum * norm;
                int add = std::min(h - 1, y + r + 1), sub = std::max(0, y - r);
                sum += v[(size_t(add) * w + x) * channels + c] -
                       v[(size_t(sub) * w + x) * channels + c];
            }
        }
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < channels; ++c)
                v[(size_t(y) * w + x) * channels + c] = line[y * channels + c];
    }
}

}  // namespace

void Canvas::Blur(float radius)
{
    // Even a radius of 0 blurs by one pixel. A radius of 5 gives r = 3, a window of 7 pixels.
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    std::vector<float> v(mPixels.size() * 4);
    for (size_t i = 0; i < mPixels.size(); ++i) {
        const Rgba& p = mPixels[i];
        // Averaging must be done on premultiplied colour; otherwise the black stored in
        // transparent pixels would darken soft edges.
        v[i * 4] = p.r * p.a;
        v[i * 4 + 1] = p.g * p.a;
        v[i * 4 + 2] = p.b * p.a;
        v[i * 4 + 3] = p.a;
    }
    for (int pass = 0; pass < 3; ++pass)
        BoxPass(v, mWidth, mHeight, 4, r);
    for (size_t i = 0; i < mPixels.size(); ++i) {
        float a = v[i * 4 + 3];
        Rgba& p = mPixels[i];
        p.a = a;
        if (a > 1e-6f) {
            p.r = v[i * 4] / a;
            p.g = v[i * 4 + 1] / a;
            p.b = v[i * 4 + 2] / a;
        } else {
            p = Rgba();
        }
    }
}

Canvas Canvas::ShadowOf(float blurRadius, const Rgba& colour, int dx, int dy) const
{
    // The shadow has the size of the source, so the picture needs an empty margin for the offset
    // and the blur, or the shadow is cut off.
    Canvas shadow(mWidth, mHeight);
    int r = std::max(1, int(std::lround(blurRadius / 1.7f)));
    std::vector<float> v(mPixels.size(), 0.f);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) {
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < mWidth && sy < mHeight)
                v[size_t(y) * mWidth + x] = At(sx, sy).a;
        }
    for (int pass = 0; pass < 3; ++pass)
        BoxPass(v, mWidth, mHeight, 1, r);
    for (size_t i = 0; i < v.size(); ++i)
        shadow.mPixels[i] = WithAlpha(colour, colour.a * v[i]);
    return shadow;
}

void Canvas::Clear()
{
    std::fill(mPixels.begin(), mPixels.end(), Rgba());
}

void Canvas::MultiplyAlpha(float f)
{
    for (Rgba& p : mPixels)
        p.a *= f;
}

std::vector<uint32_t> Canvas::ToArgb() const
{
    std::vector<uint32_t> out(mPixels.size());
    auto q = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.f)); };
    for (size_t i = 0; i < mPixels.size(); ++i) {
        const Rgba& p = mPixels[i];
        uint32_t a = q(p.a);
        // An alpha that rounds to 0 clears the whole word, so invisible pixels carry no colour.
        out[i] = a == 0 ? 0u : (a << 24) | (q(p.r) << 16) | (q(p.g) << 8) | q(p.b);
    }
    return out;
}

bool Canvas::WritePng(const std::string& path) const
{
    Vell::ImageLib::Image image;
    if (!image.Allocate(mWidth, mHeight))
        return false;
    std::vector<uint32_t> argb = ToArgb();
    std::copy(argb.begin(), argb.end(), image.bits);
    return Vell::ImageLib::WritePNGImage(path, &image);
}

float SdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r)
{
    // Measures to a box shrunk by r, then takes r off again, which rounds the corners. With hw =
    // 10 and r = 2, a point 12 right of the centre has qx = 4 and lies 2 outside.
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float SdCircle(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by, float hw)
{
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // Clamping the projection rounds the ends; a segment of zero length becomes a disc.
    float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.f;
    return std::hypot(pax - bax * h, pay - bay * h) - hw;
}

float SdPolygon(float x, float y, const std::vector<float>& v)
{
    size_t n = v.size() / 2;
    // Squared distances are compared and one root is taken at the end. With no corners the loop is
    // skipped and the result is a huge positive distance, so everything counts as outside.
    float d = 1e30f;
    float s = 1.f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
        float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
        float len2 = ex * ex + ey * ey;
        float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.f;
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Tests whether a horizontal ray from the point crosses this side; an odd number of
        // crossings means inside, whichever way the corners run. Counting yi but not yj keeps a
        // shared corner from being counted twice.
        bool c1 = y >= yi, c2 = y<yj, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

float Hash01(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result stays below 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

namespace {
float Fade(float t)
{
    // The slope is 0 at both ends, so no creases show along the lattice lines.
    return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}
}  // namespace

float TiledNoise(float x, float y, float period, int seed)
{
    int p = std::max(1, int(period));
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = Fade(x - fx), ty = Fade(y - fy);
    // % keeps the sign in C++, hence the second step: with p = 8, -1 becomes 7. Only x wraps, and
    // at x = 7.5 cell 7 blends into cell 0.
    auto wrap = [p](int v) { return ((v % p) + p) % p; };
    float a = Hash01(wrap(ix), iy, seed), b = Hash01(wrap(ix + 1), iy, seed);
    float c = Hash01(wrap(ix), iy + 1, seed), d = Hash01(wrap(ix + 1), iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float ValueNoise(float x, float y, int seed)
{
    return TiledNoise(x, y, 1 << 20, seed);
}

float Fbm(float x, float y, int octaves, int seed, float periodX)
{
    float sum = 0, amp = 0.5f, norm = 0;
    float f = 1.f;
    for (int i = 0; i < octaves; ++i) {
        // The period must double with the frequency. With periodX = 4 the second octave samples x
        // * 2 with period 8, so it too repeats after 4 units of x. Dividing by norm later keeps
        // the sum in 0..1, which needs at least one octave.
        float period = periodX > 0 ? periodX * f : float(1 << 20);
        sum += amp * TiledNoise(x * f, y * f, period, seed + i * 131);
        norm += amp;
        amp *= 0.5f;
        f *= 2.f;
    }
    return sum / norm;
}

}  // namespace Assets
