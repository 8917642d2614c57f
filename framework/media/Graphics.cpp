/*
 * Turns drawing calls in relative coordinates into clipped calls on a destination image. The
 * translation is added first, then the result is cut against a clip rect held in destination
 * pixels; plain and mirrored image draws shift their source by the same cut, while stretched and
 * rotated ones hand the clip on to the image. Cel and nine-part drawing build on the image draws,
 * and wrapped text on the coloured-string routine, which also measures. Colour, font, translation
 * and clip are shared state, so a change holds for later draws until it is set again or restored.
 */
#include "framework/media/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/media/Font.h"
#include "framework/media/Image.h"

namespace Vell {

namespace {

// A context made without a destination draws into this 0 x 0 image, so all
// its clipping yields nothing.
Image& EmptyImage()
{
    // Built on the first call and then shared by the contexts that have no destination.
    static Image empty;
    return empty;
}

const Color kDefaultColor(0, 0, 0, 255);

// Sums of far-away coordinates saturate instead of overflowing.
int Saturate(int64_t value)
{
    // The clamping has to happen in 64 bits, before the cast: narrowing first would already have
    // lost the high bits.
    return int(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

int TruncateToInt(float value)
{
    // This is the largest float below 2 to the power 31. Casting a float outside the range of int
    // is undefined, so values beyond it are pinned here.
    const float limit = 2147483520.0f;
    // Written as a negated comparison so that NaN, which fails any comparison, also ends up here
    // and not in the cast below.
    if (!(value > -limit))
        return -int(limit);
    if (value > limit)
        return int(limit);
    return int(value);
}

}  // namespace

Graphics::Graphics(Image* destImage)
{
    // The image is borrowed: the destructor does not delete it, so it has to outlive the context.
    mDestImage = destImage ? destImage : &EmptyImage();
    mTransX = 0.0f;
    mTransY = 0.0f;
    mClipRect = Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight);
    mColor = kDefaultColor;
    mFont = nullptr;
    mDrawMode = DRAWMODE_NORMAL;
    mImageTinting = false;
    mQuickStretch = false;
    mColoredStrings = true;
    m3D = false;
}

// Copies the state but not the stack of saved states, so RestoreState on a fresh copy does nothing
// until the copy has saved something itself.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() {}

Graphics* Graphics::Create() const
{
    return new Graphics(*this);
}

void Graphics::SaveState()
{
    // Pushing the whole object slices it down to its GraphicsState part, which keeps the stack
    // from containing itself.
    mStateStack.push_back(*this);
}

void Graphics::RestoreState()
{
    // A restore without a matching save is ignored and leaves the current state in place.
    if (mStateStack.empty())
        return;
    // The base class assignment is named because assignment of Graphics itself is deleted; it
    // replaces the state and leaves the stack alone.
    GraphicsState::operator=(mStateStack.back());
    mStateStack.pop_back();
}

int Graphics::TranslateX(int x) const
{
    // The sum is cut towards zero, not rounded down: x = -1 with a translation of 0.5 gives -0.5
    // and so pixel 0.
    return TruncateToInt(float(x) + mTransX);
}

int Graphics::TranslateY(int y) const
{
    return TruncateToInt(float(y) + mTransY);
}

Rect Graphics::TranslateRect(const Rect& r) const
{
    return Rect(TranslateX(r.mX), TranslateY(r.mY), r.mWidth, r.mHeight);
}

Color Graphics::TintColor() const
{
    return mImageTinting ? mColor : Color::White;
}

void Graphics::Translate(int dx, int dy)
{
    // Translations add up. The clip rect is already in destination pixels, so moving the origin
    // does not move a clip that was set earlier.
    mTransX += float(dx);
    mTransY += float(dy);
}

void Graphics::ResetClipRect()
{
    mClipRect = Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight);
}

void Graphics::SetClipRect(int x, int y, int width, int height)
{
    Rect wanted = TranslateRect(Rect(x, y, width, height));
    // Limited by the image and not by the previous clip, so this call can widen the clip again.
    // IntersectClipRect is the one that can only narrow it.
    mClipRect = wanted.Intersection(Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight));
}

