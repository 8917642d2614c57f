// Which vector instruction set the row kernels run on, decided once for
// every kernel set alike: AVX2 where the processor has it, unless the
// environment holds VELL_SIMD=sse2, which keeps all of them to the SSE2
// forms as on a processor without AVX2.
#pragma once

class CpuFeatures {
public:
    static bool Avx2Supported();
    // True when the environment asks for the SSE2 forms only (read anew at
    // every call; the kernel sets read it once).
    static bool Sse2Forced();
    // AVX2 supported and not forced off.
    static bool UseAvx2();
};
