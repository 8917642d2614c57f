// The vector row routines written once over an instruction set's vector
// operations V (4 pixels per vector for SSE2, 8 for AVX2). Each file that
// includes this compiles it for its own instruction set; everything here
// has internal linkage so the copies never mix.
//
// V is one of the operation sets of platform/simd/SimdOps.h.
#pragma once

#include <emmintrin.h>

#include <type_traits>

#include "framework/media/BlitKernels.h"
#include "framework/media/BlitKernelsScalar.h"
#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {
namespace {

template <class V>
struct SimdRows {
    using Vec = typename V::Vec;
    static const int kLanes = V::kLanes;

    // The channel arithmetic works on each pixel's bytes in two 16-bit
    // views without unpacking: the even bytes (blue, red) in place, and the
    // odd bytes (green, alpha) shifted down by eight.
    static Vec EvenBytes(Vec p) { return V::And(p, V::Set1(0x00FF00FFu)); }
    static Vec OddBytes(Vec p) { return V::template Srl16<8>(p); }
    static Vec OpaqueAlpha() { return V::Set1(0xFF000000u); }
    // Each pixel's alpha in both 16-bit halves of its word, from the odd
    // bytes.
    static Vec AlphaOfOdd(Vec odd) { return V::OddLanes16(odd); }

    // Products x (destination share) and y (source share) of each channel
    // into the blend rule's rounding: red and green (x + y) >> 8, blue
    // (x >> 8) + (y >> 8); alpha 255. Every x + y stays below 65536.
    static Vec Combine(Vec xEven, Vec yEven, Vec xOdd, Vec yOdd)
    {
        // y without its low byte adds no carry: x >> 8 plus y >> 8 for blue.
        Vec blueCut = V::Set1(0xFFFFFF00u);
        Vec redBlue = V::template Srl16<8>(V::Add16(xEven, V::And(yEven, blueCut)));
        Vec green = V::And(V::Add16(xOdd, yOdd), V::Set1(0x0000FF00u));
        return V::Or(V::Or(redBlue, green), OpaqueAlpha());
    }

    // The destination weighed by 256 - w and the source (its odd bytes
    // given) by w (w in both halves of each word, 0..256; 256 gives the
    // source itself).
    static Vec BlendWeighted(Vec dp, Vec sp, Vec sOdd, Vec w)
    {
        Vec inv = V::Sub16(V::Set16(256), w);
        return Combine(V::MulLo16(EvenBytes(dp), inv), V::MulLo16(EvenBytes(sp), w),
                       V::MulLo16(OddBytes(dp), inv), V::MulLo16(sOdd, w));
    }

    // BlendOntoOpaque for a whole vector.
    static Vec BlendOntoOpaque(Vec dp, Vec sp)
    {
        Vec sOdd = OddBytes(sp);
        return BlendWeighted(dp, sp, sOdd, AlphaOfOdd(sOdd));
    }

    static bool AllOpaque(Vec p)
    {
        Vec opaque = OpaqueAlpha();
        return V::AllSet(V::CmpEq32(V::And(p, opaque), opaque));
    }

