// The display-surface rows on AVX2: sixteen 16-bit or eight 32-bit pixels
// per vector, then the SSE2 forms and the scalar rules for what is left.
// Only this file is compiled for AVX2, and SurfaceRowKernels::Active() uses
// it only on processors that have it.
#include "framework/media/SurfaceRowKernels.h"

// Everything shared with other units is included before the AVX2 region,
// so no inline function they share is compiled for AVX2 here.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "platform/simd/Avx2RegionBegin.h"

#include "framework/media/SurfaceRowsSimd.h"
#include "platform/simd/SimdOpsAvx2.h"

namespace Vell {

namespace {

// Up to eight rotated pixels at once in 32-bit lanes: the scalar rule's own
// arithmetic, lane for lane, wrapping where it wraps. Taken where every
// column of the group samples inside (validity is an interval of columns,
// so both ends tell) and the source is plain pixels small enough for 32-bit
// indices; a short group's spare lanes sample its first column and are not
// stored.
template <class F>
struct RotationGroups<Avx2Ops, F> {
    using Pixel = typename F::Pixel;
    static const int kLanes = 8;

    static bool Gatherable(const RotationDraw& draw)
    {
        const int64_t kLimit = int64_t(1) << 31;
        return !draw.indices && draw.w < 32768 && draw.h < 32768 &&
               int64_t(draw.origin) + (draw.h + 1) * int64_t(draw.stride) < kLimit;
    }

    static __m256i Set(int64_t v) { return _mm256_set1_epi32(int(v)); }
    static __m256i Mul(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }

    // The destination pixels of `lanes` columns, in 32-bit lanes.
    static __m256i LoadRow(const Pixel* p, int lanes)
    {
        Pixel padded[kLanes] = {};
        if (lanes < kLanes) {
            std::memcpy(padded, p, size_t(lanes) * sizeof(Pixel));
            p = padded;
        }
        if constexpr (F::sixteen)
            return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        else
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    static void StoreRow(Pixel* p, __m256i v, int lanes)
    {
        Pixel padded[kLanes];
        Pixel* to = lanes < kLanes ? padded : p;
        if constexpr (F::sixteen) {
            const __m256i low = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, low), 0xD8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(packed));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
        }
        if (to != p)
            std::memcpy(p, padded, size_t(lanes) * sizeof(Pixel));
    }

