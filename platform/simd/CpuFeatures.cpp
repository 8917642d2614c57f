// Processor detection for the row kernels; compiled for the baseline
// instruction set, so it runs on any processor it asks about.
#include "platform/simd/CpuFeatures.h"

#include <cstdlib>
#include <cstring>

bool CpuFeatures::Avx2Supported()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

bool CpuFeatures::Sse2Forced()
{
    const char* mode = std::getenv("VELL_SIMD");
    return mode && std::strcmp(mode, "sse2") == 0;
}

bool CpuFeatures::UseAvx2()
{
    return Avx2Supported() && !Sse2Forced();
}
