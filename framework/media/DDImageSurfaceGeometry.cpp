// DDImage's stretched and rotated draws on its locked surface.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Rect.h"
#include "framework/media/SurfacePixelFormat.h"
#include "framework/media/SurfaceRowKernels.h"

namespace Vell {

namespace {

// The code below scales coordinates by a literal 65536 and brings them back with this shift, so
// the two agree only while the shared constant is 16.
const int kFixedShift = kRotationFixedShift;
const int64_t kFixedOne = int64_t(1) << kFixedShift;

}  // namespace

// ---------------------------------------------------------------------------
// Stretches
// ---------------------------------------------------------------------------
bool DDImage::SurfaceStretchFast(Image* image, const Rect& destRect, const Rect& srcRect,
                                 const Rect& clipRect, const Color& rawColor, int drawMode,
                                 bool mirrored)
{
    // Takes one source pixel per destination pixel: the columns are worked out once, then each row
    // is cut into runs of visible pixels that a row kernel draws in one call.
    Rect clipped;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    const bool visible =
        mirrored
            ? MemoryImage::ClipStretchMirror(srcRect, clipRect, destRect, clipped, sx, sy, sw, sh)
            : MemoryImage::ClipStretch(srcRect, clipRect, destRect, clipped, sx, sy, sw, sh);
    if (!visible || clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return false;
    const Color color = ClampedColor(rawColor);
    const bool white = IsWhite(color);

    DDImage* sourceDD = AsDDImage(image);
    // The whole job can go to DirectDraw only where a plain copy gives the same picture: no
    // mirror, no tint, no additive draw and no alpha in the source.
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

    MemoryImage* source = AsMemoryImage(image);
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
    // From here on the surface is locked, so each way out has to unlock it.
    if (!target.From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }

    const int sourceWidth = source->GetWidth();
    const int sourceHeight = source->GetHeight();
    // Source distance per destination pixel in 16.16 fixed point: 50 source columns over 100
    // destination ones give 32768, half a pixel, so each column is used twice.
    const int64_t stepX = int64_t(sw * 65536 / clipped.mWidth);
    const int64_t stepY = int64_t(sh * 65536 / clipped.mHeight);
    const bool additive = drawMode != 0;
    const DWORD colorAlpha = DWORD(color.mAlpha);
    DWORD k[3];
    TintFactors(color, k);
    // The source column under each destination column, left to right; -1
    // where either falls outside.
    std::vector<int> columns(size_t(clipped.mWidth));
    int64_t fx = int64_t(sx * 65536);
    for (int col = 0; col < clipped.mWidth; ++col, fx += stepX) {
        // Mirroring fills the table from the right: with a width of 4, the first source column
        // lands at index 3.
        const int at = mirrored ? clipped.mWidth - 1 - col : col;
        const int dx = clipped.mX + at;
        const int64_t sourceCol = fx >> kFixedShift;
        const bool inside =
            dx >= 0 && dx < target.width && sourceCol >= 0 && sourceCol < sourceWidth;
        columns[size_t(at)] = inside ? int(sourceCol) : -1;
    }
    // Clear samples leave the destination as it is.
    auto drawn = [&](DWORD v) {
        if (additive)
            return v != 0;
        // Tinting can round a faint pixel down to nothing: alpha 1 under colour alpha 128 gives
        // 128 / 255 = 0, so it is skipped.
        return (white ? AlphaOf(v) : AlphaOf(v) * colorAlpha / 255) != 0;
    };
    std::vector<DWORD> values(size_t(clipped.mWidth));
    WithSurfaceFormat(target, [&](const auto& f) {
        using Pixel = typename std::decay_t<decltype(f)>::Pixel;
        const auto& rows = RowsOf(f);
        int64_t fy = int64_t(sy * 65536);
        for (int row = 0; row < clipped.mHeight; ++row, fy += stepY) {
            const int dy = clipped.mY + row;
            const int64_t sourceRow = fy >> kFixedShift;
            // Columns were checked when the table was built, so only the row is tested here. A
            // skipped row still advances fy in the loop header.
            if (!target.Contains(0, dy) || sourceRow < 0 || sourceRow >= sourceHeight)
                continue;
            const size_t base = size_t(sourceRow) * sourceWidth;
            auto sample = [&](int at) {
                const size_t index = base + size_t(columns[size_t(at)]);
                return values[size_t(at)] = indices ? native[indices[index]] : native[index];
            };
            Pixel* out = target.Row<Pixel>(dy);
            for (int at = 0; at < clipped.mWidth;) {
                int end = at;
                // The order of the tests matters: a column of -1 must stop the run before sample
                // turns it into a huge unsigned index.
                while (end < clipped.mWidth && columns[size_t(end)] >= 0 && drawn(sample(end)))
                    ++end;
                if (end > at) {
                    Pixel* first = out + clipped.mX + at;
                    const DWORD* in = values.data() + at;
                    if (additive)
                        rows.AddRow(first, in, end - at, white, k);
                    else if (white)
                        rows.BlendRow(first, in, end - at);
                    else
                        rows.TintRow(first, in, end - at, k, colorAlpha);
                }
                // end stands on the pixel that stopped the run, already known not to be drawn, so
                // the next run starts after it. In a row of 6 with pixel 2 clear, the runs are 0
                // to 1 and 3 to 5.
                at = end + 1;
            }
        }
    });
    return UnlockSurface();
}

// Resamples the visible part into a temporary image at its final size, then hands that to
// DrawImage. The resampling uses white, and the real colour and draw mode come in with the second
// step, so the tint takes effect once.
void DDImage::SurfaceStretchSmooth(Image* image, const Rect& destRect, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode)
{
    MemoryImage* source = AsMemoryImage(image);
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

// First and last step along a destination row, both included, counted from the left edge of the
// rotated box.
struct RotationSpan {
    int64_t k0;
    int64_t k1;
};

// Narrows the columns of one row so every sample and its right and lower
// neighbours lie inside the source rectangle; false when the row is empty.
bool NarrowSpan(int64_t sx, int64_t sy, int64_t c, int64_t s, int64_t w, int64_t h,
                RotationSpan* span)
{
    // The source column falls as the step rises, so the right edge sets the start and the left
    // edge the end. With c = -65536, w = 10 and sx at column 20, the start is step 12 (column 8,
    // neighbour 9) and the end step 19 (column 1).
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
        // c is zero here, so the whole row stays in one source column: one test decides, and no
        // division takes place.
        return false;
    }
    if (s <= -1) {
        if (sy < 0)
            return false;
        // The columns have already narrowed the span, so max and min keep the part that suits both
        // directions.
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

// Walks the destination rows of the box from SetupRotation and maps each back into the source: the
// row's left end is transformed in floating point, NarrowSpan cuts the steps that would read
// outside, and RotateRow draws the rest.
bool DDImage::SurfaceRotate(Image* image, float x, float y, const Rect& srcRect,
                            const Rect& clipRect, const Color& rawColor, int drawMode, double angle,
                            float centerX, float centerY)
{
    double boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
    if (!MemoryImage::SetupRotation(x, y, srcRect, clipRect, angle, centerX, centerY, boxLeft,
                                    boxTop, boxWidth, boxHeight))
        return false;
    MemoryImage* source = AsMemoryImage(image);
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
    // The row kernel works from raw pointers and an origin, so the rectangle must lie wholly in
    // the image. w and h are 64-bit, which keeps these sums from overflowing.
    if (w <= 0 || h <= 0 || srcRect.mX < 0 || srcRect.mY < 0 || srcRect.mX + w > sourceWidth ||
        srcRect.mY + h > sourceHeight)
        return false;

    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // Moving one destination pixel right moves the source by (c, s). At a quarter turn c truncates
    // to 0 and s is 65536, so a row reads down one source column.
    const int64_t c = int64_t(cosine * 65536);
    const int64_t s = int64_t(sine * 65536);
    SurfaceTarget target;
    if (!GetSurface() || !LockSurface())
        return false;
    if (!target.From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }
    RotationDraw draw;
    draw.color = ClampedColor(rawColor);
    draw.white = IsWhite(draw.color);
    draw.additive = drawMode != 0;
    TintFactors(draw.color, draw.k);
    draw.source = palettized ? source->mPalette : bits;
    draw.indices = palettized ? source->mIndices : nullptr;
    draw.stride = size_t(sourceWidth);
    draw.origin = size_t(srcRect.mY) * sourceWidth + size_t(srcRect.mX);
    draw.w = w;
    draw.h = h;

    WithSurfaceFormat(target, [&](const auto& f) {
        using Pixel = typename std::decay_t<decltype(f)>::Pixel;
        const auto& rows = RowsOf(f);
        for (int j = 0; j < boxHeight; ++j) {
            const int x0 = int(boxLeft);
            const int rowY = int(boxTop) + j;
            const double du = x0 - centerX - x;
            const double dv = rowY - centerY - y;
            // Each row starts afresh from floating point, so the rounding of c and s doesn't build
            // up from row to row.
            int64_t sx = int64_t((cosine * du - sine * dv + centerX) * 65536);
            int64_t sy = int64_t((sine * du + cosine * dv + centerY) * 65536);
            RotationSpan span = {0, int64_t(boxWidth - 1.0)};
            if (!NarrowSpan(sx, sy, c, s, w, h, &span))
                continue;
            if (rowY < 0 || rowY >= target.height)
                continue;
            // The start position is moved along by k0 steps to match the first column of the span.
            const RotationWalk walk = {x0, span.k0, span.k1, sx + span.k0 * c, sy + span.k0 * s,
                                       c,  s};
            rows.RotateRow(target.Row<Pixel>(rowY), target.width, draw, walk);
        }
    });
    return UnlockSurface();
}

}  // namespace Vell
