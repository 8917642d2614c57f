// The vector row routines written once over an instruction set's vector
// operations V (4 pixels per vector for SSE2, 8 for AVX2). Each file that
// includes this compiles it for its own instruction set; everything here
// has internal linkage so the copies never mix.
//
// V is one of the operation sets of platform/simd/SimdOps.h.
#pragma once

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
                           name};
    return kernels;
}

}  // namespace
}  // namespace Vell
