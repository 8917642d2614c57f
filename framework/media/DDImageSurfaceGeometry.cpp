// DDImage's stretched and rotated draws on its locked surface.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Rect.h"

namespace Vell {

namespace {

const int kFixedShift = 16;
const int64_t kFixedOne = int64_t(1) << kFixedShift;

}  // namespace

// ---------------------------------------------------------------------------
// Stretches
// ---------------------------------------------------------------------------
bool DDImage::SurfaceStretchFast(Image* image, const Rect& destRect, const Rect& srcRect,
                                 const Rect& clipRect, const Color& rawColor, int drawMode,
                                 bool mirrored)
{
    Rect clipped;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    const bool visible =
        mirrored ? MemoryImage::ClipStretchMirror(srcRect, clipRect, destRect, clipped, sx, sy, sw, sh)
                 : MemoryImage::ClipStretch(srcRect, clipRect, destRect, clipped, sx, sy, sw, sh);
    if (!visible || clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return false;
    const Color color = ClampedColor(rawColor);
    const bool white = IsWhite(color);

    DDImage* sourceDD = dynamic_cast<DDImage*>(image);
    if (!mirrored && sourceDD && white && drawMode == 0 && !sourceDD->HasAlpha &&
        sourceDD->GetSurface()) {
        if (!GetSurface())
            return false;
        const RECT from = {LONG(sx), LONG(sy), LONG(sx + sw), LONG(sy + sh)};
        const RECT to = {clipped.mX, clipped.mY, clipped.mX + clipped.mWidth,
                         clipped.mY + clipped.mHeight};
        HardwareStretch(sourceDD, from, to);
        return true;
    }

    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return false;
    source->ScanTransparency();
    const DWORD* native = source->GetNativeAlphaData(mDDInterface);
    const BYTE* indices = source->mPalette ? source->mIndices : nullptr;
    if (!native || (source->mPalette && !indices))
        return false;
    SurfaceTarget target;
    if (!GetSurface() || !LockSurface())
        return false;
    if (!target.From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }

    const int sourceWidth = source->GetWidth();
    const int sourceHeight = source->GetHeight();
    const int64_t stepX = int64_t(sw * 65536 / clipped.mWidth);
    const int64_t stepY = int64_t(sh * 65536 / clipped.mHeight);
    const bool additive = drawMode != 0;
    const DWORD colorAlpha = DWORD(color.mAlpha);
    DWORD k[3];
    TintFactors(color, k);
    const DWORD valueMask = target.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    int64_t fy = int64_t(sy * 65536);
    for (int row = 0; row < clipped.mHeight; ++row, fy += stepY) {
        const int dy = clipped.mY + row;
        const int64_t sourceRow = fy >> kFixedShift;
        if (!target.Contains(0, dy) || sourceRow < 0 || sourceRow >= sourceHeight)
            continue;
        int64_t fx = int64_t(sx * 65536);
        for (int col = 0; col < clipped.mWidth; ++col, fx += stepX) {
            const int dx = mirrored ? clipped.mX + clipped.mWidth - 1 - col : clipped.mX + col;
            const int64_t sourceCol = fx >> kFixedShift;
            if (dx < 0 || dx >= target.width || sourceCol < 0 || sourceCol >= sourceWidth)
                continue;
            const size_t index = size_t(sourceRow) * sourceWidth + size_t(sourceCol);
            const DWORD v = indices ? native[indices[index]] : native[index];
            const DWORD d = target.Read(dx, dy);
            DWORD result = 0;
            if (!additive) {
                if (white) {
                    if (AlphaOf(v) == 0)
                        continue;
                    result = v + target.Scaled(d, 256 - AlphaOf(v));
                } else {
                    const DWORD a = AlphaOf(v) * colorAlpha / 255;
                    if (a == 0)
                        continue;
                    for (int c = 0; c < 3; ++c) {
                        const uint64_t mixed =
                            (uint64_t(d & target.mask[c]) * (256 - a) + uint64_t(v & target.mask[c]) * k[c]) >> 8;
                        result |= DWORD(mixed) & target.mask[c];
                    }
                }
            } else {
                if (v == 0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const DWORD dc = d & target.mask[c];
                    const DWORD vc = v & target.mask[c];
                    const DWORD sum = white ? (dc + vc) >> target.shift[c]
                                            : (dc >> target.shift[c]) +
                                                  (((vc >> target.shift[c]) * k[c]) >> 8);
                    result |= DWORD(target.sat[c][sum]) << target.shift[c];
                }
            }
            target.Write(dx, dy, result & valueMask);
        }
    }
    return UnlockSurface();
}

void DDImage::SurfaceStretchSmooth(Image* image, const Rect& destRect, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return;
    Rect clipped;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    if (!MemoryImage::ClipStretch(srcRect, clipRect, destRect, clipped, sx, sy, sw, sh) ||
        clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return;
    std::unique_ptr<MemoryImage> temporary(new MemoryImage(mApp));
    temporary->SetSize(clipped.mWidth, clipped.mHeight);
    temporary->SmoothStretchBlit(source, Rect(0, 0, clipped.mWidth, clipped.mHeight), sx, sy, sw,
                                 sh, Color::White);
    DrawImage(temporary.get(), clipped.mX, clipped.mY, Rect(0, 0, clipped.mWidth, clipped.mHeight),
              color, drawMode);
}

// ---------------------------------------------------------------------------
// Rotation
// ---------------------------------------------------------------------------
namespace {

struct RotationSpan {
    int64_t k0;
    int64_t k1;
};

// Narrows the columns of one row so every sample and its right and lower
// neighbours lie inside the source rectangle; false when the row is empty.
bool NarrowSpan(int64_t sx, int64_t sy, int64_t c, int64_t s, int64_t w, int64_t h,
                RotationSpan* span)
{
    if (c <= -1) {
        if (sx < 0)
            return false;
        const int64_t start = (w * kFixedOne - sx - 0x27FFF) / c;
        if (start >= 0)
            span->k0 = start;
        span->k1 = std::min(span->k1, (0x7FFF - sx) / c);
    } else if (c >= 1) {
        if ((sx >> kFixedShift) >= w - 1)
            return false;
        const int64_t start = (kFixedOne - sx) / c;
        if (start > 0)
            span->k0 = start;
        span->k1 = std::min(span->k1, (w * kFixedOne - sx - 0x17FFF) / c);
    } else if (sx < 0 || sx >= w * kFixedOne - kFixedOne) {
        return false;
    }
    if (s <= -1) {
        if (sy < 0)
            return false;
        span->k0 = std::max(span->k0, (h * kFixedOne - sy - 0x27FFF) / s);
        span->k1 = std::min(span->k1, -(sy / s));
    } else if (s >= 1) {
        if ((sy >> kFixedShift) >= h - 1)
            return false;
        span->k0 = std::max(span->k0, (kFixedOne - sy) / s);
        span->k1 = std::min(span->k1, (h * kFixedOne - sy - 0x17FFF) / s);
    } else if (sy < 0 || sy >= h * kFixedOne - kFixedOne) {
        return false;
    }
    return span->k1 >= span->k0;
}

}  // namespace

bool DDImage::SurfaceRotate(Image* image, float x, float y, const Rect& srcRect,
                            const Rect& clipRect, const Color& rawColor, int drawMode,
                            double angle, float centerX, float centerY)
{
    double boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
    if (!MemoryImage::SetupRotation(x, y, srcRect, clipRect, angle, centerX, centerY, boxLeft,
                                    boxTop, boxWidth, boxHeight))
        return false;
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return false;
    source->ScanTransparency();
    const bool palettized = source->mPalette && source->mIndices;
    const DWORD* bits = palettized ? nullptr : source->GetBits();
    if (!palettized && !bits)
        return false;
    const int sourceWidth = source->GetWidth();
    const int sourceHeight = source->GetHeight();
    const int64_t w = srcRect.mWidth;
    const int64_t h = srcRect.mHeight;
    if (w <= 0 || h <= 0 || srcRect.mX < 0 || srcRect.mY < 0 ||
        srcRect.mX + w > sourceWidth || srcRect.mY + h > sourceHeight)
        return false;
    auto pixel = [&](int64_t u, int64_t v) {
        const size_t index = size_t(srcRect.mY + v) * sourceWidth + size_t(srcRect.mX + u);
        return palettized ? source->mPalette[source->mIndices[index]] : bits[index];
    };

    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const int64_t c = int64_t(cosine * 65536);
    const int64_t s = int64_t(sine * 65536);
    SurfaceTarget target;
    if (!GetSurface() || !LockSurface())
        return false;
    if (!target.From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }
    const Color color = ClampedColor(rawColor);
    const bool white = IsWhite(color);
    const bool additive = drawMode != 0;
    const uint32_t colorAlpha = uint32_t(color.mAlpha);
    DWORD k[3];
    TintFactors(color, k);
    static const uint32_t kSourceMask[3] = {0xFF0000, 0xFF00, 0xFF};
    static const int kSourcePos[3] = {16, 8, 0};

    for (int j = 0; j < boxHeight; ++j) {
        const int x0 = int(boxLeft);
        const int rowY = int(boxTop) + j;
        const double du = x0 - centerX - x;
        const double dv = rowY - centerY - y;
        int64_t sx = int64_t((cosine * du - sine * dv + centerX) * 65536);
        int64_t sy = int64_t((sine * du + cosine * dv + centerY) * 65536);
        RotationSpan span = {0, int64_t(boxWidth - 1.0)};
        if (!NarrowSpan(sx, sy, c, s, w, h, &span))
            continue;
        sx += span.k0 * c;
        sy += span.k0 * s;
        for (int64_t col = span.k0; col <= span.k1; ++col, sx += c, sy += s) {
            const int dx = int(x0 + col);
            const int64_t u = sx >> kFixedShift;
            const int64_t v = sy >> kFixedShift;
            if (!target.Contains(dx, rowY) || u < 0 || v < 0 || u >= w - 1 || v >= h - 1)
                continue;
            const uint32_t p[4] = {pixel(u, v), pixel(u + 1, v), pixel(u, v + 1), pixel(u + 1, v + 1)};
            const uint32_t fx = (uint32_t(sx) & 0xFFFE) + 1;
            const uint32_t fy = (uint32_t(sy) & 0xFFFE) + 1;
            uint32_t weight[4] = {
                ((((65536 - fx) * (65536 - fy)) >> 16) * AlphaOf(p[0])) >> 16,
                ((((65536 - fy) * fx) >> 16) * AlphaOf(p[1])) >> 16,
                ((((65536 - fx) * fy) >> 16) * AlphaOf(p[2])) >> 16,
                (((fx * fy) >> 16) * AlphaOf(p[3])) >> 16,
            };
            if (!white && !additive)
                for (uint32_t& wgt : weight)
                    wgt = (colorAlpha * wgt) >> 8;
            const uint32_t total = weight[0] + weight[1] + weight[2] + weight[3];
            const DWORD d = target.Read(dx, rowY);
            DWORD result = 0;
            for (int ch = 0; ch < 3; ++ch) {
                uint32_t mix = 0;
                for (int i = 0; i < 4; ++i)
                    mix += (p[i] & kSourceMask[ch]) * weight[i];
                const int down = kSourcePos[ch] + 16 - target.chanBits[ch];
                if (additive) {
                    const uint32_t q = ((mix >> down) * k[ch]) >> 8;
                    const DWORD sum = q + ((d & target.mask[ch]) >> target.shift[ch]);
                    result |= DWORD(target.sat[ch][sum]) << target.shift[ch];
                    continue;
                }
                const uint32_t value = white ? mix >> down
                                             : ((mix >> 8) * uint32_t(ChannelOf(color, ch) + 1)) >> down;
                const uint32_t inverse = total >= 256 ? 0 : 256 - total;
                result += (DWORD(value) << target.shift[ch]) & target.mask[ch];
                result += DWORD((uint64_t(d & target.mask[ch]) * inverse) >> 8) & target.mask[ch];
            }
            target.Write(dx, rowY, result);
        }
    }
    return UnlockSurface();
}

}  // namespace Vell
