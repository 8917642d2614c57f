// The rasteriser's vector row routines written once over an instruction
// set's operations V (4 pixels per vector for SSE2, 8 for AVX2); the 16-bit
// codecs work on 128-bit vectors in both. Each file that includes this
// compiles it for its own instruction set; everything here has internal
// linkage so the copies never mix. Tails go to the scalar set.
//
// V is one of the operation sets of platform/simd/SimdOps.h.
#pragma once

#include <emmintrin.h>

#include "platform/d3d7/SpanKernels.h"

namespace {

// Holds no state: its functions are static and work on whole vectors, while a run's last few
// pixels go to the scalar set. Both must give the same pixels, or a seam would show where the
// vectors stop.
template <class V>
struct SpanRows {
    using Vec = typename V::Vec;
    static const int kLanes = V::kLanes;

    // (a (256 - f) + b f) >> 8 per 16-bit channel; never above 255 * 256.
    static Vec Lerp16(Vec a, Vec b, Vec f)
    {
        // f must lie in 0..256. The weights add up to 256, so the sum is at most 65280 and fits an
        // unsigned 16-bit channel. For a = 10, b = 20, f = 64: 1920 + 1280 = 3200, and 3200 >> 8 =
        // 12.
        const Vec g = V::Sub16(V::Set16(256), f);
        return V::template Srl16<8>(V::Add16(V::MulLo16(a, g), V::MulLo16(b, f)));
    }

    // The order of the two axes matters because each Lerp16 drops its fraction. With ul = 1, ll =
    // 3, ur = lr = 0 and both weights 128, down first gives 2 and 0, then 1; across first gives 0
    // and 1, then 0.
    template <bool DownFirst>
    static Vec Filter16(Vec ul, Vec ur, Vec ll, Vec lr, Vec fu, Vec fv)
    {
        if constexpr (DownFirst)
            return Lerp16(Lerp16(ul, ll, fv), Lerp16(ur, lr, fv), fu);
        else
            return Lerp16(Lerp16(ul, ur, fu), Lerp16(ll, lr, fu), fv);
    }

    template <bool DownFirst>
    static void FilterRun(const BilinearTaps& t, int begin, int end, DWORD* out)
    {
        int i = begin;
        for (; i + kLanes <= end; i += kLanes) {
            // The taps and weights are parallel arrays indexed by the same pixel number as out, so
            // begin need not be 0.
            const Vec ul = V::Load(t.upperLeft + i), ur = V::Load(t.upperRight + i);
            const Vec ll = V::Load(t.lowerLeft + i), lr = V::Load(t.lowerRight + i);
            const Vec fu = V::Load(t.fu + i), fv = V::Load(t.fv + i);
            const Vec low =
                Filter16<DownFirst>(V::UnpackLo8(ul), V::UnpackLo8(ur), V::UnpackLo8(ll),
                                    V::UnpackLo8(lr), V::UnpackLo32(fu), V::UnpackLo32(fv));
            const Vec high =
                Filter16<DownFirst>(V::UnpackHi8(ul), V::UnpackHi8(ur), V::UnpackHi8(ll),
                                    V::UnpackHi8(lr), V::UnpackHi32(fu), V::UnpackHi32(fv));
            V::Store(out + i, V::PackUs16(low, high));
        }
        // i is the first pixel no vector covered. With 8 lanes, begin 0 and end 21, the vectors
        // write 0 to 15 and the scalar routine 16 to 20.
        SpanKernels::Scalar().bilinear(t, i, end, DownFirst, out);
    }

    static void Bilinear(const BilinearTaps& taps, int begin, int end, bool downFirst, DWORD* out)
    {
        // Turns the run-time flag into a template argument here, so the order is not tested again
        // for each vector.
        if (downFirst)
            FilterRun<true>(taps, begin, end, out);
        else
            FilterRun<false>(taps, begin, end, out);
    }

    // (x + 128 + ((x + 128) >> 8)) >> 8 per 16-bit channel: x / 255 rounded.
    static Vec Div255x16(Vec x)
    {
        // x may be at most 255 * 255 = 65025. Adding 128 and then at most 254 reaches 65407, so
        // nothing wraps. For x = 1000: 1128 + 4 = 1132, and 1132 >> 8 = 4.
        x = V::Add16(x, V::Set16(128));
        return V::template Srl16<8>(V::Add16(x, V::template Srl16<8>(x)));
    }

    // s a + d (255 - a) / 255 on every channel, a the source's alpha.
    static Vec Over16(Vec s, Vec d)
    {
        // The weights a and 255 - a keep the sum within Div255x16's range. With s = 200, d = 100,
        // a = 128 the sum is 25600 + 12700 = 38300, which gives 150. The alpha channel is blended
        // by the same rule.
        const Vec a = V::BroadcastAlpha16(s);
        const Vec na = V::Sub16(V::Set16(255), a);
        return Div255x16(V::Add16(V::MulLo16(s, a), V::MulLo16(d, na)));
    }

    static Vec Over(Vec s, Vec d)
    {
        return V::PackUs16(Over16(V::UnpackLo8(s), V::UnpackLo8(d)),
                           Over16(V::UnpackHi8(s), V::UnpackHi8(d)));
    }

    // Alpha is scaled by itself too: 128 becomes 128 * 128 / 255, rounded to 64.
    static Vec Scale16(Vec s) { return Div255x16(V::MulLo16(s, V::BroadcastAlpha16(s))); }

    // Every channel of s scaled by its own alpha / 255.
    static Vec ScaleByAlpha(Vec s)
    {
        return V::PackUs16(Scale16(V::UnpackLo8(s)), Scale16(V::UnpackHi8(s)));
    }

