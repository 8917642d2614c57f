// The scalar row routines (the rules themselves, and the tails of the
// vector ones) and the choice of set at run time.
#include "framework/media/BlitKernels.h"

#include "framework/media/BlitKernelsScalar.h"
#include "platform/simd/CpuFeatures.h"

namespace Vell {

namespace ScalarRows {

// Blends without testing alpha, so even a source pixel of alpha 255 is mixed. Vector routines hand
// over their leftover pixels here, and a count of 0 does nothing.
void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count)
{
    for (int i = 0; i < count; ++i)
        d[i] = BlendOntoOpaque(d[i], s[i]);
}

void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count)
{
    for (int i = 0; i < count; ++i) {
        DWORD a = AlphaOf(s[i]);
        // Copying is not just a shortcut. The blend weighs by alpha out of 256, so a channel of
        // 200 at alpha 255 over 0 would give 200 * 255 >> 8 = 199.
        if (a == 255)
            d[i] = s[i];
        else if (a != 0)
            d[i] = BlendOntoOpaque(d[i], s[i]);
    }
}

void BlitRowsOntoOpaque(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height)
{
    ForEachRow(d, dPitch, s, sPitch, width, height,
               [width](DWORD* dRow, const DWORD* sRow) { BlitRowOntoOpaque(dRow, sRow, width); });
}

// Unlike the routines for opaque pixels, this also serves translucent destinations.
void BlitRowOver(DWORD* d, const DWORD* s, int count)
{
    for (int i = 0; i < count; ++i)
        if (AlphaOf(s[i]) != 0)
            d[i] = BlendOver(d[i], s[i]);
}

void TintRow(DWORD* d, const DWORD* s, int count, const Color& c)
{
    for (int i = 0; i < count; ++i)
        d[i] = BlendTinted(d[i], s[i], c);
}

void FillRow(DWORD* d, int count, DWORD value)
{
    for (int i = 0; i < count; ++i)
        d[i] = value;
}

void FillRowBlended(DWORD* d, int count, const FillBlendTable& table)
{
    for (int i = 0; i < count; ++i)
        d[i] = table.Apply(d[i]);
}

// Channels stop at 255 instead of wrapping: 200 + 100 gives 255.
void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha)
{
    for (int i = 0; i < count; ++i)
        d[i] = AddSaturated(d[i], s[i], weighByAlpha);
}

void AddRows(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
             bool weighByAlpha)
{
    ForEachRow(d, dPitch, s, sPitch, width, height,
               [=](DWORD* dRow, const DWORD* sRow) { AddRun(dRow, sRow, width, weighByAlpha); });
}

// The columns table does the scaling: {0, 0, 1} draws source pixel 0 twice, then pixel 1. Its
// entries are not range-checked, so each must lie inside the source row.
void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count)
{
    for (int i = 0; i < count; ++i) {
        DWORD p = sourceRow[columns[i]];
        if (AlphaOf(p) != 0)
            d[i] = BlendOver(d[i], p);
    }
}

// Each column's position is worked out from j alone, so vector code can pass on single columns.
// With u = 0 and du = 0x8000, column 3 is at 0x18000, which is source column 1.
void RotateRow(const RotatedRow& row)
{
    for (int j = 0; j < row.count; ++j)
        RotatePixel(row, j);
}

}  // namespace ScalarRows

const BlitKernels& BlitKernels::Scalar()
{
    // The order must match the field order in BlitKernels. Several routines share a signature, so
    // swapping two of them would still compile and draw wrongly.
    static const BlitKernels kernels = {ScalarRows::BlendRunOntoOpaque,
                                        ScalarRows::BlitRowOntoOpaque,
                                        ScalarRows::BlitRowsOntoOpaque,
                                        ScalarRows::BlitRowOver,
                                        ScalarRows::TintRow,
                                        ScalarRows::FillRow,
                                        ScalarRows::FillRowBlended,
                                        ScalarRows::AddRows,
                                        ScalarRows::StretchRow,
                                        ScalarRows::RotateRow,
                                        "scalar"};
    return kernels;
}

bool BlitKernels::Avx2Supported()
{
    return CpuFeatures::Avx2Supported();
}

bool BlitKernels::Sse2Forced()
{
    return CpuFeatures::Sse2Forced();
}

const BlitKernels& BlitKernels::Active()
{
    // Chosen once, on the first call, and kept for the rest of the process. Avx2() is reached only
    // when UseAvx2() agrees; a build without SSE2 gets the scalar set through Sse2().
    static const BlitKernels& active = CpuFeatures::UseAvx2() ? Avx2() : Sse2();
    return active;
}

}  // namespace Vell