    static int Draw(Pixel* row, int width, const RotationDraw& draw, const RotationWalk& walk)
    {
        const int lanes = int(std::min<int64_t>(kLanes, walk.k1 - walk.k0 + 1));
        if (lanes < 2 || !Gatherable(draw))
            return 0;
        RotationWalk last = walk;
        last.Advance(lanes - 1);
        RotationSample first, end;
        if (!first.At(draw, walk, width) || !end.At(draw, last, width))
            return 0;
        const __m256i zero = _mm256_setzero_si256();
        const __m256i column = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i sx = _mm256_add_epi32(Set(walk.sx), Mul(column, Set(walk.c)));
        const __m256i sy = _mm256_add_epi32(Set(walk.sy), Mul(column, Set(walk.s)));
        const __m256i fraction = Set(0xFFFE), one = Set(1), full = Set(65536);
        const __m256i fx = _mm256_add_epi32(_mm256_and_si256(sx, fraction), one);
        const __m256i fy = _mm256_add_epi32(_mm256_and_si256(sy, fraction), one);
        const __m256i sampled = _mm256_add_epi32(
            _mm256_add_epi32(Set(int64_t(draw.origin)),
                             Mul(_mm256_srli_epi32(sy, 16), Set(int64_t(draw.stride)))),
            _mm256_srli_epi32(sx, 16));
        const __m256i used = _mm256_cmpgt_epi32(Set(lanes), column);
        const __m256i index = _mm256_blendv_epi8(
            _mm256_permutevar8x32_epi32(sampled, _mm256_setzero_si256()), sampled, used);
        const int* source = reinterpret_cast<const int*>(draw.source);
        const __m256i p[4] = {_mm256_i32gather_epi32(source, index, 4),
                              _mm256_i32gather_epi32(source + 1, index, 4),
                              _mm256_i32gather_epi32(source + draw.stride, index, 4),
                              _mm256_i32gather_epi32(source + draw.stride + 1, index, 4)};
        const __m256i ifx = _mm256_sub_epi32(full, fx), ify = _mm256_sub_epi32(full, fy);
        const __m256i bilinear[4] = {
            _mm256_srli_epi32(Mul(ifx, ify), 16), _mm256_srli_epi32(Mul(ify, fx), 16),
            _mm256_srli_epi32(Mul(ifx, fy), 16), _mm256_srli_epi32(Mul(fx, fy), 16)};
        __m256i weight[4];
        __m256i total = zero;
        for (int i = 0; i < 4; ++i) {
            weight[i] = _mm256_srli_epi32(Mul(bilinear[i], _mm256_srli_epi32(p[i], 24)), 16);
            if (!draw.white && !draw.additive)
                weight[i] = _mm256_srli_epi32(Mul(Set(draw.color.mAlpha), weight[i]), 8);
            total = _mm256_add_epi32(total, weight[i]);
        }
        const __m256i inverse = _mm256_max_epi32(_mm256_sub_epi32(Set(256), total), zero);
        const __m256i d = LoadRow(row + first.dx, lanes);
        static const uint32_t kSourceMask[3] = {0xFF0000, 0xFF00, 0xFF};
        static const int kSourcePos[3] = {16, 8, 0};
        __m256i result = zero;
#pragma GCC unroll 3
        for (int ch = 0; ch < 3; ++ch) {
            const __m256i sourceMask = Set(kSourceMask[ch]);
            __m256i mix = zero;
            for (int i = 0; i < 4; ++i)
                mix = _mm256_add_epi32(mix, Mul(_mm256_and_si256(p[i], sourceMask), weight[i]));
            const int down = kSourcePos[ch] + 16 - F::chanBits[ch];
            const __m256i mask = Set(F::mask[ch]);
            const __m256i dc = _mm256_and_si256(d, mask);
            if (draw.additive) {
                const __m256i q =
                    _mm256_srli_epi32(Mul(_mm256_srli_epi32(mix, down), Set(draw.k[ch])), 8);
                const __m256i sum = _mm256_add_epi32(q, _mm256_srli_epi32(dc, F::shift[ch]));
                const __m256i top = Set((1 << F::chanBits[ch]) - 1);
                result = _mm256_or_si256(
                    result, _mm256_slli_epi32(_mm256_min_epu32(sum, top), F::shift[ch]));
                continue;
            }
            const __m256i value =
                draw.white
                    ? _mm256_srli_epi32(mix, down)
                    : _mm256_srli_epi32(
                          Mul(_mm256_srli_epi32(mix, 8), Set(ChannelOf(draw.color, ch) + 1)), down);
            result = _mm256_add_epi32(
                result, _mm256_and_si256(_mm256_slli_epi32(value, F::shift[ch]), mask));
            result = _mm256_add_epi32(
                result, _mm256_and_si256(_mm256_srli_epi32(Mul(dc, inverse), 8), mask));
        }
        StoreRow(row + first.dx, result, lanes);
        return lanes;
    }
};

}  // namespace

template <class F>
const SurfaceRowKernels<F>& SurfaceRowKernels<F>::Avx2()
{
    static const SurfaceRowKernels kernels = SurfaceRowSet<F, Avx2Ops, Sse2Ops>::Make("avx2");
    return kernels;
}

template const SurfaceRowKernels<SurfaceFormat565>& SurfaceRowKernels<SurfaceFormat565>::Avx2();
template const SurfaceRowKernels<SurfaceFormat555>& SurfaceRowKernels<SurfaceFormat555>::Avx2();
template const SurfaceRowKernels<SurfaceFormat8888>& SurfaceRowKernels<SurfaceFormat8888>::Avx2();

}  // namespace Vell

#include "platform/simd/Avx2RegionEnd.h"
