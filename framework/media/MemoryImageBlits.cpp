// Software lines, blits, rotated, stretched and transformed draws of
// MemoryImage.
#include "framework/media/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <vector>

#include "framework/media/BlitKernels.h"
#include "framework/media/PixelMath.h"
#include "framework/media/SimdBlend.h"
#include "framework/media/TriangleRasterizer.h"
#include "platform/ddraw/KeyRunCopy.h"

namespace Vell {

namespace {

// One in the 16.16 fixed point of the rotated draws: shifting a position right by 16 gives the
// whole source pixel, and the low 16 bits are the fraction.
const int kFixedOne = 65536;
// Coordinates far outside any image are pinned here before truncation, so
// a huge double never overflows an int.
const double kCoordLimit = 1073741824.0;

// Rounds towards zero, so -0.5 becomes 0 and not -1. Callers that admit coordinates just above -1
// count on this.
int Trunc(double value)
{
    // The comparison is negated so that NaN, which compares false with everything, also lands on
    // the lower limit and never reaches the conversion to int.
    if (!(value > -kCoordLimit))
        return int(-kCoordLimit);
    if (value > kCoordLimit)
        return int(kCoordLimit);
    return int(value);
}

int64_t Trunc64(double value)
{
    // The limit lies below 2^63, about 9.22e18, so both pinned values fit an int64_t. NaN takes
    // the lower limit here as well.
    const double limit = 4.0e18;
    if (!(value > -limit))
        return int64_t(-limit);
    if (value > limit)
        return int64_t(limit);
    return int64_t(value);
}

// A source's rows as 32-bit pixels, read through the palette when the
// source is held that way. The pixels are looked up once per blit, not
// once per row.
class SourceRows {
public:
    explicit SourceRows(MemoryImage* source)
        : mSource(source), mBits(source->mPalette && source->mIndices ? nullptr : source->GetBits())
    {
    }

    // The 32-bit pixels themselves, or null when rows come through the palette.
    const DWORD* Bits() const { return mBits; }
    // Where (x, y) lies in Bits().
    const DWORD* At(int x, int y) const
    {
        // Valid only when Bits() is not null; a palette source has to go through Row.
        return mBits + size_t(y) * size_t(mSource->mWidth) + size_t(x);
    }

    // Without a palette this points straight into the source and width plays no part. Through a
    // palette the row is expanded into mScratch, which the next call overwrites, so a returned row
    // must be used up before another is asked for.
    const DWORD* Row(int x, int y, int width)
    {
        size_t start = size_t(y) * size_t(mSource->mWidth) + size_t(x);
        if (mBits)
            return mBits + start;
        mScratch.resize(size_t(width));
        for (int i = 0; i < width; ++i)
            mScratch[size_t(i)] = mSource->mPalette[mSource->mIndices[start + size_t(i)]];
        return mScratch.data();
    }

private:
    MemoryImage* mSource;
    const DWORD* mBits;
    std::vector<DWORD> mScratch;
};

// True when the source rect lies inside the source and the destination
// area at (x, y) inside the destination, neither empty: most blits, which
// need no cut.
inline bool WhollyInside(const MemoryImage& dest, const MemoryImage& source, int x, int y,
                         const Rect& src)
{
    // The room left is found by subtraction, after the corner is known not to be negative. Adding
    // corner and size instead could overflow an int for a huge rect.
    return src.mX >= 0 && src.mY >= 0 && src.mWidth >= 1 && src.mHeight >= 1 && x >= 0 && y >= 0 &&
           src.mWidth <= source.mWidth - src.mX && src.mHeight <= source.mHeight - src.mY &&
           src.mWidth <= dest.mWidth - x && src.mHeight <= dest.mHeight - y;
}

// Limits a blit to the source image and to the destination: the source
// rect and the destination corner move together. False when nothing is left.
bool ClipBlit(const MemoryImage* dest, const MemoryImage* source, int& x, int& y, Rect& src)
{
    if (WhollyInside(*dest, *source, x, y, src))
        return true;
    Rect inside = src.Intersection(Rect(0, 0, source->mWidth, source->mHeight));
    if (inside.mWidth < 1 || inside.mHeight < 1)
        return false;
    // Worked in 64 bits because the corner plus the cut may leave the range of int. Example: x =
    // -5 with a source rect from 0, 20 wide, on a destination 100 wide gives destX = -5, left = 0
    // and right = 15. The source rect then starts at 5 and is 15 wide, and x becomes 0.
    int64_t destX = int64_t(x) + inside.mX - src.mX;
    int64_t destY = int64_t(y) + inside.mY - src.mY;
    int64_t left = std::max<int64_t>(destX, 0);
    int64_t top = std::max<int64_t>(destY, 0);
    int64_t right = std::min<int64_t>(destX + inside.mWidth, dest->mWidth);
    int64_t bottom = std::min<int64_t>(destY + inside.mHeight, dest->mHeight);
    if (right - left < 1 || bottom - top < 1)
        return false;
    // The source corner moves by as much as the destination corner was pushed in, so the same
    // source pixel still lands on the same destination pixel.
    src = Rect(int(inside.mX + (left - destX)), int(inside.mY + (top - destY)), int(right - left),
               int(bottom - top));
    x = int(left);
    y = int(top);
    return true;
}

// Walks a line from the end with the smaller major coordinate, calling
// plot(x, y) for every pixel.
template <typename Plot>
void StepLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot plot)
{
    // The major axis is the one with the longer truncated extent, and on a tie it is y. One pixel
    // is plotted for each step along it, so the line has no gaps.
    bool xMajor = std::abs(int64_t(Trunc(y2 - y1))) < std::abs(int64_t(Trunc(x2 - x1)));
    double startMajor, startMinor, endMajor, endMinor;
    double major1 = xMajor ? x1 : y1, minor1 = xMajor ? y1 : x1;
    double major2 = xMajor ? x2 : y2, minor2 = xMajor ? y2 : x2;
    if (major1 <= major2) {
        startMajor = major1, startMinor = minor1, endMajor = major2, endMinor = minor2;
    } else {
        startMajor = major2, startMinor = minor2, endMajor = major1, endMinor = minor1;
    }
    double a = std::fabs(endMajor - startMajor);
    double b = std::fabs(endMinor - startMinor);
    // Only the major coordinate is put in rising order; the minor one may rise or fall, and step
    // carries its direction.
    int step = endMinor >= startMinor ? 1 : -1;
    int minorLow = Trunc(std::min(startMinor, endMinor));
    int minorHigh = Trunc(std::max(startMinor, endMinor));
    // The error term of a Bresenham walk: it grows by 2b while the minor coordinate stays and
    // changes by 2(b - a) when it moves. Example: from (0, 0) to (4, 2), a = 4, b = 2, twoB = 4, e
    // starts at 0 and diagonalStep is -4. The plotted pixels are (0, 0), (1, 0), (2, 1), (3, 1)
    // and (4, 2).
    double twoB = double(Trunc64(2 * b));
    double e;
    if (fractionalStart) {
        // The fraction of the start's minor coordinate shifts the starting error, so the first
        // minor step comes sooner. A fraction of 0.5 with twoB = 4 adds 2.
        double fraction = startMinor - double(Trunc(startMinor));
        e = double(Trunc64(fraction * twoB + double(Trunc64(2 * b - a))));
    } else {
        e = double(Trunc64(2 * b - a));
    }
    double diagonalStep = double(Trunc64(2 * (b - a)));

    int minor = Trunc(startMinor);
    auto plotMajorMinor = [&](int majorPos, int minorPos) {
        if (xMajor)
            plot(majorPos, minorPos);
        else
            plot(minorPos, majorPos);
    };
    plotMajorMinor(Trunc(startMajor), minor);
    for (int n = Trunc(startMajor + 1); double(n) <= endMajor; ++n) {
        if (e < 1) {
            e += twoB;
        } else {
            minor += step;
            // The truncated error terms could carry the walk one step past the end points' minor
            // range; it ends there instead of drawing beyond them.
            if (minor < minorLow || minor > minorHigh)
                break;
            e += diagonalStep;
        }
        plotMajorMinor(n, minor);
    }
}

}  // namespace

