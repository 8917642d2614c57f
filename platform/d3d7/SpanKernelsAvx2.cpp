// The rasteriser's row routines on AVX2: eight pixels per vector. Only
// this file is compiled for AVX2, and SpanKernels::Active() uses it only
// on processors that have it.
#include "platform/d3d7/SpanKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/d3d7/SpanRowsSimd.h"
#include "platform/simd/SimdOpsAvx2.h"

const SpanKernels& SpanKernels::Avx2()
{
    static const SpanKernels kernels = MakeSpanKernels<Avx2Ops>("avx2");
    return kernels;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

const SpanKernels& SpanKernels::Avx2() { return Sse2(); }

#endif