void Graphics::SetClipRect(const Rect& r)
{
    SetClipRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

void Graphics::IntersectClipRect(int x, int y, int width, int height)
{
    mClipRect = TranslateRect(Rect(x, y, width, height)).Intersection(mClipRect);
}

void Graphics::IntersectClipRect(const Rect& r)
{
    IntersectClipRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

bool Graphics::OutsideClip(const Rect& rect) const
{
    return TranslateRect(rect).Intersection(mClipRect).IsEmpty();
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    Rect area = TranslateRect(Rect(x, y, width, height)).Intersection(mClipRect);
    mDestImage->FillRect(area, mColor, mDrawMode);
}

void Graphics::FillRect(const Rect& r)
{
    FillRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    int64_t w = width, h = height;
    // The outline covers one pixel more than the size in both directions: with x = 5 and width =
    // 10 the left edge is column 5 and the right edge column 15, eleven columns in all.
    Rect outline(TranslateX(x), TranslateY(y), Saturate(w + 1), Saturate(h + 1));
    // An outline wholly inside the clip goes to the image in one call. Otherwise the four edges
    // are filled separately, so that FillRect can clip them one by one.
    if (outline.Intersection(mClipRect) == outline) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // FillRect adds the translation itself, so the edges are given in untranslated coordinates and
    // not taken from the outline.
    FillRect(x, y, Saturate(w + 1), 1);
    FillRect(x, Saturate(y + h), Saturate(w + 1), 1);
    // The sides start one row down and are h - 1 high, because the top and bottom rows already
    // hold the corners; painting those twice would show with a translucent colour.
    FillRect(x, Saturate(int64_t(y) + 1), 1, Saturate(h - 1));
    FillRect(Saturate(x + w), Saturate(int64_t(y) + 1), 1, Saturate(h - 1));
}

void Graphics::DrawRect(const Rect& r)
{
    DrawRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

void Graphics::DrawLine(int ix1, int iy1, int ix2, int iy2)
{
    // Doubles hold int coordinates exactly, and the slope calculations below need the fractions.
    double x1 = double(ix1) + mTransX, y1 = double(iy1) + mTransY;
    double x2 = double(ix2) + mTransX, y2 = double(iy2) + mTransY;
    double left = mClipRect.mX, right = double(mClipRect.mX) + mClipRect.mWidth;
    double top = mClipRect.mY, bottom = double(mClipRect.mY) + mClipRect.mHeight;

    // The ends are ordered by x so that only the first can be cut at the left and only the second
    // at the right. The image may therefore receive the ends in the opposite order to the
    // caller's.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < left) {
        if (x2 < left)
            return;
        // Moves y along the slope before x is overwritten, since the slope needs the old x. With
        // left = 0, a line from (-10, 0) to (10, 20) gets y1 = 0 + 20 / 20 * 10 = 10. The divisor
        // is above zero because x1 < left <= x2.
        y1 += (y2 - y1) / (x2 - x1) * (left - x1);
        x1 = left;
    }
    if (x2 >= right) {
        if (x1 >= right)
            return;
        // The right edge is exclusive, so the end is pulled back to right - 1, the last column
        // inside the clip.
        y2 += (y2 - y1) / (x2 - x1) * ((right - 1) - x2);
        x2 = right - 1;
    }
    // The same cut again for the vertical direction, now ordered by y and working on what the
    // horizontal cut left over.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < top) {
        if (y2 < top)
            return;
        x1 += (x2 - x1) / (y2 - y1) * (top - y1);
        y1 = top;
    }
    if (y2 >= bottom) {
        if (y1 >= bottom)
            return;
        x2 += (x2 - x1) / (y2 - y1) * ((bottom - 1) - y2);
        y2 = bottom - 1;
    }
    mDestImage->DrawLine(x1, y1, x2, y2, mColor, mDrawMode);
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (!mFont)
        return;
    // Position and clip go out in different systems: x and y are still untranslated, while the
    // clip rect is in destination pixels.
    mFont->DrawText(this, x, y, text, mColor, mClipRect);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (!image)
        return;
    Rect dest(TranslateX(x), TranslateY(y), image->mWidth, image->mHeight);
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    // What the clip cut off at the left and top is skipped in the source as well. An image placed
    // at -3 with a clip starting at 0 is read from column 3.
    Rect src(clipped.mX - dest.mX, clipped.mY - dest.mY, clipped.mWidth, clipped.mHeight);
    mDestImage->DrawImage(image, clipped.mX, clipped.mY, src, TintColor(), mDrawMode);
}

namespace {

// Limits a source rect to the image (negative corners included) and moves
// the destination by what was cut from the top-left; false when nothing is
// left.
bool ClipSourceToImage(const Image* image, Rect& src, int& destX, int& destY)
{
    Rect inside = src.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
    if (inside.mWidth < 1 || inside.mHeight < 1)
        return false;
    // Worked in 64 bits: a source from -4 with width 10 becomes 0 with width 6, and the
    // destination moves 4 to the right.
    destX = Saturate(int64_t(destX) + inside.mX - src.mX);
    destY = Saturate(int64_t(destY) + inside.mY - src.mY);
    src = inside;
    return true;
}

}  // namespace

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    if (!image)
        return;
    // A source reaching past the right or bottom of the image draws nothing at all, whereas a
    // negative corner is merely cut off below. The sums are 64-bit so that a huge rect cannot wrap
    // around and pass.
    if (int64_t(srcRect.mX) + srcRect.mWidth > image->mWidth ||
        int64_t(srcRect.mY) + srcRect.mHeight > image->mHeight)
        return;
    Rect src = srcRect;
    int destX = TranslateX(x), destY = TranslateY(y);
    if (!ClipSourceToImage(image, src, destX, destY))
        return;
    Rect dest(destX, destY, src.mWidth, src.mHeight);
    // Second cut, this time on the destination side; the part read from the image is then offset
    // by both cuts.
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    Rect part(src.mX + clipped.mX - dest.mX, src.mY + clipped.mY - dest.mY, clipped.mWidth,
              clipped.mHeight);
    mDestImage->DrawImage(image, clipped.mX, clipped.mY, part, TintColor(), mDrawMode);
}

