// DDImage routines that write straight into its locked 16- or 32-bit
// surface: fills, lines, and blits of software images, normal, additive and
// mirrored.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Rect.h"

namespace Vell {

namespace {

// The rectangle cut to the target; callers clip already, this only guards
// the memory.
bool ClipToTarget(const SurfaceTarget& target, const Rect& rect, Rect* clipped)
{
    const int left = std::max(rect.mX, 0);
    const int top = std::max(rect.mY, 0);
    const long long right = std::min<long long>((long long)rect.mX + rect.mWidth, target.width);
    const long long bottom = std::min<long long>((long long)rect.mY + rect.mHeight, target.height);
    if (right <= left || bottom <= top)
        return false;
    *clipped = Rect(left, top, int(right - left), int(bottom - top));
    return true;
}

template <class Pixel, class Op>
void ForEachPixel(const SurfaceTarget& target, const Rect& area, Op op)
{
    for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
        Pixel* row = target.Row<Pixel>(y) + area.mX;
        for (int x = 0; x < area.mWidth; ++x)
            row[x] = Pixel(op(DWORD(row[x])));
    }
}

// The additive amounts of a colour: q_c = (colour_c × alpha / 255) >> (8 − b_c).
void AdditiveAmounts(const SurfaceTarget& target, const Color& color, DWORD q[3])
{
    for (int c = 0; c < 3; ++c)
        q[c] = DWORD(ChannelOf(color, c) * color.mAlpha / 255) >> (8 - target.chanBits[c]);
}

// What the source of a blit offers: its native-alpha values per pixel (or
// per palette entry with the indices) and its run tables.
struct BlitSource {
    MemoryImage* image = nullptr;
    const DWORD* native = nullptr;
    const BYTE* indices = nullptr;
    int width = 0;

    DWORD Value(size_t index) const { return indices ? native[indices[index]] : native[index]; }
};

bool SourceRectInside(const MemoryImage& source, const Rect& srcRect)
{
    return srcRect.mWidth > 0 && srcRect.mHeight > 0 && srcRect.mX >= 0 && srcRect.mY >= 0 &&
           (long long)srcRect.mX + srcRect.mWidth <= source.GetWidth() &&
           (long long)srcRect.mY + srcRect.mHeight <= source.GetHeight();
}

bool DestinationInside(const SurfaceTarget& target, int x, int y, const Rect& srcRect)
{
    return x >= 0 && y >= 0 && (long long)x + srcRect.mWidth <= target.width &&
           (long long)y + srcRect.mHeight <= target.height;
}

}  // namespace

