// The scalar display-surface rows (the rules pixel by pixel, and the tails
// of the vector sets) and the choice of set at run time.
#include "framework/media/SurfaceRowKernels.h"

#include "framework/media/SurfacePixelRules.h"
#include "platform/simd/CpuFeatures.h"

namespace Vell {

namespace {

// Function-pointer entries for the rules on the constant layout F.
template <class F>
struct ScalarSurfaceRows {
    using Pixel = typename F::Pixel;
    // The one layout object each row here hands to RuleRows; with no other state, the functions
    // can be static and fit plain function pointers.
    static constexpr F kFormat{};

    static void FillBlended(Pixel* out, int count, DWORD source, DWORD alpha)
    {
        RuleRows<F>{kFormat}.FillBlended(out, count, source, alpha);
    }
    static void FillAdded(Pixel* out, int count, const DWORD q[3])
    {
        RuleRows<F>{kFormat}.FillAdded(out, count, q);
    }
    static void CopyRow(Pixel* out, const DWORD* in, int count)
    {
        RuleRows<F>{kFormat}.CopyRow(out, in, count);
    }
    static void BlendRow(Pixel* out, const DWORD* in, int count)
    {
        RuleRows<F>{kFormat}.BlendRow(out, in, count);
    }
    static void TintOpaqueRow(Pixel* out, const DWORD* in, int count, const DWORD k[3])
    {
        RuleRows<F>{kFormat}.TintOpaqueRow(out, in, count, k);
    }
    static void TintRow(Pixel* out, const DWORD* in, int count, const DWORD k[3], DWORD colorAlpha)
    {
        RuleRows<F>{kFormat}.TintRow(out, in, count, k, colorAlpha);
    }
    static void AddRow(Pixel* out, const DWORD* in, int count, bool white, const DWORD k[3])
    {
        RuleRows<F>{kFormat}.AddRow(out, in, count, white, k);
    }
    // The walk comes by value, so the caller's copy stays where it was however far the row
    // advances its own.
    static void RotateRow(Pixel* row, int width, const RotationDraw& draw, RotationWalk walk)
    {
        RuleRows<F>{kFormat}.RotateRow(row, width, draw, walk);
    }
    static void CopyRect(const SurfaceBlitRect& blit) { RuleRows<F>{kFormat}.CopyRect(blit); }
    static void BlendRuns(const SurfaceBlitRect& blit) { RuleRows<F>{kFormat}.BlendRuns(blit); }
    static void AddRuns(const SurfaceBlitRect& blit) { RuleRows<F>{kFormat}.AddRuns(blit); }
};

}  // namespace

template <class F>
const SurfaceRowKernels<F>& SurfaceRowKernels<F>::Scalar()
{
    using Rows = ScalarSurfaceRows<F>;
    // Filled by position, so the order must follow the member declarations of SurfaceRowKernels.
    // CopyRow and BlendRow share a signature, as do CopyRect, BlendRuns and AddRuns: swapping two
    // of those would still compile and draw wrongly.
    static const SurfaceRowKernels kernels = {
        Rows::FillBlended,   Rows::FillAdded, Rows::CopyRow, Rows::BlendRow,
        Rows::TintOpaqueRow, Rows::TintRow,   Rows::AddRow,  Rows::RotateRow,
        Rows::CopyRect,      Rows::BlendRuns, Rows::AddRuns, "scalar"};
    return kernels;
}

template <class F>
const SurfaceRowKernels<F>& SurfaceRowKernels<F>::Active()
{
    // Decided on the first call for each layout and kept until the process ends, so a later change
    // of setting has no effect. Only the chosen branch runs, so Avx2() is not entered when
    // UseAvx2() is false. The reference binds to that set's own static table, without a copy.
    static const SurfaceRowKernels& active = CpuFeatures::UseAvx2() ? Avx2() : Sse2();
    return active;
}

// The template bodies are visible only in this unit, so other units can link only to the layouts
// instantiated here. A new constant layout needs its own lines for Scalar() and Active().
template const SurfaceRowKernels<SurfaceFormat565>& SurfaceRowKernels<SurfaceFormat565>::Scalar();
template const SurfaceRowKernels<SurfaceFormat555>& SurfaceRowKernels<SurfaceFormat555>::Scalar();
template const SurfaceRowKernels<SurfaceFormat8888>& SurfaceRowKernels<SurfaceFormat8888>::Scalar();
template const SurfaceRowKernels<SurfaceFormat565>& SurfaceRowKernels<SurfaceFormat565>::Active();
template const SurfaceRowKernels<SurfaceFormat555>& SurfaceRowKernels<SurfaceFormat555>::Active();
template const SurfaceRowKernels<SurfaceFormat8888>& SurfaceRowKernels<SurfaceFormat8888>::Active();

}  // namespace Vell
