/*
 * Translates between DirectDraw pixel-format records and the layouts a surface may have. One table
 * of RGB layouts feeds both directions: FromPixelFormat accepts a record only when it matches an
 * entry exactly, while ForDepth and the named getters return entries by index. The 8-bit
 * palettized layout has no masks and is not in the table; ForDepth builds it, and FromPixelFormat
 * asks ForDepth for it.
 */
#include "platform/ddraw/SurfaceFormat.h"

#include "platform/ddraw/DDrawGlobals.h"

namespace {

SurfaceFormat MakeFormat(int bits, DWORD red, DWORD green, DWORD blue, DWORD alpha)
{
    SurfaceFormat format;
    format.bitsPerPixel = bits;
    format.redMask = red;
    format.greenMask = green;
    format.blueMask = blue;
    format.alphaMask = alpha;
    return format;
}

// ForDepth and the named getters below use fixed positions in this table, so reordering or
// inserting entries changes what they return.
const SurfaceFormat kSupported[] = {
    MakeFormat(16, 0xF800, 0x07E0, 0x001F, 0),
    MakeFormat(16, 0x7C00, 0x03E0, 0x001F, 0),
    MakeFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
    MakeFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0),
    MakeFormat(32, 0xFF0000, 0x00FF00, 0x0000FF, 0),
    MakeFormat(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000),
};

}  // namespace

DWORD SurfaceFormat::ValueMask() const
{
    // Shifting a 32-bit one by 32 is undefined, so full width is answered apart. For 16 bits the
    // result is 0x10000 - 1 = 0xFFFF.
    return bitsPerPixel >= 32 ? 0xFFFFFFFFu : ((1u << bitsPerPixel) - 1u);
}

void SurfaceFormat::ToPixelFormat(DDPIXELFORMAT* format) const
{
    *format = DDPIXELFORMAT();
    format->dwSize = sizeof(DDPIXELFORMAT);
    format->dwRGBBitCount = bitsPerPixel;
    // The masks stay zero from the clearing above, since an index has no colour bits.
    if (palettized) {
        format->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        return;
    }
    format->dwFlags = DDPF_RGB | (alphaMask ? DDPF_ALPHAPIXELS : 0);
    format->dwRBitMask = redMask;
    format->dwGBitMask = greenMask;
    format->dwBBitMask = blueMask;
    format->dwRGBAlphaBitMask = alphaMask;
}

bool SurfaceFormat::FromPixelFormat(const DDPIXELFORMAT& format, SurfaceFormat* result)
{
    if (format.dwFlags & DDPF_FOURCC)
        return false;
    if (format.dwFlags & DDPF_PALETTEINDEXED8) {
        *result = ForDepth(8);
        return true;
    }
    if (!(format.dwFlags & DDPF_RGB))
        return false;
    // The alpha mask counts only with its flag, so a value left in that field does not keep an
    // opaque format from matching.
    const DWORD alpha = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
    for (const SurfaceFormat& candidate : kSupported) {
        if (candidate.bitsPerPixel == int(format.dwRGBBitCount) &&
            candidate.redMask == format.dwRBitMask && candidate.greenMask == format.dwGBitMask &&
            candidate.blueMask == format.dwBBitMask && candidate.alphaMask == alpha) {
            *result = candidate;
            return true;
        }
    }
    return false;
}

SurfaceFormat SurfaceFormat::ForDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8: {
        SurfaceFormat format;
        format.bitsPerPixel = 8;
        format.palettized = true;
        return format;
    }
    case 16:
        return DDrawGlobals::Get().sixteenBitsAs555 ? kSupported[1] : kSupported[0];
    case 24:
        return kSupported[3];
    default:
        // Any depth not named above, zero included, gets 32 bits without alpha.
        return kSupported[4];
    }
}

SurfaceFormat SurfaceFormat::Rgb555()
{
    return kSupported[1];
}
SurfaceFormat SurfaceFormat::Argb4444()
{
    return kSupported[2];
}
SurfaceFormat SurfaceFormat::Argb8888()
{
    return kSupported[5];
}