bool DDImage::BeginSurfaceDraw(SurfaceTarget* target)
{
    if (mNoDirectAccess || !mDDInterface)
        return false;
    if (!GetSurface() || !LockSurface())
        return false;
    if (!target->From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------
bool DDImage::SurfaceFillRect(const Rect& rect, const Color& rawColor)
{
    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    const Color color = ClampedColor(rawColor);
    const DWORD alpha = DWORD(color.mAlpha);
    const bool sixteen = target.bitsPerPixel == 16;
    DWORD source = 0;
    for (int c = 0; c < 3; ++c) {
        const uint64_t m = target.mask[c];
        const uint64_t channel = DWORD(ChannelOf(color, c));
        uint64_t value;
        if (alpha == 255)
            value = sixteen ? ((channel + 1) * m >> 8) : (channel * m >> 8);
        else if (sixteen)
            value = ((((channel * alpha + 128) >> 8) + 1) * m) >> 8;
        else
            value = ((((channel * alpha + 127) >> 8) + 1) * m) >> 8;
        source |= DWORD(value) & target.mask[c];
    }
    Rect area;
    if (ClipToTarget(target, rect, &area)) {
        auto blend = [&](DWORD d) {
            DWORD result = source;
            for (int c = 0; c < 3; ++c) {
                const uint64_t dc = d & target.mask[c];
                const uint64_t term = sixteen ? (dc * (256 - alpha) + target.mask[c]) >> 8
                                              : (dc * (256 - alpha)) >> 8;
                result += DWORD(term) & target.mask[c];
            }
            return result;
        };
        if (alpha == 255) {
            if (sixteen)
                ForEachPixel<WORD>(target, area, [&](DWORD) { return source; });
            else
                ForEachPixel<DWORD>(target, area, [&](DWORD) { return source; });
        } else if (sixteen) {
            ForEachPixel<WORD>(target, area, blend);
        } else {
            ForEachPixel<DWORD>(target, area, blend);
        }
    }
    return UnlockSurface();
}

bool DDImage::SurfaceFillRectAdditive(const Rect& rect, const Color& rawColor)
{
    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    const Color color = ClampedColor(rawColor);
    DWORD q[3];
    AdditiveAmounts(target, color, q);
    Rect area;
    if (ClipToTarget(target, rect, &area)) {
        auto add = [&](DWORD d) { return target.AddClamped(d, q); };
        if (target.bitsPerPixel == 16)
            ForEachPixel<WORD>(target, area, add);
        else
            ForEachPixel<DWORD>(target, area, add);
    }
    return UnlockSurface();
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------
namespace {

struct LineWalk {
    double x1, y1, x2, y2;
    bool compareDoubles;
};

// Steps along the line as the surface routines do and calls plot(x, y) for
// every pixel.
template <class Plot>
void WalkLine(LineWalk line, Plot plot)
{
    const double left = std::min(line.x1, line.x2);
    const double right = std::max(line.x1, line.x2);
    const double top = std::min(line.y1, line.y2);
    const double bottom = std::max(line.y1, line.y2);
    double dx = line.x2 - line.x1;
    double dy = line.y2 - line.y1;
    const bool xMajor = line.compareDoubles ? std::fabs(dx) > std::fabs(dy)
                                            : std::abs(int(dx)) > std::abs(int(dy));
    if (xMajor) {
        double xs = line.x1, ys = line.y1, xe = line.x2;
        if (dx < 0) {
            xs = line.x2;
            ys = line.y2;
            xe = line.x1;
            dx = -dx;
            dy = -dy;
        }
        int step = 1;
        if (dy < 0) {
            step = -1;
            dy = -dy;
        }
        int x = int(xs);
        int y = int(ys);
        const int up = int(2 * (dy - dx));
        const int flat = int(2 * dy);
        int e = int((ys - int(ys)) * flat + int(2 * dy - dx));
        plot(x, y);
        for (x = x + 1; x <= xe; ++x) {
            if (e > 0) {
                e += up;
                y += step;
                if (x < left || y < top || x > right || y > bottom)
                    return;
            } else {
                e += flat;
            }
            plot(x, y);
        }
        return;
    }
    double xs = line.x1, ys = line.y1, ye = line.y2;
    if (dy < 0) {
        xs = line.x2;
        ys = line.y2;
        ye = line.y1;
        dx = -dx;
        dy = -dy;
    }
    int step = 1;
    if (dx < 0) {
        step = -1;
        dx = -dx;
    }
    int x = int(xs);
    int y = int(ys);
    const int up = int(2 * (dx - dy));
    const int flat = int(2 * dx);
    int e = int((xs - int(xs)) * flat + int(2 * dx - dy));
    plot(x, y);
    for (y = y + 1; y <= ye; ++y) {
        if (e > 0) {
            e += up;
            x += step;
            if (x < left || y < top || x > right || y > bottom)
                return;
        } else {
            e += flat;
        }
        plot(x, y);
    }
}

}  // namespace

bool DDImage::SurfaceLine(double x1, double y1, double x2, double y2, const Color& rawColor)
{
    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    const Color color = ClampedColor(rawColor);
    const DWORD alpha = DWORD(color.mAlpha);
    const bool opaque = alpha == 255;
    DWORD source = 0;
    for (int c = 0; c < 3; ++c) {
        const uint64_t m = target.mask[c];
        const uint64_t channel = DWORD(ChannelOf(color, c));
        const uint64_t scaled = opaque ? channel : (channel * alpha + 128) >> 8;
        source |= DWORD((scaled * m + (m >> 1)) >> 8) & target.mask[c];
    }
    LineWalk walk = {x1, y1, x2, y2, opaque && target.bitsPerPixel == 16};
    WalkLine(walk, [&](int x, int y) {
        if (!target.Contains(x, y))
            return;
        if (opaque) {
            target.Write(x, y, source);
            return;
        }
        const DWORD d = target.Read(x, y);
        DWORD result = source;
        for (int c = 0; c < 3; ++c) {
            const uint64_t m = target.mask[c];
            result += DWORD(((d & m) * (256 - alpha) + (m >> 1)) >> 8) & target.mask[c];
        }
        target.Write(x, y, result);
    });
    return UnlockSurface();
}

bool DDImage::SurfaceLineAdditive(double x1, double y1, double x2, double y2,
                                  const Color& rawColor)
{
    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    DWORD q[3];
    AdditiveAmounts(target, ClampedColor(rawColor), q);
    LineWalk walk = {x1, y1, x2, y2, false};
    WalkLine(walk, [&](int x, int y) {
        if (target.Contains(x, y))
            target.Write(x, y, target.AddClamped(target.Read(x, y), q));
    });
    return UnlockSurface();
}

// ---------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------
void DDImage::SurfaceBlit(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    BlitToSurface(image, x, y, srcRect, color, false);
}

bool DDImage::SurfaceBlitMirrored(Image* image, int x, int y, const Rect& srcRect,
                                  const Color& color)
{
    return BlitToSurface(image, x, y, srcRect, color, true);
}

bool DDImage::SurfaceBlitAdditive(Image* image, int x, int y, const Rect& srcRect,
                                  const Color& color)
{
    return AdditiveBlitToSurface(image, x, y, srcRect, color, false);
}

void DDImage::SurfaceBlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                          const Color& color)
{
    AdditiveBlitToSurface(image, x, y, srcRect, color, true);
}

void DDImage::HardwareBlit(DDImage* source, int x, int y, const Rect& srcRect)
{
    RECT to = {x, y, x + srcRect.mWidth, y + srcRect.mHeight};
    RECT from = {srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight};
    HardwareStretch(source, from, to);
}

// A DirectDraw blit from the source's surface; an outstanding lock of this
// image is dropped around it and taken again. False when the re-lock fails:
// the image then holds no lock and no pixel address.
bool DDImage::HardwareStretch(DDImage* source, const RECT& from, const RECT& to)
{
    const bool locked = mLockCount > 0;
    if (locked)
        mSurface->Unlock(nullptr);
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    RECT dest = to;
    RECT src = from;
    mSurface->Blt(&dest, source->mSurface, &src, DDBLT_WAIT | (source->HasTrans ? DDBLT_KEYSRC : 0),
                  &fx);
    if (!locked)
        return true;
    if (SUCCEEDED(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr)))
        return true;
    mLockCount = 0;
    mLockedSurfaceDesc.lpSurface = nullptr;
    return false;
}

bool DDImage::BlitToSurface(Image* image, int x, int y, const Rect& srcRect, const Color& rawColor,
                            bool mirrored)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return false;
    source->ScanTransparency();
    if (!SourceRectInside(*source, srcRect))
        return false;
    const Color color = ClampedColor(rawColor);
    const bool white = IsWhite(color);
    DDImage* sourceDD = dynamic_cast<DDImage*>(source);
    const bool sourceHasSurface = sourceDD && sourceDD->mSurface;

    if (!mirrored) {
        // B: DirectDraw copies an opaque or keyed surface, unless that would
        // read video memory into a system-memory destination.
        if (!source->HasAlpha && white && sourceHasSurface &&
            !(!mUseVideoMemory && sourceDD->mUseVideoMemory)) {
            if (!GetSurface())
                return false;
            HardwareBlit(sourceDD, x, y, srcRect);
            return true;
        }
    }

    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    if (!DestinationInside(target, x, y, srcRect)) {
        UnlockSurface();
        return false;
    }
    const int width = srcRect.mWidth;
    const int sourceWidth = source->GetWidth();

    // A: volatile sources blend straight from their pixels, no cache.
    if (!mirrored && source->Volatile && !sourceHasSurface && white) {
        const DWORD* bits = source->mPalette ? nullptr : source->GetBits();
        for (int row = 0; row < srcRect.mHeight; ++row) {
            for (int col = 0; col < width; ++col) {
                const size_t index = size_t(srcRect.mY + row) * sourceWidth + srcRect.mX + col;
                const DWORD p = source->mPalette && source->mIndices
                                    ? source->mPalette[source->mIndices[index]]
                                    : (bits ? bits[index] : 0);
                const uint64_t a = AlphaOf(p);
                const DWORD d = target.Read(x + col, y + row);
                DWORD result = 0;
                for (int c = 0; c < 3; ++c) {
                    const uint64_t m = target.mask[c];
                    const uint64_t p8 = (p >> (16 - 8 * c)) & 0xFF;
                    const uint64_t mixed = target.bitsPerPixel == 16
                                               ? ((d & m) * (256 - a) + (m >> 1) + ((m * p8 * a) >> 8)) >> 8
                                               : ((d & m) * (256 - a) + (m >> 1) + m * ((p8 * a) >> 8)) >> 8;
                    result |= DWORD(mixed) & target.mask[c];
                }
                target.Write(x + col, y + row, result);
            }
        }
        return UnlockSurface();
    }

    BlitSource from;
    from.image = source;
    from.native = source->GetNativeAlphaData(mDDInterface);
    from.indices = source->mPalette ? source->mIndices : nullptr;
    from.width = sourceWidth;
    if (!from.native || (source->mPalette && !source->mIndices)) {
        UnlockSurface();
        return false;
    }
    const DWORD valueMask = target.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    auto destX = [&](int col) { return mirrored ? x + width - 1 - col : x + col; };

    // C: opaque or keyed copy.
    if (!mirrored && !source->HasAlpha && white) {
        const bool wholeRows = !source->HasTrans && !from.indices && target.bitsPerPixel == 32;
        for (int row = 0; row < srcRect.mHeight; ++row) {
            const size_t base = size_t(srcRect.mY + row) * sourceWidth + srcRect.mX;
            if (wholeRows) {
                std::memcpy(target.Row<DWORD>(y + row) + x, from.native + base,
                            size_t(width) * sizeof(DWORD));
                continue;
            }
            for (int col = 0; col < width; ++col) {
                const DWORD v = from.Value(base + col);
                if (source->HasTrans && AlphaOf(v) == 0)
                    continue;
                target.Write(x + col, y + row, v & valueMask);
            }
        }
        return UnlockSurface();
    }

    // D: run by run over the alpha classes.
    const BYTE* runs = source->GetRLAlphaData();
    if (!runs) {
        UnlockSurface();
        return false;
    }
    DWORD k[3];
    TintFactors(color, k);
    const DWORD colorAlpha = DWORD(color.mAlpha);
    for (int row = 0; row < srcRect.mHeight; ++row) {
        const size_t base = size_t(srcRect.mY + row) * sourceWidth + srcRect.mX;
        int col = 0;
        int left = width;
        while (left > 0) {
            const int run = std::min<int>(std::max<int>(runs[base + col], 1), left);
            const DWORD first = from.Value(base + col);
            const DWORD firstAlpha = AlphaOf(first);
            if (firstAlpha == 255 && white && !mirrored && !from.indices &&
                target.bitsPerPixel == 32) {
                // An opaque run is the source's own pixels, row for row.
                std::memcpy(target.Row<DWORD>(y + row) + x + col, from.native + base + col,
                            size_t(run) * sizeof(DWORD));
            } else if (firstAlpha != 0) {
                for (int i = col; i < col + run; ++i) {
                    const DWORD v = from.Value(base + i);
                    const int dx = destX(i);
                    const int dy = y + row;
                    if (white) {
                        if (firstAlpha == 255) {
                            target.Write(dx, dy, v & valueMask);
                        } else {
                            const DWORD d = target.Read(dx, dy);
                            target.Write(dx, dy, (v + target.Scaled(d, 256 - AlphaOf(v))) & valueMask);
                        }
                    } else if (firstAlpha == 255 && colorAlpha == 255) {
                        DWORD result = 0;
                        for (int c = 0; c < 3; ++c)
                            result |= DWORD((uint64_t(v & target.mask[c]) * k[c]) >> 8) & target.mask[c];
                        target.Write(dx, dy, result);
                    } else {
                        const DWORD inverse = 256 - AlphaOf(v) * colorAlpha / 255;
                        const DWORD d = target.Read(dx, dy);
                        DWORD result = 0;
                        for (int c = 0; c < 3; ++c) {
                            const uint64_t mixed =
                                (uint64_t(d & target.mask[c]) * inverse + uint64_t(v & target.mask[c]) * k[c]) >> 8;
                            result |= DWORD(mixed) & target.mask[c];
                        }
                        target.Write(dx, dy, result);
                    }
                }
            }
            col += run;
            left -= run;
        }
    }
    return UnlockSurface();
}

