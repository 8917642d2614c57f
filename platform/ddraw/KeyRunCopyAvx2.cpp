// The keyed run copies on AVX2: 32-byte moves. Only this file is compiled
// for AVX2, and KeyRunCopy::Active() uses it only on processors that have it.
#include "platform/ddraw/KeyRunCopy.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "platform/simd/Avx2RegionBegin.h"

#include "platform/ddraw/KeyRunMoves.h"

namespace {

struct Avx2Moves {
    static const int kVector = 32;
    static const int kNarrowStep = 16;

    static void Move(BYTE* d, const BYTE* s)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    }

    static __m256i LowHalves(const BYTE* s)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
    }

    // Sixteen pixels; the pack works within 128-bit lanes, the permute puts
    // the four groups back in order.
    static void NarrowStep(BYTE* d, const BYTE* s)
    {
        const __m256i packed = _mm256_packs_epi32(LowHalves(s), LowHalves(s + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
};

}  // namespace

const KeyRunCopy& KeyRunCopy::Avx2()
{
    static const KeyRunCopy copy = KeyRunCopyOf<Avx2Moves>("avx2");
    return copy;
}

#include "platform/simd/Avx2RegionEnd.h"

#else

const KeyRunCopy& KeyRunCopy::Avx2()
{
    return Sse2();
}

#endif
