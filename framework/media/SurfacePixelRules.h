// The per-pixel rules of drawing on a display surface, for any layout F
// (SurfacePixelFormat.h). They are the reference the row kernels match
// pixel for pixel, the tails of those kernels, and the loops of the layouts
// that have no kernels.
#pragma once

#include <cstdint>

#include "framework/media/PixelMath.h"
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
        const uint64_t term = f.sixteen ? (dc * (256 - alpha) + f.mask[c]) >> 8
                                        : (dc * (256 - alpha)) >> 8;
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
};

}  // namespace Vell
