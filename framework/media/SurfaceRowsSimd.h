// The vector forms of the display-surface rows, written once over an
// operation set Ops of SimdOps.h (16 bytes for SSE2, 32 for AVX2) and a
// fixed layout F.
// Each row routine draws whole vectors only and returns how many pixels it
// drew; the set built by SurfaceRowSet finishes with a narrower set and then
// the scalar rules. Every intermediate fits its 16-bit lane (or wraps exactly
// as the scalar rule's byte mask does), so the pixels are the scalar rules'.
//
// Everything here has internal linkage on purpose: each instruction-set unit
// compiles its own copy for its own target, and no copy built for AVX2 may
// stand in for the SSE2 one at link time.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <tuple>

#include "framework/media/SurfaceRowKernels.h"
#include "platform/simd/SimdOps.h"

namespace Vell {
namespace {

template <class Ops, class F>
struct SurfaceRowsSimd {
    using Vec = typename Ops::Vec;
    using Pixel = typename F::Pixel;
    static const int kValues = Ops::kLanes;
    static const int kPixels = kValues * 4 / int(sizeof(Pixel));

    static Vec Top(int c) { return Ops::Set16((1 << F::chanBits[c]) - 1); }
    static Vec Mask(int c) { return Ops::Set16(int(F::mask[c])); }

    // Channel c of 16-bit pixels, in the low bits of each lane.
    static Vec Channel(Vec pixels, int c)
    {
        return Ops::And(Ops::Srl16(pixels, F::shift[c]), Top(c));
    }

    // (T × 2^s_c / 256) & m_c for 16-bit lanes T.
    static Vec Placed(Vec t, int c)
    {
        const int s = F::shift[c];
        return Ops::And(s >= 8 ? Ops::Sll16(t, s - 8) : Ops::Srl16(t, 8 - s), Mask(c));
    }

    // One vector's worth of native values as 16-bit pixels: sign-extended
    // low halves pack without saturating.
    static Vec LowHalves(Vec v) { return Ops::Sra32(Ops::Sll32(v, 16), 16); }
    static Vec Native16(const DWORD* in)
    {
        return Ops::Pack32To16(LowHalves(Ops::Load(in)), LowHalves(Ops::Load(in + kValues)));
    }

    static Vec Alpha16(const DWORD* in)
    {
        return Ops::Pack32To16(Ops::Srl32(Ops::Load(in), 24),
                               Ops::Srl32(Ops::Load(in + kValues), 24));
    }

    // 256 − a × colorAlpha / 255 per lane; x / 255 is (x + 1 + (x >> 8)) >> 8
    // for every product of two bytes.
    static Vec TintInverse(Vec alpha, Vec colorAlpha)
    {
        const Vec x = Ops::MulLo16(alpha, colorAlpha);
        const Vec q = Ops::Srl16(Ops::Add16(Ops::Add16(x, Ops::Set16(1)), Ops::Srl16(x, 8)), 8);
        return Ops::Sub16(Ops::Set16(256), q);
    }

    // A 32-bit layout's factors as the words of an unpacked pixel hold them.
    static Vec ByteFactors(const DWORD k[3])
    {
        return Ops::Pixel16(int(k[2]), int(k[1]), int(k[0]), 0);
    }

    static Vec Colours() { return Ops::Set1(0x00FFFFFF); }

    // Each byte of v times the word of factors under it, over 256.
    static Vec ScaleBytes(Vec v, Vec factors)
    {
        const Vec low = Ops::Srl16(Ops::MulLo16(Ops::UnpackLo8(v), factors), 8);
        const Vec high = Ops::Srl16(Ops::MulLo16(Ops::UnpackHi8(v), factors), 8);
        return Ops::PackUs16(low, high);
    }

