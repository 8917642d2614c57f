// The row routines on AVX2: eight pixels per vector. Only this file is
// compiled for AVX2, and BlitKernels::Active() uses it only on processors
// that have it.
#include "framework/media/BlitKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "framework/media/BlitKernelsScalar.h"
#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"

#include "platform/simd/Avx2RegionBegin.h"

#include "framework/media/BlitRowsSimd.h"
#include "platform/simd/SimdOpsAvx2.h"

namespace Vell {

const BlitKernels& BlitKernels::Avx2()
{
    static const BlitKernels kernels = MakeKernels<Avx2Ops>("avx2");
    return kernels;
}

}  // namespace Vell

#include "platform/simd/Avx2RegionEnd.h"

#else

namespace Vell {

const BlitKernels& BlitKernels::Avx2()
{
    return Sse2();
}

}  // namespace Vell

#endif
