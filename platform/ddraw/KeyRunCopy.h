// Keyed blits by a KeyRunTable: each run of the source is moved onto the
// destination inline, without reading the destination and without a call
// per run (small runs by a few overlapping moves, long ones by whole
// vectors). One set per instruction set; Active() picks the fastest the
// processor runs, once, and VELL_SIMD=sse2 keeps it to SSE2.
#pragma once

#include <cstddef>

#include "platform/ddraw/KeyRunTable.h"

// One blit: rows [top, top + height) and columns [left, right) of the
// table's picture, with source pixel (left, top) landing at dest.
struct KeyRunBlit {
    const KeyRunTable* runs;
    const BYTE* source;  // row 0 of the picture the table was found in
    ptrdiff_t sourcePitch;
    BYTE* dest;
    ptrdiff_t destPitch;
    int top;
    int height;
    int left;
    int right;
};

struct KeyRunCopy {
    typedef void (*CopyFn)(const KeyRunBlit& blit);
    // Pixels of 1, 2, 3 or 4 bytes moved as they are (index: bytes - 1).
    CopyFn copy[4];
    // 32-bit source values whose low 16 bits are the 16-bit destination
    // pixels.
    CopyFn narrow;
    const char* name;

    CopyFn Copy(int bytesPerPixel) const { return copy[bytesPerPixel - 1]; }

    // SSE2 is the x86-64 baseline.
    static const KeyRunCopy& Sse2();
    // Only to be called when Avx2Supported().
    static const KeyRunCopy& Avx2();
    static bool Avx2Supported();
    static const KeyRunCopy& Active();
};
