// The scalar row routines, also the tails and fallbacks of the vector sets.
#pragma once

#include "framework/media/BlitKernels.h"
#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {
namespace ScalarRows {

void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count);
void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count);
void BlitRowsOntoOpaque(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height);
void BlitRowOver(DWORD* d, const DWORD* s, int count);
void TintRow(DWORD* d, const DWORD* s, int count, const Color& c);
void FillRow(DWORD* d, int count, DWORD value);
void FillRowBlended(DWORD* d, int count, const FillBlendTable& table);
void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha);
void AddRows(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
             bool weighByAlpha);
void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count);
void RotateRow(const RotatedRow& row);

// Column j of a rotated row.
inline void RotatePixel(const RotatedRow& row, int j)
{
    const int64_t u = row.u + j * row.du, v = row.v + j * row.dv;
    const int64_t su = u >> 16, sv = v >> 16;
    if (su < 0 || sv < 0 || su >= row.width - 1 || sv >= row.height - 1)
        return;
    const DWORD* s = row.source + sv * row.sourcePitch + su;
    const DWORD p[4] = {s[0], s[1], s[row.sourcePitch], s[row.sourcePitch + 1]};
    const BilinearMix mix = MixBilinear(p, u, v);
    if (mix.total == 0)
        return;
    DWORD& d = row.dest[j];
    d = row.additive ? RotatedAdded(d, mix) : RotatedOver(d, mix);
}

}  // namespace ScalarRows

// Asks for a row's cache lines ahead of its use. Rows of a sprite lie a
// frame's width apart, a stride the processor's own prefetching does not
// follow in time for rows this short.
inline void PrefetchRow(const DWORD* row, int count)
{
    const int kLinePixels = 16;
    for (int i = 0; i < count; i += kLinePixels)
        __builtin_prefetch(row + i);
    if (count > 0)
        __builtin_prefetch(row + count - 1);
}

// Calls row(d, s) for height rows of a rectangle, asking for each next
// destination row while the one before is drawn.
template <class Row>
inline void ForEachRow(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
                       Row row)
{
    for (int y = 0; y < height; ++y, d += dPitch, s += sPitch) {
        if (y + 1 < height)
            PrefetchRow(d + dPitch, width);
        row(d, s);
    }
}
}  // namespace Vell
