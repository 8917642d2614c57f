// The row routines on AVX2: eight pixels per vector. Only this file is
// compiled for AVX2, and BlitKernels::Active() uses it only on processors
// that have it.
#include "framework/media/BlitKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "framework/media/BlitKernelsScalar.h"
#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "framework/media/BlitRowsSimd.h"

namespace Vell {

namespace {

struct Avx2Ops {
    using Vec = __m256i;
    static const int kLanes = 8;

    static Vec Load(const DWORD* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void Store(DWORD* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vec Set1(DWORD v) { return _mm256_set1_epi32(int(v)); }
    static Vec Set16(int v) { return _mm256_set1_epi16(short(v)); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Pixel16(WORD b, WORD g, WORD r, WORD a) {
        return _mm256_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r),
                                short(g), short(b), short(a), short(r), short(g), short(b),
                                short(a), short(r), short(g), short(b));
    }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    // ~a & b
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    static Vec CmpEq16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    static bool AllSet(Vec mask) { return _mm256_movemask_epi8(mask) == -1; }
    static bool AnySet(Vec mask) { return _mm256_movemask_epi8(mask) != 0; }
    // Unpacking and packing both work within each 128-bit half, so a
    // pack of the two unpacked halves puts every pixel back in its place.
    static Vec UnpackLo8(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vec UnpackHi8(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vec PackUs16(Vec lo, Vec hi) { return _mm256_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec MulLo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    static Vec Srl8(Vec v) { return _mm256_srli_epi16(v, 8); }
    static Vec Sll8(Vec v) { return _mm256_slli_epi16(v, 8); }
    template <int N>
    static Vec Srl16(Vec v) { return _mm256_srli_epi16(v, N); }
    template <int N>
    static Vec Sll16(Vec v) { return _mm256_slli_epi16(v, N); }
    // The odd 16-bit lanes copied over the even ones below them.
    static Vec OddLanes16(Vec v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xF5), 0xF5); }
    static Vec BroadcastAlpha16(Vec v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    static Vec AddsU8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec Gather(const DWORD* row, const int* columns) {
        Vec index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), index, 4);
    }
};

} // namespace

const BlitKernels& BlitKernels::Avx2() {
    static const BlitKernels kernels = MakeKernels<Avx2Ops>("avx2");
    return kernels;
}

} // namespace Vell

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace Vell {

const BlitKernels& BlitKernels::Avx2() { return Sse2(); }

} // namespace Vell

#endif
