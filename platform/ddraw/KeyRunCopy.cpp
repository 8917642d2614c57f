// The SSE2 set of keyed run copies and the choice of set at run time.
#include "platform/ddraw/KeyRunCopy.h"

#include "platform/ddraw/KeyRunMoves.h"
#include "platform/simd/CpuFeatures.h"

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
    return CpuFeatures::Avx2Supported();
}

const KeyRunCopy& KeyRunCopy::Active()
{
    static const KeyRunCopy* const active = CpuFeatures::UseAvx2() ? &Avx2() : &Sse2();
    return *active;
}
