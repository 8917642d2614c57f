// The vector operations the row kernels are written over, one struct per
// instruction set: Sse2Ops here (four 32-bit pixels per vector) and Avx2Ops
// in SimdOpsAvx2.h (eight). A kernel written once as a template over V
// compiles for each; everything here has internal linkage, so the copies
// built for different instruction sets never mix.
//
// V gives: Vec, kLanes, Load, Store, Set1, Set16, Zero, And, Or, AndNot,
// CmpEq16, CmpEq32, AllSet, AnySet, UnpackLo8, UnpackHi8, UnpackLo32,
// UnpackHi32, PackUs16, Add16, Sub16, MulLo16, MulHi16, Srl16<n>, Sll16<n>,
// Srl16, Sll16, Srl32, Sll32, Sra32, Add32, Min16, Pack32To16, Pixel16,
// OddLanes16, BroadcastAlpha16, AddsU8, Gather.
#pragma once

#include "platform/win32/WinTypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

struct Sse2Ops {
    using Vec = __m128i;
    static const int kLanes = 4;

    // Pixels of any width: four 32-bit or eight 16-bit ones.
    static Vec Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, Vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static Vec Set1(DWORD v) { return _mm_set1_epi32(int(v)); }
    static Vec Set16(int v) { return _mm_set1_epi16(short(v)); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    // ~a & b
    static Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }
    static Vec CmpEq16(Vec a, Vec b) { return _mm_cmpeq_epi16(a, b); }
    static Vec CmpEq32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
    static bool AllSet(Vec mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static bool AnySet(Vec mask) { return _mm_movemask_epi8(mask) != 0; }
    static Vec UnpackLo8(Vec v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static Vec UnpackHi8(Vec v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // Each word twice: the weights of the pixels UnpackLo8/Hi8 widen.
    static Vec UnpackLo32(Vec v) { return _mm_unpacklo_epi32(v, v); }
    static Vec UnpackHi32(Vec v) { return _mm_unpackhi_epi32(v, v); }
    static Vec PackUs16(Vec lo, Vec hi) { return _mm_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec MulLo16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
    template <int N>
    static Vec Srl16(Vec v)
    {
        return _mm_srli_epi16(v, N);
    }
    template <int N>
    static Vec Sll16(Vec v)
    {
        return _mm_slli_epi16(v, N);
    }
    // Shifts by a count known once the caller's loop is unrolled.
    static Vec Srl16(Vec v, int n) { return _mm_srli_epi16(v, n); }
    static Vec Sll16(Vec v, int n) { return _mm_slli_epi16(v, n); }
    static Vec Srl32(Vec v, int n) { return _mm_srli_epi32(v, n); }
    static Vec Sll32(Vec v, int n) { return _mm_slli_epi32(v, n); }
    static Vec Sra32(Vec v, int n) { return _mm_srai_epi32(v, n); }
    static Vec Add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
    static Vec Min16(Vec a, Vec b) { return _mm_min_epi16(a, b); }
    // The 32-bit lanes of a, then of b, as 16-bit lanes in order (signed
    // saturation: the values must fit).
    static Vec Pack32To16(Vec a, Vec b) { return _mm_packs_epi32(a, b); }
    // The words of one unpacked 32-bit pixel, blue first, in every pixel.
    static Vec Pixel16(int b, int g, int r, int a)
    {
        return _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r), short(g),
                             short(b));
    }
    // The odd 16-bit lanes copied over the even ones below them.
    static Vec OddLanes16(Vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xF5), 0xF5); }
    // Lane 3 of each group of four 16-bit lanes over all four.
    static Vec BroadcastAlpha16(Vec v)
    {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    static Vec AddsU8(Vec a, Vec b) { return _mm_adds_epu8(a, b); }
    static Vec Gather(const DWORD* row, const int* columns)
    {
        return _mm_set_epi32(int(row[columns[3]]), int(row[columns[2]]), int(row[columns[1]]),
                             int(row[columns[0]]));
    }
};

}  // namespace

#endif
