// The display-surface rows on AVX2: sixteen 16-bit or eight 32-bit pixels
// per vector, then the SSE2 forms and the scalar rules for what is left.
// Only this file is compiled for AVX2, and SurfaceRowKernels::Active() uses
// it only on processors that have it.
#include "framework/media/SurfaceRowKernels.h"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "framework/media/SurfaceRowsSimd.h"

namespace Vell {

namespace {

struct Avx2SurfaceOps {
    using Vec = __m256i;
    static const int kBytes = 32;

    static Vec Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, Vec v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static Vec Set16(int v) { return _mm256_set1_epi16(short(v)); }
    static Vec Set32(DWORD v) { return _mm256_set1_epi32(int(v)); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Pixel16(int b, int g, int r, int a)
    {
        return _mm256_set1_epi64x(int64_t(uint64_t(WORD(b)) | uint64_t(WORD(g)) << 16 |
                                          uint64_t(WORD(r)) << 32 | uint64_t(WORD(a)) << 48));
    }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec Add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    static Vec MulLo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    static Vec Min16(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
    static Vec AddsU8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec CmpEq16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
    static Vec Srl16(Vec v, int n) { return _mm256_srli_epi16(v, n); }
    static Vec Sll16(Vec v, int n) { return _mm256_slli_epi16(v, n); }
    static Vec Srl32(Vec v, int n) { return _mm256_srli_epi32(v, n); }
    static Vec Sll32(Vec v, int n) { return _mm256_slli_epi32(v, n); }
    static Vec Sra32(Vec v, int n) { return _mm256_srai_epi32(v, n); }
    // Unpacking and packing both work within each 128-bit half, so a pack
    // of the two unpacked halves puts every pixel back in its place.
    static Vec UnpackLo8(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vec UnpackHi8(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vec PackUs16(Vec lo, Vec hi) { return _mm256_packus_epi16(lo, hi); }
    static Vec BroadcastWord3(Vec v)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    // The pack interleaves the halves (a low, b low, a high, b high); the
    // permutation puts them back in order.
    static Vec Pack32To16(Vec a, Vec b)
    {
        return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    }
};

}  // namespace

template <class F>
const SurfaceRowKernels<F>& SurfaceRowKernels<F>::Avx2()
{
    static const SurfaceRowKernels kernels =
        SurfaceRowSet<F, Avx2SurfaceOps, Sse2SurfaceOps>::Make("avx2");
    return kernels;
}

template const SurfaceRowKernels<SurfaceFormat565>& SurfaceRowKernels<SurfaceFormat565>::Avx2();
template const SurfaceRowKernels<SurfaceFormat555>& SurfaceRowKernels<SurfaceFormat555>::Avx2();
template const SurfaceRowKernels<SurfaceFormat8888>& SurfaceRowKernels<SurfaceFormat8888>::Avx2();

}  // namespace Vell

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
