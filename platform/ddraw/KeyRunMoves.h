// The run walk of KeyRunCopy written once over an instruction set's moves M
// (16-byte vectors for SSE2, 32-byte for AVX2). Each file that includes this
// compiles it for its own instruction set; everything here has internal
// linkage so the copies never mix.
//
// M gives: kVector (bytes a Move takes), Move(d, s), kNarrowStep (pixels a
// NarrowStep takes) and NarrowStep(d, s).
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "platform/ddraw/KeyRunCopy.h"

namespace {

template <int Bytes>
inline void MoveFixed(BYTE* d, const BYTE* s)
{
    std::memcpy(d, s, Bytes);
}

inline void Move16(BYTE* d, const BYTE* s)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

// The low halves of four 32-bit values, sign-extended so they pack without
// saturating.
inline __m128i LowHalves(const BYTE* s)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
}

inline void Narrow8(BYTE* d, const BYTE* s)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packs_epi32(LowHalves(s), LowHalves(s + 16)));
}

inline void Narrow4(BYTE* d, const BYTE* s)
{
    const __m128i v = LowHalves(s);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packs_epi32(v, v));
}

// n bytes (n >= 1); the last move of each size overlaps the one before.
template <class M>
inline void MoveBytes(BYTE* d, const BYTE* s, size_t n)
{
    const size_t vector = M::kVector;
    if (n >= vector) {
        // Two vectors a step; what is left (one to two vectors) ends with
        // a move flush with the run's end.
        size_t i = 0;
        for (; i + 2 * vector < n; i += 2 * vector) {
            M::Move(d + i, s + i);
            M::Move(d + i + vector, s + i + vector);
        }
        if (i + vector < n)
            M::Move(d + i, s + i);
        M::Move(d + n - vector, s + n - vector);
    } else if (M::kVector > 16 && n >= 16) {
        Move16(d, s);
        Move16(d + n - 16, s + n - 16);
    } else if (n >= 8) {
        MoveFixed<8>(d, s);
        MoveFixed<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        MoveFixed<4>(d, s);
        MoveFixed<4>(d + n - 4, s + n - 4);
    } else if (n >= 2) {
        MoveFixed<2>(d, s);
        MoveFixed<2>(d + n - 2, s + n - 2);
    } else {
        *d = *s;
    }
}

// n pixels (n >= 1) from 32-bit values to their low 16 bits.
template <class M>
inline void NarrowPixels(BYTE* d, const BYTE* s, size_t n)
{
    if (n >= size_t(M::kNarrowStep)) {
        size_t i = 0;
        for (; i + M::kNarrowStep < n; i += M::kNarrowStep)
            M::NarrowStep(d + 2 * i, s + 4 * i);
        const size_t last = n - M::kNarrowStep;
        M::NarrowStep(d + 2 * last, s + 4 * last);
    } else if (M::kNarrowStep > 8 && n >= 8) {
        Narrow8(d, s);
        Narrow8(d + 2 * (n - 8), s + 4 * (n - 8));
    } else if (n >= 4) {
        Narrow4(d, s);
        Narrow4(d + 2 * (n - 4), s + 4 * (n - 4));
    } else {
        for (size_t i = 0; i < n; ++i)
            MoveFixed<2>(d + 2 * i, s + 4 * i);
    }
}

// Every run of the blit's rows, cut to its columns. A blit of whole rows
// (the usual sprite) needs no cut and no search for the first run. All the
// walk needs is held in locals: the moves could write anywhere, as far as
// the compiler knows, and would make it read the blit and table again.
template <class M, int InBytes, int OutBytes>
void CopyRuns(const KeyRunBlit& blit)
{
    const KeyRunTable& table = *blit.runs;
    const KeyRunTable::Run* const runs = table.Runs();
    const uint32_t* rowStart = table.RowStarts() + blit.top;
    const uint32_t* const rowStartEnd = rowStart + blit.height;
    const ptrdiff_t sourcePitch = blit.sourcePitch, destPitch = blit.destPitch;
    const BYTE* sourceRow = blit.source + ptrdiff_t(blit.top) * sourcePitch;
    BYTE* destRow = blit.dest;
    const int left = blit.left, right = blit.right;
    if (left >= right || blit.height <= 0)
        return;
    auto move = [](BYTE* d, const BYTE* s, int count) {
        if constexpr (InBytes == OutBytes)
            MoveBytes<M>(d, s, size_t(count) * InBytes);
        else
            NarrowPixels<M>(d, s, size_t(count));
    };
    if (left == 0 && right == table.Width()) {
        // Whole rows: the runs' places were worked out once for these
        // pitches, so each run costs only its move.
        const KeyRunTable::Placed* const placed =
            table.PlacedFor(destPitch, sourcePitch, InBytes, OutBytes);
        const ptrdiff_t firstRow = ptrdiff_t(blit.top) * destPitch;
        const BYTE* const source = blit.source;
        const KeyRunTable::Placed* const end = placed + *rowStartEnd;
        for (const KeyRunTable::Placed* run = placed + *rowStart; run != end; ++run)
            move(destRow + (run->dest - firstRow), source + run->source, int(run->count));
        return;
    }
    for (int y = blit.top; rowStart != rowStartEnd; ++rowStart, ++y) {
        const KeyRunTable::Run* const end = runs + rowStart[1];
        for (const KeyRunTable::Run* run = table.FirstIn(y, left);
             run != end && int(run->begin) < right; ++run) {
            const int first = int(run->begin) > left ? int(run->begin) : left;
            const int last = int(run->end) < right ? int(run->end) : right;
            move(destRow + size_t(first - left) * OutBytes, sourceRow + size_t(first) * InBytes,
                 last - first);
        }
        sourceRow += sourcePitch;
        destRow += destPitch;
    }
}

template <class M>
KeyRunCopy KeyRunCopyOf(const char* name)
{
    return {{&CopyRuns<M, 1, 1>, &CopyRuns<M, 2, 2>, &CopyRuns<M, 3, 3>, &CopyRuns<M, 4, 4>},
            &CopyRuns<M, 4, 2>,
            name};
}

}  // namespace