void Graphics::DrawImageMirrored(Image* image, int x, int y, bool mirror)
{
    if (!image)
        return;
    DrawImageMirrored(image, x, y, Rect(0, 0, image->mWidth, image->mHeight), mirror);
}

void Graphics::DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, bool mirror)
{
    if (!image)
        return;
    if (!mirror) {
        DrawImage(image, x, y, srcRect);
        return;
    }
    if (int64_t(srcRect.mX) + srcRect.mWidth > image->mWidth ||
        int64_t(srcRect.mY) + srcRect.mHeight > image->mHeight)
        return;
    Rect src = srcRect;
    int destX = TranslateX(x), destY = TranslateY(y);
    // A cut on the source's left shows up on the destination's right.
    Rect inside = src.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
    if (inside.mWidth < 1 || inside.mHeight < 1)
        return;
    // The bounds check above keeps the source's right edge inside the image, so both right edges
    // agree and destX stays put. A source from -4 with width 10 shrinks to 6 columns, and the 4
    // lost ones are missing at the destination's right.
    destX = Saturate(int64_t(destX) + (int64_t(src.mX) + src.mWidth) -
                     (int64_t(inside.mX) + inside.mWidth));
    destY = Saturate(int64_t(destY) + inside.mY - src.mY);
    src = inside;
    Rect dest(destX, destY, src.mWidth, src.mHeight);
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    // Mirroring reads the source from its right end. With a source of 10 columns from 0 and only
    // the first 4 destination columns visible, the part starts at 0 + 10 - 0 - 4 = 6 and covers
    // columns 6 to 9.
    Rect part(src.mX + src.mWidth - (clipped.mX - dest.mX) - clipped.mWidth,
              src.mY + clipped.mY - dest.mY, clipped.mWidth, clipped.mHeight);
    mDestImage->DrawImageMirrored(image, clipped.mX, clipped.mY, part, TintColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!image)
        return;
    Rect dest(TranslateX(destRect.mX), TranslateY(destRect.mY), destRect.mWidth, destRect.mHeight);
    // Neither rect is cut here, because cutting the destination alone would change the scale; the
    // image gets both whole, with the clip beside them.
    mDestImage->DrawImageStretched(image, dest, srcRect, mClipRect, TintColor(), mDrawMode,
                                   mQuickStretch);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect)
{
    DrawImageRotated(image, float(x), float(y), angle, srcRect);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, const Rect* srcRect)
{
    if (!image)
        return;
    int width = srcRect ? srcRect->mWidth : image->mWidth;
    int height = srcRect ? srcRect->mHeight : image->mHeight;
    // The halves are integer divisions, so the centre falls on a whole pixel: a width of 5 turns
    // about 2.
    DrawImageRotated(image, x, y, angle, float(width / 2), float(height / 2), srcRect);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, float centerX,
                                float centerY, const Rect* srcRect)
{
    if (!image)
        return;
    Rect src = srcRect ? *srcRect : Rect(0, 0, image->mWidth, image->mHeight);
    // No turn at a whole-pixel place is a plain draw: the filtered path needs
    // each pixel's right and lower neighbours and so would drop the outer
    // rows and columns of an upright picture.
    if (angle == 0.0 && x == std::floor(x) && y == std::floor(y)) {
        DrawImage(image, int(x), int(y), src);
        return;
    }
    // The translation is added as a float here, without TranslateX, so that a fractional position
    // survives.
    mDestImage->DrawImageRotated(image, x + mTransX, y + mTransY, src, mClipRect, TintColor(),
                                 mDrawMode, angle, centerX, centerY);
}