    // min(top_c, D_c + add_c), add being v's channels, scaled by k over 256
    // unless white.
    static Vec AddClamped16(Vec d, Vec v, bool white, const DWORD k[3])
    {
        Vec result = Ops::Zero();
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            Vec add = Channel(v, c);
            if (!white)
                add = Ops::Srl16(Ops::MulLo16(add, Ops::Set16(int(k[c]))), 8);
            const Vec sum = Ops::Min16(Ops::Add16(Channel(d, c), add), Top(c));
            result = Ops::Or(result, Ops::Sll16(sum, F::shift[c]));
        }
        return result;
    }

    static int FillBlended(Pixel* out, int count, DWORD source, DWORD alpha)
    {
        int done = 0;
        if constexpr (F::sixteen) {
            const Vec value = Ops::Set16(int(source));
            const Vec scale = Ops::Set16(int(256 - alpha));
            for (; done + kPixels <= count; done += kPixels) {
                const Vec d = Ops::Load(out + done);
                Vec terms = Ops::Zero();
#pragma GCC unroll 3
                for (int c = 0; c < 3; ++c) {
                    const Vec x = Ops::Add16(Ops::MulLo16(Channel(d, c), scale), Top(c));
                    terms =
                        Ops::Or(terms, Ops::Sll16(Ops::And(Ops::Srl16(x, 8), Top(c)), F::shift[c]));
                }
                Ops::Store(out + done, Ops::Add16(value, terms));
            }
        } else {
            const Vec value = Ops::Set1(source);
            const DWORD inverse[3] = {256 - alpha, 256 - alpha, 256 - alpha};
            const Vec factors = ByteFactors(inverse);
            for (; done + kPixels <= count; done += kPixels) {
                const Vec terms = Ops::And(ScaleBytes(Ops::Load(out + done), factors), Colours());
                Ops::Store(out + done, Ops::Add32(value, terms));
            }
        }
        return done;
    }

    static int FillAdded(Pixel* out, int count, const DWORD q[3])
    {
        int done = 0;
        if constexpr (F::sixteen) {
            DWORD amount = 0;
            for (int c = 0; c < 3; ++c)
                amount |= q[c] << F::shift[c];
            const Vec v = Ops::Set16(int(amount));
            for (; done + kPixels <= count; done += kPixels)
                Ops::Store(out + done, AddClamped16(Ops::Load(out + done), v, true, q));
        } else {
            const Vec v = Ops::Set1((q[0] << 16) | (q[1] << 8) | q[2]);
            for (; done + kPixels <= count; done += kPixels)
                Ops::Store(out + done, Ops::And(Ops::AddsU8(Ops::Load(out + done), v), Colours()));
        }
        return done;
    }

    // The source-row routines: each computes one vector of pixels from the
    // destination and source at a place (Copy, Blend, TintOpaque, Tint, Add),
    // and Row runs one over whole vectors of a row.
    static Vec Copy(const Pixel*, const DWORD* in)
    {
        if constexpr (F::sixteen)
            return Native16(in);
        else
            return Ops::Load(in);
    }

    static Vec Blend(const Pixel* out, const DWORD* in)
    {
        const Vec d = Ops::Load(out);
        if constexpr (F::sixteen) {
            const Vec all = Ops::Set16(int(F::mask[0] | F::mask[1] | F::mask[2]));
            const Vec alpha = Alpha16(in);
            // 256 × 256 wraps to 0 in the lane: a clear pixel keeps the
            // destination's channels whole instead.
            const Vec clear = Ops::CmpEq16(alpha, Ops::Zero());
            const Vec inverse = Ops::Sll16(Ops::Sub16(Ops::Set16(256), alpha), 8);
            Vec scaled = Ops::Zero();
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
                scaled =
                    Ops::Or(scaled, Ops::And(Ops::MulHi16(Ops::And(d, Mask(c)), inverse), Mask(c)));
            scaled = Ops::Or(Ops::And(clear, Ops::And(d, all)), Ops::AndNot(clear, scaled));
            return Ops::Add16(Native16(in), scaled);
        } else {
            const Vec full = Ops::Set16(256);
            const Vec v = Ops::Load(in);
            const Vec inverseLow = Ops::Sub16(full, Ops::BroadcastAlpha16(Ops::UnpackLo8(v)));
            const Vec inverseHigh = Ops::Sub16(full, Ops::BroadcastAlpha16(Ops::UnpackHi8(v)));
            const Vec low = Ops::Srl16(Ops::MulLo16(Ops::UnpackLo8(d), inverseLow), 8);
            const Vec high = Ops::Srl16(Ops::MulLo16(Ops::UnpackHi8(d), inverseHigh), 8);
            return Ops::Add32(v, Ops::And(Ops::PackUs16(low, high), Colours()));
        }
    }

