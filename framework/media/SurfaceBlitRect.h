// One blit of a memory image's rectangle onto a locked display surface, as
// the rectangle kernels take it whole, and the walks over its rows and runs
// that every kernel set shares: a set only brings its row routines, so the
// rules per run (which runs are skipped, copied, blended) live here once.
#pragma once

#include <algorithm>
#include <cstddef>

#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// A run is at most this long (its length is a byte of the run table).
constexpr int kLongestSurfaceRun = 255;

struct SurfaceBlitRect {
    BYTE* out = nullptr;            // the destination's top-left pixel
    ptrdiff_t outPitch = 0;         // bytes between destination rows
    const DWORD* values = nullptr;  // native values at the source's top-left pixel, or the palette
    const BYTE* indices = nullptr;  // palette indices at the top-left pixel, or null
    const BYTE* runs = nullptr;     // run lengths at the top-left pixel, for the run walks
    ptrdiff_t stride = 0;           // source pixels between rows
    int width = 0;
    int height = 0;
    bool mirrored = false;  // rows land right to left
    bool white = true;      // else tinted by k and colorAlpha
    DWORD k[3] = {255, 255, 255};
    DWORD colorAlpha = 255;

    DWORD Value(ptrdiff_t at) const { return indices ? values[indices[at]] : values[at]; }

    template <class Pixel>
    Pixel* Row(int row) const
    {
        return reinterpret_cast<Pixel*>(out + row * outPitch);
    }
};

// The run [col, end) of a row as the destination pixels it covers, left to
// right, and the native values in the same order.
template <class Pixel>
struct SurfaceRun {
    Pixel* out;
    const DWORD* in;
    int count;
};

// The values of a mirrored or palette run gathered into buffer
// (kLongestSurfaceRun values) in the order the destination takes them.
template <class Pixel>
SurfaceRun<Pixel> GatheredRun(const SurfaceBlitRect& blit, Pixel* out, ptrdiff_t base, int col,
                              int end, DWORD* buffer)
{
    const int count = end - col;
    for (int i = 0; i < count; ++i)
        buffer[i] = blit.Value(base + (blit.mirrored ? end - 1 - i : col + i));
    return {out, buffer, count};
}

// Straight from the source where it lies that way, else gathered.
template <class Pixel>
inline SurfaceRun<Pixel> RunOf(const SurfaceBlitRect& blit, Pixel* row, ptrdiff_t base, int col,
                               int end, DWORD* buffer)
{
    if (!blit.mirrored && !blit.indices)
        return {row + col, blit.values + base + col, end - col};
    return GatheredRun(blit, blit.mirrored ? row + (blit.width - end) : row + col, base, col, end,
                       buffer);
}

// Hands each run of each row, in order, to drawRun(row, base, col, end):
// the destination row, the row's first source place, the run's columns.
template <class Pixel, class DrawRun>
inline void ForEachSurfaceRun(const SurfaceBlitRect& blit, DrawRun drawRun)
{
    for (int row = 0; row < blit.height; ++row) {
        Pixel* out = blit.Row<Pixel>(row);
        const ptrdiff_t base = row * blit.stride;
        const BYTE* runs = blit.runs + base;
        for (int col = 0; col < blit.width;) {
            const int end = col + std::min<int>(std::max<int>(runs[col], 1), blit.width - col);
            drawRun(out, base, col, end);
            col = end;
        }
    }
}

// Every pixel of every row copied (a source with no clear pixels, never
// mirrored).
template <class Pixel, class Rows>
inline void CopySurfaceRect(const Rows& rows, const SurfaceBlitRect& blit)
{
    for (int row = 0; row < blit.height; ++row) {
        Pixel* out = blit.Row<Pixel>(row);
        const ptrdiff_t base = row * blit.stride;
        if (!blit.indices) {
            rows.CopyRow(out, blit.values + base, blit.width);
            continue;
        }
        for (int col = 0; col < blit.width; ++col)
            out[col] = Pixel(blit.Value(base + col));
    }
}

// An alpha or tinted blit over the source's alpha classes: transparent runs
// are skipped, opaque white runs copied without reading the destination.
template <class Pixel, class Rows>
inline void BlendSurfaceRuns(const Rows& rows, const SurfaceBlitRect& blit)
{
    ForEachSurfaceRun<Pixel>(blit, [&](Pixel* row, ptrdiff_t base, int col, int end) {
        const DWORD firstAlpha = AlphaOf(blit.Value(base + col));
        if (firstAlpha == 0)
            return;
        DWORD buffer[kLongestSurfaceRun];
        const SurfaceRun<Pixel> run = RunOf(blit, row, base, col, end, buffer);
        if (blit.white && firstAlpha == 255)
            rows.CopyRow(run.out, run.in, run.count);
        else if (blit.white)
            rows.BlendRow(run.out, run.in, run.count);
        else if (firstAlpha == 255 && blit.colorAlpha == 255)
            rows.TintOpaqueRow(run.out, run.in, run.count, blit.k);
        else
            rows.TintRow(run.out, run.in, run.count, blit.k, blit.colorAlpha);
    });
}

// An additive blit; runs of pixels that add nothing are skipped.
template <class Pixel, class Rows>
inline void AddSurfaceRuns(const Rows& rows, const SurfaceBlitRect& blit)
{
    ForEachSurfaceRun<Pixel>(blit, [&](Pixel* row, ptrdiff_t base, int col, int end) {
        if ((blit.Value(base + col) & 0xFFFFFF) == 0)
            return;
        DWORD buffer[kLongestSurfaceRun];
        const SurfaceRun<Pixel> run = RunOf(blit, row, base, col, end, buffer);
        rows.AddRow(run.out, run.in, run.count, blit.white, blit.k);
    });
}

}  // namespace Vell