// Horizontal and vertical lines become one-pixel-thick rects for FillRect, which gets the draw
// mode unchanged. Slanted lines are walked by StepLine and know only the normal and additive
// modes; any other mode draws nothing.
void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                           int drawMode)
{
    if (y1 == y2) {
        int64_t left = Trunc(std::min(x1, x2)), right = Trunc(std::max(x1, x2));
        // Both end pixels belong to the line, hence the + 1. With the ends pinned at -2^30 and
        // 2^30 the width would be 2^31 + 1, so it is taken in 64 bits and capped before it becomes
        // an int.
        int width = int(std::min<int64_t>(right - left + 1, INT32_MAX));
        FillRect(Rect(int(left), Trunc(y1), width, 1), color, drawMode);
        return;
    }
    if (x1 == x2) {
        int64_t top = Trunc(std::min(y1, y2)), bottom = Trunc(std::max(y1, y2));
        int height = int(std::min<int64_t>(bottom - top + 1, INT32_MAX));
        FillRect(Rect(Trunc(x1), int(top), 1, height), color, drawMode);
        return;
    }
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return;
    // Graphics clips the end points into the image; a caller that did not
    // gets nothing rather than a walk across billions of positions.
    auto inside = [this](double x, double y) {
        // Values between -1 and 0 pass because truncation brings them to pixel 0. NaN fails the
        // comparisons, so such a line is dropped too.
        return x > -1.0 && y > -1.0 && x < double(mWidth) && y < double(mHeight);
    };
    if (!inside(x1, y1) || !inside(x2, y2))
        return;
    DWORD* bits = GetBits();
    Color c = ClampedColor(color);
    int width = mWidth, height = mHeight;
    auto pixelAt = [bits, width, height](int x, int y) -> DWORD* {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return bits + size_t(y) * size_t(width) + size_t(x);
    };

    if (drawMode == DRAWMODE_NORMAL) {
        DWORD a = DWORD(c.mAlpha);
        DWORD channel[3] = {DWORD(c.mRed), DWORD(c.mGreen), DWORD(c.mBlue)};
        DWORD lineColor[3];
        for (int i = 0; i < 3; ++i) {
            // The colour is multiplied by alpha once, before the walk, and alpha 255 skips that
            // rounding. Example: channel 200 at alpha 128 gives p = (25600 + 128) >> 8 = 100, and
            // the scaling below leaves it at 100.
            DWORD p = a == 255 ? channel[i] : (channel[i] * a + 128) >> 8;
            // (255p + 127.5) / 256 for red and green, (255p + 127) / 256 for blue.
            lineColor[i] = i < 2 ? (2 * 255 * p + 255) >> 9 : (255 * p + 127) >> 8;
        }
        // The weight of the pixel already there, out of 256.
        DWORD inv = 256 - a;
        StepLine(x1, y1, x2, y2, true, [&](int x, int y) {
            DWORD* d = pixelAt(x, y);
            if (!d)
                return;
            if (a == 255) {
                *d = PackARGB(255, lineColor[0], lineColor[1], lineColor[2]);
                return;
            }
            // Adds the remaining share of the old pixel to the premultiplied line colour. Example:
            // alpha 128 gives inv = 128, and an old red of 100 contributes (25600 + 255) >> 9 =
            // 50; with a line colour of 100 the result is 150. The pixel is written back with
            // alpha 255.
            DWORD r = lineColor[0] + ((2 * RedOf(*d) * inv + 255) >> 9);
            DWORD g = lineColor[1] + ((2 * GreenOf(*d) * inv + 255) >> 9);
            DWORD b = lineColor[2] + ((BlueOf(*d) * inv + 127) >> 8);
            *d = PackARGB(255, r, g, b);
        });
    } else {
        const BYTE* sat = SaturationTable();
        // Each addend is at most 255, so the index into the 512-entry table, old channel plus
        // addend, is at most 510.
        DWORD addR = DWORD(c.mRed * c.mAlpha) / 255;
        DWORD addG = DWORD(c.mGreen * c.mAlpha) / 255;
        DWORD addB = DWORD(c.mBlue * c.mAlpha) / 255;
        StepLine(x1, y1, x2, y2, false, [&](int x, int y) {
            DWORD* d = pixelAt(x, y);
            if (!d)
                return;
            *d = PackARGB(255, sat[RedOf(*d) + addR], sat[GreenOf(*d) + addG],
                          sat[BlueOf(*d) + addB]);
        });
    }
    // Reached only after a walk along a slanted line; the straight cases returned earlier through
    // FillRect.
    OnBitsChanged();
}

