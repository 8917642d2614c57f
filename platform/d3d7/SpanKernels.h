// The row routines the rasteriser's spans spend their time in, one set per
// instruction set: bilinear filtering of gathered texels, the blends onto
// 32-bit pixels and the 16-bit pixel codecs. Every set gives exactly the
// pixels of the scalar set (SpanRules); Active() picks the fastest set the
// processor runs, once, and VELL_SIMD=sse2 keeps it to SSE2.
#pragma once

#include <cstdint>

#include "platform/d3d7/RasterTypes.h"

// The four texels around each sample of a span and the sample's weights
// towards the right and the lower texels (0..255, repeated in both 16-bit
// halves of the word so vector code can spread them over the channels).
struct BilinearTaps {
    static constexpr int kCount = 256;
    DWORD upperLeft[kCount];
    DWORD upperRight[kCount];
    DWORD lowerLeft[kCount];
    DWORD lowerRight[kCount];
    DWORD fu[kCount];
    DWORD fv[kCount];

    static DWORD Weight(int64_t fixed) { return (uint32_t(fixed >> 8) & 0xFF) * 0x10001u; }
};

struct SpanKernels {
    // Filters taps [begin, end) into out[begin, end): across then down, or
    // down then across when downFirst (the two orders round differently).
    void (*bilinear)(const BilinearTaps& taps, int begin, int end, bool downFirst, DWORD* out);
    // 5-6-5 and 5-5-5 pixels widened to 0xFFRRGGBB, and back by truncation.
    void (*decode565)(const uint16_t* in, int count, DWORD* out);
    void (*decode555)(const uint16_t* in, int count, DWORD* out);
    void (*encode565)(const DWORD* in, int count, uint16_t* out);
    void (*encode555)(const DWORD* in, int count, uint16_t* out);
    // The named blends of source onto 32-bit pixels, as 0xAARRGGBB or, when
    // noAlpha, 0x00RRGGBB whose top byte reads as opaque and is written 0.
    typedef void (*RowFn)(DWORD* row, const DWORD* source, int count, bool noAlpha);
    RowFn replace;
    RowFn alphaBlend;
    RowFn alphaAdd;
    RowFn add;
    // False for the scalar set, which blends 16-bit pixels in place.
    bool vector;
    const char* name;

    RowFn RowFor(BlendKind kind) const;

    static const SpanKernels& Scalar();
    // SSE2 is the x86-64 baseline; without it this is the scalar set.
    static const SpanKernels& Sse2();
    // Only to be called when Avx2Supported().
    static const SpanKernels& Avx2();
    static bool Avx2Supported();
    static const SpanKernels& Active();
};
