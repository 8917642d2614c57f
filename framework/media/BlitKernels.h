// The row routines the software blits and fills spend their time in, one
// set per instruction set. Every set gives exactly the pixels of the scalar
// rules in PixelMath.h; the vector sets only do the work faster. Active()
// picks the fastest set the processor runs.
#pragma once

#include <cstdint>

#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// One row of a rotated white blit: column j of dest samples the source at
// the 16.16 position (u + j du, v + j dv); a column whose 2 x 2 samples do
// not all lie inside the width x height source is left as it is.
struct RotatedRow {
    DWORD* dest;
    int count;
    const DWORD* source;  // the pixel at (0, 0)
    int sourcePitch;      // in pixels
    int64_t width;
    int64_t height;
    int64_t u;
    int64_t v;
    int64_t du;
    int64_t dv;
    bool additive;  // RotatedAdded, else RotatedOver
};

class BlitKernels {
public:
    // Each source pixel by its own alpha onto opaque pixels (BlendOntoOpaque).
    void (*mBlendRunOntoOpaque)(DWORD* d, const DWORD* s, int count);
    // A white blit onto opaque pixels: opaque source pixels copied,
    // transparent ones skipped, the others blended by their own alpha.
    void (*mBlitRowOntoOpaque)(DWORD* d, const DWORD* s, int count);
    // The same over height rows, d and s stepping by their pitches (pixels).
    void (*mBlitRowsOntoOpaque)(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width,
                                int height);
    // A white blit onto pixels of any alpha by the over rule, transparent
    // source pixels skipped.
    void (*mBlitRowOver)(DWORD* d, const DWORD* s, int count);
    // BlendTinted over a row; the colour's channels lie in 0..255.
    void (*mTintRow)(DWORD* d, const DWORD* s, int count, const Color& c);
    // Every pixel set to one value.
    void (*mFillRow)(DWORD* d, int count, DWORD value);
    // The fill rule of the table's colour over a row.
    void (*mFillRowBlended)(DWORD* d, int count, const FillBlendTable& table);
    // AddSaturated over height rows, d and s stepping by their pitches.
    void (*mAddRows)(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
                     bool weighByAlpha);
    // A stretched row: sourceRow[columns[i]] over d[i] by the over rule,
    // transparent source pixels skipped.
    void (*mStretchRow)(DWORD* d, const DWORD* sourceRow, const int* columns, int count);
    void (*mRotateRow)(const RotatedRow& row);
    const char* mName;

    static const BlitKernels& Scalar();
    // SSE2 is the x86-64 baseline; without it this is the scalar set.
    static const BlitKernels& Sse2();
    // Only to be called when Avx2Supported().
    static const BlitKernels& Avx2();
    static bool Avx2Supported();
    // True when the environment asks for the SSE2 forms only.
    static bool Sse2Forced();
    static const BlitKernels& Active();
};

}  // namespace Vell