    static Vec TintOpaque(const Pixel*, const DWORD* in, const DWORD* k)
    {
        if constexpr (F::sixteen) {
            // (V_c × k_c) >> 8 is the high word of V_c × (k_c << 8).
            const Vec v = Native16(in);
            Vec result = Ops::Zero();
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
                result = Ops::Or(
                    result, Ops::And(Ops::MulHi16(Ops::And(v, Mask(c)), Ops::Set16(int(k[c] << 8))),
                                     Mask(c)));
            return result;
        } else {
            return ScaleBytes(Ops::Load(in), ByteFactors(k));
        }
    }

    // (D × inverse + V × k) >> 8 over the words of unpacked 32-bit pixels.
    static Vec TintedWords(Vec v, Vec d, Vec factors, Vec alphaScale)
    {
        const Vec inverse = TintInverse(Ops::BroadcastAlpha16(v), alphaScale);
        return Ops::Srl16(Ops::Add16(Ops::MulLo16(d, inverse), Ops::MulLo16(v, factors)), 8);
    }

    static Vec Tint(const Pixel* out, const DWORD* in, const DWORD* k, DWORD colorAlpha)
    {
        const Vec alphaScale = Ops::Set16(int(colorAlpha));
        const Vec d = Ops::Load(out);
        if constexpr (F::sixteen) {
            // D_c × inverse + V_c × k_c stays below 2^15 on channels of up to six bits.
            const Vec inverse = TintInverse(Alpha16(in), alphaScale);
            const Vec v = Native16(in);
            Vec result = Ops::Zero();
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                const Vec t = Ops::Add16(Ops::MulLo16(Channel(d, c), inverse),
                                         Ops::MulLo16(Channel(v, c), Ops::Set16(int(k[c]))));
                result = Ops::Or(result, Placed(t, c));
            }
            return result;
        } else {
            // Each byte's (D × inverse + V × k) >> 8 keeps only its low
            // byte, as the lane's wrap does.
            const Vec factors = ByteFactors(k);
            const Vec v = Ops::Load(in);
            const Vec mixed = Ops::PackUs16(
                TintedWords(Ops::UnpackLo8(v), Ops::UnpackLo8(d), factors, alphaScale),
                TintedWords(Ops::UnpackHi8(v), Ops::UnpackHi8(d), factors, alphaScale));
            return Ops::And(mixed, Colours());
        }
    }

    static Vec Add(const Pixel* out, const DWORD* in, bool white, const DWORD* k)
    {
        const Vec d = Ops::Load(out);
        if constexpr (F::sixteen) {
            return AddClamped16(d, Native16(in), white, k);
        } else {
            Vec v = Ops::Load(in);
            if (!white)
                v = ScaleBytes(v, ByteFactors(k));
            return Ops::And(Ops::AddsU8(d, v), Colours());
        }
    }

    // Op's routine over the whole vectors of a row; returns the pixels drawn.
    template <class Op, class... Args>
    static int Row(Pixel* out, const DWORD* in, int count, const Args&... args)
    {
        int done = 0;
        for (; done + kPixels <= count; done += kPixels)
            Ops::Store(out + done,
                       Op::template One<SurfaceRowsSimd>(out + done, in + done, args...));
        return done;
    }