void Graphics::CelOfIndex(Image* image, int celIndex, int& column, int& row)
{
    // At least one column, so that an image without columns does not divide by zero; CelSource
    // then refuses the cel. With 3 columns, index 7 is column 1 of row 2.
    int columns = std::max(image->mNumCols, 1);
    column = celIndex % columns;
    row = celIndex / columns;
}

bool Graphics::CelSource(Image* image, int column, int row, Rect& celRect) const
{
    // Also catches negative indices from CelOfIndex, whose remainder or quotient comes out
    // negative: with 3 columns, -1 gives column -1 and -3 gives row -1.
    if (!image || column < 0 || row < 0 || row >= image->mNumRows || column >= image->mNumCols)
        return false;
    int celWidth = image->CelWidth(), celHeight = image->CelHeight();
    celRect = Rect(column * celWidth, row * celHeight, celWidth, celHeight);
    return true;
}

void Graphics::DrawCel(Image* image, int x, int y, int celIndex)
{
    if (!image)
        return;
    int column, row;
    CelOfIndex(image, celIndex, column, row);
    DrawCel(image, x, y, column, row);
}

void Graphics::DrawCel(Image* image, int x, int y, int column, int row)
{
    Rect cel;
    if (CelSource(image, column, row, cel))
        DrawImage(image, x, y, cel);
}

void Graphics::DrawCelRotated(Image* image, int x, int y, int celIndex, double angle)
{
    DrawCelRotated(image, float(x), float(y), celIndex, angle);
}

void Graphics::DrawCelRotated(Image* image, float x, float y, int celIndex, double angle)
{
    if (!image)
        return;
    int column, row;
    CelOfIndex(image, celIndex, column, row);
    DrawCelRotated(image, x, y, column, row, angle);
}

void Graphics::DrawCelRotated(Image* image, int x, int y, int column, int row, double angle)
{
    DrawCelRotated(image, float(x), float(y), column, row, angle);
}

void Graphics::DrawCelRotated(Image* image, float x, float y, int column, int row, double angle)
{
    Rect cel;
    if (CelSource(image, column, row, cel))
        DrawImageRotated(image, x, y, angle, &cel);
}