void MemoryImage::DrawImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                            int drawMode)
{
    // An image that is not a MemoryImage has no pixels to read here and is skipped without a sign
    // to the caller.
    MemoryImage* source = AsMemoryImage(image);
    if (!source)
        return;
    // The usual sprite, drawn many times a frame: a keyed source whose runs
    // are already known, drawn white wholly inside this opaque image. The
    // choices of BlitNormal would end in the same move of its runs (or a
    // plain copy of the same pixels) at several times the cost of so small
    // a blit.
    if (drawMode == DRAWMODE_NORMAL && !HasTrans && !HasAlpha && mBits && source->mKeyedRuns &&
        source != this && source->mBits && !source->mPalette && IsWhite(ClampedColor(color)) &&
        WhollyInside(*this, *source, x, y, srcRect))
        BlitKeyedRuns(*source->mKeyedRuns, source->mBits, source->mWidth, x, y, srcRect);
    else if (drawMode == DRAWMODE_NORMAL)
        BlitNormal(source, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        BlitAdditive(source, x, y, srcRect, color);
}

// Tries the cheapest way first and returns from it: a plain copy for an opaque source, run copies
// for a keyed one, the vector routine for narrow rects. What is left goes row by row. The
// shortcuts need a white colour and an opaque destination, since only then do opaque source pixels
// simply replace what is there. An empty or fully clipped rect returns before any pixel is
// touched.
void MemoryImage::BlitNormal(MemoryImage* source, int x, int y, const Rect& srcRect,
                             const Color& color)
{
    Rect src = srcRect;
    if (!source || !ClipBlit(this, source, x, y, src))
        return;
    Color c = ClampedColor(color);
    bool white = IsWhite(c);
    bool destOpaque = !HasTrans && !HasAlpha;
    // Onto an opaque destination the source's runs of opaque, translucent
    // and transparent pixels (its RL-alpha table) are copied, blended and
    // skipped.
    bool opaqueWhite = white && destOpaque;
    // Stays null unless the draw is white onto an opaque destination; only the run walk under that
    // same condition reads it.
    const BYTE* runs = opaqueWhite ? source->GetRLAlphaData() : nullptr;
    const int kLongRun = 16, kWalkWidth = 64;
    const BlitKernels& kernels = BlitKernels::Active();
    DWORD* bits = GetBits();
    SourceRows sourceRows(source);

    // A source its scan found wholly opaque is a plain copy, one block when
    // the rows of both images follow each other.
    if (opaqueWhite && !source->Forced && !source->HasTrans && !source->HasAlpha) {
        // One memcpy is right only if the rect spans the full width of both images and these
        // widths are equal, for then no row has pixels outside the rect between it and the next.
        // Palette sources have no such block of 32-bit pixels and go row by row.
        bool wholeRows = x == 0 && src.mX == 0 && src.mWidth == mWidth &&
                         src.mWidth == source->mWidth && sourceRows.Bits();
        if (wholeRows) {
            std::memcpy(bits + size_t(y) * size_t(mWidth),
                        sourceRows.Bits() + size_t(src.mY) * size_t(source->mWidth),
                        PixelCount(src.mWidth, src.mHeight) * sizeof(DWORD));
        } else {
            for (int row = 0; row < src.mHeight; ++row)
                CopyRun(bits + size_t(y + row) * size_t(mWidth) + size_t(x),
                        sourceRows.Row(src.mX, src.mY + row, src.mWidth), src.mWidth);
        }
        OnBitsChanged();
        return;
    }

    // A keyed source (every pixel opaque or clear) moves its opaque runs.
    const KeyRunTable* keyedRuns =
        opaqueWhite && source != this && sourceRows.Bits() ? source->GetKeyedRuns() : nullptr;
    // BlitKeyedRuns reports the changed pixels itself, so this way out does not call
    // OnBitsChanged.
    if (keyedRuns) {
        BlitKeyedRuns(*keyedRuns, sourceRows.Bits(), source->mWidth, x, y, src);
        return;
    }

    // Rows this short gain nothing from block copies: the vector routine's
    // select of source or destination beats walking the runs.
    if (opaqueWhite && src.mWidth < kWalkWidth && sourceRows.Bits()) {
        // The strides passed here are counted in pixels, unlike those of BlitKeyedRuns, which are
        // in bytes.
        kernels.mBlitRowsOntoOpaque(bits + size_t(y) * size_t(mWidth) + size_t(x), mWidth,
                                    sourceRows.At(src.mX, src.mY), source->mWidth, src.mWidth,
                                    src.mHeight);
        OnBitsChanged();
        return;
    }

    for (int row = 0; row < src.mHeight; ++row) {
        const DWORD* s = sourceRows.Row(src.mX, src.mY + row, src.mWidth);
        DWORD* d = bits + size_t(y + row) * size_t(mWidth) + size_t(x);
        // Fetches the next destination row ahead of its use; the last row has none after it, and
        // the address could lie past the image.
        if (row + 1 < src.mHeight)
            PrefetchRow(d + mWidth, src.mWidth);
        if (opaqueWhite && src.mWidth < kWalkWidth) {
            // Short rows through a palette, as above.
            kernels.mBlitRowOntoOpaque(d, s, src.mWidth);
        } else if (opaqueWhite) {
            // Long opaque runs go straight to a block copy; the pixels
            // between them go to the row routine. The table holds the run
            // left from any pixel, so the walk steps past short runs a
            // stride at a time instead of run by run.
            const BYTE* rowRuns =
                runs + size_t(src.mY + row) * size_t(source->mWidth) + size_t(src.mX);
            // pending is the first column not yet written. Example: a row of 100 pixels, opaque
            // from 20 to 79 and clear elsewhere. The walk steps over the clear run to 20 and finds
            // an opaque run of 60. The row routine gets columns 0 to 19, CopyRun gets 20 to 79,
            // and pending becomes 80. The last 20 columns go to the row routine after the loop.
            int col = 0, pending = 0;
            while (col < src.mWidth) {
                // The table knows the source's row, not the rect, so the run is cut at the rect's
                // right edge. The lower bound of 1 keeps the walk moving even if an entry were 0.
                int run = std::max(1, std::min<int>(rowRuns[col], src.mWidth - col));
                if (run >= kLongRun && AlphaOf(s[col]) == 255) {
                    // Runs split only by the table's cap join into one copy.
                    int end = col + run;
                    // An entry is a byte and holds at most 255, so an opaque run of 300 pixels
                    // takes at least two steps to cross.
                    while (end < src.mWidth && AlphaOf(s[end]) == 255)
                        end += std::max(1, std::min<int>(rowRuns[end], src.mWidth - end));
                    // The pixels before the run are written first, up to but not including col.
                    // The count is 0 when two copied runs meet.
                    kernels.mBlitRowOntoOpaque(d + pending, s + pending, col - pending);
                    CopyRun(d + col, s + col, end - col);
                    pending = end;
                    col = end;
                } else {
                    // A stride may land inside a long run. The pixels passed over stay pending and
                    // go through the row routine, so they are still drawn, only without the block
                    // copy.
                    col += std::max(run, kLongRun);
                }
            }
            kernels.mBlitRowOntoOpaque(d + pending, s + pending, src.mWidth - pending);
        } else if (white) {
            // Reached with a destination that has transparency of its own, so the pixels are
            // combined by the routine for that case and not by the one for opaque destinations.
            kernels.mBlitRowOver(d, s, src.mWidth);
        } else {
            // A colour other than white ends here whatever the destination is, since all the
            // shorter ways ask for white.
            kernels.mTintRow(d, s, src.mWidth, c);
        }
    }
    OnBitsChanged();
}

void MemoryImage::BlitKeyedRuns(const KeyRunTable& runs, const DWORD* sourceBits, int sourceWidth,
                                int x, int y, const Rect& src)
{
    // Filled by position, so the values must keep the order of KeyRunBlit's fields. The source
    // pointer stays at the first pixel of the whole source, because the rows and columns that
    // follow are source coordinates. The destination pointer is already at (x, y). Strides are in
    // bytes, and the last value is the column just past the rect.
    const KeyRunBlit blit = {
        &runs,
        reinterpret_cast<const BYTE*>(sourceBits),
        ptrdiff_t(sourceWidth) * ptrdiff_t(sizeof(DWORD)),
        reinterpret_cast<BYTE*>(mBits + size_t(y) * size_t(mWidth) + size_t(x)),
        ptrdiff_t(mWidth) * ptrdiff_t(sizeof(DWORD)),
        src.mY,
        src.mHeight,
        src.mX,
        src.mX + src.mWidth};
    // The pixel size picks the copy routine: four bytes here, for 32-bit pixels on both sides.
    KeyRunCopy::Active().Copy(sizeof(DWORD))(blit);
    OnBitsChanged();
}

// Adds the source, scaled by colour and, if the source has alpha, by its own alpha, to the
// destination, and stops each channel at 255. White draws go to the vector routine, as one block
// when the source has 32-bit pixels or row by row through a palette; coloured ones are worked out
// pixel by pixel.
void MemoryImage::BlitAdditive(MemoryImage* source, int x, int y, const Rect& srcRect,
                               const Color& color)
{
    Rect src = srcRect;
    if (!source || !ClipBlit(this, source, x, y, src))
        return;
    Color c = ClampedColor(color);
    bool white = c == Color::White;
    bool sourceAlpha = source->HasAlpha;
    const BYTE* sat = SaturationTable();
    // The colour's alpha is folded into its channels once, so the pixel loop multiplies by one
    // factor per channel. Red 200 at alpha 128 gives 25600 / 255 = 100.
    DWORD kR = DWORD(c.mAlpha * c.mRed) / 255;
    DWORD kG = DWORD(c.mAlpha * c.mGreen) / 255;
    DWORD kB = DWORD(c.mAlpha * c.mBlue) / 255;
    const BlitKernels& kernels = BlitKernels::Active();
    DWORD* bits = GetBits();
    SourceRows sourceRows(source);
    if (white && sourceRows.Bits()) {
        kernels.mAddRows(bits + size_t(y) * size_t(mWidth) + size_t(x), mWidth,
                         sourceRows.At(src.mX, src.mY), source->mWidth, src.mWidth, src.mHeight,
                         sourceAlpha);
        OnBitsChanged();
        return;
    }

    for (int row = 0; row < src.mHeight; ++row) {
        const DWORD* s = sourceRows.Row(src.mX, src.mY + row, src.mWidth);
        DWORD* d = bits + size_t(y + row) * size_t(mWidth) + size_t(x);
        if (row + 1 < src.mHeight)
            PrefetchRow(d + mWidth, src.mWidth);
        if (white) {
            // A palette row lives in a scratch buffer that the next row overwrites, so the block
            // routine is called for a single row and its strides of 0 are of no account.
            kernels.mAddRows(d, 0, s, 0, src.mWidth, 1, sourceAlpha);
            continue;
        }
        for (int col = 0; col < src.mWidth; ++col) {
            DWORD sp = s[col], dp = d[col];
            DWORD sA = AlphaOf(sp), sR = RedOf(sp), sG = GreenOf(sp), sB = BlueOf(sp);
            DWORD addR, addG, addB;
            if (white && sourceAlpha) {
                addR = (sR * sA) >> 8, addG = (sG * sA) >> 8, addB = (sB * sA) >> 8;
            } else if (white) {
                addR = sR, addG = sG, addB = sB;
            } else if (sourceAlpha) {
                // Three bytes multiplied stay below 2^24, so the product fits 32 bits. Blue is
                // shifted in two steps and can come out lower: factors 255, 2 and 255 give 1 in
                // red but 0 in blue.
                addR = (kR * sR * sA) >> 16;
                addG = (sA * sG * kG) >> 16;
                addB = (sA * ((kB * sB) >> 8)) >> 8;
            } else {
                addR = (kR * sR) >> 8, addG = (kG * sG) >> 8, addB = (kB * sB) >> 8;
            }
            // The destination keeps its own alpha; only the colour channels are raised.
            d[col] = (dp & 0xFF000000) | (DWORD(sat[RedOf(dp) + addR]) << 16) |
                     (DWORD(sat[GreenOf(dp) + addG]) << 8) | DWORD(sat[BlueOf(dp) + addB]);
        }
    }
    OnBitsChanged();
}

// A draw at a fractional position is a rotation by an angle of 0, so it goes through the same
// bilinear sampling and keeps to the same limits on colour and mode.
void MemoryImage::DrawImageF(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode)
{
    DrawImageRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

// Turns the four corners of the source rect about (x + centerX, y + centerY) and takes the box
// around them, cut to the clip rect. A positive angle turns the picture anticlockwise on a screen
// whose y runs down. Example: a 10 x 4 rect at (20, 20) with centre (0, 0), turned by a quarter,
// covers x from 20 to 24 and y from 10 to 20.
bool MemoryImage::SetupRotation(float x, float y, const Rect& srcRect, const Rect& clipRect,
                                double angle, float centerX, float centerY, double& boxLeft,
                                double& boxTop, double& boxWidth, double& boxHeight)
{
    double cosA = std::cos(angle), sinA = std::sin(angle);
    double w = srcRect.mWidth, h = srcRect.mHeight;
    const double cornersX[4] = {0, w, w, 0};
    const double cornersY[4] = {0, 0, h, h};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        double px = cornersX[i] - centerX, py = cornersY[i] - centerY;
        double X = double(x) + centerX + cosA * px + sinA * py;
        double Y = double(y) + centerY - sinA * px + cosA * py;
        // The first corner sets all four bounds; the zeros they start with must not count, or the
        // box would always reach to the origin.
        if (i == 0 || X < minX)
            minX = X;
        if (i == 0 || X > maxX)
            maxX = X;
        if (i == 0 || Y < minY)
            minY = Y;
        if (i == 0 || Y > maxY)
            maxY = Y;
    }
    double left = std::max(minX, double(clipRect.mX));
    double right = std::min(maxX, double(clipRect.mX) + clipRect.mWidth);
    double top = std::max(minY, double(clipRect.mY));
    double bottom = std::min(maxY, double(clipRect.mY) + clipRect.mHeight);
    boxLeft = left;
    boxTop = top;
    boxWidth = right - left;
    boxHeight = bottom - top;
    // The results are written even when the answer is false, and the sizes are then zero or
    // negative, so callers must test the return value first.
    return boxWidth > 0 && boxHeight > 0;
}

void MemoryImage::DrawImageRotated(Image* image, float x, float y, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode,
                                   double angle, float centerX, float centerY)
{
    MemoryImage* source = AsMemoryImage(image);
    // An infinite or NaN angle or position would give a box and source steps without meaning, so
    // it is turned away before any arithmetic.
    if (!source || !std::isfinite(angle) || !std::isfinite(x) || !std::isfinite(y))
        return;
    // A source rect reaching outside the source is cut to it; the picture
    // keeps its place and its centre of rotation.
    Rect src = srcRect.Intersection(Rect(0, 0, source->mWidth, source->mHeight));
    if (src.mWidth < 1 || src.mHeight < 1)
        return;
    float cutX = float(src.mX - srcRect.mX), cutY = float(src.mY - srcRect.mY);
    // The position gains what the centre loses, so x + centerX, the fixed point of the turn, does
    // not move. With a source rect starting at -3 the cut is 3: x grows by 3 and centerX shrinks
    // by 3.
    x += cutX;
    y += cutY;
    centerX -= cutX;
    centerY -= cutY;
    Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    double boxLeft, boxTop, boxWidth, boxHeight;
    if (!SetupRotation(x, y, src, clip, angle, centerX, centerY, boxLeft, boxTop, boxWidth,
                       boxHeight))
        return;
    RotatedRows(source, x, y, src, ClampedColor(color), drawMode, angle, centerX, centerY, boxLeft,
                boxTop, boxWidth, boxHeight);
    OnBitsChanged();
}

namespace {

// Both ends are included, and columns count from the left of the clipped box. The caller sets last
// to the end of the box; the range is only ever narrowed from there.
struct ColumnRange {
    int64_t first;
    int64_t last;
};

// The columns of a rotated row whose 2 x 2 neighbourhood lies inside the
// source; false when none does.
bool RotatedColumnRange(int64_t uStart, int64_t vStart, int64_t du, int64_t dv, int64_t W,
                        int64_t H, ColumnRange& range)
{
    const int64_t one = kFixedOne;
    if (du > 0) {
        // u rises along the row, so a start at or past the last source column can never come back
        // inside.
        if ((uStart >> 16) >= W - 1)
            return false;
        // Solves uStart + j * du for the columns where u enters and leaves. Example: W = 10, du =
        // 65536 and uStart = -163840, that is -2.5. Then first = 229376 / 65536 = 3, where u is
        // 0.5, and last = 720897 / 65536 = 11, where u is 8.5. Its right neighbour is source
        // column 9, the last one.
        range.first = std::max<int64_t>(0, (one - uStart) / du);
        range.last = std::min(range.last, (W * one - uStart - 98303) / du);
    } else if (du < 0) {
        // With u falling the row enters at the high end and leaves at the low one, so a start
        // below 0 is lost for good.
        if (uStart < 0)
            return false;
        range.first = std::max<int64_t>(0, (W * one - uStart - 163839) / du);
        range.last = std::min(range.last, (32767 - uStart) / du);
    } else if (uStart < 0 || uStart >= (W - 1) * one) {
        // u is the same along the whole row, so one test decides for all its columns.
        return false;
    }
    // The same for v, with the result intersected with the range u allows: first can only rise and
    // last only fall.
    if (dv > 0) {
        if ((vStart >> 16) >= H - 1)
            return false;
        range.first = std::max(range.first, (one - vStart) / dv);
        range.last = std::min(range.last, (H * one - vStart - 98303) / dv);
    } else if (dv < 0) {
        if (vStart < 0)
            return false;
        range.first = std::max(range.first, (H * one - vStart - 163839) / dv);
        range.last = std::min(range.last, -(vStart / dv));
    } else if (vStart < 0 || vStart >= (H - 1) * one) {
        return false;
    }
    return range.last >= range.first;
}

}  // namespace

// Walks the destination box and turns each position back into the source, which leaves no holes as
// moving source pixels forward would. Within a row the source position advances by a fixed (du,
// dv), and RotatedColumnRange limits the columns before a pixel is read. The colour must already
// be clamped, as it is compared with white directly.
void MemoryImage::RotatedRows(MemoryImage* source, float x, float y, const Rect& src,
                              const Color& color, int drawMode, double angle, float centerX,
                              float centerY, double boxLeft, double boxTop, double boxWidth,
                              double boxHeight)
{
    bool white = color == Color::White;
    // Normal mode draws only in white; the blend used for it has no place for a tint.
    if (drawMode == DRAWMODE_NORMAL && !white)
        return;
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return;
    double cosA = std::cos(angle), sinA = std::sin(angle);
    // The steps in the source for one destination column to the right. An angle of 0 gives du =
    // 65536 and dv = 0, one source pixel per column.
    int64_t du = Trunc64(cosA * kFixedOne), dv = Trunc64(sinA * kFixedOne);
    int64_t W = src.mWidth, H = src.mHeight;
    const BYTE* sat = SaturationTable();
    DWORD kR = DWORD(color.mAlpha * color.mRed) / 255;
    DWORD kG = DWORD(color.mAlpha * color.mGreen) / 255;
    DWORD kB = DWORD(color.mAlpha * color.mBlue) / 255;
    DWORD* bits = GetBits();
    const DWORD* sourceBits = source->mPalette && source->mIndices ? nullptr : source->GetBits();
    int firstX = Trunc(boxLeft);
    int64_t lastColumn = Trunc64(boxWidth - 1);

    // sx and sy count from the corner of the source rect, not of the source.
    auto sourcePixel = [&](int64_t sx, int64_t sy) -> DWORD {
        size_t index = size_t(src.mY + sy) * size_t(source->mWidth) + size_t(src.mX + sx);
        return sourceBits ? sourceBits[index] : source->mPalette[source->mIndices[index]];
    };
    // White pictures of their own pixels, nearly all, go through the row
    // kernels; the columns outside this image are cut off first.
    const bool kernel = sourceBits && white && source != this;
    const BlitKernels& kernels = BlitKernels::Active();

    for (int64_t i = 0; double(i) < boxHeight; ++i) {
        int64_t destY = int64_t(Trunc(boxTop)) + i;
        if (destY < 0 || destY >= mHeight)
            continue;
        // The offset from the centre of the turn, rotated back by the angle. At angle 0 this comes
        // down to u = firstX - x: with x = 10.25 and firstX = 10 the row starts at -0.25, or
        // -16384, and its second column reads at 0.75.
        double dx = double(firstX) - x - centerX, dy = double(destY) - y - centerY;
        int64_t uStart = Trunc64((centerX + dx * cosA - dy * sinA) * kFixedOne);
        int64_t vStart = Trunc64((centerY + dx * sinA + dy * cosA) * kFixedOne);
        ColumnRange range = {0, lastColumn};
        if (!RotatedColumnRange(uStart, vStart, du, dv, W, H, range))
            continue;
        DWORD* row = bits + size_t(destY) * size_t(mWidth);
        if (kernel) {
            // Column j lands at firstX + j, so these bounds keep the kernel's writes inside the
            // row. With firstX = 90 in an image 100 wide, last is at most 9. The kernel is handed
            // the source position of column first, not that of the box's edge.
            const int64_t first = std::max<int64_t>(range.first, -int64_t(firstX));
            const int64_t last = std::min<int64_t>(range.last, int64_t(mWidth) - 1 - firstX);
            if (last < first)
                continue;
            const RotatedRow rotated = {
                row + firstX + first,
                int(last - first + 1),
                sourceBits + size_t(src.mY) * size_t(source->mWidth) + size_t(src.mX),
                source->mWidth,
                W,
                H,
                uStart + first * du,
                vStart + first * dv,
                du,
                dv,
                drawMode == DRAWMODE_ADDITIVE};
            kernels.mRotateRow(rotated);
            continue;
        }
        for (int64_t j = range.first; j <= range.last; ++j) {
            // Here the columns have not been cut to the image beforehand, so each position is
            // tested before the pixel is written.
            int64_t destX = firstX + j;
            int64_t u = uStart + j * du, v = vStart + j * dv;
            int64_t su = u >> 16, sv = v >> 16;
            if (destX < 0 || destX >= mWidth || su < 0 || sv < 0 || su >= W - 1 || sv >= H - 1)
                continue;
            const DWORD p[4] = {sourcePixel(su, sv), sourcePixel(su + 1, sv),
                                sourcePixel(su, sv + 1), sourcePixel(su + 1, sv + 1)};
            const BilinearMix mix = MixBilinear(p, u, v);
            // With a total of 0 the four samples contribute nothing, and the destination pixel
            // stays as it is.
            if (mix.total == 0)
                continue;
            DWORD& d = row[destX];
            if (drawMode == DRAWMODE_NORMAL) {
                d = RotatedOver(d, mix);
            } else if (white) {
                d = RotatedAdded(d, mix);
            } else {
                DWORD addR = (kR * mix.Channel(0)) >> 8;
                // Green and blue multiply the weighted sum itself and shift afterwards, in 64 bits
                // so that the product is not cut off before the shift. Red uses the already
                // reduced channel.
                DWORD addG = DWORD((ULONGLONG(kG) * mix.sum[1]) >> 16);
                DWORD addB = DWORD((ULONGLONG(kB) * mix.sum[2]) >> 16);
                d = (d & 0xFF000000) | (DWORD(sat[RedOf(d) + addR]) << 16) |
                    (DWORD(sat[GreenOf(d) + addG]) << 8) | DWORD(sat[BlueOf(d) + addB]);
            }
        }
    }
}

namespace {

// Gives the visible part of the destination and the scale in source pixels per destination pixel.
// The size test comes first because both sizes are divisors.
bool ClipStretchArea(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                     Rect& clippedDest, double& kx, double& ky)
{
    if (destRect.mWidth <= 0 || destRect.mHeight <= 0)
        return false;
    clippedDest = destRect.Intersection(clipRect);
    kx = double(srcRect.mWidth) / destRect.mWidth;
    ky = double(srcRect.mHeight) / destRect.mHeight;
    return clippedDest.mWidth > 0 && clippedDest.mHeight > 0;
}

}  // namespace

// Maps the visible part of the destination back into the source. Example: a 10 x 10 source rect at
// (0, 0) stretched to 20 x 20 at (0, 0) has kx = 0.5. If only columns 5 to 14 are visible, srcX =
// 2.5 and srcWidth = 10 + 0.5 * (10 - 20) = 5.
bool MemoryImage::ClipStretch(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                              Rect& clippedDest, double& srcX, double& srcY, double& srcWidth,
                              double& srcHeight)
{
    double kx, ky;
    if (!ClipStretchArea(srcRect, clipRect, destRect, clippedDest, kx, ky))
        return false;
    srcX = srcRect.mX + kx * (double(clippedDest.mX) - destRect.mX);
    srcY = srcRect.mY + ky * (double(clippedDest.mY) - destRect.mY);
    srcWidth = srcRect.mWidth + kx * (double(clippedDest.mWidth) - destRect.mWidth);
    srcHeight = srcRect.mHeight + ky * (double(clippedDest.mHeight) - destRect.mHeight);
    return srcWidth > 0 && srcHeight > 0;
}

// As ClipStretch, but the horizontal distance is measured from the destination's right edge; the
// vertical one is unchanged. In the same 10 to 20 stretch with only the leftmost 5 columns
// visible, srcX = 0.5 * (20 - 5 - 0) = 7.5 and srcWidth = 2.5: the source's right end.
bool MemoryImage::ClipStretchMirror(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                                    Rect& clippedDest, double& srcX, double& srcY, double& srcWidth,
                                    double& srcHeight)
{
    double kx, ky;
    if (!ClipStretchArea(srcRect, clipRect, destRect, clippedDest, kx, ky))
        return false;
    srcX = srcRect.mX +
           kx * (double(destRect.mX) + destRect.mWidth - clippedDest.mWidth - clippedDest.mX);
    srcY = srcRect.mY + ky * (double(clippedDest.mY) - destRect.mY);
    srcWidth = srcRect.mWidth + kx * (double(clippedDest.mWidth) - destRect.mWidth);
    srcHeight = srcRect.mHeight + ky * (double(clippedDest.mHeight) - destRect.mHeight);
    return srcWidth > 0 && srcHeight > 0;
}

void MemoryImage::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                     const Rect& clipRect, const Color& color, int drawMode,
                                     bool fastStretch)
{
    MemoryImage* source = AsMemoryImage(image);
    if (!source || srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    // A source rect reaching outside the source is cut to it, and the
    // destination shrinks in proportion.
    Rect src = srcRect.Intersection(Rect(0, 0, source->mWidth, source->mHeight));
    if (src.mWidth < 1 || src.mHeight < 1)
        return;
    Rect dest = destRect;
    // Example: a source rect from -5, 10 wide, drawn 20 wide at 0. The part inside the source is 5
    // wide, kx = 2, so the destination starts at 10 and is 10 wide.
    if (src != srcRect) {
        double kx = double(destRect.mWidth) / srcRect.mWidth;
        double ky = double(destRect.mHeight) / srcRect.mHeight;
        double left = destRect.mX + kx * (src.mX - srcRect.mX);
        double top = destRect.mY + ky * (src.mY - srcRect.mY);
        // Truncation may leave a size of 0; ClipStretch refuses that before dividing by it.
        dest = Rect(Trunc(left), Trunc(top), Trunc(kx * src.mWidth), Trunc(ky * src.mHeight));
    }
    Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    Rect clipped;
    double sx, sy, sw, sh;
    if (!ClipStretch(src, clip, dest, clipped, sx, sy, sw, sh))
        return;
    if (fastStretch)
        StretchBlitClipped(source, clipped, sx, sy, sw, sh, color);
    else
        SmoothStretchBlit(source, clipped, sx, sy, sw, sh, color);
}

// Takes the nearest lower source pixel for each destination pixel, without mixing neighbours. The
// source column of each destination column is worked out once and serves all rows. A colour other
// than white draws nothing.
void MemoryImage::StretchBlitClipped(MemoryImage* source, const Rect& clippedDest, double srcX,
                                     double srcY, double srcWidth, double srcHeight,
                                     const Color& color)
{
    if (!source || !(ClampedColor(color) == Color::White))
        return;
    Rect dest = clippedDest.Intersection(Rect(0, 0, mWidth, mHeight));
    if (dest.mWidth < 1 || dest.mHeight < 1 || source->mWidth < 1 || source->mHeight < 1)
        return;
    // The scale belongs to the rect the caller passed, not to the part of it inside this image.
    // The offsets below make up for that cut, so cutting never changes the stretch.
    double kx = srcWidth / clippedDest.mWidth, ky = srcHeight / clippedDest.mHeight;
    int offsetX = dest.mX - clippedDest.mX, offsetY = dest.mY - clippedDest.mY;
    DWORD* bits = GetBits();
    const BlitKernels& kernels = BlitKernels::Active();
    SourceRows sourceRows(source);
    std::vector<int> columns(size_t(dest.mWidth));
    // Example: srcX = 2.5 and kx = 0.5 read source columns 2, 3, 3, 4, 4. The clamp keeps rounding
    // at the edges from reading outside the source row.
    for (int c = 0; c < dest.mWidth; ++c)
        columns[size_t(c)] =
            std::min(std::max(Trunc(srcX + (c + offsetX) * kx), 0), source->mWidth - 1);
    // A row through the palette is looked up once for all the destination
    // rows that repeat it.
    int lastSourceRow = -1;
    const DWORD* s = nullptr;
    for (int r = 0; r < dest.mHeight; ++r) {
        int sourceRow =
            std::min(std::max(Trunc(srcY + (r + offsetY) * ky), 0), source->mHeight - 1);
        // The clamped row is never -1, so the first pass always fetches one. The whole source row
        // is asked for because the columns table holds positions counted from its left end.
        if (sourceRow != lastSourceRow)
            s = sourceRows.Row(0, sourceRow, source->mWidth);
        lastSourceRow = sourceRow;
        DWORD* d = bits + size_t(dest.mY + r) * size_t(mWidth) + size_t(dest.mX);
        kernels.mStretchRow(d, s, columns.data(), dest.mWidth);
    }
    OnBitsChanged();
}

namespace {

// The samples of one resampling pass, one table for the whole pass:
// destination i reads weights[offset[i] .. offset[i + 1]) from source
// position first[i] on; each sample's weights add up to the pass's total.
struct TapTable {
    std::vector<int> first;
    std::vector<int> offset;
    std::vector<DWORD> weights;

    // offset starts out with a single 0 and each sample appends its end, so it always has one
    // entry more than first. That is what lets readers use offset[i + 1] for the last sample too.
    void Add(int from, std::initializer_list<int> sampleWeights)
    {
        first.push_back(from);
        weights.insert(weights.end(), sampleWeights.begin(), sampleWeights.end());
        offset.push_back(int(weights.size()));
    }
};

// Enlarging mixes the two nearest source pixels by distance; shrinking, or keeping the size,
// averages the source pixels a destination pixel covers. Both counts must be at least 1. Source
// positions are relative to the start of the area, not to the source image.
TapTable ResampleTaps(int sourceCount, int destCount, int total)
{
    TapTable taps;
    taps.offset.push_back(0);
    if (destCount > sourceCount) {
        // The first and last destination pixels fall exactly on the first and last source pixels.
        // Example: 3 pixels to 5 gives a step of 0.5. With a total of 257, pixel 1 lies at 0.5 and
        // gets the weights 129 and 128.
        double step = destCount > 1 ? double(sourceCount - 1) / (destCount - 1) : 0.0;
        for (int i = 0; i < destCount; ++i) {
            double pos = step * i;
            int base = std::min(int(pos), sourceCount - 1);
            int upper = int((pos - base) * total);
            // The last source pixel has no right neighbour, so it takes the full total, as does a
            // position that falls on a pixel.
            if (upper > 0 && base + 1 < sourceCount)
                taps.Add(base, {total - upper, upper});
            else
                taps.Add(base, {total});
        }
        return taps;
    }
    // Example: 5 pixels to 2 gives a scale of 2.5. With a total of 256, destination pixel 0 covers
    // source pixels 0, 1 and half of 2, weighted 102, 102 and 52. Pixel 1 covers the other half of
    // 2 and all of 3 and 4, weighted 51, 102 and 103.
    double scale = double(sourceCount) / destCount;
    for (int i = 0; i < destCount; ++i) {
        double from = i * scale, to = from + scale;
        int first = int(from);
        int last = std::min(int(std::ceil(to)) - 1, sourceCount - 1);
        taps.first.push_back(first);
        int given = 0;
        for (int s = first; s <= last; ++s) {
            double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
            // The last weight is whatever remains, so truncating the others never makes the sum
            // fall short of the total; a shortfall would darken the picture.
            int weight = s == last ? total - given : int(covered / scale * total);
            taps.weights.push_back(DWORD(weight));
            given += weight;
        }
        taps.offset.push_back(int(taps.weights.size()));
    }
    return taps;
}

}  // namespace

// Resamples in two passes, first along the rows and then down the columns, so each pixel costs the
// sum of the horizontal and vertical samples and not their product. The intermediate sums keep
// their full precision; they are reduced to bytes only after the second pass.
void MemoryImage::SmoothStretchBlit(MemoryImage* source, const Rect& clippedDest, double srcX,
                                    double srcY, double srcWidth, double srcHeight, const Color&)
{
    if (!source)
        return;
    Rect dest = clippedDest.Intersection(Rect(0, 0, mWidth, mHeight));
    // The whole source area is spread over the whole destination rect, so cutting the rect here
    // would change the scale. The caller must have clipped it already; a rect reaching outside
    // draws nothing.
    if (dest != clippedDest || dest.mWidth < 1 || dest.mHeight < 1)
        return;
    // The area grows outwards to whole source pixels. A start of 2.5 and a width of 5 give columns
    // 2 to 7, six in all.
    int x0 = std::max(int(std::floor(srcX)), 0);
    int y0 = std::max(int(std::floor(srcY)), 0);
    int x1 = std::min(Trunc(std::ceil(srcX + srcWidth)), source->mWidth);
    int y1 = std::min(Trunc(std::ceil(srcY + srcHeight)), source->mHeight);
    int sourceWidth = x1 - x0, sourceHeight = y1 - y0;
    if (sourceWidth < 1 || sourceHeight < 1)
        return;

    // The largest channel value passes through both totals unharmed: 255 * 257 = 65535, times 256
    // is 16776960, and shifted right by 16 that is 255 again.
    const int kTotalX = 257, kTotalY = 256;
    TapTable tapsX = ResampleTaps(sourceWidth, dest.mWidth, kTotalX);
    TapTable tapsY = ResampleTaps(sourceHeight, dest.mHeight, kTotalY);

    // The x pass: every source row of the area resampled to the destination
    // width, four channel sums per pixel (at most 255 * 257 each).
    size_t rowLength = size_t(dest.mWidth) * 4;
    // One row of sums per source row of the area, four values per destination column in the order
    // alpha, red, green, blue. The y pass can then treat a row as plain numbers.
    std::vector<DWORD> across(size_t(sourceHeight) * rowLength);
    SourceRows sourceRows(source);
    for (int sy = 0; sy < sourceHeight; ++sy) {
        const DWORD* s = sourceRows.Row(x0, y0 + sy, sourceWidth);
        DWORD* out = &across[size_t(sy) * rowLength];
        for (int dx = 0; dx < dest.mWidth; ++dx, out += 4) {
            const DWORD* p = s + tapsX.first[size_t(dx)];
            const DWORD* w = tapsX.weights.data() + tapsX.offset[size_t(dx)];
            int count = tapsX.offset[size_t(dx) + 1] - tapsX.offset[size_t(dx)];
            DWORD a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < count; ++k) {
                a += AlphaOf(p[k]) * w[k];
                r += RedOf(p[k]) * w[k];
                g += GreenOf(p[k]) * w[k];
                b += BlueOf(p[k]) * w[k];
            }
            out[0] = a, out[1] = r, out[2] = g, out[3] = b;
        }
    }

    // The y pass a whole row at a time: the weighed rows of sums added up
    // (the weights add up to 256, so every sum stays below 2^24), then each
    // pixel blended.
    DWORD* bits = GetBits();
    std::vector<DWORD> sums(rowLength);
    for (int dy = 0; dy < dest.mHeight; ++dy) {
        const DWORD* w = tapsY.weights.data() + tapsY.offset[size_t(dy)];
        int count = tapsY.offset[size_t(dy) + 1] - tapsY.offset[size_t(dy)];
        // The sums are shared by all destination rows and must start each one at zero.
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = 0; k < count; ++k) {
            // The rows in across count from y0, and so does tapsY.first, so no source offset is
            // added.
            const DWORD* in = &across[size_t(tapsY.first[size_t(dy)] + k) * rowLength];
            DWORD weight = w[k];
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] += in[i] * weight;
        }
        DWORD* d = bits + size_t(dest.mY + dy) * size_t(mWidth) + size_t(dest.mX);
        for (int dx = 0; dx < dest.mWidth; ++dx) {
            const DWORD* sum = &sums[size_t(dx) * 4];
            DWORD S[4];
            for (int ch = 0; ch < 4; ++ch)
                S[ch] = std::min<DWORD>(sum[ch] >> 16, 255);
            // A clear sample leaves the pixel alone. This also keeps the divisor S[0] + dA below
            // from being zero when the destination is clear too.
            if (S[0] == 0)
                continue;
            DWORD dp = d[dx];
            DWORD dA = AlphaOf(dp);
            // The sample covers its share of what the destination leaves open. Example: dA = 100
            // and a sample alpha of 128 give 100 + 155 * 128 / 255 = 177. The result never exceeds
            // 255.
            DWORD newA = dA + ((255 - dA) * S[0]) / 255;
            DWORD f = (S[0] * 255) / (S[0] + dA);
            DWORD inv = 256 - f;
            DWORD r = ((RedOf(dp) * inv) >> 8) + ((S[1] * f) >> 8);
            DWORD g = ((GreenOf(dp) * inv) >> 8) + ((S[2] * f) >> 8);
            DWORD b = ((BlueOf(dp) * inv) >> 8) + ((S[3] * f) >> 8);
            d[dx] = PackARGB(newA, r, g, b);
        }
    }
    OnBitsChanged();
}

