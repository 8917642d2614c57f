// DDImage routines that write straight into its locked 16- or 32-bit
// surface: fills, lines, and blits of software images, normal, additive and
// mirrored.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Rect.h"
#include "framework/media/SurfacePixelFormat.h"
#include "framework/media/SurfacePixelRules.h"
#include "framework/media/SurfaceRowKernels.h"
#include "platform/ddraw/BltUnderLock.h"
#include "platform/ddraw/KeyRunCopy.h"

namespace Vell {

bool gSurfaceDrawRuntimeLayoutOnly = false;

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

// Runs drawRow(row, width) over every row of the area.
template <class Pixel, class DrawRow>
void ForEachRow(const SurfaceTarget& target, const Rect& area, DrawRow drawRow)
{
    for (int y = area.mY; y < area.mY + area.mHeight; ++y)
        drawRow(target.Row<Pixel>(y) + area.mX, area.mWidth);
}

// The additive amounts of a colour: q_c = (colour_c × alpha / 255) >> (8 − b_c).
void AdditiveAmounts(const SurfaceTarget& target, const Color& color, DWORD q[3])
{
#pragma GCC unroll 3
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

bool DestinationInside(long long width, long long height, int x, int y, const Rect& srcRect)
{
    return x >= 0 && y >= 0 && (long long)x + srcRect.mWidth <= width &&
           (long long)y + srcRect.mHeight <= height;
}

bool DestinationInside(const SurfaceTarget& target, int x, int y, const Rect& srcRect)
{
    return DestinationInside(target.width, target.height, x, y, srcRect);
}

// The runs of a keyed source, whose values lie sourceBytes apart in rows
// sourceWidth long, onto the locked surface desc describes, its pixel
// (x, y) under the source rect's corner; 32-bit values onto a 16-bit
// surface give their low halves.
void MoveKeyedRuns(const DDSURFACEDESC& desc, const KeyRunTable& runs, const BYTE* values,
                   int sourceBytes, int sourceWidth, int x, int y, const Rect& srcRect)
{
    const int bytes = int(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    BYTE* dest =
        static_cast<BYTE*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch + ptrdiff_t(x) * bytes;
    const KeyRunBlit blit = {&runs,
                             values,
                             ptrdiff_t(sourceWidth) * sourceBytes,
                             dest,
                             desc.lPitch,
                             srcRect.mY,
                             srcRect.mHeight,
                             srcRect.mX,
                             srcRect.mX + srcRect.mWidth};
    const KeyRunCopy& copy = KeyRunCopy::Active();
    (sourceBytes == bytes ? copy.Copy(bytes) : copy.narrow)(blit);
}

DDBLTFX NoBlitEffects()
{
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    return fx;
}

// Source pixels of one blit row: plain or through the palette indices.
struct SourceRow {
    const DWORD* native;
    const BYTE* indices;
    size_t base;

    DWORD operator[](int i) const
    {
        return indices ? native[indices[base + size_t(i)]] : native[base + size_t(i)];
    }
};

SourceRow RowOf(const BlitSource& from, const Rect& srcRect, int row)
{
    return {from.native, from.indices, size_t(srcRect.mY + row) * from.width + srcRect.mX};
}

template <class F>
void BlendVolatileRows(const SurfaceTarget& target, const F& f, const MemoryImage& source,
                       const DWORD* bits, const Rect& srcRect, int x, int y)
{
    using Pixel = typename F::Pixel;
    const int sourceWidth = source.GetWidth();
    for (int row = 0; row < srcRect.mHeight; ++row) {
        Pixel* out = target.Row<Pixel>(y + row) + x;
        for (int col = 0; col < srcRect.mWidth; ++col) {
            const size_t index = size_t(srcRect.mY + row) * sourceWidth + srcRect.mX + col;
            const DWORD p = source.mPalette && source.mIndices
                                ? source.mPalette[source.mIndices[index]]
                                : (bits ? bits[index] : 0);
            const uint64_t a = AlphaOf(p);
            const DWORD d = out[col];
            DWORD result = 0;
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                const uint64_t m = f.mask[c];
                const uint64_t p8 = (p >> (16 - 8 * c)) & 0xFF;
                const uint64_t mixed =
                    f.sixteen ? ((d & m) * (256 - a) + (m >> 1) + ((m * p8 * a) >> 8)) >> 8
                              : ((d & m) * (256 - a) + (m >> 1) + m * ((p8 * a) >> 8)) >> 8;
                result |= DWORD(mixed) & f.mask[c];
            }
            out[col] = Pixel(result);
        }
    }
}

// SSE2 keyed copy for the constant layouts: pixels whose source alpha is
// 0 keep the destination, the others take the source value. A group wholly
// opaque is stored without reading the destination, a wholly transparent
// one is skipped. Returns how many pixels it drew (whole groups only).
template <class F>
int CopyKeyedSse2(typename F::Pixel* out, const DWORD* in, int count)
{
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    auto clearOf = [&](__m128i v) { return _mm_cmpeq_epi32(_mm_and_si128(v, alphaMask), zero); };
    auto select = [&](__m128i* target, __m128i clear, __m128i value) {
        const int bits = _mm_movemask_epi8(clear);
        if (bits == 0xFFFF)
            return;
        if (bits != 0)
            value = _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(target)),
                                 _mm_andnot_si128(clear, value));
        _mm_storeu_si128(target, value);
    };
    int done = 0;
    if constexpr (F::sixteen) {
        for (; done + 8 <= count; done += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 4));
            // Sign-extended low halves pack without saturating.
            const __m128i value = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                                  _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
            select(reinterpret_cast<__m128i*>(out + done), _mm_packs_epi32(clearOf(a), clearOf(b)),
                   value);
        }
    } else {
        for (; done + 4 <= count; done += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
            select(reinterpret_cast<__m128i*>(out + done), clearOf(v), v);
        }
    }
    return done;
}

