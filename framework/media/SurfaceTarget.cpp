/*
 * Gathers what the pixel routines need from a locked surface description and the display into one
 * struct, and reports whether those routines can use it.
 */
#include "framework/media/SurfaceTarget.h"

#include "framework/media/DDInterface.h"

namespace Vell {

bool SurfaceTarget::From(const DDSURFACEDESC& desc, const DDInterface& display)
{
    bits = static_cast<BYTE*>(desc.lpSurface);
    pitch = desc.lPitch;
    width = int(desc.dwWidth);
    height = int(desc.dwHeight);
    bitsPerPixel = int(desc.ddpfPixelFormat.dwRGBBitCount);
    mask[0] = desc.ddpfPixelFormat.dwRBitMask;
    mask[1] = desc.ddpfPixelFormat.dwGBitMask;
    mask[2] = desc.ddpfPixelFormat.dwBBitMask;
    shift[0] = display.mRedShift;
    shift[1] = display.mGreenShift;
    shift[2] = display.mBlueShift;
    chanBits[0] = display.mRedBits;
    chanBits[1] = display.mGreenBits;
    chanBits[2] = display.mBlueBits;
    sat[0] = display.mRedAddTable;
    sat[1] = display.mGreenAddTable;
    sat[2] = display.mBlueAddTable;
    // The fields are filled even on failure, so test the result first: Read and Write treat any
    // depth but 16 as 32-bit pixels.
    if (!bits || (bitsPerPixel != 16 && bitsPerPixel != 32))
        return false;
    return sat[0] && sat[1] && sat[2];
}

}  // namespace Vell