// Builds a quad centred on the origin, so the transform turns and scales it about the middle of
// the source rect, and then moves that middle to (x, y). It writes straight into the memory it is
// given; clipRect must lie inside that memory, and pitch is the length of a row in bytes.
void MemoryImage::TransformedBlit(Image* image, float x, float y, const Mat3& transform,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  const Rect& srcRect, void* destPixels, int pitch, int format,
                                  bool smooth)
{
    MemoryImage* source = AsMemoryImage(image);
    if (!source || source->mWidth < 1 || source->mHeight < 1)
        return;
    float w = float(srcRect.mWidth), h = float(srcRect.mHeight);
    // Texture coordinates are fractions of the whole source. A rect from 32, 32 wide, in a source
    // 128 wide runs from 0.25 to 0.5. The far edges are added as doubles, so a large corner and
    // size cannot overflow an int.
    float u0 = float(srcRect.mX) / float(source->mWidth);
    float u1 = float(double(srcRect.mX) + srcRect.mWidth) / float(source->mWidth);
    float v0 = float(srcRect.mY) / float(source->mHeight);
    float v1 = float(double(srcRect.mY) + srcRect.mHeight) / float(source->mHeight);
    // Top left, top right, bottom left, bottom right: two rows of two, not a walk round the
    // outline.
    const float corners[4][4] = {{-w / 2, -h / 2, u0, v0},
                                 {w / 2, -h / 2, u1, v0},
                                 {-w / 2, h / 2, u0, v1},
                                 {w / 2, h / 2, u1, v1}};
    TriVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        // The third component of 1 lets a translation held in the 3 x 3 matrix take effect. The
        // half pixel taken off then shifts the quad up and left: with no transform, a rect 4 wide
        // at x = 10 has its left edge at 10 - 2 - 0.5 = 7.5.
        FloatTriple p = transform.TransformVector(FloatTriple(corners[i][0], corners[i][1], 1.0f));
        quad[i] =
            TriVertex(p.mX + x - 0.5f, p.mY + y - 0.5f, corners[i][2], corners[i][3], 0xFFFFFFFF);
    }
    TriangleRasterizer::Rasterize(quad, 4, source, color, drawMode, clipRect, destPixels, pitch,
                                  format, smooth, false);
}

