/*
 * Writes colours into raw memory of 2, 3 or 4 bytes per pixel, laid out by channel masks. Init
 * checks the description and splits each mask into a shift and a width. Blend then loads a pixel,
 * widens its channels to 0..255, mixes in the colour and packs the result back, while Fill
 * overwrites without mixing. Init must succeed before Blend, which tests neither the pointer nor
 * the coordinates; Fill and Read test both.
 */
#include "platform/gdi32/PixelTarget.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;
const uint32_t kRed888 = 0xFF0000, kGreen888 = 0x00FF00, kBlue888 = 0x0000FF;
const int kMaxCoverage = 255;

int Red(uint32_t c)
{
    return c & 0xFF;
}
int Green(uint32_t c)
{
    return (c >> 8) & 0xFF;
}
int Blue(uint32_t c)
{
    return (c >> 16) & 0xFF;
}

int Mix(int dst, int src, int coverage)
{
    // Division truncates toward zero, so 127 is added in the direction of change to round to
    // nearest. At coverage 128, going from 0 to 255 gives 32767 / 255 = 128, and from 255 to 0
    // gives 255 - 128 = 127.
    return dst + ((src - dst) * coverage + (src > dst ? 127 : -127)) / kMaxCoverage;
}

}  // namespace

void PixelTarget::Channel::Set(uint32_t m)
{
    mask = m;
    shift = 0;
    bits = 0;
    // An empty mask has no set bit for the loop below to stop at.
    if (!m)
        return;
    while (!((m >> shift) & 1))
        ++shift;
    // Counts the run of ones: 0x07E0 gives shift 5 and 6 bits. The limit of 32 stops a mask that
    // reaches the top bit from shifting too far.
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
        ++bits;
}

int PixelTarget::Channel::Decode(uint32_t pixel) const
{
    if (!bits)
        return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8)
        return static_cast<int>(v >> (bits - 8));
    // Widen by repeating the top bits, so full intensity reads as 255.
    uint32_t wide = v << (8 - bits);
    // Five bits 10110 start as 10110000 and become 10110101 after one pass; a 1-bit channel needs
    // seven passes.
    for (int filled = bits; filled < 8; filled += bits)
        wide |= wide >> bits;
    return static_cast<int>(wide & 0xFF);
}

uint32_t PixelTarget::Channel::Encode(int value) const
{
    if (!bits)
        return 0;
    const uint32_t v = static_cast<uint32_t>(std::min(std::max(value, 0), 255));
    // Keeps the top bits, so in channels of up to 8 bits a decoded value encodes back to the same
    // bits.
    const uint32_t narrowed = bits >= 8 ? v << (bits - 8) : v >> (8 - bits);
    return (narrowed << shift) & mask;
}

bool PixelTarget::Init(void* bits, int pitch, int width, int height, int bitsPerPixel,
                       uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    if (!bits || width <= 0 || height <= 0)
        return false;
    // A 15-bit pixel still occupies two bytes, and 15 / 8 would give one.
    if (bitsPerPixel == 15)
        bitsPerPixel = 16;
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const int bytes = bitsPerPixel / 8;
    // The product is taken in 64 bits so a huge width cannot overflow. Negative pitches fail here
    // too.
    if (pitch < static_cast<int64_t>(width) * bytes)
        return false;
    if (!redMask && !greenMask && !blueMask) {
        const bool sixteen = bitsPerPixel == 16;
        redMask = sixteen ? kRed565 : kRed888;
        greenMask = sixteen ? kGreen565 : kGreen888;
        blueMask = sixteen ? kBlue565 : kBlue888;
    }
    // Members change only after all checks pass, so a failed Init leaves the previous state.
    bits_ = static_cast<uint8_t*>(bits);
    pitch_ = pitch;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    bytesPerPixel_ = bytes;
    red_.Set(redMask);
    green_.Set(greenMask);
    blue_.Set(blueMask);
    return true;
}

uint32_t PixelTarget::LoadPixel(int x, int y) const
{
    const uint8_t* p =
        bits_ + static_cast<ptrdiff_t>(y) * pitch_ + static_cast<ptrdiff_t>(x) * bytesPerPixel_;
    uint32_t v = 0;
    switch (bytesPerPixel_) {
    case 2: {
        uint16_t s;
        // memcpy, because a caller's pitch or pointer need not be aligned for the pixel type.
        std::memcpy(&s, p, 2);
        v = s;
        break;
    }
    case 3:
        v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        break;
    default:
        std::memcpy(&v, p, 4);
        break;
    }
    return v;
}

void PixelTarget::StorePixel(int x, int y, uint32_t v)
{
    uint8_t* p =
        bits_ + static_cast<ptrdiff_t>(y) * pitch_ + static_cast<ptrdiff_t>(x) * bytesPerPixel_;
    switch (bytesPerPixel_) {
    case 2: {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
        break;
    }
    case 3:
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
        break;
    default:
        std::memcpy(p, &v, 4);
        break;
    }
}

uint32_t PixelTarget::Encode(int r, int g, int b, uint32_t old) const
{
    const uint32_t colourBits = red_.mask | green_.mask | blue_.mask;
    return (old & ~colourBits) | red_.Encode(r) | green_.Encode(g) | blue_.Encode(b);
}

void PixelTarget::Blend(int x, int y, uint32_t color, int coverage)
{
    if (coverage <= 0)
        return;
    // Needed even at full coverage, since Encode carries over the bits outside the masks.
    const uint32_t old = LoadPixel(x, y);
    if (coverage >= kMaxCoverage) {
        StorePixel(x, y, Encode(Red(color), Green(color), Blue(color), old));
        return;
    }
    const int r = Mix(red_.Decode(old), Red(color), coverage);
    const int g = Mix(green_.Decode(old), Green(color), coverage);
    const int b = Mix(blue_.Decode(old), Blue(color), coverage);
    StorePixel(x, y, Encode(r, g, b, old));
}

void PixelTarget::Fill(const RECT& rect, uint32_t color)
{
    if (!bits_)
        return;
    // Clipping first keeps the unchecked pixel access in bounds; a rectangle that is inverted or
    // wholly outside runs no iterations.
    const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, width_);
    const int top = std::max<int>(rect.top, 0), bottom = std::min<int>(rect.bottom, height_);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            StorePixel(x, y, Encode(Red(color), Green(color), Blue(color), LoadPixel(x, y)));
        }
    }
}

uint32_t PixelTarget::Read(int x, int y) const
{
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint32_t p = LoadPixel(x, y);
    return static_cast<uint32_t>(red_.Decode(p)) | (static_cast<uint32_t>(green_.Decode(p)) << 8) |
           (static_cast<uint32_t>(blue_.Decode(p)) << 16);
}
