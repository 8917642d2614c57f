// A plain block of 0xAARRGGBB pixels: the self-test's scenes and the copy
// of its render surface.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

class D3DTestImage {
public:
    DWORD* mBits;
    int mWidth;
    int mHeight;

    D3DTestImage();
    D3DTestImage(int width, int height);
    virtual ~D3DTestImage();
    D3DTestImage(const D3DTestImage&) = delete;
    D3DTestImage& operator=(const D3DTestImage&) = delete;

    // New pixels only when both sides are above 0; old ones are freed.
    void Create(int width, int height);
    void Fill(DWORD color);
    DWORD Pixel(int x, int y) const { return mBits[size_t(y) * size_t(mWidth) + size_t(x)]; }
};

}  // namespace Vell
