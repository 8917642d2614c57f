/*
 * Owns one heap array of pixels and keeps its size in step with it.
 */
#include "framework/media/D3DTestImage.h"

#include <algorithm>

namespace Vell {

D3DTestImage::D3DTestImage() : mBits(nullptr), mWidth(0), mHeight(0) {}

D3DTestImage::D3DTestImage(int width, int height) : D3DTestImage()
{
    Create(width, height);
}

D3DTestImage::~D3DTestImage()
{
    delete[] mBits;
}

void D3DTestImage::Create(int width, int height)
{
    delete[] mBits;
    mBits = nullptr;
    mWidth = 0;
    mHeight = 0;
    if (width <= 0 || height <= 0)
        return;
    // The brackets at the end zero every pixel. Widening each side first keeps the product from
    // overflowing int.
    mBits = new DWORD[size_t(width) * size_t(height)]();
    mWidth = width;
    mHeight = height;
}

void D3DTestImage::Fill(DWORD color)
{
    if (mBits)
        std::fill(mBits, mBits + size_t(mWidth) * size_t(mHeight), color);
}

}  // namespace Vell
