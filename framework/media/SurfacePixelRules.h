// The per-pixel rules of drawing on a display surface, for any layout F
// (SurfacePixelFormat.h). They are the reference the row kernels match
// pixel for pixel, the tails of those kernels, and the loops of the layouts
// that have no kernels.
#pragma once

#include <cstdint>

#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"
#include "framework/media/SurfaceBlitRect.h"
#include "framework/media/SurfaceTarget.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// Σ sat_c[q_c + (D_c >> s_c)] << s_c: the clamped sum of per-channel
// amounts q and the destination pixel.
template <class F>
DWORD AddClamped(const F& f, DWORD dest, const DWORD q[3])
{
    DWORD result = 0;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c)
        result |= f.Saturate(c, q[c] + ((dest & f.mask[c]) >> f.shift[c])) << f.shift[c];
    return result;
}

// Σ ((D_c × inverse) >> 8) & m_c, the destination's share of a blend.
template <class F>
DWORD Scaled(const F& f, DWORD dest, DWORD inverse)
{
    DWORD result = 0;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c)
        result |= DWORD((uint64_t(dest & f.mask[c]) * inverse) >> 8) & f.mask[c];
    return result;
}

// A translucent fill of the converted colour `source` at `alpha`: source +
// Σ ((D_c (256 − alpha) + m_c) >> 8) & m_c at 16 bits, without the + m_c at 32.
template <class F>
DWORD FilledPixel(const F& f, DWORD dest, DWORD source, DWORD alpha)
{
    DWORD result = source;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const uint64_t dc = dest & f.mask[c];
        const uint64_t term =
            f.sixteen ? (dc * (256 - alpha) + f.mask[c]) >> 8 : (dc * (256 - alpha)) >> 8;
        result += DWORD(term) & f.mask[c];
    }
    return result;
}

// A white blit of the native value v: v + D × (256 − a) / 256 per channel.
template <class F>
DWORD BlendedPixel(const F& f, DWORD dest, DWORD v)
{
    return v + Scaled(f, dest, 256 - AlphaOf(v));
}

// A tinted blit of an opaque v at full colour alpha: (V_c × k_c) >> 8.
template <class F>
DWORD TintedOpaquePixel(const F& f, DWORD v, const DWORD k[3])
{
    DWORD result = 0;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c)
        result |= DWORD((uint64_t(v & f.mask[c]) * k[c]) >> 8) & f.mask[c];
    return result;
}

// A tinted blit: (D_c × inverse + V_c × k_c) >> 8, with inverse =
// 256 − a × colorAlpha / 255.
template <class F>
DWORD TintedPixel(const F& f, DWORD dest, DWORD v, const DWORD k[3], DWORD colorAlpha)
{
    const DWORD inverse = 256 - AlphaOf(v) * colorAlpha / 255;
    DWORD result = 0;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const uint64_t mixed =
            (uint64_t(dest & f.mask[c]) * inverse + uint64_t(v & f.mask[c]) * k[c]) >> 8;
        result |= DWORD(mixed) & f.mask[c];
    }
    return result;
}

// An additive blit: min(top_c, D_c + V_c), with V_c scaled by k_c over 256
// when tinted.
template <class F>
DWORD AddedPixel(const F& f, DWORD dest, DWORD v, bool white, const DWORD k[3])
{
    DWORD result = 0;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const DWORD dc = dest & f.mask[c];
        const DWORD vc = v & f.mask[c];
        const DWORD sum = white ? (dc + vc) >> f.shift[c]
                                : (dc >> f.shift[c]) + (((vc >> f.shift[c]) * k[c]) >> 8);
        result |= f.Saturate(c, sum) << f.shift[c];
    }
    return result;
}

// What a rotated draw samples and how it colours: the source rectangle
// (w × h from origin, rows stride apart; pixels, or the palette with
// indices) and the colour.
struct RotationDraw {
    Color color;
    bool white;
    bool additive;
    DWORD k[3];
    const DWORD* source;
    const BYTE* indices;
    size_t stride;
    size_t origin;
    int64_t w;
    int64_t h;

    DWORD Sample(int64_t u, int64_t v) const
    {
        const size_t index = origin + size_t(v) * stride + size_t(u);
        return indices ? source[indices[index]] : source[index];
    }
};

// One row of a rotated draw: columns k0..k1 from x0, the source position
// (sx, sy) at column k0 stepping by (c, s) per column, all 16.16 fixed.
struct RotationWalk {
    int x0;
    int64_t k0;
    int64_t k1;
    int64_t sx;
    int64_t sy;
    int64_t c;
    int64_t s;

    void Advance(int columns)
    {
        k0 += columns;
        sx += columns * c;
        sy += columns * s;
    }
};

const int kRotationFixedShift = 16;

// Where column k0 of a walk samples: false when the pixel or its lower
// right neighbour samples fall outside, or the pixel outside the row.
struct RotationSample {
    int dx;
    int64_t u;
    int64_t v;
    uint32_t fx;
    uint32_t fy;