void Graphics::DrawNinePartBox(const Rect& destRect, Image* image)
{
    if (!image)
        return;
    DrawNinePartBox(Rect(0, 0, image->mWidth, image->mHeight), destRect, image);
}

void Graphics::DrawNinePartBox(const Rect& srcRect, const Rect& destRect, Image* image)
{
    if (!image)
        return;
    int64_t sx = srcRect.mX, sy = srcRect.mY, sw = srcRect.mWidth, sh = srcRect.mHeight;
    int64_t dx = destRect.mX, dy = destRect.mY, dw = destRect.mWidth, dh = destRect.mHeight;
    // Corners take a third, rounded down, and the middle takes the remainder: a source 10 wide
    // splits into 3, 4 and 3. The middle is therefore at least 1 wide for any source that is not
    // empty.
    int64_t cw = sw / 3, chh = sh / 3;
    int64_t mw = sw - 2 * cw, mh = sh - 2 * chh;
    // An empty source (a 0 x 0 placeholder image) has no tiles to repeat.
    if (mw <= 0 || mh <= 0)
        return;
    auto part = [](int64_t x, int64_t y, int64_t w, int64_t h) {
        return Rect(Saturate(x), Saturate(y), Saturate(w), Saturate(h));
    };
    auto at = [this, image](Graphics& g, int64_t x, int64_t y, const Rect& src) {
        g.DrawImage(image, Saturate(x), Saturate(y), src);
    };

    // The corners are drawn once and not scaled. In a box narrower or lower than two corners they
    // overlap, the later ones on top.
    at(*this, dx, dy, part(sx, sy, cw, chh));
    at(*this, dx + dw - cw, dy, part(sx + cw + mw, sy, cw, chh));
    at(*this, dx, dy + dh - chh, part(sx, sy + chh + mh, cw, chh));
    at(*this, dx + dw - cw, dy + dh - chh, part(sx + cw + mw, sy + chh + mh, cw, chh));

    // Rounds up, so that the tiles cover the gap. A box 20 wide with corners of 3 leaves 14, and
    // (4 + 20 - 6 - 1) / 4 = 4 tiles span 16; the narrowed clip cuts the surplus. A box with no
    // room between its corners gets a count of zero or less.
    int64_t columns = (mw + dw - 2 * cw - 1) / mw;
    int64_t rows = (mh + dh - 2 * chh - 1) / mh;
    // Tiles wholly outside the narrowed clip change nothing, so only the
    // visible ones are drawn (far-away or huge boxes stay cheap).
    auto visibleTiles = [](int64_t origin, int64_t tile, int64_t count, int64_t clipStart,
                           int64_t clipLength, int64_t& first, int64_t& last) {
        // One spare tile on either side makes up for the division cutting towards zero. With
        // origin 3, tile 4, start 49 and length 22, tiles 10 to 18 are drawn, limited to those
        // that exist.
        first = std::max<int64_t>(0, (clipStart - origin) / tile - 1);
        last = std::min<int64_t>(count - 1, (clipStart + clipLength - origin) / tile + 1);
    };
    auto relativeClipX = [](const Graphics& g) {
        // Takes the clip back to untranslated coordinates, the system of the tile origins. The
        // extra pixel here and the 2 added to the length by the callers absorb the fraction lost
        // from the translation.
        return int64_t(g.mClipRect.mX) - int64_t(g.mTransX) - 1;
    };
    auto relativeClipY = [](const Graphics& g) {
        return int64_t(g.mClipRect.mY) - int64_t(g.mTransY) - 1;
    };

    {
        // Top and bottom edges. The clip is narrowed on a copy, so the caller's context keeps its
        // own.
        Graphics edges(*this);
        edges.IntersectClipRect(Saturate(dx + cw), Saturate(dy), Saturate(dw - 2 * cw),
                                Saturate(dh));
        int64_t first, last;
        visibleTiles(dx + cw, mw, columns, relativeClipX(edges), edges.mClipRect.mWidth + 2, first,
                     last);
        for (int64_t i = first; i <= last; ++i) {
            at(edges, dx + cw + i * mw, dy, part(sx + cw, sy, mw, chh));
            at(edges, dx + cw + i * mw, dy + dh - chh, part(sx + cw, sy + chh + mh, mw, chh));
        }
    }
    {
        // Left and right edges, repeated downwards between the corners.
        Graphics edges(*this);
        edges.IntersectClipRect(Saturate(dx), Saturate(dy + chh), Saturate(dw),
                                Saturate(dh - 2 * chh));
        int64_t first, last;
        visibleTiles(dy + chh, mh, rows, relativeClipY(edges), edges.mClipRect.mHeight + 2, first,
                     last);
        for (int64_t j = first; j <= last; ++j) {
            at(edges, dx, dy + chh + j * mh, part(sx, sy + chh, cw, mh));
            at(edges, dx + dw - cw, dy + chh + j * mh, part(sx + cw + mw, sy + chh, cw, mh));
        }
    }
    {
        // The centre is tiled both ways, with the visible range worked out separately for columns
        // and rows.
        Graphics centre(*this);
        centre.IntersectClipRect(Saturate(dx + cw), Saturate(dy + chh), Saturate(dw - 2 * cw),
                                 Saturate(dh - 2 * chh));
        int64_t firstColumn, lastColumn, firstRow, lastRow;
        visibleTiles(dx + cw, mw, columns, relativeClipX(centre), centre.mClipRect.mWidth + 2,
                     firstColumn, lastColumn);
        visibleTiles(dy + chh, mh, rows, relativeClipY(centre), centre.mClipRect.mHeight + 2,
                     firstRow, lastRow);
        for (int64_t i = firstColumn; i <= lastColumn; ++i)
            for (int64_t j = firstRow; j <= lastRow; ++j)
                at(centre, dx + cw + i * mw, dy + chh + j * mh, part(sx + cw, sy + chh, mw, mh));
    }
}