    static void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count)
    {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes)
            V::Store(d + i, BlendOntoOpaque(V::Load(d + i), V::Load(s + i)));
        ScalarRows::BlendRunOntoOpaque(d + i, s + i, count - i);
    }

    // One group of a white blit onto opaque pixels.
    static Vec BlitGroupOntoOpaque(Vec dp, Vec sp)
    {
        Vec alphaByte = V::And(sp, OpaqueAlpha());
        Vec opaque = V::CmpEq32(alphaByte, OpaqueAlpha());
        Vec clear = V::CmpEq32(alphaByte, V::Zero());
        // Keyed groups (no translucent pixel) only choose.
        if (V::AllSet(V::Or(opaque, clear)))
            return V::Or(V::And(opaque, sp), V::AndNot(opaque, dp));
        // Opaque pixels weigh 256 (the mask is -1 in both halves), which
        // blends to the source pixel itself.
        Vec sOdd = OddBytes(sp);
        Vec out = BlendWeighted(dp, sp, sOdd, V::Sub16(AlphaOfOdd(sOdd), opaque));
        if (V::AnySet(clear))
            out = V::Or(V::And(clear, dp), V::AndNot(clear, out));
        return out;
    }

    static void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count)
    {
        int i = 0;
        for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
            Vec first = BlitGroupOntoOpaque(V::Load(d + i), V::Load(s + i));
            Vec second = BlitGroupOntoOpaque(V::Load(d + i + kLanes), V::Load(s + i + kLanes));
            V::Store(d + i, first);
            V::Store(d + i + kLanes, second);
        }
        if (i + kLanes <= count) {
            V::Store(d + i, BlitGroupOntoOpaque(V::Load(d + i), V::Load(s + i)));
            i += kLanes;
        }
        if (i < count)
            ScalarRows::BlitRowOntoOpaque(d + i, s + i, count - i);
    }

    static void BlitRowsOntoOpaque(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width,
                                   int height)
    {
        ForEachRow(d, dPitch, s, sPitch, width, height, [width](DWORD* dRow, const DWORD* sRow) {
            BlitRowOntoOpaque(dRow, sRow, width);
        });
    }

    // The over rule for source pixels sp onto the wholly opaque group dp
    // at d: BlendOntoOpaque, under which a transparent source pixel leaves
    // its pixel as it is, so a wholly transparent group is skipped.
    static void OverOpaqueGroup(DWORD* d, Vec dp, Vec sp)
    {
        if (V::AllSet(V::CmpEq32(V::And(sp, OpaqueAlpha()), V::Zero())))
            return;
        V::Store(d, BlendOntoOpaque(dp, sp));
    }

    static void BlitRowOver(DWORD* d, const DWORD* s, int count)
    {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (AllOpaque(dp))
                OverOpaqueGroup(d + i, dp, V::Load(s + i));
            else
                ScalarRows::BlitRowOver(d + i, s + i, kLanes);
        }
        if (i < count)
            ScalarRows::BlitRowOver(d + i, s + i, count - i);
    }

    // BlendTinted onto opaque pixels: t = cA sA / 255, and per channel
    // A = s c t >> 8, Y = d (256 - t); red, green (A + Y) >> 8, blue
    // (A >> 8) + (Y >> 8). s c t >> 8 is the high half of s c times t << 8.
    static Vec TintGroup(Vec dp, Vec sp, Vec colourEven, Vec colourOdd, Vec colourAlpha)
    {
        Vec sOdd = OddBytes(sp);
        Vec x = V::MulLo16(AlphaOfOdd(sOdd), colourAlpha);
        // x / 255, exact for x up to 255 * 255.
        Vec t = V::template Srl16<8>(V::Add16(V::Add16(x, V::Set16(1)), V::template Srl16<8>(x)));
        Vec tHigh = V::template Sll16<8>(t);
        Vec inv = V::Sub16(V::Set16(256), t);
        Vec aEven = V::MulHi16(V::MulLo16(EvenBytes(sp), colourEven), tHigh);
        Vec aOdd = V::MulHi16(V::MulLo16(sOdd, colourOdd), tHigh);
        return Combine(V::MulLo16(EvenBytes(dp), inv), aEven, V::MulLo16(OddBytes(dp), inv), aOdd);
    }

    static void TintRow(DWORD* d, const DWORD* s, int count, const Color& c)
    {
        int i = 0;
        Vec colourEven = V::Set1((DWORD(c.mRed) << 16) | DWORD(c.mBlue));
        Vec colourOdd = V::Set1(DWORD(c.mGreen));
        Vec colourAlpha = V::Set16(c.mAlpha);
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::TintRow(d + i, s + i, kLanes, c);
                continue;
            }
            V::Store(d + i, TintGroup(dp, V::Load(s + i), colourEven, colourOdd, colourAlpha));
        }
        ScalarRows::TintRow(d + i, s + i, count - i, c);
    }

    static void FillRow(DWORD* d, int count, DWORD value)
    {
        int i = 0;
        Vec v = V::Set1(value);
        for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
            V::Store(d + i, v);
            V::Store(d + i + kLanes, v);
            V::Store(d + i + 2 * kLanes, v);
            V::Store(d + i + 3 * kLanes, v);
        }
        for (; i + kLanes <= count; i += kLanes)
            V::Store(d + i, v);
        ScalarRows::FillRow(d + i, count - i, value);
    }

    // Onto opaque pixels the fill rule is the over rule with the colour's
    // alpha a: the colour's share c a is the same for every pixel, and
    // blue's share comes in without its low byte.
    static void FillRowBlended(DWORD* d, int count, const FillBlendTable& table)
    {
        const Color& c = table.FillColor();
        DWORD a = DWORD(c.mAlpha);
        Vec inv = V::Set16(int(256 - a));
        Vec shareEven = V::Set1(((DWORD(c.mRed) * a) << 16) | ((DWORD(c.mBlue) * a) & 0xFF00));
        Vec shareOdd = V::Set1(DWORD(c.mGreen) * a);
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::FillRowBlended(d + i, kLanes, table);
                continue;
            }
            V::Store(d + i, Combine(V::MulLo16(EvenBytes(dp), inv), shareEven,
                                    V::MulLo16(OddBytes(dp), inv), shareOdd));
        }
        ScalarRows::FillRowBlended(d + i, count - i, table);
    }

    // The colour of s, each channel times the source's alpha >> 8 when
    // weighByAlpha; alpha 0.
    static Vec AddendOf(Vec sp, bool weighByAlpha)
    {
        if (!weighByAlpha)
            return V::And(sp, V::Set1(0x00FFFFFFu));
        Vec sOdd = OddBytes(sp);
        Vec alpha = AlphaOfOdd(sOdd);
        Vec redBlue = V::template Srl16<8>(V::MulLo16(EvenBytes(sp), alpha));
        Vec green = V::And(V::MulLo16(sOdd, alpha), V::Set1(0x0000FF00u));
        return V::Or(redBlue, green);
    }

    template <bool WeighByAlpha>
    static void AddRunOf(DWORD* d, const DWORD* s, int count)
    {
        int i = 0;
        for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
            Vec first = V::AddsU8(V::Load(d + i), AddendOf(V::Load(s + i), WeighByAlpha));
            Vec second =
                V::AddsU8(V::Load(d + i + kLanes), AddendOf(V::Load(s + i + kLanes), WeighByAlpha));
            V::Store(d + i, first);
            V::Store(d + i + kLanes, second);
        }
        if (i + kLanes <= count) {
            V::Store(d + i, V::AddsU8(V::Load(d + i), AddendOf(V::Load(s + i), WeighByAlpha)));
            i += kLanes;
        }
        if (i < count)
            ScalarRows::AddRun(d + i, s + i, count - i, WeighByAlpha);
    }

    static void AddRows(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
                        bool weighByAlpha)
    {
        auto row = [width](auto weigh) {
            return [width](DWORD* dRow, const DWORD* sRow) {
                AddRunOf<decltype(weigh)::value>(dRow, sRow, width);
            };
        };
        if (weighByAlpha)
            ForEachRow(d, dPitch, s, sPitch, width, height, row(std::true_type()));
        else
            ForEachRow(d, dPitch, s, sPitch, width, height, row(std::false_type()));
    }

    static void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count)
    {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::StretchRow(d + i, sourceRow, columns + i, kLanes);
                continue;
            }
            OverOpaqueGroup(d + i, dp, V::Gather(sourceRow, columns + i));
        }
        ScalarRows::StretchRow(d + i, sourceRow, columns + i, count - i);
    }
};

