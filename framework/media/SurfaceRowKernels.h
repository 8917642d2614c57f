// The row routines of drawing on a display surface, one set per pixel layout
// (SurfaceFormat565, SurfaceFormat555, SurfaceFormat8888) and instruction
// set. Every set leaves exactly the pixels of the rules in
// SurfacePixelRules.h; a draw takes Active() once and runs its rows through it.
#pragma once

#include "framework/media/SurfaceBlitRect.h"
#include "framework/media/SurfacePixelFormat.h"
#include "framework/media/SurfacePixelRules.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

template <class F>
struct SurfaceRowKernels {
    using Pixel = typename F::Pixel;

    // FilledPixel of the converted colour at alpha (below 255).
    void (*mFillBlended)(Pixel* out, int count, DWORD source, DWORD alpha);
    // AddClamped with the amounts q.
    void (*mFillAdded)(Pixel* out, int count, const DWORD q[3]);
    // Each native value's own pixel: an opaque copy.
    void (*mCopyRow)(Pixel* out, const DWORD* in, int count);
    // BlendedPixel of each native value.
    void (*mBlendRow)(Pixel* out, const DWORD* in, int count);
    // TintedOpaquePixel of each native value.
    void (*mTintOpaqueRow)(Pixel* out, const DWORD* in, int count, const DWORD k[3]);
    // TintedPixel of each native value.
    void (*mTintRow)(Pixel* out, const DWORD* in, int count, const DWORD k[3], DWORD colorAlpha);
    // AddedPixel of each native value.
    void (*mAddRow)(Pixel* out, const DWORD* in, int count, bool white, const DWORD k[3]);
    // RotatedPixel over the valid columns of a walk on a row `width` wide.
    void (*mRotateRow)(Pixel* row, int width, const RotationDraw& draw, RotationWalk walk);
    // Whole blits in one call, so a sprite pays for one call and one set-up:
    // every pixel copied; the runs blended (BlendSurfaceRuns); the runs added.
    void (*mCopyRect)(const SurfaceBlitRect& blit);
    void (*mBlendRuns)(const SurfaceBlitRect& blit);
    void (*mAddRuns)(const SurfaceBlitRect& blit);
    const char* mName;

    // Called as RuleRows (SurfacePixelRules.h) is, so a draw can take either.
    void FillBlended(Pixel* out, int count, DWORD source, DWORD alpha) const
    {
        mFillBlended(out, count, source, alpha);
    }
    void FillAdded(Pixel* out, int count, const DWORD q[3]) const { mFillAdded(out, count, q); }
    void CopyRow(Pixel* out, const DWORD* in, int count) const { mCopyRow(out, in, count); }
    void BlendRow(Pixel* out, const DWORD* in, int count) const { mBlendRow(out, in, count); }
    void TintOpaqueRow(Pixel* out, const DWORD* in, int count, const DWORD k[3]) const
    {
        mTintOpaqueRow(out, in, count, k);
    }
    void TintRow(Pixel* out, const DWORD* in, int count, const DWORD k[3], DWORD colorAlpha) const
    {
        mTintRow(out, in, count, k, colorAlpha);
    }
    void AddRow(Pixel* out, const DWORD* in, int count, bool white, const DWORD k[3]) const
    {
        mAddRow(out, in, count, white, k);
    }
    void RotateRow(Pixel* row, int width, const RotationDraw& draw, RotationWalk walk) const
    {
        mRotateRow(row, width, draw, walk);
    }
    void CopyRect(const SurfaceBlitRect& blit) const { mCopyRect(blit); }
    void BlendRuns(const SurfaceBlitRect& blit) const { mBlendRuns(blit); }
    void AddRuns(const SurfaceBlitRect& blit) const { mAddRuns(blit); }

    // The rules pixel by pixel; also the tails of the vector sets.
    static const SurfaceRowKernels& Scalar();
    static const SurfaceRowKernels& Sse2();
    // Only to be called when CpuFeatures::Avx2Supported().
    static const SurfaceRowKernels& Avx2();
    // AVX2 where the processor has it, unless VELL_SIMD=sse2 asks for SSE2.
    static const SurfaceRowKernels& Active();
};

// The rows of a layout, chosen once per draw: the kernel set on the
// constant layouts, the rules pixel by pixel on the others.
template <class F>
decltype(auto) RowsOf(const F& f)
{
    if constexpr (F::fixed)
        return SurfaceRowKernels<F>::Active();
    else
        return RuleRows<F>{f};
}

}  // namespace Vell
