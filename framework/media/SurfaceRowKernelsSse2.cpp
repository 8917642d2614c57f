// The display-surface rows on SSE2, the x86-64 baseline.
#include "framework/media/SurfaceRowKernels.h"

#include "framework/media/SurfaceRowsSimd.h"

namespace Vell {

template <class F>
const SurfaceRowKernels<F>& SurfaceRowKernels<F>::Sse2()
{
    // With Sse2Ops as the only operation set, it is also the narrowest, so source rows shorter
    // than one 16-byte vector of pixels go to the scalar rules.
    static const SurfaceRowKernels kernels = SurfaceRowSet<F, Sse2Ops>::Make("sse2");
    return kernels;
}

// Active() links to these instantiations, one per layout.
template const SurfaceRowKernels<SurfaceFormat565>& SurfaceRowKernels<SurfaceFormat565>::Sse2();
template const SurfaceRowKernels<SurfaceFormat555>& SurfaceRowKernels<SurfaceFormat555>::Sse2();
template const SurfaceRowKernels<SurfaceFormat8888>& SurfaceRowKernels<SurfaceFormat8888>::Sse2();

}  // namespace Vell