namespace {

const int kEscapeLength = 8;

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any other character counts as zero, so a malformed colour still yields a value.
    return 0;
}

int HexByte(const std::string& text, size_t at)
{
    // Both characters must exist: the caller checks the length first. The pair "1F" gives 1 * 16 +
    // 15 = 31.
    return HexDigitValue(text[at]) * 16 + HexDigitValue(text[at + 1]);
}

}  // namespace

int Graphics::DrawColoredString(const std::string& text, int x, int y, int width, int justification,
                                bool draw, int start, int length)
{
    if (draw && (justification == JUSTIFY_CENTER || justification == JUSTIFY_RIGHT)) {
        // Measures with drawing off and left justification, which keeps the inner call from
        // measuring again and from touching the colour.
        int measured = DrawColoredString(text, x, y, width, JUSTIFY_LEFT, false, start, length);
        if (justification == JUSTIFY_CENTER)
            x += (width - measured) / 2;
        else
            x += width - measured;
    }
    int textLength = int(text.size());
    // A negative length, or one that runs past the text, means up to the end of the text.
    int end = textLength;
    if (length >= 0 && int64_t(start) + length <= textLength)
        end = start + length;

    std::string segment;
    int offset = 0;
    int i = std::max(start, 0);
    while (i < end) {
        char c = text[size_t(i)];
        if (c == '^' && mColoredStrings) {
            // Requires eight characters from the caret on, so that the hex reads below stay within
            // the range.
            if (i > end - kEscapeLength)
                break;
            if (text[size_t(i) + 1] == '^') {
                segment += '^';
                i += 2;
                continue;
            }
            if (draw) {
                // Text gathered so far has to go out before the colour changes. "^FF8000^" sets
                // 255, 128, 0 and keeps the current alpha; the eighth character is skipped without
                // being looked at.
                DrawString(segment, x + offset, y);
                mColor = Color(HexByte(text, size_t(i) + 1), HexByte(text, size_t(i) + 3),
                               HexByte(text, size_t(i) + 5), mColor.mAlpha);
            }
            // Advances when measuring too, so that the returned width covers the segments on both
            // sides of a colour change.
            offset += mFont ? mFont->TextWidth(segment) : 0;
            segment.clear();
            i += kEscapeLength;
            continue;
        }
        segment += c;
        ++i;
    }
    if (draw)
        DrawString(segment, x + offset, y);
    return offset + (mFont ? mFont->TextWidth(segment) : 0);
}

