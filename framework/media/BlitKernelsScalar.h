// The scalar row routines, also the tails and fallbacks of the vector sets.
#pragma once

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
