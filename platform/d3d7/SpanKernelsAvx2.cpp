// The rasteriser's row routines on AVX2: eight pixels per vector. Only
// this file is compiled for AVX2, and SpanKernels::Active() uses it only
// on processors that have it.
#include "platform/d3d7/SpanKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/d3d7/SpanRowsSimd.h"

namespace {

struct Avx2Ops {
    using Vec = __m256i;
    static const int kLanes = 8;

    static Vec Load(const DWORD* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(DWORD* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vec Set1(DWORD v) { return _mm256_set1_epi32(int(v)); }
    static Vec Set16(int v) { return _mm256_set1_epi16(short(v)); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    // ~a & b
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    static bool AllSet(Vec mask) { return _mm256_movemask_epi8(mask) == -1; }
    // Unpacking and packing both work within each 128-bit half, so a pack
    // of the two unpacked halves puts every pixel back in its place, and
    // the weights unpack to the same pixels as the texels.
    static Vec UnpackLo8(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vec UnpackHi8(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vec UnpackLo32(Vec v) { return _mm256_unpacklo_epi32(v, v); }
    static Vec UnpackHi32(Vec v) { return _mm256_unpackhi_epi32(v, v); }
    static Vec PackUs16(Vec lo, Vec hi) { return _mm256_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec MulLo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec Srl16By8(Vec v) { return _mm256_srli_epi16(v, 8); }
    static Vec AddsU8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec BroadcastAlpha16(Vec v)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
};

}  // namespace

const SpanKernels& SpanKernels::Avx2()
{
    static const SpanKernels kernels = MakeSpanKernels<Avx2Ops>("avx2");
    return kernels;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

const SpanKernels& SpanKernels::Avx2() { return Sse2(); }

#endif