int Graphics::DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing,
                              int justification, int* maxWidth)
{
    if (!mFont)
        return 0;
    // Colour escapes change mColor and thereby carry on into the following lines; the caller's
    // colour is put back at the end.
    Color savedColor = mColor;
    // The y passed for a line is the top of the rect plus the ascent without its padding, and
    // grows by the line spacing after that.
    int yOffset = mFont->Ascent() - mFont->AscentPadding();
    if (lineSpacing == -1)
        lineSpacing = mFont->LineSpacing();

    int length = int(text.size());
    int lineStart = 0, i = 0, breakAt = -1, lineWidth = 0, widest = 0;
    char previous = 0;

    auto drawLine = [&](int from, int count) {
        int drawn = DrawColoredString(text, rect.mX, rect.mY + yOffset, rect.mWidth, justification,
                                      true, from, count);
        widest = std::max(widest, drawn);
        yOffset += lineSpacing;
    };

    while (i < length) {
        char c = text[size_t(i)];
        if (c == '^' && mColoredStrings && i + 1 < length) {
            if (text[size_t(i) + 1] != '^') {
                // A colour escape takes up no width, so the scan jumps over it whole.
                i += kEscapeLength;
                continue;
            }
            // A doubled caret stands for one; the scan moves to the second, which is then measured
            // as an ordinary glyph.
            i += 1;
        }
        if (c == ' ')
            breakAt = i;
        if (c == '\n') {
            breakAt = i;
            // Pushes the width past the limit so that the overflow branch below ends the line at
            // the newline.
            lineWidth = rect.mWidth + 1;
            ++i;
        }
        lineWidth += mFont->KernedGlyphWidth(c, previous);
        previous = c;
        // With glyphs 1 wide and a width of 4, "ab cd" reaches 5 at the "d"; the break goes back
        // to the space, giving "ab" and "cd".
        if (lineWidth <= rect.mWidth) {
            ++i;
            continue;
        }
        if (breakAt >= 0) {
            drawLine(lineStart, breakAt - lineStart);
            i = breakAt + 1;
            // A wrap at a space swallows the spaces that follow it, while spaces after a newline
            // are kept as indentation.
            if (c != '\n')
                while (i < length && text[size_t(i)] == ' ')
                    ++i;
        } else {
            // A glyph wider than the rect still gets a line of its own; without this step the scan
            // would stay on it forever. Otherwise the glyph that did not fit opens the next line.
            if (i == lineStart)
                ++i;
            drawLine(lineStart, i - lineStart);
        }
        lineStart = i;
        breakAt = -1;
        lineWidth = 0;
        previous = 0;
    }
    // The remainder after the last break. Text ending in a newline has none, so it gets no extra
    // line.
    if (lineStart < length)
        drawLine(lineStart, length - lineStart);

    mColor = savedColor;
    if (maxWidth)
        *maxWidth = widest;
    // Takes back the spacing added after the last line. With ascent 10, padding 2, descent 3 and
    // spacing 12, two lines end at yOffset 32 and give 3 + 32 - 12 = 23.
    return mFont->Descent() + yOffset - lineSpacing;
}

int Graphics::GetWrappedTextHeight(int width, const std::string& text, int lineSpacing,
                                   int* maxWidth)
{
    // Runs the real wrapping on a context with an empty destination, so the height follows the
    // same line breaks while the caller's colour and image stay untouched.
    Graphics measure;
    measure.SetFont(mFont);
    return measure.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, JUSTIFY_LEFT, maxWidth);
}

}  // namespace Vell
