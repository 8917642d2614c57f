// The rasteriser's row routines on SSE2: four pixels per vector.
#include "platform/d3d7/SpanKernels.h"

#if defined(__SSE2__)
#include "platform/d3d7/SpanRowsSimd.h"
#include "platform/simd/SimdOps.h"

const SpanKernels& SpanKernels::Sse2()
{
    static const SpanKernels kernels = MakeSpanKernels<Sse2Ops>("sse2");
    return kernels;
}

#else

const SpanKernels& SpanKernels::Sse2()
{
    return Scalar();
}

#endif