    static void Store(Pixel* out, Vec v)
    {
        Ops::Store(out, v);
    }
};

// One rotated pixel with the four samples weighed in SSE2 lanes. Every
// weight is at most 255 and they sum to at most 255, so each channel's
// weighted sum fits 16 bits and the lanes give the scalar sums exactly.
template <class F>
DWORD RotatedPixelSse2(const RotationDraw& draw, const RotationSample& at, DWORD d)
{
    const int64_t u = at.u, v = at.v;
    const uint32_t fx = at.fx, fy = at.fy;
    __m128i p;
    if (draw.indices) {
        p = _mm_setr_epi32(int(draw.Sample(u, v)), int(draw.Sample(u + 1, v)),
                           int(draw.Sample(u, v + 1)), int(draw.Sample(u + 1, v + 1)));
    } else {
        const DWORD* top = draw.source + draw.origin + size_t(v) * draw.stride + size_t(u);
        p = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + draw.stride)));
    }
    const __m128i zero = _mm_setzero_si128();
    // Bilinear factors in the low four words: (1-fx)(1-fy), fx(1-fy), (1-fx)fy, fx fy.
    const __m128i across =
        _mm_setr_epi16(short(65536 - fx), short(fx), short(65536 - fx), short(fx), 0, 0, 0, 0);
    const __m128i down =
        _mm_setr_epi16(short(65536 - fy), short(65536 - fy), short(fy), short(fy), 0, 0, 0, 0);
    const __m128i bilinear = _mm_mulhi_epu16(across, down);
    const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(p, 24), zero);
    __m128i weight = _mm_mulhi_epu16(bilinear, alpha);
    const bool tinted = !draw.white && !draw.additive;
    if (tinted)
        weight =
            _mm_srli_epi16(_mm_mullo_epi16(weight, _mm_set1_epi16(short(draw.color.mAlpha))), 8);
    // Each sample's weight across its four channel words.
    const __m128i w01 = _mm_unpacklo_epi16(weight, weight);
    const __m128i wLow = _mm_unpacklo_epi32(w01, w01);
    const __m128i wHigh = _mm_unpackhi_epi32(w01, w01);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), wLow),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), wHigh));
    const __m128i both = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    const uint64_t lanes = uint64_t(_mm_cvtsi128_si64(both));
    const __m128i weights = _mm_add_epi16(weight, _mm_srli_si128(weight, 4));
    const uint32_t pairs = uint32_t(_mm_cvtsi128_si32(weights));
    const uint32_t total = (pairs & 0xFFFF) + (pairs >> 16);
    static const int kSourcePos[3] = {16, 8, 0};
    const uint32_t channelSum[3] = {uint32_t(lanes >> 32) & 0xFFFF, uint32_t(lanes >> 16) & 0xFFFF,
                                    uint32_t(lanes) & 0xFFFF};
    DWORD result = 0;
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t mix = channelSum[ch] << kSourcePos[ch];
        const int shiftDown = kSourcePos[ch] + 16 - F::chanBits[ch];
        if (draw.additive) {
            const uint32_t q = ((mix >> shiftDown) * draw.k[ch]) >> 8;
            const DWORD added = q + ((d & F::mask[ch]) >> F::shift[ch]);
            const DWORD top = (1u << F::chanBits[ch]) - 1;
            result |= (added < top ? added : top) << F::shift[ch];
            continue;
        }
        const uint32_t value =
            draw.white ? mix >> shiftDown
                       : ((mix >> 8) * uint32_t(ChannelOf(draw.color, ch) + 1)) >> shiftDown;
        const uint32_t inverse = total >= 256 ? 0 : 256 - total;
        result += (DWORD(value) << F::shift[ch]) & F::mask[ch];
        result += DWORD((uint64_t(d & F::mask[ch]) * inverse) >> 8) & F::mask[ch];
    }
    return result;
}