    template <BlendKind B>
    static void Row(DWORD* row, const DWORD* source, int count, bool noAlpha)
    {
        const Vec alphaMask = V::Set1(0xFF000000u);
        // With noAlpha the destination's top byte counts as 255 while blending, and kept clears
        // that byte in what is stored.
        const Vec top = noAlpha ? alphaMask : V::Zero();
        const Vec kept = noAlpha ? V::Set1(0x00FFFFFFu) : V::Set1(0xFFFFFFFFu);
        const Vec zero = V::Zero();
        int i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            const Vec s = V::Load(source + i);
            if constexpr (B == BlendKind::Replace) {
                V::Store(row + i, V::And(s, kept));
                continue;
            }
            // raw stays apart from d so that skipped pixels get back their own top byte, not the
            // one forced by top.
            const Vec raw = V::Load(row + i);
            const Vec d = V::Or(raw, top);
            if constexpr (B == BlendKind::Add) {
                V::Store(row + i, V::And(V::AddsU8(d, s), kept));
                continue;
            }
            const Vec alpha = V::And(s, alphaMask);
            // A lane of clear is all ones where the source alpha is 0. If that holds for the whole
            // vector, the row is not written at all.
            const Vec clear = V::CmpEq32(alpha, zero);
            if (V::AllSet(clear))
                continue;
            Vec out;
            // At alpha 255 Over gives exactly s, so the shortcut changes no pixel; one lane below
            // 255 sends the whole vector through Over. The else branch is AlphaAdd.
            if constexpr (B == BlendKind::AlphaBlend)
                out = V::AllSet(V::CmpEq32(alpha, alphaMask)) ? s : Over(s, d);
            else
                out = V::AddsU8(d, ScaleByAlpha(s));
            // Transparent source pixels leave the destination as it was.
            V::Store(row + i, V::Or(V::And(clear, raw), V::AndNot(clear, V::And(out, kept))));
        }
        SpanKernels::Scalar().RowFor(B)(row + i, source + i, count - i, noAlpha);
    }
};

// Narrow channels widened by repeating their top bits, as PixelCodec does.
template <int RedShift, int GreenBits>
void Decode16(const uint16_t* in, int count, DWORD* out)
{
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i green = _mm_set1_epi16((1 << GreenBits) - 1);
    // Alpha is set to 255 whatever the input holds, so the top bit of a 555 pixel is ignored.
    const __m128i opaque = _mm_set1_epi16(short(0xFF00));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r = _mm_and_si128(_mm_srli_epi16(p, RedShift), five);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), green);
        const __m128i b = _mm_and_si128(p, five);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        // Six bits shift by 2 and 4, five bits by 3 and 2. A six-bit 33 gives 132 | 2 = 134, and
        // 63 gives 252 | 3 = 255, so full intensity stays full.
        const __m128i g8 =
            _mm_or_si128(_mm_slli_epi16(g, 8 - GreenBits), _mm_srli_epi16(g, 2 * GreenBits - 8));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        const __m128i ar = _mm_or_si128(r8, opaque);
        // Interleaving puts gb in the low half and ar in the high half of each DWORD, giving
        // 0xAARRGGBB; the low four pixels must be stored first.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
    if (GreenBits == 6)
        SpanKernels::Scalar().decode565(in + i, count - i, out + i);
    else
        SpanKernels::Scalar().decode555(in + i, count - i, out + i);
}

// Keeps the top bits of each channel and drops the rest along with alpha. For 565, 0x00FF8040
// becomes 0xF800 | 0x0400 | 0x0008 = 0xFC08.
template <int RedShift, int GreenBits>
__m128i Encode4(__m128i c)
{
    const __m128i r =
        _mm_and_si128(_mm_srli_epi32(c, 19 - RedShift), _mm_set1_epi32(0x1F << RedShift));
    const __m128i g = _mm_and_si128(_mm_srli_epi32(c, 11 - GreenBits),
                                    _mm_set1_epi32(((1 << GreenBits) - 1) << 5));
    const __m128i b = _mm_and_si128(_mm_srli_epi32(c, 3), _mm_set1_epi32(0x1F));
    // Biased so the signed pack keeps values up to 0xFFFF.
    return _mm_sub_epi32(_mm_or_si128(_mm_or_si128(r, g), b), _mm_set1_epi32(0x8000));
}

template <int RedShift, int GreenBits>
void Encode16(const DWORD* in, int count, uint16_t* out)
{
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i low =
            Encode4<RedShift, GreenBits>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        const __m128i high = Encode4<RedShift, GreenBits>(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)));
        // Undoes the bias of Encode4 after packing: 0xFC08 went in as 0x7C08, and flipping the top
        // bit restores it. Without the bias the signed pack would clamp it to 0x7FFF.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_xor_si128(_mm_packs_epi32(low, high), bias));
    }
    if (GreenBits == 6)
        SpanKernels::Scalar().encode565(in + i, count - i, out + i);
    else
        SpanKernels::Scalar().encode555(in + i, count - i, out + i);
}

template <class V>
SpanKernels MakeSpanKernels(const char* name)
{
    typedef SpanRows<V> R;
    // The entries are matched by position, so their order must follow the fields of SpanKernels;
    // two swapped rows would still compile, having the same signature.
    return {&R::Bilinear,
            &Decode16<11, 6>,
            &Decode16<10, 5>,
            &Encode16<11, 6>,
            &Encode16<10, 5>,
            &R::template Row<BlendKind::Replace>,
            &R::template Row<BlendKind::AlphaBlend>,
            &R::template Row<BlendKind::AlphaAdd>,
            &R::template Row<BlendKind::Add>,
            true,
            name};
}

}  // namespace
