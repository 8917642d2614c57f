// The per-pixel rules of the rasteriser's spans: the bilinear weights,
// the channel arithmetic of the texture stage and the blends into each
// target layout. The vector row routines (SpanKernels) give exactly these
// pixels; this is their reference.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/d3d7/PixelCodec.h"

namespace SpanRules {

// Picks bytes 0 and 2 of a pixel, leaving eight spare bits above each, so one 32-bit operation can
// serve two channels. The other two are reached by shifting right by 8 first.
const uint32_t kLowLanes = 0x00FF00FFu;
// The bit just above each lane, set when a sum of two bytes passes 255.
const uint32_t kCarryLanes = 0x01000100u;

// Weights (256 - f, f) on two lanes at once; f = 0 gives a exactly.
inline DWORD Lerp(DWORD a, DWORD b, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLowLanes) * g + (b & kLowLanes) * f) >> 8) & kLowLanes;
    // These products already sit one byte above their final lane, so masking off the low byte does
    // the work of shifting down and back up.
    const uint32_t ag = (((a >> 8) & kLowLanes) * g + ((b >> 8) & kLowLanes) * f) & ~kLowLanes;
    return rb | ag;
}

// x / 255 rounded, for x up to 255 * 255 (per lane when packed).
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Div255 on two 16-bit lanes, each at most 255 * 255. The inner mask keeps the upper lane's low
// bits from falling into the lower lane.
inline uint32_t Div255Lanes(uint32_t x)
{
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLowLanes)) >> 8) & kLowLanes;
}

// Every channel of c scaled by a / 255.
inline DWORD ScaleAll(DWORD c, uint32_t a)
{
    return Div255Lanes((c & kLowLanes) * a) | (Div255Lanes(((c >> 8) & kLowLanes) * a) << 8);
}

inline uint32_t AddSaturateLanes(uint32_t a, uint32_t b)
{
    const uint32_t sum = (a & kLowLanes) + (b & kLowLanes);
    // For 200 + 100 = 300 the carry is 0x100, and 0x100 - 1 = 0xFF fills the lane, giving 255.
    // Without a carry the sum is left alone.
    const uint32_t carry = sum & kCarryLanes;
    return (sum | (carry - (carry >> 8))) & kLowLanes;
}

inline DWORD AddSaturate(DWORD a, DWORD b)
{
    return AddSaturateLanes(a, b) | (AddSaturateLanes(a >> 8, b >> 8) << 8);
}

inline DWORD OverBlend(DWORD s, DWORD d, uint32_t a)
{
    // a must be 0 to 255; at 0 the result is d and at 255 it is s, exactly.
    const uint32_t na = 255 - a;
    const uint32_t rb = Div255Lanes((s & kLowLanes) * a + (d & kLowLanes) * na);
    const uint32_t ag = Div255Lanes(((s >> 8) & kLowLanes) * a + ((d >> 8) & kLowLanes) * na);
    return rb | (ag << 8);
}

inline uint32_t Channel(DWORD c, int shift)
{
    return (c >> shift) & 0xFF;
}

// Factors run from 0 to 255, with 255 standing for one. Colour factors depend on shift; an
// unlisted factor counts as one.
inline uint32_t BlendFactor(DWORD factor, DWORD s, DWORD d, int shift)
{
    const uint32_t sa = s >> 24;
    const uint32_t da = d >> 24;
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 255;
    case D3DBLEND_SRCCOLOR:
        return Channel(s, shift);
    case D3DBLEND_INVSRCCOLOR:
        return 255 - Channel(s, shift);
    case D3DBLEND_SRCALPHA:
        return sa;
    case D3DBLEND_INVSRCALPHA:
        return 255 - sa;
    case D3DBLEND_DESTALPHA:
        return da;
    case D3DBLEND_INVDESTALPHA:
        return 255 - da;
    case D3DBLEND_DESTCOLOR:
        return Channel(d, shift);
    case D3DBLEND_INVDESTCOLOR:
        return 255 - Channel(d, shift);
    case D3DBLEND_SRCALPHASAT:
        // The alpha channel takes factor one; the colours take the smaller of the source alpha and
        // the room left in the destination alpha.
        return shift == 24 ? 255 : std::min(sa, 255 - da);
    default:
        return 255;
    }
}

inline DWORD GeneralBlend(DWORD s, DWORD d, DWORD srcBlend, DWORD destBlend)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each product is rounded before the sum, so source-alpha blending here can differ by one
        // from OverBlend: s = 1, d = 2, a = 128 gives 1 + 1 = 2, where OverBlend gives 1.
        const uint32_t value = Div255(Channel(s, shift) * BlendFactor(srcBlend, s, d, shift)) +
                               Div255(Channel(d, shift) * BlendFactor(destBlend, s, d, shift));
        out |= std::min<uint32_t>(value, 255) << shift;
    }
    return out;
}

// x offsets the target only; source is read from its start. The two blend factors matter only in
// the last branch.
template <PixelLayout T, BlendKind B>
void BlendRow(BYTE* row, int x, const DWORD* source, int count, DWORD srcBlend, DWORD destBlend)
{
    typedef PixelCodec<T> Codec;
    for (int i = 0; i < count; ++i) {
        const DWORD s = source[i];
        if constexpr (B == BlendKind::Replace) {
            Codec::Store(row, x + i, s);
        } else if constexpr (B == BlendKind::AlphaBlend) {
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            Codec::Store(row, x + i, a == 255 ? s : OverBlend(s, Codec::Load(row, x + i), a));
        } else if constexpr (B == BlendKind::AlphaAdd) {
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            Codec::Store(row, x + i, AddSaturate(Codec::Load(row, x + i), ScaleAll(s, a)));
        } else if constexpr (B == BlendKind::Add) {
            Codec::Store(row, x + i, AddSaturate(Codec::Load(row, x + i), s));
        } else {
            Codec::Store(row, x + i, GeneralBlend(s, Codec::Load(row, x + i), srcBlend, destBlend));
        }
    }
}

}  // namespace SpanRules