// Rotated pixels a whole vector at a time where an operation set has the
// means; by default none (the set then goes pixel by pixel).
template <class Ops, class F>
struct RotationGroups {
    static int Draw(typename F::Pixel*, int, const RotationDraw&, const RotationWalk&) { return 0; }
};

// A full kernel set for layout F: each row through the vector forms of Ops
// (widest first), then the scalar rules, inline, for what is left.
template <class F, class... Ops>
struct SurfaceRowSet {
    using Pixel = typename F::Pixel;
    static RuleRows<F> Tail() { return RuleRows<F>{kFormat}; }
    static constexpr F kFormat{};

    static void FillBlended(Pixel* out, int count, DWORD source, DWORD alpha)
    {
        int done = 0;
        ((done += SurfaceRowsSimd<Ops, F>::FillBlended(out + done, count - done, source, alpha)),
         ...);
        if (done < count)
            Tail().FillBlended(out + done, count - done, source, alpha);
    }

    static void FillAdded(Pixel* out, int count, const DWORD q[3])
    {
        int done = 0;
        ((done += SurfaceRowsSimd<Ops, F>::FillAdded(out + done, count - done, q)), ...);
        if (done < count)
            Tail().FillAdded(out + done, count - done, q);
    }

    // The narrowest set's rows.
    using Narrowest =
        SurfaceRowsSimd<std::tuple_element_t<sizeof...(Ops) - 1, std::tuple<Ops...>>, F>;

    // A source row through each set's vectors, widest first. A row of at
    // least one narrow vector computes its last such vector first, from the
    // pixels as they were, and stores it at the end: it overlaps pixels the
    // passes draw, but each pixel depends only on its own destination and
    // source, so both give it the same value. Operations that read the
    // destination skip that vector where the passes cover the row exactly;
    // for the others it costs less than the test (measured). Shorter rows
    // take the scalar rules.
    template <class Op, class... Args>
    static void Through(Pixel* out, const DWORD* in, int count, const Args&... args)
    {
        if (count < Narrowest::kPixels) {
            Op::Rest(Tail(), out, in, count, args...);
            return;
        }
        const bool ragged = !Op::kReadsDestination || count % Narrowest::kPixels != 0;
        const int lastAt = count - Narrowest::kPixels;
        decltype(Op::template One<Narrowest>(out, in, args...)) last{};
        if (ragged)
            last = Op::template One<Narrowest>(out + lastAt, in + lastAt, args...);
        int done = 0;
        ((done +=
          SurfaceRowsSimd<Ops, F>::template Row<Op>(out + done, in + done, count - done, args...)),
         ...);
        if (ragged)
            Narrowest::Store(out + lastAt, last);
    }