    bool At(const RotationDraw& draw, const RotationWalk& walk, int width)
    {
        dx = int(walk.x0 + walk.k0);
        u = walk.sx >> kRotationFixedShift;
        v = walk.sy >> kRotationFixedShift;
        if (dx < 0 || dx >= width || u < 0 || v < 0 || u >= draw.w - 1 || v >= draw.h - 1)
            return false;
        fx = (uint32_t(walk.sx) & 0xFFFE) + 1;
        fy = (uint32_t(walk.sy) & 0xFFFE) + 1;
        return true;
    }
};

// A rotated pixel: the four samples weighed bilinearly and by their alpha
// (and the colour's alpha when tinted), blended or added onto dest.
template <class F>
DWORD RotatedPixel(const F& f, const RotationDraw& draw, const RotationSample& at, DWORD dest)
{
    static const uint32_t kSourceMask[3] = {0xFF0000, 0xFF00, 0xFF};
    static const int kSourcePos[3] = {16, 8, 0};
    const uint32_t fx = at.fx, fy = at.fy;
    const uint32_t p[4] = {draw.Sample(at.u, at.v), draw.Sample(at.u + 1, at.v),
                           draw.Sample(at.u, at.v + 1), draw.Sample(at.u + 1, at.v + 1)};
    uint32_t weight[4] = {
        ((((65536 - fx) * (65536 - fy)) >> 16) * AlphaOf(p[0])) >> 16,
        ((((65536 - fy) * fx) >> 16) * AlphaOf(p[1])) >> 16,
        ((((65536 - fx) * fy) >> 16) * AlphaOf(p[2])) >> 16,
        (((fx * fy) >> 16) * AlphaOf(p[3])) >> 16,
    };
    if (!draw.white && !draw.additive)
        for (uint32_t& wgt : weight)
            wgt = (uint32_t(draw.color.mAlpha) * wgt) >> 8;
    const uint32_t total = weight[0] + weight[1] + weight[2] + weight[3];
    DWORD result = 0;
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) {
        uint32_t mix = 0;
        for (int i = 0; i < 4; ++i)
            mix += (p[i] & kSourceMask[ch]) * weight[i];
        const int down = kSourcePos[ch] + 16 - f.chanBits[ch];
        if (draw.additive) {
            const uint32_t q = ((mix >> down) * draw.k[ch]) >> 8;
            const DWORD sum = q + ((dest & f.mask[ch]) >> f.shift[ch]);
            result |= f.Saturate(ch, sum) << f.shift[ch];
            continue;
        }
        const uint32_t value = draw.white
                                   ? mix >> down
                                   : ((mix >> 8) * uint32_t(ChannelOf(draw.color, ch) + 1)) >> down;
        const uint32_t inverse = total >= 256 ? 0 : 256 - total;
        result += (DWORD(value) << f.shift[ch]) & f.mask[ch];
        result += DWORD((uint64_t(dest & f.mask[ch]) * inverse) >> 8) & f.mask[ch];
    }
    return result;
}

// The rules over a row for any layout, pixel by pixel.
template <class F>
struct RuleRows {
    using Pixel = typename F::Pixel;
    const F& f;

    void FillBlended(Pixel* out, int count, DWORD source, DWORD alpha) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(FilledPixel(f, out[i], source, alpha));
    }

    void FillAdded(Pixel* out, int count, const DWORD q[3]) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(AddClamped(f, out[i], q));
    }

    void CopyRow(Pixel* out, const DWORD* in, int count) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(in[i]);
    }

    void BlendRow(Pixel* out, const DWORD* in, int count) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(BlendedPixel(f, out[i], in[i]));
    }

    void TintOpaqueRow(Pixel* out, const DWORD* in, int count, const DWORD k[3]) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(TintedOpaquePixel(f, in[i], k));
    }

    void TintRow(Pixel* out, const DWORD* in, int count, const DWORD k[3], DWORD colorAlpha) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(TintedPixel(f, out[i], in[i], k, colorAlpha));
    }

    void AddRow(Pixel* out, const DWORD* in, int count, bool white, const DWORD k[3]) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Pixel(AddedPixel(f, out[i], in[i], white, k));
    }

    void RotateRow(Pixel* row, int width, const RotationDraw& draw, RotationWalk walk) const
    {
        RotationSample at;
        for (; walk.k0 <= walk.k1; walk.Advance(1))
            if (at.At(draw, walk, width))
                row[at.dx] = Pixel(RotatedPixel(f, draw, at, row[at.dx]));
    }

    void CopyRect(const SurfaceBlitRect& blit) const { CopySurfaceRect<Pixel>(*this, blit); }
    void BlendRuns(const SurfaceBlitRect& blit) const { BlendSurfaceRuns<Pixel>(*this, blit); }
    void AddRuns(const SurfaceBlitRect& blit) const { AddSurfaceRuns<Pixel>(*this, blit); }
};

}  // namespace Vell
