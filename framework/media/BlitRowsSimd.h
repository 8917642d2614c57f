// The vector row routines written once over an instruction set's vector
// operations V (4 pixels per vector for SSE2, 8 for AVX2). Each file that
// includes this compiles it for its own instruction set; everything here
// has internal linkage so the copies never mix.
//
// V gives: Vec, kLanes, Load, Store, Set1, Zero, Pixel16(b, g, r, a),
// And, Or, AndNot, CmpEq32, AllSet, UnpackLo8, UnpackHi8, PackUs16, Add16,
// Sub16, MulLo16, MulHi16, Srl8, Sll8, BroadcastAlpha16, AddsU8, Gather.
#pragma once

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

    static Vec OpaqueAlpha() { return V::Set1(0xFF000000u); }
    static Vec LowByte16() { return V::Pixel16(0xFF, 0xFF, 0xFF, 0xFF); }
    // The carry of the two low bytes counts for red and green only.
    static Vec CarryLanes() { return V::Pixel16(0, 0xFFFF, 0xFFFF, 0); }

    // (x + y) >> 8 in the lanes of carryLanes, (x >> 8) + (y >> 8) in the
    // others, for 16-bit x and y whose sum may not fit 16 bits.
    static Vec SumShift(Vec x, Vec y, Vec carryLanes) {
        Vec low = LowByte16();
        Vec high = V::Add16(V::Srl8(x), V::Srl8(y));
        Vec carry = V::Srl8(V::Add16(V::And(x, low), V::And(y, low)));
        return V::Add16(high, V::And(carry, carryLanes));
    }

    static Vec BlendHalf(Vec d16, Vec s16) {
        Vec a = V::BroadcastAlpha16(s16);
        Vec inv = V::Sub16(V::Pixel16(256, 256, 256, 256), a);
        return SumShift(V::MulLo16(d16, inv), V::MulLo16(s16, a), CarryLanes());
    }

    // BlendOntoOpaque for a whole vector.
    static Vec BlendOntoOpaque(Vec dp, Vec sp) {
        Vec lo = BlendHalf(V::UnpackLo8(dp), V::UnpackLo8(sp));
        Vec hi = BlendHalf(V::UnpackHi8(dp), V::UnpackHi8(sp));
        return V::Or(V::PackUs16(lo, hi), OpaqueAlpha());
    }

    static bool AllOpaque(Vec p) {
        Vec opaque = OpaqueAlpha();
        return V::AllSet(V::CmpEq32(V::And(p, opaque), opaque));
    }

    static void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count) {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes)
            V::Store(d + i, BlendOntoOpaque(V::Load(d + i), V::Load(s + i)));
        ScalarRows::BlendRunOntoOpaque(d + i, s + i, count - i);
    }

    static void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count) {
        int i = 0;
        Vec opaqueAlpha = OpaqueAlpha(), zero = V::Zero();
        for (; i + kLanes <= count; i += kLanes) {
            Vec sp = V::Load(s + i), dp = V::Load(d + i);
            Vec alpha = V::And(sp, opaqueAlpha);
            Vec opaque = V::CmpEq32(alpha, opaqueAlpha);
            Vec clear = V::CmpEq32(alpha, zero);
            Vec keep = V::Or(opaque, clear);
            // Keyed sources never blend: one predictable branch instead of
            // one per class of pixel.
            Vec out = V::Or(V::And(opaque, sp), V::AndNot(opaque, dp));
            if (!V::AllSet(keep))
                out = V::Or(V::And(keep, out), V::AndNot(keep, BlendOntoOpaque(dp, sp)));
            V::Store(d + i, out);
        }
        ScalarRows::BlitRowOntoOpaque(d + i, s + i, count - i);
    }

    // BlendTinted onto opaque pixels: t = cA sA / 255, and per channel
    // A = s c t >> 8, Y = d (256 - t); red, green (A + Y) >> 8,
    // blue (A >> 8) + (Y >> 8).
    static Vec TintHalf(Vec d16, Vec s16, Vec colour16, Vec alpha16) {
        Vec x = V::MulLo16(V::BroadcastAlpha16(s16), alpha16);
        // x / 255 for x up to 255 * 255.
        Vec t = V::Srl8(V::Add16(V::Add16(x, V::Pixel16(1, 1, 1, 1)), V::Srl8(x)));
        Vec p = V::MulLo16(s16, colour16);
        Vec a = V::Or(V::Sll8(V::MulHi16(p, t)), V::Srl8(V::MulLo16(p, t)));
        Vec y = V::MulLo16(d16, V::Sub16(V::Pixel16(256, 256, 256, 256), t));
        return SumShift(a, y, CarryLanes());
    }

    static void TintRow(DWORD* d, const DWORD* s, int count, const Color& c) {
        int i = 0;
        Vec colour16 = V::Pixel16(WORD(c.mBlue), WORD(c.mGreen), WORD(c.mRed), 0);
        Vec alpha16 = V::Pixel16(WORD(c.mAlpha), WORD(c.mAlpha), WORD(c.mAlpha), WORD(c.mAlpha));
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::TintRow(d + i, s + i, kLanes, c);
                continue;
            }
            Vec sp = V::Load(s + i);
            Vec lo = TintHalf(V::UnpackLo8(dp), V::UnpackLo8(sp), colour16, alpha16);
            Vec hi = TintHalf(V::UnpackHi8(dp), V::UnpackHi8(sp), colour16, alpha16);
            V::Store(d + i, V::Or(V::PackUs16(lo, hi), OpaqueAlpha()));
        }
        ScalarRows::TintRow(d + i, s + i, count - i, c);
    }

    static void FillRow(DWORD* d, int count, DWORD value) {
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
    // alpha a: the colour's share c a is the same for every pixel.
    static Vec FillHalf(Vec d16, Vec inv16, Vec shareHigh, Vec shareLow) {
        Vec x = V::MulLo16(d16, inv16);
        Vec carry = V::Srl8(V::Add16(V::And(x, LowByte16()), shareLow));
        return V::Add16(V::Add16(V::Srl8(x), shareHigh), carry);
    }

    static void FillRowBlended(DWORD* d, int count, const FillBlendTable& table) {
        const Color& c = table.FillColor();
        WORD a = WORD(c.mAlpha);
        WORD share[3] = {WORD(c.mBlue * a), WORD(c.mGreen * a), WORD(c.mRed * a)};
        Vec inv16 = V::Pixel16(WORD(256 - a), WORD(256 - a), WORD(256 - a), WORD(256 - a));
        // Blue adds its share's high byte with no carry from the low bytes.
        Vec shareHigh = V::Pixel16(share[0] >> 8, share[1] >> 8, share[2] >> 8, 0);
        Vec shareLow = V::Pixel16(0, share[1] & 0xFF, share[2] & 0xFF, 0);
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::FillRowBlended(d + i, kLanes, table);
                continue;
            }
            Vec lo = FillHalf(V::UnpackLo8(dp), inv16, shareHigh, shareLow);
            Vec hi = FillHalf(V::UnpackHi8(dp), inv16, shareHigh, shareLow);
            V::Store(d + i, V::Or(V::PackUs16(lo, hi), OpaqueAlpha()));
        }
        ScalarRows::FillRowBlended(d + i, count - i, table);
    }

    static void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha) {
        int i = 0;
        Vec colourOnly = V::Set1(0x00FFFFFFu);
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i), sp = V::Load(s + i);
            if (weighByAlpha) {
                Vec lo = V::UnpackLo8(sp), hi = V::UnpackHi8(sp);
                lo = V::Srl8(V::MulLo16(lo, V::BroadcastAlpha16(lo)));
                hi = V::Srl8(V::MulLo16(hi, V::BroadcastAlpha16(hi)));
                sp = V::PackUs16(lo, hi);
            }
            V::Store(d + i, V::AddsU8(dp, V::And(sp, colourOnly)));
        }
        ScalarRows::AddRun(d + i, s + i, count - i, weighByAlpha);
    }

    static void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count) {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vec dp = V::Load(d + i);
            if (!AllOpaque(dp)) {
                ScalarRows::StretchRow(d + i, sourceRow, columns + i, kLanes);
                continue;
            }
            // Onto opaque pixels a transparent source pixel blends to the
            // pixel itself, so nothing needs skipping.
            V::Store(d + i, BlendOntoOpaque(dp, V::Gather(sourceRow, columns + i)));
        }
        ScalarRows::StretchRow(d + i, sourceRow, columns + i, count - i);
    }
};

template <class V>
BlitKernels MakeKernels(const char* name) {
    BlitKernels kernels = {SimdRows<V>::BlendRunOntoOpaque, SimdRows<V>::BlitRowOntoOpaque,
                           SimdRows<V>::TintRow,            SimdRows<V>::FillRow,
                           SimdRows<V>::FillRowBlended,     SimdRows<V>::AddRun,
                           SimdRows<V>::StretchRow,         name};
    return kernels;
}

} // namespace
} // namespace Vell
