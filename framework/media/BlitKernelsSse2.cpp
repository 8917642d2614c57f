// The row routines on SSE2, the x86-64 baseline: four pixels per vector.
#include "framework/media/BlitKernels.h"

#if defined(__SSE2__)
#include "framework/media/BlitRowsSimd.h"
#include "platform/simd/SimdOps.h"

namespace Vell {

const BlitKernels& BlitKernels::Sse2()
{
    static const BlitKernels kernels = MakeKernels<Sse2Ops>("sse2");
    return kernels;
}

}  // namespace Vell

#else

namespace Vell {

const BlitKernels& BlitKernels::Sse2()
{
    return Scalar();
}

}  // namespace Vell

#endif