// Hands the triangles to the rasterizer one at a time, in the order given, so later ones are drawn
// over earlier ones. A texture that is null or not a MemoryImage is passed on as null and does not
// end the draw.
void MemoryImage::TexturedTriangles(Image* texture, const TriVertex (*vertices)[3],
                                    int triangleCount, const Rect& clipRect, const Color& color,
                                    int drawMode, void* destPixels, int pitch, int format, float tx,
                                    float ty, bool smooth)
{
    MemoryImage* source = AsMemoryImage(texture);
    if (!vertices)
        return;
    for (int t = 0; t < triangleCount; ++t) {
        TriVertex triangle[3];
        bool vertexColors = false;
        for (int k = 0; k < 3; ++k) {
            // The vertex is copied before it is moved by (tx, ty), so the caller's array stays
            // unchanged.
            triangle[k] = vertices[t][k];
            triangle[k].mX += tx;
            triangle[k].mY += ty;
            // One vertex with a colour other than 0 turns vertex colours on for its whole
            // triangle; with all three at 0 the triangle is drawn without them. The choice is made
            // afresh for each triangle.
            vertexColors = vertexColors || triangle[k].mColor != 0;
        }
        TriangleRasterizer::Rasterize(triangle, 3, source, color, drawMode, clipRect, destPixels,
                                      pitch, format, smooth, vertexColors);
    }
}

void MemoryImage::DrawImageTransformed(Image* image, float x, float y, const Mat3& transform,
                                       const Rect& clipRect, const Color& color, int drawMode,
                                       const Rect& srcRect, bool smooth)
{
    // The static routine cannot know how large the memory behind its pointer is, so the clip rect
    // is cut to this image first. The pitch passed on is in bytes, four per pixel.
    Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    TransformedBlit(image, x, y, transform, clip, color, drawMode, srcRect, GetBits(), mWidth * 4,
                    DestFormatCode(), smooth);
    OnBitsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image* texture, const TriVertex (*vertices)[3],
                                        int triangleCount, const Rect& clipRect, const Color& color,
                                        int drawMode, float tx, float ty, bool smooth)
{
    // Cut for the same reason as in DrawImageTransformed: the rasterizer gets a bare pointer to
    // this image's pixels, and the clip rect is what tells it where they end.
    Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    TexturedTriangles(texture, vertices, triangleCount, clip, color, drawMode, GetBits(),
                      mWidth * 4, DestFormatCode(), tx, ty, smooth);
    OnBitsChanged();
}

}  // namespace Vell
