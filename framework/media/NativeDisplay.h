// The screen's pixel format: bit count, channel masks, widths and shifts.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

class NativeDisplay {
public:
    NativeDisplay();
    virtual ~NativeDisplay();

    int mRGBBits;  // 16 or 32 once the display is set up
    DWORD mRedMask;
    DWORD mGreenMask;
    DWORD mBlueMask;
    int mRedBits;
    int mGreenBits;
    int mBlueBits;
    int mRedShift;
    int mGreenShift;
    int mBlueShift;
};

}  // namespace Vell
