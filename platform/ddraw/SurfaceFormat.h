// Pixel layouts a software surface can have, and their conversion to and
// from the DirectDraw pixel-format record.
#pragma once

#include "platform/ddraw/DDraw.h"

struct SurfaceFormat {
    int bitsPerPixel = 0;  // 8, 16, 24 or 32
    DWORD redMask = 0;
    DWORD greenMask = 0;
    DWORD blueMask = 0;
    DWORD alphaMask = 0;
    bool palettized = false;

    // A shift, not a division: the compiler may keep a signed division by 8
    // where it judges code cold, and locks and blits ask on every call.
    int BytesPerPixel() const { return bitsPerPixel >> 3; }
    // Mask of the bits a pixel value has.
    DWORD ValueMask() const;
    // Asked on every blit, so defined here where callers can inline it.
    bool SameLayout(const SurfaceFormat& other) const
    {
        return bitsPerPixel == other.bitsPerPixel && palettized == other.palettized &&
               redMask == other.redMask && greenMask == other.greenMask &&
               blueMask == other.blueMask && alphaMask == other.alphaMask;
    }
    void ToPixelFormat(DDPIXELFORMAT* format) const;

    // The layouts the layer supports; false for any other description.
    static bool FromPixelFormat(const DDPIXELFORMAT& format, SurfaceFormat* result);
    // The plain layout of a display depth: 8 palettized, 16 as 5-6-5,
    // 24 packed and 32 as X-8-8-8.
    static SurfaceFormat ForDepth(int bitsPerPixel);
    static SurfaceFormat Rgb555();
    static SurfaceFormat Argb4444();
    static SurfaceFormat Argb8888();
};
