// Pixel arithmetic shared by the software drawing routines. Everything works
// on unsigned or 64-bit values so no channel or size product can overflow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/media/Color.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

inline size_t PixelCount(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return size_t(width) * size_t(height);
}

inline int ClampChannel(int value)
{
    return std::min(std::max(value, 0), 255);
}

// Channels outside 0..255 would index the saturation tables out of range.
// Clamped in a copy, so no out-of-line constructor runs on every draw.
inline Color ClampedColor(const Color& c)
{
    Color clamped = c;
    clamped.mRed = ClampChannel(c.mRed);
    clamped.mGreen = ClampChannel(c.mGreen);
    clamped.mBlue = ClampChannel(c.mBlue);
    clamped.mAlpha = ClampChannel(c.mAlpha);
    return clamped;
}

// Color::White, compared inline (the blits ask on every draw).
inline bool IsWhite(const Color& color)
{
    return color.mRed == 255 && color.mGreen == 255 && color.mBlue == 255 && color.mAlpha == 255;
}

inline DWORD AlphaOf(DWORD p)
{
    return p >> 24;
}
inline DWORD RedOf(DWORD p)
{
    return (p >> 16) & 0xFF;
}
inline DWORD GreenOf(DWORD p)
{
    return (p >> 8) & 0xFF;
}
inline DWORD BlueOf(DWORD p)
{
    return p & 0xFF;
}