template <class Pixel>
void CopyVisible(Pixel* out, const SourceRow& in, int first, int end)
{
    for (int i = first; i < end; ++i)
        if (AlphaOf(in[i]) != 0)
            out[i] = Pixel(in[i]);
}

// Keyed copy (sources without clear pixels take the rectangle kernel): only
// the visible pixels are written. Long opaque runs are block copies with no
// destination read; on the constant layouts the pixels between them (and
// whole narrow rows, where walking runs costs more than it saves) go through
// the vector select.
template <class F>
void CopyRows(const SurfaceTarget& target, const F& f, const BlitSource& from, const BYTE* runs,
              const Rect& srcRect, int x, int y)
{
    using Pixel = typename F::Pixel;
    const auto& rows = RowsOf(f);
    const int width = srcRect.mWidth;
    const int kLongRun = 16, kWalkWidth = 64;
    for (int row = 0; row < srcRect.mHeight; ++row) {
        const SourceRow in = RowOf(from, srcRect, row);
        Pixel* out = target.Row<Pixel>(y + row) + x;
        auto copy = [&](int col, int run) {
            if (!in.indices)
                rows.CopyRow(out + col, in.native + in.base + col, run);
            else
                for (int i = col; i < col + run; ++i)
                    out[i] = Pixel(in[i]);
        };
        const BYTE* rowRuns = runs + in.base;
        if constexpr (F::fixed) {
            if (!in.indices) {
                auto visible = [&](int first, int end) {
                    const int done =
                        CopyKeyedSse2<F>(out + first, in.native + in.base + first, end - first);
                    CopyVisible(out, in, first + done, end);
                };
                if (width < kWalkWidth) {
                    visible(0, width);
                    continue;
                }
                int col = 0, pending = 0;
                while (col < width) {
                    const int run = std::min<int>(std::max<int>(rowRuns[col], 1), width - col);
                    if (run >= kLongRun && AlphaOf(in[col]) != 0) {
                        visible(pending, col);
                        copy(col, run);
                        col += run;
                        pending = col;
                    } else {
                        col += std::max(run, kLongRun);
                    }
                }
                visible(pending, width);
                continue;
            }
        }
        for (int col = 0; col < width;) {
            const int run = std::min<int>(std::max<int>(rowRuns[col], 1), width - col);
            if (AlphaOf(in[col]) != 0)
                copy(col, run);
            col += run;
        }
    }
}

