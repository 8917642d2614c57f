// The scalar row routines (the rules themselves, and the tails of the
// vector ones) and the choice of set at run time.
#include "framework/media/BlitKernels.h"

#include <cstdlib>
#include <cstring>

#include "framework/media/BlitKernelsScalar.h"

namespace Vell {

namespace ScalarRows {

void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count) {
    for (int i = 0; i < count; ++i)
        d[i] = BlendOntoOpaque(d[i], s[i]);
}

void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count) {
    for (int i = 0; i < count; ++i) {
        DWORD a = AlphaOf(s[i]);
        if (a == 255)
            d[i] = s[i];
        else if (a != 0)
            d[i] = BlendOntoOpaque(d[i], s[i]);
    }
}

void BlitRowsOntoOpaque(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height) {
    ForEachRow(d, dPitch, s, sPitch, width, height,
               [width](DWORD* dRow, const DWORD* sRow) { BlitRowOntoOpaque(dRow, sRow, width); });
}

void TintRow(DWORD* d, const DWORD* s, int count, const Color& c) {
    for (int i = 0; i < count; ++i)
        d[i] = BlendTinted(d[i], s[i], c);
}

void FillRow(DWORD* d, int count, DWORD value) {
    for (int i = 0; i < count; ++i)
        d[i] = value;
}

void FillRowBlended(DWORD* d, int count, const FillBlendTable& table) {
    for (int i = 0; i < count; ++i)
        d[i] = table.Apply(d[i]);
}

void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha) {
    for (int i = 0; i < count; ++i)
        d[i] = AddSaturated(d[i], s[i], weighByAlpha);
}

void AddRows(DWORD* d, int dPitch, const DWORD* s, int sPitch, int width, int height,
             bool weighByAlpha) {
    ForEachRow(d, dPitch, s, sPitch, width, height, [=](DWORD* dRow, const DWORD* sRow) {
        AddRun(dRow, sRow, width, weighByAlpha);
    });
}

void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count) {
    for (int i = 0; i < count; ++i) {
        DWORD p = sourceRow[columns[i]];
        if (AlphaOf(p) != 0)
            d[i] = BlendOver(d[i], p);
    }
}

} // namespace ScalarRows

const BlitKernels& BlitKernels::Scalar() {
    static const BlitKernels kernels = {
        ScalarRows::BlendRunOntoOpaque, ScalarRows::BlitRowOntoOpaque,
        ScalarRows::BlitRowsOntoOpaque, ScalarRows::TintRow,
        ScalarRows::FillRow,            ScalarRows::FillRowBlended,
        ScalarRows::AddRows,            ScalarRows::StretchRow,
        "scalar"};
    return kernels;
}

bool BlitKernels::Avx2Supported() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

// VELL_SIMD=sse2 keeps to the SSE2 forms, as on a processor without AVX2.
bool BlitKernels::Sse2Forced() {
    const char* mode = std::getenv("VELL_SIMD");
    return mode && std::strcmp(mode, "sse2") == 0;
}

const BlitKernels& BlitKernels::Active() {
    static const BlitKernels& active = Avx2Supported() && !Sse2Forced() ? Avx2() : Sse2();
    return active;
}

} // namespace Vell
