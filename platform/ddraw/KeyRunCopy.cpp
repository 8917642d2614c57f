// The SSE2 set of keyed run copies and the choice of set at run time.
#include "platform/ddraw/KeyRunCopy.h"

#include <cstdlib>
#include <cstring>

#include "platform/ddraw/KeyRunMoves.h"

namespace {

struct Sse2Moves {
    static const int kVector = 16;
    static const int kNarrowStep = 8;
    static void Move(BYTE* d, const BYTE* s) { Move16(d, s); }
    static void NarrowStep(BYTE* d, const BYTE* s) { Narrow8(d, s); }
};

}  // namespace

const KeyRunCopy& KeyRunCopy::Sse2()
{
    static const KeyRunCopy copy = KeyRunCopyOf<Sse2Moves>("sse2");
    return copy;
}

bool KeyRunCopy::Avx2Supported()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

const KeyRunCopy& KeyRunCopy::Active()
{
    // VELL_SIMD=sse2 keeps to the SSE2 forms, as on a processor without AVX2.
    static const KeyRunCopy* const active = [] {
        const char* mode = std::getenv("VELL_SIMD");
        const bool sse2Only = mode && std::strcmp(mode, "sse2") == 0;
        return Avx2Supported() && !sse2Only ? &Avx2() : &Sse2();
    }();
    return *active;
}