bool DDImage::AdditiveBlitToSurface(Image* image, int x, int y, const Rect& srcRect,
                                    const Color& rawColor, bool mirrored)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source || !SourceRectInside(*source, srcRect))
        return false;
    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    // The additive blits take the lock twice; the second only counts.
    LockSurface();
    bool drew = false;
    const DWORD* native = source->GetNativeAlphaData(mDDInterface);
    const BYTE* runs = source->GetRLAdditiveData(mDDInterface);
    const BYTE* indices = source->mPalette ? source->mIndices : nullptr;
    if (native && runs && (!source->mPalette || indices) && DestinationInside(target, x, y, srcRect)) {
        const Color color = ClampedColor(rawColor);
        const bool white = IsWhite(color);
        DWORD k[3];
        TintFactors(color, k);
        const int width = srcRect.mWidth;
        const int sourceWidth = source->GetWidth();
        auto value = [&](size_t index) { return indices ? native[indices[index]] : native[index]; };
        for (int row = 0; row < srcRect.mHeight; ++row) {
            const size_t base = size_t(srcRect.mY + row) * sourceWidth + srcRect.mX;
            int col = 0;
            int left = width;
            while (left > 0) {
                const int run = std::min<int>(std::max<int>(runs[base + col], 1), left);
                if ((value(base + col) & 0xFFFFFF) != 0) {
                    for (int i = col; i < col + run; ++i) {
                        const DWORD v = value(base + i);
                        const int dx = mirrored ? x + width - 1 - i : x + i;
                        const DWORD d = target.Read(dx, y + row);
                        DWORD result = 0;
                        for (int c = 0; c < 3; ++c) {
                            const DWORD dc = d & target.mask[c];
                            const DWORD vc = v & target.mask[c];
                            const DWORD sum = white ? (dc + vc) >> target.shift[c]
                                                    : (dc >> target.shift[c]) +
                                                          (((vc >> target.shift[c]) * k[c]) >> 8);
                            result |= DWORD(target.sat[c][sum]) << target.shift[c];
                        }
                        target.Write(dx, y + row, result);
                    }
                }
                col += run;
                left -= run;
            }
        }
        drew = true;
    }
    UnlockSurface();
    UnlockSurface();
    return drew;
}

}  // namespace Vell