    struct CopyOp {
        static const bool kReadsDestination = false;
        template <class Rows, class... Args>
        static auto One(const Pixel* out, const DWORD* in, const Args&... args)
        {
            return Rows::Copy(out, in, args...);
        }
        template <class... Args>
        static void Rest(const RuleRows<F>& rows, Pixel* out, const DWORD* in, int count,
                         const Args&... args)
        {
            rows.CopyRow(out, in, count, args...);
        }
    };
    struct BlendOp {
        static const bool kReadsDestination = true;
        template <class Rows, class... Args>
        static auto One(const Pixel* out, const DWORD* in, const Args&... args)
        {
            return Rows::Blend(out, in, args...);
        }
        template <class... Args>
        static void Rest(const RuleRows<F>& rows, Pixel* out, const DWORD* in, int count,
                         const Args&... args)
        {
            rows.BlendRow(out, in, count, args...);
        }
    };
    struct TintOpaqueOp {
        static const bool kReadsDestination = false;
        template <class Rows, class... Args>
        static auto One(const Pixel* out, const DWORD* in, const Args&... args)
        {
            return Rows::TintOpaque(out, in, args...);
        }
        template <class... Args>
        static void Rest(const RuleRows<F>& rows, Pixel* out, const DWORD* in, int count,
                         const Args&... args)
        {
            rows.TintOpaqueRow(out, in, count, args...);
        }
    };
    struct TintOp {
        static const bool kReadsDestination = true;
        template <class Rows, class... Args>
        static auto One(const Pixel* out, const DWORD* in, const Args&... args)
        {
            return Rows::Tint(out, in, args...);
        }
        template <class... Args>
        static void Rest(const RuleRows<F>& rows, Pixel* out, const DWORD* in, int count,
                         const Args&... args)
        {
            rows.TintRow(out, in, count, args...);
        }
    };
    struct AddOp {
        static const bool kReadsDestination = true;
        template <class Rows, class... Args>
        static auto One(const Pixel* out, const DWORD* in, const Args&... args)
        {
            return Rows::Add(out, in, args...);
        }
        template <class... Args>
        static void Rest(const RuleRows<F>& rows, Pixel* out, const DWORD* in, int count,
                         const Args&... args)
        {
            rows.AddRow(out, in, count, args...);
        }
    };

    // 32-bit rows are the source's own bytes: the library's block copy
    // measured faster than the vectors at every sprite width.
    static void CopyRow(Pixel* out, const DWORD* in, int count)
    {
        if constexpr (F::sixteen)
            Through<CopyOp>(out, in, count);
        else
            std::memcpy(out, in, size_t(count) * sizeof(DWORD));
    }

    static void BlendRow(Pixel* out, const DWORD* in, int count)
    {
        Through<BlendOp>(out, in, count);
    }

    static void TintOpaqueRow(Pixel* out, const DWORD* in, int count, const DWORD k[3])
    {
        Through<TintOpaqueOp>(out, in, count, k);
    }

    static void TintRow(Pixel* out, const DWORD* in, int count, const DWORD k[3], DWORD colorAlpha)
    {
        Through<TintOp>(out, in, count, k, colorAlpha);
    }

    static void AddRow(Pixel* out, const DWORD* in, int count, bool white, const DWORD k[3])
    {
        Through<AddOp>(out, in, count, white, k);
    }

    static void RotateRow(Pixel* row, int width, const RotationDraw& draw, RotationWalk walk)
    {
        while (walk.k0 <= walk.k1) {
            int done = 0;
            ((done = done ? done : RotationGroups<Ops, F>::Draw(row, width, draw, walk)), ...);
            if (!done) {
                RotationSample at;
                if (at.At(draw, walk, width))
                    row[at.dx] = Pixel(RotatedPixelSse2<F>(draw, at, row[at.dx]));
                done = 1;
            }
            walk.Advance(done);
        }
    }

    // The whole-blit walks with this set's rows inline in them: flattened,
    // because the walks are compiled for the baseline and the rows may be
    // for a wider set, which only inlining into these brings together.
    __attribute__((flatten)) static void CopyRect(const SurfaceBlitRect& blit)
    {
        CopySurfaceRect<Pixel>(SurfaceRowSet{}, blit);
    }
    __attribute__((flatten)) static void BlendRuns(const SurfaceBlitRect& blit)
    {
        BlendSurfaceRuns<Pixel>(SurfaceRowSet{}, blit);
    }
    __attribute__((flatten)) static void AddRuns(const SurfaceBlitRect& blit)
    {
        AddSurfaceRuns<Pixel>(SurfaceRowSet{}, blit);
    }

    static SurfaceRowKernels<F> Make(const char* name)
    {
        return {FillBlended, FillAdded, CopyRow,  BlendRow,  TintOpaqueRow, TintRow,
                AddRow,      RotateRow, CopyRect, BlendRuns, AddRuns,       name};
    }
};

}  // namespace
}  // namespace Vell
