// The vector operations of SimdOps.h on AVX2: eight 32-bit pixels per
// vector. Include it only where the code is compiled for AVX2 (a file's
// target("avx2") region), and run that code only when
// CpuFeatures::UseAvx2().
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace {

struct Avx2Ops {
    using Vec = __m256i;
    static const int kLanes = 8;

    static Vec Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, Vec v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static Vec Set1(DWORD v) { return _mm256_set1_epi32(int(v)); }
    static Vec Set16(int v) { return _mm256_set1_epi16(short(v)); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    // ~a & b
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    static Vec CmpEq16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    static bool AllSet(Vec mask) { return _mm256_movemask_epi8(mask) == -1; }
    static bool AnySet(Vec mask) { return _mm256_movemask_epi8(mask) != 0; }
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
    static Vec MulHi16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    template <int N>
    static Vec Srl16(Vec v)
    {
        return _mm256_srli_epi16(v, N);
    }
    template <int N>
    static Vec Sll16(Vec v)
    {
        return _mm256_slli_epi16(v, N);
    }
    static Vec Srl16(Vec v, int n) { return _mm256_srli_epi16(v, n); }
    static Vec Sll16(Vec v, int n) { return _mm256_slli_epi16(v, n); }
    static Vec Srl32(Vec v, int n) { return _mm256_srli_epi32(v, n); }
    static Vec Sll32(Vec v, int n) { return _mm256_slli_epi32(v, n); }
    static Vec Sra32(Vec v, int n) { return _mm256_srai_epi32(v, n); }
    static Vec Add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    static Vec Min16(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
    // The pack interleaves the halves (a low, b low, a high, b high); the
    // permutation puts them back in order.
    static Vec Pack32To16(Vec a, Vec b)
    {
        return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    }
    static Vec Pixel16(int b, int g, int r, int a)
    {
        return _mm256_set1_epi64x(int64_t(uint64_t(WORD(b)) | uint64_t(WORD(g)) << 16 |
                                          uint64_t(WORD(r)) << 32 | uint64_t(WORD(a)) << 48));
    }
    // The odd 16-bit lanes copied over the even ones below them.
    static Vec OddLanes16(Vec v)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xF5), 0xF5);
    }
    // Lane 3 of each group of four 16-bit lanes over all four.
    static Vec BroadcastAlpha16(Vec v)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    static Vec AddsU8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec Gather(const DWORD* row, const int* columns)
    {
        Vec index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), index, 4);
    }
};

}  // namespace