// Rotated rows four columns at a time in either set: each column fetches
// its own samples, so a wider vector would only wait for more of them.
// The weights are products of 16-bit values kept in the low words of 32-bit
// lanes; the channel sums stay below 65536.
struct RotatedGroups {
    // Pixels p0 p1 of two columns (a's, then b's) each weighed by its own w
    // (words) and added to q's weighed the same way, as the two columns'
    // channel sums in 16-bit lanes (blue first).
    static __m128i ColumnSums(__m128i top, __m128i topWeights, __m128i bottom,
                              __m128i bottomWeights)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i words = _mm_packs_epi32(topWeights, bottomWeights);
        const __m128i wTop = _mm_unpacklo_epi16(words, words);
        const __m128i wBottom = _mm_unpackhi_epi16(words, words);
        const __m128i a = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi32(wTop, wTop)),
            _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), _mm_unpacklo_epi32(wBottom, wBottom)));
        const __m128i b = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi32(wTop, wTop)),
            _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), _mm_unpackhi_epi32(wBottom, wBottom)));
        return _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
    }

    // Each sample's bilinear share (x y >> 16) times its alpha >> 16.
    static __m128i Weights(__m128i x, __m128i y, __m128i samples)
    {
        return _mm_mulhi_epu16(_mm_mulhi_epu16(x, y), _mm_srli_epi32(samples, 24));
    }

    // Each word of the four columns' values (32-bit lanes) over the four
    // channels of the first two columns' words, then of the last two's.
    static void SpreadWords(__m128i values, __m128i& first, __m128i& last)
    {
        const __m128i words = _mm_packs_epi32(values, values);
        const __m128i pairs = _mm_unpacklo_epi16(words, words);
        first = _mm_unpacklo_epi32(pairs, pairs);
        last = _mm_unpackhi_epi32(pairs, pairs);
    }

    // Columns j..j+3 of a row whose destination lies wholly inside.
    static void Group(const RotatedRow& row, int j)
    {
        __m128i top[4], bottom[4];
        int fx[4], fy[4], inside[4];
        bool any = false;
        for (int l = 0; l < 4; ++l) {
            const int64_t u = row.u + (j + l) * row.du, v = row.v + (j + l) * row.dv;
            const int64_t su = u >> 16, sv = v >> 16;
            const bool in = su >= 0 && sv >= 0 && su < row.width - 1 && sv < row.height - 1;
            const DWORD* s = in ? row.source + sv * row.sourcePitch + su : row.source;
            top[l] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
            bottom[l] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + row.sourcePitch));
            fx[l] = int(u & 0xFFFE) + 1;
            fy[l] = int(v & 0xFFFE) + 1;
            inside[l] = in ? -1 : 0;
            any |= in;
        }
        if (!any)
            return;
        const __m128i one = _mm_set1_epi32(65536);
        const __m128i FX = _mm_setr_epi32(fx[0], fx[1], fx[2], fx[3]);
        const __m128i FY = _mm_setr_epi32(fy[0], fy[1], fy[2], fy[3]);
        const __m128i IFX = _mm_sub_epi32(one, FX), IFY = _mm_sub_epi32(one, FY);
        // Columns 0, 1 (lo) and 2, 3 (hi): x shares of the left and right
        // samples side by side, y shares repeated to match.
        const __m128i xLo = _mm_unpacklo_epi32(IFX, FX), xHi = _mm_unpackhi_epi32(IFX, FX);
        const __m128i topLo = _mm_unpacklo_epi64(top[0], top[1]);
        const __m128i topHi = _mm_unpacklo_epi64(top[2], top[3]);
        const __m128i bottomLo = _mm_unpacklo_epi64(bottom[0], bottom[1]);
        const __m128i bottomHi = _mm_unpacklo_epi64(bottom[2], bottom[3]);
        const __m128i wTopLo = Weights(xLo, _mm_unpacklo_epi32(IFY, IFY), topLo);
        const __m128i wTopHi = Weights(xHi, _mm_unpackhi_epi32(IFY, IFY), topHi);
        const __m128i wBottomLo = Weights(xLo, _mm_unpacklo_epi32(FY, FY), bottomLo);
        const __m128i wBottomHi = Weights(xHi, _mm_unpackhi_epi32(FY, FY), bottomHi);
        const __m128i sLo = _mm_srli_epi16(ColumnSums(topLo, wTopLo, bottomLo, wBottomLo), 8);
        const __m128i sHi = _mm_srli_epi16(ColumnSums(topHi, wTopHi, bottomHi, wBottomHi), 8);
        const __m128i colour = _mm_and_si128(_mm_packus_epi16(sLo, sHi), _mm_set1_epi32(0xFFFFFF));
        const __m128i halvesLo = _mm_add_epi32(wTopLo, wBottomLo);
        const __m128i halvesHi = _mm_add_epi32(wTopHi, wBottomHi);
        const __m128i totalLo = _mm_add_epi32(halvesLo, _mm_shuffle_epi32(halvesLo, 0xB1));
        const __m128i totalHi = _mm_add_epi32(halvesHi, _mm_shuffle_epi32(halvesHi, 0xB1));
        const __m128i total =
            _mm_unpacklo_epi64(_mm_shuffle_epi32(totalLo, 0x08), _mm_shuffle_epi32(totalHi, 0x08));

        DWORD* d = row.dest + j;
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i weighed =
            _mm_andnot_si128(_mm_cmpeq_epi32(total, _mm_setzero_si128()),
                             _mm_setr_epi32(inside[0], inside[1], inside[2], inside[3]));
        __m128i out;
        int slow = 0;
        if (row.additive) {
            out = _mm_adds_epu8(dp, colour);
        } else {
            const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000u));
            const __m128i covers = _mm_cmpgt_epi32(total, _mm_set1_epi32(int(kRotatedCoverWeight)));
            const __m128i destOpaque = _mm_cmpeq_epi32(_mm_and_si128(dp, opaqueAlpha), opaqueAlpha);
            // Onto an opaque pixel: each channel's share plus the
            // destination's (d 255 >> 8) times 256 - total >> 8.
            __m128i invLo, invHi;
            SpreadWords(_mm_sub_epi32(_mm_set1_epi32(256), total), invLo, invHi);
            const __m128i zero = _mm_setzero_si128();
            const __m128i k255 = _mm_set1_epi16(255);
            const __m128i keptLo = _mm_srli_epi16(
                _mm_mullo_epi16(
                    _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), k255), 8), invLo),
                8);
            const __m128i keptHi = _mm_srli_epi16(
                _mm_mullo_epi16(
                    _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), k255), 8), invHi),
                8);
            const __m128i blended =
                _mm_packus_epi16(_mm_add_epi16(keptLo, sLo), _mm_add_epi16(keptHi, sHi));
            out = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(covers, colour), _mm_andnot_si128(covers, blended)),
                opaqueAlpha);
            // Onto a translucent pixel the rule divides: those go one by one.
            const __m128i fast = _mm_or_si128(covers, destOpaque);
            slow = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(fast, weighed)));
            weighed = _mm_and_si128(weighed, fast);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_and_si128(weighed, out), _mm_andnot_si128(weighed, dp)));
        for (int l = 0; slow; ++l, slow >>= 1)
            if (slow & 1)
                ScalarRows::RotatePixel(row, j + l);
    }

    static void Row(const RotatedRow& row)
    {
        int j = 0;
        if (row.width >= 2 && row.height >= 2)
            for (; j + 4 <= row.count; j += 4)
                Group(row, j);
        for (; j < row.count; ++j)
            ScalarRows::RotatePixel(row, j);
    }
};

template <class V>
BlitKernels MakeKernels(const char* name)
{
    using R = SimdRows<V>;
    BlitKernels kernels = {R::BlendRunOntoOpaque,
                           R::BlitRowOntoOpaque,
                           R::BlitRowsOntoOpaque,
                           R::BlitRowOver,
                           R::TintRow,
                           R::FillRow,
                           R::FillRowBlended,
                           R::AddRows,
                           R::StretchRow,
                           RotatedGroups::Row,
                           name};
    return kernels;
}

}  // namespace
}  // namespace Vell
