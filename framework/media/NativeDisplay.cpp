/*
 * Starts a display with all format fields at 0, so no pixel format is described yet.
 */
#include "framework/media/NativeDisplay.h"

namespace Vell {

NativeDisplay::NativeDisplay()
    : mRGBBits(0),
      mRedMask(0),
      mGreenMask(0),
      mBlueMask(0),
      mRedBits(0),
      mGreenBits(0),
      mBlueBits(0),
      mRedShift(0),
      mGreenShift(0),
      mBlueShift(0)
{
}

NativeDisplay::~NativeDisplay() = default;

}  // namespace Vell
