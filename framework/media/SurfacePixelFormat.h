// Pixel layouts of a locked display surface for the software drawing
// loops. The common layouts (5-6-5, 5-5-5, X-8-8-8) hold their masks and
// shifts as constants, so each loop compiles to plain shifts and ands with
// no per-pixel look-ups; any other layout takes its values from the surface
// at run time. A draw picks its layout once and runs one loop for it.
#pragma once

#include <algorithm>

#include "framework/media/SurfaceTarget.h"

namespace Vell {

template <class P, DWORD R, DWORD G, DWORD B, int RS, int GS, int BS, int RW, int GW, int BW>
struct FixedSurfaceFormat {
    using Pixel = P;
    static constexpr DWORD mask[3] = {R, G, B};
    static constexpr int shift[3] = {RS, GS, BS};
    static constexpr int chanBits[3] = {RW, GW, BW};
    static constexpr bool sixteen = sizeof(P) == 2;
    static constexpr bool fixed = true;

    // The display's saturation tables clamp to the channel's top value.
    static DWORD Saturate(int c, DWORD sum)
    {
        const DWORD top = (DWORD(1) << chanBits[c]) - 1;
        return std::min(sum, top);
    }

    static bool Matches(const SurfaceTarget& target)
    {
        if (target.bitsPerPixel != int(sizeof(P) * 8))
            return false;
        for (int c = 0; c < 3; ++c)
            if (target.mask[c] != mask[c] || target.shift[c] != shift[c] ||
                target.chanBits[c] != chanBits[c])
                return false;
        return true;
    }
};

using SurfaceFormat565 = FixedSurfaceFormat<WORD, 0xF800, 0x07E0, 0x001F, 11, 5, 0, 5, 6, 5>;
using SurfaceFormat555 = FixedSurfaceFormat<WORD, 0x7C00, 0x03E0, 0x001F, 10, 5, 0, 5, 5, 5>;
using SurfaceFormat8888 =
    FixedSurfaceFormat<DWORD, 0xFF0000, 0x00FF00, 0x0000FF, 16, 8, 0, 8, 8, 8>;

template <class P>
struct RuntimeSurfaceFormat {
    using Pixel = P;
    static constexpr bool sixteen = sizeof(P) == 2;
    static constexpr bool fixed = false;
    DWORD mask[3];
    int shift[3];
    int chanBits[3];
    const int* sat[3];

    explicit RuntimeSurfaceFormat(const SurfaceTarget& target)
    {
        for (int c = 0; c < 3; ++c) {
            mask[c] = target.mask[c];
            shift[c] = target.shift[c];
            chanBits[c] = target.chanBits[c];
            sat[c] = target.sat[c];
        }
    }

    DWORD Saturate(int c, DWORD sum) const { return DWORD(sat[c][sum]); }
};

// Tests set this to run every draw through the run-time layout, the
// reference the constant layouts must match pixel for pixel.
extern bool gSurfaceDrawRuntimeLayoutOnly;

// Calls body(format) with the layout of the target.
template <class Body>
void WithSurfaceFormat(const SurfaceTarget& target, Body&& body)
{
    if (!gSurfaceDrawRuntimeLayoutOnly) {
        if (SurfaceFormat565::Matches(target))
            return body(SurfaceFormat565());
        if (SurfaceFormat555::Matches(target))
            return body(SurfaceFormat555());
        if (SurfaceFormat8888::Matches(target))
            return body(SurfaceFormat8888());
    }
    if (target.bitsPerPixel == 16)
        return body(RuntimeSurfaceFormat<WORD>(target));
    return body(RuntimeSurfaceFormat<DWORD>(target));
}

}  // namespace Vell
