// Small fixtures shared by the drawing tests.
#pragma once

#include <memory>
#include <vector>

#include "framework/media/MemoryImage.h"

namespace drawtest {

using Vell::MemoryImage;

// Every pixel starts as fill, and the caller owns the image.
inline std::unique_ptr<MemoryImage> MakeImage(int width, int height, DWORD fill)
{
    std::unique_ptr<MemoryImage> image(new MemoryImage(nullptr));
    std::vector<DWORD> pixels(size_t(width) * size_t(height), fill);
    image->SetBits(pixels.data(), width, height);
    return image;
}

// There is no bounds check: x and y must lie inside the image.
inline DWORD Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[size_t(y) * size_t(image.mWidth) + size_t(x)];
}

inline void SetPixel(MemoryImage& image, int x, int y, DWORD value)
{
    // The write bypasses the image, so the two calls below must follow it.
    image.GetBits()[size_t(y) * size_t(image.mWidth) + size_t(x)] = value;
    image.OnBitsChanged();
    image.ScanTransparency();
}

// Reads the DWORD just past the last pixel, index 3072 for 64x48.
inline bool SentinelIntact(MemoryImage& image)
{
    return image.mBits[size_t(image.mWidth) * size_t(image.mHeight)] == Vell::kBitsSentinel;
}

}  // namespace drawtest
