// The rasteriser's row routines on AVX2: eight pixels per vector. Only
// this file is compiled for AVX2, and SpanKernels::Active() uses it only
// on processors that have it.
#include "platform/d3d7/SpanKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "platform/simd/Avx2RegionBegin.h"

#include "platform/d3d7/SpanRowsSimd.h"
#include "platform/simd/SimdOpsAvx2.h"

const SpanKernels& SpanKernels::Avx2()
{
    static const SpanKernels kernels = MakeSpanKernels<Avx2Ops>("avx2");
    return kernels;
}

#include "platform/simd/Avx2RegionEnd.h"

#else

const SpanKernels& SpanKernels::Avx2()
{
    return Sse2();
}

#endif
