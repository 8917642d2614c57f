// The destination of the surface drawing routines of DDImage: a locked
// 16- or 32-bit surface with its channel masks, the display's channel widths
// and shifts, and its saturation tables.
#pragma once

#include "framework/media/Color.h"
#include "framework/media/NativeDisplay.h"
#include "framework/media/PixelMath.h"
#include "platform/ddraw/DDraw.h"

namespace Vell {

class DDInterface;

struct SurfaceTarget {
    BYTE* bits = nullptr;
    LONG pitch = 0;  // bytes, sign kept
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    DWORD mask[3] = {0, 0, 0};    // red, green, blue
    int shift[3] = {0, 0, 0};     // display's channel shifts
    int chanBits[3] = {0, 0, 0};  // display's channel widths
    const int* sat[3] = {nullptr, nullptr, nullptr};

    // False when the description holds no pixels or an unsupported depth.
    bool From(const DDSURFACEDESC& desc, const DDInterface& display);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    template <class Pixel>
    Pixel* Row(int y) const
    {
        return reinterpret_cast<Pixel*>(bits + LONG(y) * pitch);
    }

    DWORD Read(int x, int y) const
    {
        return bitsPerPixel == 16 ? DWORD(Row<WORD>(y)[x]) : Row<DWORD>(y)[x];
    }

    void Write(int x, int y, DWORD value) const
    {
        if (bitsPerPixel == 16)
            Row<WORD>(y)[x] = WORD(value);
        else
            Row<DWORD>(y)[x] = value;
    }

    // Σ sat_c[q_c + (D_c >> s_c)] << s_c: the clamped sum of per-channel
    // amounts q and the destination pixel.
    DWORD AddClamped(DWORD dest, const DWORD q[3]) const
    {
        DWORD result = 0;
        for (int c = 0; c < 3; ++c)
            result |= DWORD(sat[c][q[c] + ((dest & mask[c]) >> shift[c])]) << shift[c];
        return result;
    }

    // Σ ((D_c × inverse) >> 8) & m_c, the destination's share of a blend.
    DWORD Scaled(DWORD dest, DWORD inverse) const
    {
        DWORD result = 0;
        for (int c = 0; c < 3; ++c)
            result |= DWORD((uint64_t(dest & mask[c]) * inverse) >> 8) & mask[c];
        return result;
    }
};

// k_c = colour_c × alpha / 255 for red, green and blue.
inline void TintFactors(const Color& color, DWORD k[3])
{
    k[0] = DWORD(color.mRed * color.mAlpha / 255);
    k[1] = DWORD(color.mGreen * color.mAlpha / 255);
    k[2] = DWORD(color.mBlue * color.mAlpha / 255);
}

inline int ChannelOf(const Color& color, int c)
{
    return c == 0 ? color.mRed : c == 1 ? color.mGreen : color.mBlue;
}

}  // namespace Vell