// The blit of srcRect to (x, y) as the rectangle kernels take it, drawn
// white and left to right until the caller says otherwise.
SurfaceBlitRect BlitRectOf(const SurfaceTarget& target, const BlitSource& from, const BYTE* runs,
                           const Rect& srcRect, int x, int y)
{
    const ptrdiff_t origin = ptrdiff_t(srcRect.mY) * from.width + srcRect.mX;
    SurfaceBlitRect blit;
    blit.out = target.bits + ptrdiff_t(y) * target.pitch + ptrdiff_t(x) * (target.bitsPerPixel / 8);
    blit.outPitch = target.pitch;
    blit.values = from.indices ? from.native : from.native + origin;
    blit.indices = from.indices ? from.indices + origin : nullptr;
    blit.runs = runs ? runs + origin : nullptr;
    blit.stride = from.width;
    blit.width = srcRect.mWidth;
    blit.height = srcRect.mHeight;
    return blit;
}

// The colour of an alpha, tinted or additive blit.
void Colour(SurfaceBlitRect* blit, const Color& color, bool mirrored)
{
    TintFactors(color, blit->k);
    blit->colorAlpha = DWORD(color.mAlpha);
    blit->white = IsWhite(color);
    blit->mirrored = mirrored;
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
        WithSurfaceFormat(target, [&](const auto& f) {
            using Pixel = typename std::decay_t<decltype(f)>::Pixel;
            if (alpha == 255) {
                ForEachRow<Pixel>(target, area, [&](Pixel* row, int width) {
                    std::fill_n(row, width, Pixel(source));
                });
                return;
            }
            const auto& rows = RowsOf(f);
            ForEachRow<Pixel>(target, area, [&](Pixel* row, int width) {
                rows.FillBlended(row, width, source, alpha);
            });
        });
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
        WithSurfaceFormat(target, [&](const auto& f) {
            using Pixel = typename std::decay_t<decltype(f)>::Pixel;
            const auto& rows = RowsOf(f);
            ForEachRow<Pixel>(target, area,
                              [&](Pixel* row, int width) { rows.FillAdded(row, width, q); });
        });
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
// every pixel. The walk runs along the longer axis from the end with the
// smaller coordinate there; the shorter axis steps when the error term says
// so, and the walk stops where that leaves the line's bounding box.
template <class Plot>
void WalkLine(LineWalk line, Plot plot)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const bool xMajor =
        line.compareDoubles ? std::fabs(dx) > std::fabs(dy) : std::abs(int(dx)) > std::abs(int(dy));
    // (major, minor) coordinates: (x, y) for a flat line, (y, x) for a steep one.
    const double major1 = xMajor ? line.x1 : line.y1, minor1 = xMajor ? line.y1 : line.x1;
    const double major2 = xMajor ? line.x2 : line.y2, minor2 = xMajor ? line.y2 : line.x2;
    const double majorLow = std::min(major1, major2), majorHigh = std::max(major1, major2);
    const double minorLow = std::min(minor1, minor2), minorHigh = std::max(minor1, minor2);
    const bool forward = major2 - major1 >= 0;
    const double startMinor = forward ? minor1 : minor2;
    const double endMajor = forward ? major2 : major1;
    const double span = std::fabs(major2 - major1);
    double rise = forward ? minor2 - minor1 : minor1 - minor2;
    int step = 1;
    if (rise < 0) {
        step = -1;
        rise = -rise;
    }
    auto put = [&](int major, int minor) {
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
    };
    int major = int(forward ? major1 : major2);
    int minor = int(startMinor);
    const int up = int(2 * (rise - span));
    const int flat = int(2 * rise);
    int e = int((startMinor - int(startMinor)) * flat + int(2 * rise - span));
    put(major, minor);
    for (major = major + 1; major <= endMajor; ++major) {
        if (e > 0) {
            e += up;
            minor += step;
            if (major < majorLow || minor < minorLow || major > majorHigh || minor > minorHigh)
                return;
        } else {
            e += flat;
        }
        put(major, minor);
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

bool DDImage::SurfaceLineAdditive(double x1, double y1, double x2, double y2, const Color& rawColor)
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
    // DirectDraw only reads the effects record, so one zeroed record, made
    // once, serves every blit instead of zeroing 100 bytes each time.
    static DDBLTFX noEffects = NoBlitEffects();
    RECT dest = to;
    RECT src = from;
    const DWORD flags = DDBLT_WAIT | (source->HasTrans ? DDBLT_KEYSRC : 0);
    if (mLockCount <= 0) {
        mSurface->Blt(&dest, source->mSurface, &src, flags, &noEffects);
        return true;
    }
    if (SUCCEEDED(BltUnderLock(mSurface, &dest, source->mSurface, &src, flags, &noEffects,
                               &mLockedSurfaceDesc)))
        return true;
    mLockCount = 0;
    mLockedSurfaceDesc.lpSurface = nullptr;
    return false;
}

bool DDImage::BlitToSurface(Image* image, int x, int y, const Rect& srcRect, const Color& rawColor,
                            bool mirrored)
{
    MemoryImage* source = AsMemoryImage(image);
    if (!source)
        return false;
    source->ScanTransparency();
    if (!SourceRectInside(*source, srcRect))
        return false;
    const Color color = ClampedColor(rawColor);
    const bool white = IsWhite(color);
    DDImage* sourceDD = AsDDImage(source);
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

    // C, keyed: a source whose every pixel is opaque or clear moves its
    // opaque runs (volatile sources without a surface go by A).
    if (!mirrored && white && !source->HasAlpha && source->HasTrans && !source->mPalette &&
        !(source->Volatile && !sourceHasSurface)) {
        if (const KeyRunTable* keyedRuns = source->GetKeyedRuns())
            return BlitKeyedRuns(*source, *keyedRuns, x, y, srcRect);
    }

    SurfaceTarget target;
    if (!BeginSurfaceDraw(&target))
        return false;
    if (!DestinationInside(target, x, y, srcRect)) {
        UnlockSurface();
        return false;
    }
    const int sourceWidth = source->GetWidth();

    // A: volatile sources blend straight from their pixels, no cache.
    if (!mirrored && source->Volatile && !sourceHasSurface && white) {
        const DWORD* bits = source->mPalette ? nullptr : source->GetBits();
        WithSurfaceFormat(target, [&](const auto& f) {
            BlendVolatileRows(target, f, *source, bits, srcRect, x, y);
        });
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

    // C: opaque or keyed copy, run by run; transparent runs are skipped.
    if (!mirrored && !source->HasAlpha && white) {
        const BYTE* runs = source->HasTrans ? source->GetRLAlphaData() : nullptr;
        if (source->HasTrans && !runs) {
            UnlockSurface();
            return false;
        }
        if (!runs) {
            const SurfaceBlitRect blit = BlitRectOf(target, from, nullptr, srcRect, x, y);
            WithSurfaceFormat(target, [&](const auto& f) { RowsOf(f).CopyRect(blit); });
            return UnlockSurface();
        }
        WithSurfaceFormat(target,
                          [&](const auto& f) { CopyRows(target, f, from, runs, srcRect, x, y); });
        return UnlockSurface();
    }

    // D: run by run over the alpha classes.
    const BYTE* runs = source->GetRLAlphaData();
    if (!runs) {
        UnlockSurface();
        return false;
    }
    SurfaceBlitRect blit = BlitRectOf(target, from, runs, srcRect, x, y);
    Colour(&blit, color, mirrored);
    WithSurfaceFormat(target, [&](const auto& f) { RowsOf(f).BlendRuns(blit); });
    return UnlockSurface();
}

// The usual sprite onto a surface held locked over a paint: a keyed picture
// in memory whose runs and values for this display are already known, drawn
// white wholly inside. BlitToSurface would choose the same move of its runs
// after every other test and call; false (nothing done) for anything else.
bool DDImage::BlitKnownKeyedRuns(MemoryImage& source, const KeyRunTable& runs, int x, int y,
                                 const Rect& srcRect, const Color& color)
{
    if (mLockCount <= 0 || mNoDirectAccess || !mSurface)
        return false;
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const int bytes = int(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    const BYTE* values = bytes == 2   ? reinterpret_cast<const BYTE*>(source.mKeyedNative16)
                         : bytes == 4 ? reinterpret_cast<const BYTE*>(source.NativeAlpha)
                                      : nullptr;
    const DDImage* sourceDD = AsDDImage(&source);
    // Flags waiting for a rescan, or a surface of the source's own, go the
    // long way.
    if (!desc.lpSurface || !values || (source.mRescan && !source.Forced) || source.HasAlpha ||
        !source.HasTrans || source.mPalette || source.Volatile ||
        (sourceDD && sourceDD->mSurface) || !IsWhite(ClampedColor(color)) ||
        !SourceRectInside(source, srcRect) ||
        !DestinationInside(desc.dwWidth, desc.dwHeight, x, y, srcRect))
        return false;
    MoveKeyedRuns(desc, runs, values, bytes, source.GetWidth(), x, y, srcRect);
    return true;
}

// Only the lock's address, pitch, size and depth take part, so no full
// description of the target is made; onto 16-bit surfaces the source's
// 16-bit values are moved.
bool DDImage::BlitKeyedRuns(MemoryImage& source, const KeyRunTable& runs, int x, int y,
                            const Rect& srcRect)
{
    if (mNoDirectAccess || !mDDInterface || !GetSurface() || !LockSurface())
        return false;
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const int bytes = int(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    const WORD* native16 = bytes == 2 ? source.GetKeyedNative16(mDDInterface) : nullptr;
    const DWORD* native = native16 ? nullptr : source.GetNativeAlphaData(mDDInterface);
    if (!desc.lpSurface || (bytes != 2 && bytes != 4) || (!native16 && !native) ||
        !DestinationInside(desc.dwWidth, desc.dwHeight, x, y, srcRect)) {
        UnlockSurface();
        return false;
    }
    const BYTE* values =
        native16 ? reinterpret_cast<const BYTE*>(native16) : reinterpret_cast<const BYTE*>(native);
    const int sourceBytes = native16 ? int(sizeof(WORD)) : int(sizeof(DWORD));
    MoveKeyedRuns(desc, runs, values, sourceBytes, source.GetWidth(), x, y, srcRect);
    return UnlockSurface();
}

bool DDImage::AdditiveBlitToSurface(Image* image, int x, int y, const Rect& srcRect,
                                    const Color& rawColor, bool mirrored)
{
    MemoryImage* source = AsMemoryImage(image);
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
    if (native && runs && (!source->mPalette || indices) &&
        DestinationInside(target, x, y, srcRect)) {
        const Color color = ClampedColor(rawColor);
        BlitSource from;
        from.image = source;
        from.native = native;
        from.indices = indices;
        from.width = source->GetWidth();
        SurfaceBlitRect blit = BlitRectOf(target, from, runs, srcRect, x, y);
        Colour(&blit, color, mirrored);
        WithSurfaceFormat(target, [&](const auto& f) { RowsOf(f).AddRuns(blit); });
        drew = true;
    }
    UnlockSurface();
    UnlockSurface();
    return drew;
}

}  // namespace Vell
