#pragma once
// A floating-point RGBA picture with anti-aliased painting: shapes are given
// as signed distance functions and coloured by a per-pixel shader, so edges
// get exact coverage. Colours are straight (not premultiplied), 0..1.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Assets {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba MakeRgb(float r, float g, float b, float a = 1.f);
// Hue in degrees, saturation and lightness 0..1.
Rgba Hsl(float hue, float saturation, float lightness, float alpha = 1.f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Scaled(const Rgba& c, float factor);  // colour times factor, alpha kept
Rgba WithAlpha(const Rgba& c, float alpha);

class Canvas {
public:
    using Sdf = std::function<float(float x, float y)>;
    using Shader = std::function<Rgba(float x, float y)>;

    Canvas(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgba& At(int x, int y) { return mPixels[size_t(y) * mWidth + x]; }
    const Rgba& At(int x, int y) const { return mPixels[size_t(y) * mWidth + x]; }

    // Paints source over the pixel with the given coverage.
    void Blend(int x, int y, const Rgba& colour, float coverage = 1.f);
    // Adds light: colour channels grow by colour x alpha, alpha grows too.
    void AddLight(int x, int y, const Rgba& colour, float amount);

    // Fills where sdf < 0 inside the box (x0, y0)-(x1, y1), pixel centres
    // sampled at +0.5, coverage from the distance.
    void Fill(const Sdf& sdf, const Shader& shader, float x0, float y0, float x1, float y1);
    void Fill(const Sdf& sdf, const Rgba& colour, float x0, float y0, float x1, float y1);
    void FillAll(const Shader& shader);
    // Adds a shader's light over a box (glows on transparent images).
    void Glow(const Shader& shader, float x0, float y0, float x1, float y1);

    // Paints another canvas over this one at (x, y), times opacity.
    void Draw(const Canvas& source, int x, int y, float opacity = 1.f);
    void DrawAdditive(const Canvas& source, int x, int y, float opacity = 1.f);
    // A soft shadow of this canvas' alpha, as a new canvas of the same size.
    Canvas ShadowOf(float blurRadius, const Rgba& colour, int dx, int dy) const;
    // Box-blurs colour and alpha three times (close to a gaussian).
    void Blur(float radius);
    void Clear();
    void MultiplyAlpha(float factor);

    // 0xAARRGGBB, rounded.
    std::vector<uint32_t> ToArgb() const;
    bool WritePng(const std::string& path) const;

private:
    int mWidth;
    int mHeight;
    std::vector<Rgba> mPixels;
};

// Signed distances (negative inside).
float SdRoundRect(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float SdCircle(float x, float y, float cx, float cy, float radius);
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float SdPolygon(float x, float y, const std::vector<float>& xy);  // x0 y0 x1 y1 ...

// Deterministic noise in 0..1.
float Hash01(int x, int y, int seed);
float ValueNoise(float x, float y, int seed);
// Noise that repeats every period in x.
float TiledNoise(float x, float y, float period, int seed);
float Fbm(float x, float y, int octaves, int seed, float periodX = 0.f);

float Clamp01(float v);
float SmoothStep(float e0, float e1, float x);

}  // namespace Assets
