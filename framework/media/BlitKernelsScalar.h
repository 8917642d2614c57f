// The scalar row routines, also the tails and fallbacks of the vector sets.
#pragma once

#include "framework/media/Color.h"
#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {
namespace ScalarRows {

void BlendRunOntoOpaque(DWORD* d, const DWORD* s, int count);
void BlitRowOntoOpaque(DWORD* d, const DWORD* s, int count);
void TintRow(DWORD* d, const DWORD* s, int count, const Color& c);
void FillRow(DWORD* d, int count, DWORD value);
void FillRowBlended(DWORD* d, int count, const FillBlendTable& table);
void AddRun(DWORD* d, const DWORD* s, int count, bool weighByAlpha);
void StretchRow(DWORD* d, const DWORD* sourceRow, const int* columns, int count);

} // namespace ScalarRows
} // namespace Vell
