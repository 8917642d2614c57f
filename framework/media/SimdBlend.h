// The blend rules the blits spend their time in, run over whole rows by
// the fastest instruction set the processor has (see BlitKernels). Each
// gives exactly the pixels of the scalar rule it stands for.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/media/BlitKernels.h"
#include "framework/media/BlitKernelsScalar.h"
#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// Opaque destination, each source pixel with its own alpha a:
// red, green = (d(256 - a) + s a) >> 8, blue = (d(256 - a) >> 8) + (s a >> 8),
// alpha 255.
inline void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count)
{
    BlitKernels::Active().mBlendRunOntoOpaque(d, s, count);
}

// A white blit onto an opaque destination: opaque source pixels are copied,
// transparent ones skipped, the others blended by their own alpha.
inline void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count)
{
    BlitKernels::Active().mBlitRowOntoOpaque(d, s, count);
}

// The fill rule for one colour over a row.
inline void FillRowBlended(DWORD* d, int count, DWORD, const FillBlendTable& table)
{
    BlitKernels::Active().mFillRowBlended(d, count, table);
}

// Additive, white colour: each channel min(255, d + s), or with the source's
// alpha min(255, d + (s sA >> 8)); the destination keeps its alpha.
inline void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha)
{
    BlitKernels::Active().mAddRows(d, 0, s, 0, count, 1, weighByAlpha);
}

// Opaque copy of a run. Short runs (keyed sprites) skip the call to
// memcpy: whole groups of four, then one group ending at the run's end,
// overlapping pixels already copied; nothing outside the run is touched.
inline void CopyRun(DWORD* d, const DWORD* s, int count)
{
#if defined(__SSE2__)
    if (count >= 4 && count <= 32) {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        if (i < count)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + count - 4),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + count - 4)));
        return;
    }
#endif
    if (count < 16) {
        for (int i = 0; i < count; ++i)
            d[i] = s[i];
        return;
    }
    std::memcpy(d, s, size_t(count) * sizeof(DWORD));
}

}  // namespace Vell
