// Vector forms of the blend rules that the blits spend their time in. Each
// gives exactly the pixels of the scalar rule it stands for; without SSE2
// the scalar rules run instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vell {

// Opaque destination, each source pixel with its own alpha a:
// red, green = (d(256 - a) + s a) >> 8, blue = (d(256 - a) >> 8) + (s a >> 8),
// alpha 255.
inline void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    // The carry of the two low bytes counts for red and green only.
    const __m128i carryLanes = _mm_set_epi16(0, -1, -1, 0, 0, -1, -1, 0);
    const __m128i alphaOpaque = _mm_set1_epi32(int(0xFF000000u));
    auto blendTwo = [&](__m128i dv, __m128i sv) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, 0xFF), 0xFF);
        __m128i ia = _mm_sub_epi16(k256, a);
        __m128i x = _mm_mullo_epi16(dv, ia);
        __m128i y = _mm_mullo_epi16(sv, a);
        __m128i high = _mm_add_epi16(_mm_srli_epi16(x, 8), _mm_srli_epi16(y, 8));
        __m128i carry = _mm_srli_epi16(
            _mm_add_epi16(_mm_and_si128(x, lowByte), _mm_and_si128(y, lowByte)), 8);
        return _mm_add_epi16(high, _mm_and_si128(carry, carryLanes));
    };
    for (; i + 4 <= count; i += 4) {
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i lo = blendTwo(_mm_unpacklo_epi8(dp, zero), _mm_unpacklo_epi8(sp, zero));
        __m128i hi = blendTwo(_mm_unpackhi_epi8(dp, zero), _mm_unpackhi_epi8(sp, zero));
        __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaOpaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < count; ++i) {
        DWORD a = AlphaOf(s[i]), inv = 256 - a, dp = d[i], sp = s[i];
        d[i] = PackARGB(255, (RedOf(dp) * inv + RedOf(sp) * a) >> 8,
                        (GreenOf(dp) * inv + GreenOf(sp) * a) >> 8,
                        ((BlueOf(dp) * inv) >> 8) + ((BlueOf(sp) * a) >> 8));
    }
}

// A white blit onto an opaque destination: opaque source pixels are copied,
// transparent ones skipped, the others blended by their own alpha. Runs of
// equal class give the same pixels as walking them run by run.
inline void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i alpha = _mm_and_si128(sp, alphaMask);
        __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        int opaqueBits = _mm_movemask_epi8(opaque);
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        int clearBits = _mm_movemask_epi8(clear);
        if ((opaqueBits | clearBits) == 0xFFFF) {
            __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            __m128i out = _mm_or_si128(_mm_and_si128(opaque, sp), _mm_andnot_si128(opaque, dp));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
            continue;
        }
        if ((opaqueBits | clearBits) == 0) {
            BlendRunOntoOpaque(d + i, s + i, 4);
            continue;
        }
        for (int k = i; k < i + 4; ++k) {
            DWORD a = AlphaOf(s[k]);
            if (a == 255)
                d[k] = s[k];
            else if (a != 0)
                BlendRunOntoOpaque(d + k, s + k, 1);
        }
    }
#endif
    for (; i < count; ++i) {
        DWORD a = AlphaOf(s[i]);
        if (a == 255)
            d[i] = s[i];
        else if (a != 0)
            BlendRunOntoOpaque(d + i, s + i, 1);
    }
}

// The fill rule for one colour over a row: four opaque destination pixels
// at a time take the opaque form of the rule (new alpha 255, f = colour
// alpha), the others go through the table.
inline void FillRowBlended(DWORD* d, int count, DWORD packedColor, const FillBlendTable& table) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    DWORD colour[4] = {packedColor, packedColor, packedColor, packedColor};
    for (; i + 4 <= count; i += 4) {
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dp, opaque), opaque)) == 0xFFFF) {
            BlendRunOntoOpaque(d + i, colour, 4);
        } else {
            for (int k = i; k < i + 4; ++k)
                d[k] = table.Apply(d[k]);
        }
    }
#endif
    for (; i < count; ++i)
        d[i] = table.Apply(d[i]);
}

// Additive, white colour: each channel min(255, d + s), or with the source's
// alpha min(255, d + (s sA >> 8)); the destination keeps its alpha.
inline void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourOnly = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= count; i += 4) {
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (weighByAlpha) {
            __m128i lo = _mm_unpacklo_epi8(sp, zero), hi = _mm_unpackhi_epi8(sp, zero);
            __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF);
            __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF);
            lo = _mm_srli_epi16(_mm_mullo_epi16(lo, alo), 8);
            hi = _mm_srli_epi16(_mm_mullo_epi16(hi, ahi), 8);
            sp = _mm_packus_epi16(lo, hi);
        }
        sp = _mm_and_si128(sp, colourOnly);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dp, sp));
    }
#endif
    for (; i < count; ++i) {
        DWORD sp = s[i], dp = d[i], a = AlphaOf(sp);
        DWORD r = RedOf(sp), g = GreenOf(sp), b = BlueOf(sp);
        if (weighByAlpha)
            r = (r * a) >> 8, g = (g * a) >> 8, b = (b * a) >> 8;
        d[i] = (dp & 0xFF000000) | (std::min<DWORD>(RedOf(dp) + r, 255) << 16) |
               (std::min<DWORD>(GreenOf(dp) + g, 255) << 8) | std::min<DWORD>(BlueOf(dp) + b, 255);
    }
}

// Opaque copy of a run; short runs (keyed sprites) skip the call to memcpy.
inline void CopyRun(DWORD* d, const DWORD* s, int count) {
    if (count < 16) {
        for (int i = 0; i < count; ++i)
            d[i] = s[i];
        return;
    }
    std::memcpy(d, s, size_t(count) * sizeof(DWORD));
}

} // namespace Vell
