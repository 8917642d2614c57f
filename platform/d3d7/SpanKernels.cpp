// The scalar row routines (the rules themselves, and the tails of the
// vector ones) and the choice of set at run time.
#include "platform/d3d7/SpanKernels.h"

#include "platform/d3d7/PixelCodec.h"
#include "platform/d3d7/SpanRules.h"
#include "platform/simd/CpuFeatures.h"

namespace {

using SpanRules::Lerp;

// Each Lerp rounds, so the order of the two passes shows in the result. downFirst therefore has to
// be the value the gather step returned for these same taps.
void FilterTaps(const BilinearTaps& taps, int begin, int end, bool downFirst, DWORD* out)
{
    for (int i = begin; i < end; ++i) {
        // The weight sits in both 16-bit halves of its word, and the mask takes the low copy:
        // 0x00400040 gives 64.
        const uint32_t fu = taps.fu[i] & 0xFF;
        const uint32_t fv = taps.fv[i] & 0xFF;
        if (downFirst)
            out[i] = Lerp(Lerp(taps.upperLeft[i], taps.lowerLeft[i], fv),
                          Lerp(taps.upperRight[i], taps.lowerRight[i], fv), fu);
        else
            out[i] = Lerp(Lerp(taps.upperLeft[i], taps.upperRight[i], fu),
                          Lerp(taps.lowerLeft[i], taps.lowerRight[i], fu), fv);
    }
}

template <PixelLayout L>
void Decode(const uint16_t* in, int count, DWORD* out)
{
    const BYTE* row = reinterpret_cast<const BYTE*>(in);
    for (int i = 0; i < count; ++i)
        out[i] = PixelCodec<L>::Load(row, i);
}

template <PixelLayout L>
void Encode(const DWORD* in, int count, uint16_t* out)
{
    BYTE* row = reinterpret_cast<BYTE*>(out);
    for (int i = 0; i < count; ++i)
        PixelCodec<L>::Store(row, i, in[i]);
}

template <BlendKind B>
void Row(DWORD* row, const DWORD* source, int count, bool noAlpha)
{
    BYTE* bytes = reinterpret_cast<BYTE*>(row);
    // The caller's pointer is already at the first pixel, hence x = 0. The two blend factors are
    // passed as 0 because this template is only used for the named kinds.
    if (noAlpha)
        SpanRules::BlendRow<PixelLayout::Xrgb8888, B>(bytes, 0, source, count, 0, 0);
    else
        SpanRules::BlendRow<PixelLayout::Argb8888, B>(bytes, 0, source, count, 0, 0);
}

}  // namespace

SpanKernels::RowFn SpanKernels::RowFor(BlendKind kind) const
{
    switch (kind) {
    case BlendKind::Replace:
        return replace;
    case BlendKind::AlphaBlend:
        return alphaBlend;
    case BlendKind::AlphaAdd:
        return alphaAdd;
    case BlendKind::Add:
        return add;
    // The general blend has no row in a set. Null sends the caller to its own per-layout routine.
    default:
        return nullptr;
    }
}

const SpanKernels& SpanKernels::Scalar()
{
    // The initialisers follow the field order of SpanKernels. Several neighbours share a type, so
    // two swapped entries would still compile and draw wrong colours.
    static const SpanKernels kernels = {&FilterTaps,
                                        &Decode<PixelLayout::Rgb565>,
                                        &Decode<PixelLayout::Rgb555>,
                                        &Encode<PixelLayout::Rgb565>,
                                        &Encode<PixelLayout::Rgb555>,
                                        &Row<BlendKind::Replace>,
                                        &Row<BlendKind::AlphaBlend>,
                                        &Row<BlendKind::AlphaAdd>,
                                        &Row<BlendKind::Add>,
                                        false,
                                        "scalar"};
    return kernels;
}

bool SpanKernels::Avx2Supported()
{
    return CpuFeatures::Avx2Supported();
}

const SpanKernels& SpanKernels::Active()
{
    // The processor is asked on the first call only, and the choice holds for the rest of the
    // process. Avx2() is reached only when UseAvx2() agrees.
    static const SpanKernels* const active = CpuFeatures::UseAvx2() ? &Avx2() : &Sse2();
    return *active;
}
