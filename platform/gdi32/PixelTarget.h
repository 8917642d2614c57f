// Pixels a device context draws into: caller-owned memory with a pitch, a
// depth of 15/16, 24 or 32 bits and channel masks. Bits outside the three
// colour masks (alpha, padding) are left as they are.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

class PixelTarget {
public:
    PixelTarget() = default;
    // False when the description is unusable (null bits, bad sizes, a pitch
    // shorter than a row, an unsupported depth).
    bool Init(void* bits, int pitch, int width, int height, int bitsPerPixel, uint32_t redMask,
              uint32_t greenMask, uint32_t blueMask);

    bool HasPixels() const { return bits_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }

    // Blends `color` (0x00BBGGRR) over pixel (x, y) with coverage 0..255.
    // The caller keeps (x, y) inside the target.
    void Blend(int x, int y, uint32_t color, int coverage);

    // Fills the part of `rect` inside the target with `color`.
    void Fill(const RECT& rect, uint32_t color);

    // Reads pixel (x, y) as 0x00BBGGRR (for tests and diagnostics).
    uint32_t Read(int x, int y) const;

private:
    struct Channel {
        uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
        void Set(uint32_t m);
        int Decode(uint32_t pixel) const;
        uint32_t Encode(int value) const;
    };

    uint32_t LoadPixel(int x, int y) const;
    void StorePixel(int x, int y, uint32_t pixel);
    uint32_t Encode(int r, int g, int b, uint32_t old) const;

    uint8_t* bits_ = nullptr;
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int bytesPerPixel_ = 0;
    Channel red_, green_, blue_;
};
