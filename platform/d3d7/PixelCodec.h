// Reading and writing one pixel of each layout as 0xAARRGGBB. Narrow
// channels are widened by repeating their top bits, so full intensity
// stays 0xFF; writes truncate, as undithered hardware does.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/d3d7/RasterTypes.h"

// Left undefined, so using a layout without a specialisation, such as Palette8, fails to compile.
// In the specialisations x counts pixels rather than bytes, and kOpaque is true where Load fills
// in alpha 0xFF itself instead of reading it from the pixel.
template <PixelLayout L>
struct PixelCodec;

template <>
struct PixelCodec<PixelLayout::Argb8888> {
    static const int kBytes = 4;
    static const bool kOpaque = false;
    static DWORD Load(const BYTE* row, int x) { return reinterpret_cast<const DWORD*>(row)[x]; }
    static void Store(BYTE* row, int x, DWORD c) { reinterpret_cast<DWORD*>(row)[x] = c; }
};

template <>
struct PixelCodec<PixelLayout::Xrgb8888> {
    static const int kBytes = 4;
    static const bool kOpaque = true;
    static DWORD Load(const BYTE* row, int x)
    {
        // The top byte of this layout carries no alpha, so whatever it holds is overwritten with
        // 0xFF; Store leaves it zero.
        return reinterpret_cast<const DWORD*>(row)[x] | 0xFF000000u;
    }
    static void Store(BYTE* row, int x, DWORD c)
    {
        reinterpret_cast<DWORD*>(row)[x] = c & 0xFFFFFFu;
    }
};

template <>
struct PixelCodec<PixelLayout::Rgb565> {
    static const int kBytes = 2;
    static const bool kOpaque = true;
    static DWORD Load(const BYTE* row, int x)
    {
        const DWORD p = reinterpret_cast<const uint16_t*>(row)[x];
        const DWORD r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        // Five-bit 0x10 widens to 0x80 | 0x04 = 0x84 and 0x1F to 0xFF. Green has six bits, so its
        // shifts are 2 and 4: 0x20 gives 0x82.
        return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) |
               (b << 3 | b >> 2);
    }
    static void Store(BYTE* row, int x, DWORD c)
    {
        // Each shift brings a channel's top bits down to their place and the mask drops the rest:
        // 0xFF8040 becomes 0xF800 | 0x400 | 0x8 = 0xFC08.
        reinterpret_cast<uint16_t*>(row)[x] =
            uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F));
    }
};

template <>
struct PixelCodec<PixelLayout::Rgb555> {
    static const int kBytes = 2;
    static const bool kOpaque = true;
    static DWORD Load(const BYTE* row, int x)
    {
        const DWORD p = reinterpret_cast<const uint16_t*>(row)[x];
        const DWORD r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
        return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) |
               (b << 3 | b >> 2);
    }
    static void Store(BYTE* row, int x, DWORD c)
    {
        // Green keeps five bits here and the top bit is written as 0: 0xFF8040 becomes 0x7E08.
        reinterpret_cast<uint16_t*>(row)[x] =
            uint16_t(((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F));
    }
};

template <>
struct PixelCodec<PixelLayout::Argb4444> {
    static const int kBytes = 2;
    static const bool kOpaque = false;
    static DWORD Load(const BYTE* row, int x)
    {
        const DWORD p = reinterpret_cast<const uint16_t*>(row)[x];
        // Multiplying a nibble by 0x11 repeats it, so 0x8F0A loads as 0x88FF00AA.
        return ((p >> 12) & 0xF) * 0x11000000u | ((p >> 8) & 0xF) * 0x110000u |
               ((p >> 4) & 0xF) * 0x1100u | (p & 0xF) * 0x11u;
    }
    static void Store(BYTE* row, int x, DWORD c)
    {
        reinterpret_cast<uint16_t*>(row)[x] = uint16_t(((c >> 16) & 0xF000) | ((c >> 12) & 0xF00) |
                                                       ((c >> 8) & 0xF0) | ((c >> 4) & 0xF));
    }
};

// Packed three-byte pixels, blue first.
template <>
struct PixelCodec<PixelLayout::Rgb888> {
    static const int kBytes = 3;
    static const bool kOpaque = true;
    static DWORD Load(const BYTE* row, int x)
    {
        // No integer type is three bytes wide, so pixels are addressed by byte: x = 2 starts at
        // byte 6.
        const BYTE* at = row + 3 * x;
        return 0xFF000000u | DWORD(at[2]) << 16 | DWORD(at[1]) << 8 | at[0];
    }
    static void Store(BYTE* row, int x, DWORD c)
    {
        BYTE* at = row + 3 * x;
        at[0] = BYTE(c);
        at[1] = BYTE(c >> 8);
        at[2] = BYTE(c >> 16);
    }
};