inline DWORD PackARGB(DWORD a, DWORD r, DWORD g, DWORD b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// The fill rule: a colour of alpha sA over the pixel d. A transparent colour
// over a transparent pixel leaves it as it is.
inline DWORD BlendOverChannels(DWORD d, DWORD sA, DWORD sR, DWORD sG, DWORD sB)
{
    DWORD dA = AlphaOf(d);
    // Onto an opaque pixel the new alpha is 255 and f is sA.
    DWORD newA = 255, f = sA;
    if (dA != 255) {
        newA = dA + ((255 - dA) * sA) / 255;
        if (newA == 0)
            return d;
        f = (sA * 255) / newA;
    }
    DWORD inv = 256 - f;
    DWORD r = (RedOf(d) * inv + sR * f) >> 8;
    DWORD g = (GreenOf(d) * inv + sG * f) >> 8;
    DWORD b = ((BlueOf(d) * inv) >> 8) + ((sB * f) >> 8);
    return PackARGB(newA, r, g, b);
}

inline DWORD BlendFill(DWORD d, const Color& c)
{
    return BlendOverChannels(d, DWORD(c.mAlpha), DWORD(c.mRed), DWORD(c.mGreen), DWORD(c.mBlue));
}

inline DWORD BlendOver(DWORD d, DWORD s)
{
    return BlendOverChannels(d, AlphaOf(s), RedOf(s), GreenOf(s), BlueOf(s));
}

// A source pixel tinted by c (channels 0..255) over the pixel d.
inline DWORD BlendTinted(DWORD d, DWORD s, const Color& c)
{
    DWORD t = (DWORD(c.mAlpha) * AlphaOf(s)) / 255;
    if (t == 0)
        return d;
    DWORD dA = AlphaOf(d);
    // Onto an opaque pixel v is 255 and t' is t; the divisions drop out.
    DWORD v = 255, tp = t;
    if (dA != 255) {
        v = dA + ((255 - dA) * t) / 255;
        tp = (t * 255) / v;
    }
    DWORD inv = 256 - tp;
    DWORD r = (RedOf(s) * tp * DWORD(c.mRed) + 256 * RedOf(d) * inv) >> 16;
    DWORD g = (((GreenOf(s) * tp * DWORD(c.mGreen)) >> 8) + GreenOf(d) * inv) >> 8;
    DWORD b = ((BlueOf(s) * tp * DWORD(c.mBlue)) >> 16) + ((BlueOf(d) * inv) >> 8);
    return PackARGB(v, r, g, b);
}

// The over rule onto an opaque pixel, each source pixel by its own alpha:
// red, green = (d(256 - a) + s a) >> 8, blue = (d(256 - a) >> 8) + (s a >> 8).
inline DWORD BlendOntoOpaque(DWORD d, DWORD s)
{
    DWORD a = AlphaOf(s), inv = 256 - a;
    return PackARGB(255, (RedOf(d) * inv + RedOf(s) * a) >> 8,
                    (GreenOf(d) * inv + GreenOf(s) * a) >> 8,
                    ((BlueOf(d) * inv) >> 8) + ((BlueOf(s) * a) >> 8));
}

// Additive: each channel min(255, d + s), or with the source's alpha
// min(255, d + (s sA >> 8)); the destination keeps its alpha.
inline DWORD AddSaturated(DWORD d, DWORD s, bool weighByAlpha)
{
    DWORD a = AlphaOf(s);
    DWORD r = RedOf(s), g = GreenOf(s), b = BlueOf(s);
    if (weighByAlpha)
        r = (r * a) >> 8, g = (g * a) >> 8, b = (b * a) >> 8;
    return (d & 0xFF000000) | (std::min<DWORD>(RedOf(d) + r, 255) << 16) |
           (std::min<DWORD>(GreenOf(d) + g, 255) << 8) | std::min<DWORD>(BlueOf(d) + b, 255);
}

// The four samples around a rotated pixel (top left, top right, bottom
// left, bottom right), each weighed by its bilinear share at the 16.16
// source position (u, v) and by its own alpha: the total weight (0..255)
// and each channel's weighed sum (red, green, blue; below 65536).
struct BilinearMix {
    DWORD total;
    DWORD sum[3];

    DWORD Channel(int k) const { return sum[k] >> 8; }
};

inline BilinearMix MixBilinear(const DWORD p[4], int64_t u, int64_t v)
{
    const DWORD one = 65536;
    DWORD fx = DWORD(u & 0xFFFE) + 1, fy = DWORD(v & 0xFFFE) + 1;
    DWORD ifx = one - fx, ify = one - fy;
    DWORD w[4] = {
        (((ifx * ify) >> 16) * AlphaOf(p[0])) >> 16, (((fx * ify) >> 16) * AlphaOf(p[1])) >> 16,
        (((ifx * fy) >> 16) * AlphaOf(p[2])) >> 16, (((fx * fy) >> 16) * AlphaOf(p[3])) >> 16};
    BilinearMix mix = {w[0] + w[1] + w[2] + w[3], {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        mix.sum[0] += RedOf(p[k]) * w[k];
        mix.sum[1] += GreenOf(p[k]) * w[k];
        mix.sum[2] += BlueOf(p[k]) * w[k];
    }
    return mix;
}

// Above this total weight a rotated pixel covers its destination.
const DWORD kRotatedCoverWeight = 250;

// A rotated pixel of some weight (total above 0) over d: the over rule for
// a source of that alpha, the covering ones taken as opaque.
inline DWORD RotatedOver(DWORD d, const BilinearMix& mix)
{
    if (mix.total > kRotatedCoverWeight)
        return PackARGB(255, mix.Channel(0), mix.Channel(1), mix.Channel(2));
    DWORD dA = AlphaOf(d);
    DWORD D = 256 - (((256 - dA) * (256 - mix.total)) >> 8);
    const DWORD old[3] = {RedOf(d), GreenOf(d), BlueOf(d)};
    DWORD out[3];
    // Onto an opaque pixel D is 256, and the division a shift.
    for (int k = 0; k < 3; ++k) {
        DWORD sum = 256 * mix.Channel(k) + ((old[k] * dA) >> 8) * (256 - mix.total);
        out[k] = D == 256 ? sum >> 8 : sum / D;
    }
    return PackARGB(D - 1, out[0], out[1], out[2]);
}

// A rotated pixel added onto d, each channel saturating.
inline DWORD RotatedAdded(DWORD d, const BilinearMix& mix)
{
    return AddSaturated(d, PackARGB(0, mix.Channel(0), mix.Channel(1), mix.Channel(2)), false);
}

// The fill rule for one colour, worked out once per destination alpha so
// the per-pixel work has no division.
class FillBlendTable {
public:
    explicit FillBlendTable(const Color& c) : mColor(c)
    {
        DWORD sA = DWORD(c.mAlpha);
        for (DWORD dA = 0; dA < 256; ++dA) {
            DWORD newA = dA + ((255 - dA) * sA) / 255;
            mNewA[dA] = newA;
            DWORD f = newA ? (sA * 255) / newA : 0;
            mInv[dA] = 256 - f;
            mRed[dA] = DWORD(c.mRed) * f;
            mGreen[dA] = DWORD(c.mGreen) * f;
            mBlue[dA] = (DWORD(c.mBlue) * f) >> 8;
        }
    }
    DWORD Apply(DWORD d) const
    {
        DWORD dA = AlphaOf(d);
        if (mNewA[dA] == 0)
            return d;
        DWORD inv = mInv[dA];
        return PackARGB(mNewA[dA], (RedOf(d) * inv + mRed[dA]) >> 8,
                        (GreenOf(d) * inv + mGreen[dA]) >> 8, ((BlueOf(d) * inv) >> 8) + mBlue[dA]);
    }

    // The colour the table was made for (channels 0..255).
    const Color& FillColor() const { return mColor; }

private:
    Color mColor;
    DWORD mNewA[256], mInv[256], mRed[256], mGreen[256], mBlue[256];
};

// A display's channel layout: red, green, blue masks, bit widths, shifts.
struct ChannelLayout {
    DWORD mask[3];
    int bits[3];
    int shift[3];
};

inline ChannelLayout DefaultChannelLayout()
{
    ChannelLayout layout = {{0xFF0000, 0x00FF00, 0x0000FF}, {8, 8, 8}, {16, 8, 0}};
    return layout;
}

// Colour premultiplied by (alpha + 1) / 256 in the display's layout, alpha
// kept in the top byte.
inline DWORD PremultiplyNative(DWORD p, const ChannelLayout& l)
{
    ULONGLONG k = AlphaOf(p) + 1;
    ULONGLONG r = ((((ULONGLONG(RedOf(p)) << 16) * k) >> 8) >> (24 - l.bits[0])) << l.shift[0];
    ULONGLONG g = ((((ULONGLONG(GreenOf(p)) << 8) * k) >> 8) >> (16 - l.bits[1])) << l.shift[1];
    ULONGLONG b = (((ULONGLONG(BlueOf(p)) * k) >> 8) >> (8 - l.bits[2])) << l.shift[2];
    return DWORD((r & l.mask[0]) | (g & l.mask[1]) | (b & l.mask[2])) | (AlphaOf(p) << 24);
}

inline DWORD UnpremultiplyNative(DWORD word, const ChannelLayout& l)
{
    ULONGLONG k = AlphaOf(word) + 1;
    DWORD channel[3];
    for (int c = 0; c < 3; ++c) {
        ULONGLONG m = l.mask[c];
        ULONGLONG v = (m & ((m & word) * 256 / k)) * 256;
        channel[c] = DWORD((v >> (l.bits[c] + l.shift[c])) & 0xFF);
    }
    return PackARGB(AlphaOf(word), channel[0], channel[1], channel[2]);
}

}  // namespace Vell
