/*
 * Keeps a surface's picture in ordinary memory and does fills, copies, stretches, keyed blits,
 * flips, locks and device contexts on it in software. The Blt and BltFast overloads lead to
 * BltFrom, which validates, shifts screen coordinates, clips, and then hands over to Fill, Copy or
 * CopyChangedParts. Changes to a primary surface are shown through ShowOnScreen or
 * ShowPartsOnScreen, which pass pixels to the presenter under mPresentMutex. Code that changes
 * pixels must also invalidate mKeyRuns, the cached runs that later keyed copies from this surface
 * rely on.
 */
#include "platform/ddraw/SoftSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ddraw/BltUnderLock.h"
#include "platform/ddraw/DDrawGlobals.h"
#include "platform/ddraw/KeyRunCopy.h"
#include "platform/ddraw/SdlPresenter.h"
#include "platform/ddraw/SoftClipper.h"
#include "platform/ddraw/SoftPalette.h"
#include "platform/ddraw/VerticalBlank.h"
#include "platform/ddraw/WindowLink.h"
#include "platform/gdi32/Gdi32.h"

namespace {

// Rows are padded so that code assuming pitch == width * bytes shows up.
const int kRowAlignment = 16;
// At 4 bytes a pixel the widest row is 16384 * 4 = 65536 bytes, so the sums in PitchFor stay far
// inside an int.
const int kMaxSurfaceSide = 16384;
// A frame for the window is compared with the last one in pieces of rows of
// this many pixels.
const int kComparedPiecePixels = 64;
// Beyond this many changed parts the frame is shown as one rectangle.
const size_t kMaxShownParts = 256;

// Rounds up to a multiple of 16 strictly greater than the row's bytes, leaving 1 to 16 spare
// bytes. 100 pixels of 2 bytes give 200, then 216 masked to 208; 8 pixels of 4 bytes give 32,
// which becomes 48.
int PitchFor(int width, int bytesPerPixel)
{
    const int rowBytes = width * bytesPerPixel;
    return (rowBytes + kRowAlignment) & ~(kRowAlignment - 1);
}

// An empty rectangle is not ignored, as its corners still stretch the result, so callers test
// mUnshownBounds with RectEmpty before joining it.
RECT Bounding(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Right and bottom are exclusive, so equal edges mean empty; an inverted rectangle counts as empty
// too.
bool RectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT MakeRect(LONG left, LONG top, LONG right, LONG bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------
SoftSurface::SoftSurface(Kind kind, int width, int height, const SurfaceFormat& format, DWORD caps)
    : mKind(kind),
      mWidth(width),
      mHeight(height),
      mPitch(PitchFor(width, format.BytesPerPixel())),
      mFormat(format),
      mCaps(caps),
      mHasSrcKey(false),
      mSrcKey(),
      mHasDestKey(false),
      mDestKey(),
      mLocked(false),
      mLockedRect(),
      mDC(nullptr),
      mEpoch(DDrawGlobals::Get().lossEpoch),
      mClipper(nullptr),
      mPalette(nullptr),
      mBackBuffer(nullptr),
      mScreenWindow(nullptr)
{
}

// The DC goes first: it was made over the memory of mPixels, which is freed only after this body,
// when the members are destroyed.
SoftSurface::~SoftSurface()
{
    if (mDC)
        VellDeleteSurfaceDC(mDC);
    if (mClipper)
        mClipper->Release();
    if (mPalette)
        mPalette->Release();
    if (mBackBuffer)
        mBackBuffer->Release();
}

HRESULT SoftSurface::Create(Kind kind, int width, int height, const SurfaceFormat& format,
                            DWORD caps, SoftSurface** surface)
{
    *surface = nullptr;
    if (width <= 0 || height <= 0)
        return DDERR_INVALIDPARAMS;
    if (width > kMaxSurfaceSide)
        return DDERR_TOOBIGWIDTH;
    if (height > kMaxSurfaceSide)
        return DDERR_TOOBIGHEIGHT;
    SoftSurface* made = new (std::nothrow) SoftSurface(kind, width, height, format, caps);
    if (!made)
        return DDERR_OUTOFMEMORY;
    // The nothrow new covers only the object; the pixel vector reports lack of memory by throwing,
    // which becomes an HRESULT here. Nobody else has seen the pointer yet, so it is deleted
    // directly instead of released.
    try {
        made->mPixels.assign(size_t(made->mPitch) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        delete made;
        return DDERR_OUTOFMEMORY;
    }
    *surface = made;
    return DD_OK;
}

// A plain downcast with no type check, so the pointer must come from a SoftSurface. Null stays
// null, which lets the Blt overloads pass a missing source on to BltFrom.
SoftSurface* SoftSurface::From(IDirectDrawSurface* surface)
{
    return surface ? static_cast<SoftSurface*>(surface) : nullptr;
}

SoftSurface* SoftSurface::From(IDirectDrawSurface7* surface)
{
    return surface ? static_cast<SoftSurface*>(surface) : nullptr;
}

// Points the presenter at a window, making it on the first call and retargeting it later, as when
// SetClipper brings another window. The back buffer learns the window as well, because
// ScreenOffset shifts its coordinates by that window's client origin.
void SoftSurface::AttachPresenter(HWND window)
{
    std::lock_guard<std::mutex> guard(mPresentMutex);
    mScreenWindow = window;
    if (mBackBuffer)
        mBackBuffer->mScreenWindow = window;
    if (!mPresenter)
        mPresenter.reset(new SdlPresenter());
    int frameWidth = mWidth;
    int frameHeight = mHeight;
    // A windowed primary stands for the desktop while its frame is only the client area, so the
    // frame takes the client size; other kinds use the surface size. The sizes are passed by
    // address, so a failed query puts the surface size back.
    if (mKind == Kind::WindowedPrimary &&
        !WindowLink::ClientSize(window, &frameWidth, &frameHeight)) {
        frameWidth = mWidth;
        frameHeight = mHeight;
    }
    mPresenter->SetTarget(window, frameWidth, frameHeight);
}

// Takes over the caller's reference: there is no AddRef here, yet the destructor releases
// mBackBuffer.
void SoftSurface::AttachBackBuffer(SoftSurface* backBuffer)
{
    mBackBuffer = backBuffer;
}

// Screen coordinates are those of the desktop; a full-screen frame is
// letterboxed into it, so its surfaces start at the client area's origin.
POINT SoftSurface::ScreenOffset() const
{
    // A windowed primary already works in desktop coordinates and an off-screen surface has no
    // place on the screen, so both get a zero offset, as does a surface without a window.
    POINT none = {0, 0};
    if ((mKind != Kind::FullScreenPrimary && mKind != Kind::BackBuffer) || !mScreenWindow)
        return none;
    return WindowLink::ClientOrigin(mScreenWindow);
}

// Afterwards ShowOnScreen finds no presenter and returns without drawing, while the pixels stay.
// The mutex keeps the presenter from being destroyed in the middle of a Present call.
void SoftSurface::DetachFromScreen()
{
    std::lock_guard<std::mutex> guard(mPresentMutex);
    mPresenter.reset();
    mScreenWindow = nullptr;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
// Inline: every blit and lock asks.
inline bool SoftSurface::Lost() const
{
    // A change of the shared lossEpoch makes lost, at once, each surface that recorded another
    // value, with no list of surfaces to walk.
    return mEpoch != DDrawGlobals::Get().lossEpoch;
}

HRESULT SoftSurface::IsLost()
{
    return Lost() ? DDERR_SURFACELOST : DD_OK;
}

// Adopts the current epoch and leaves the pixels as they were. The back buffer is restored along
// with its primary, so Flip, which checks both, needs only this one call.
HRESULT SoftSurface::Restore()
{
    mEpoch = DDrawGlobals::Get().lossEpoch;
    if (mBackBuffer)
        mBackBuffer->mEpoch = mEpoch;
    return DD_OK;
}

RECT SoftSurface::WholeRect() const
{
    return MakeRect(0, 0, mWidth, mHeight);
}

// The bounds check that Fill and Copy lean on, since neither checks its rectangles. Empty
// rectangles fail here and in ClipDestination, so the divisions by destination size in Copy never
// see zero.
bool SoftSurface::RectInside(const RECT& r) const
{
    return !RectEmpty(r) && r.left >= 0 && r.top >= 0 && r.right <= mWidth && r.bottom <= mHeight;
}

// A clipper cuts blits onto the screen to the window's client area; the
// source rectangle shrinks in proportion.
bool SoftSurface::ClipDestination(RECT* dest, RECT* source) const
{
    // Unless this is a windowed primary whose clipper has a window, the limit is the surface
    // itself, so a clipper of either sort keeps a blit inside the pixels.
    RECT limit = WholeRect();
    if (mClipper && mClipper->Window() && mKind == Kind::WindowedPrimary) {
        const POINT origin = WindowLink::ClientOrigin(mClipper->Window());
        int clientWidth = 0;
        int clientHeight = 0;
        if (WindowLink::ClientSize(mClipper->Window(), &clientWidth, &clientHeight)) {
            limit.left = std::max<LONG>(limit.left, origin.x);
            limit.top = std::max<LONG>(limit.top, origin.y);
            limit.right = std::min<LONG>(limit.right, origin.x + clientWidth);
            limit.bottom = std::min<LONG>(limit.bottom, origin.y + clientHeight);
        }
    }
    const RECT before = *dest;
    if (RectEmpty(before))
        return false;
    RECT clipped =
        MakeRect(std::max(before.left, limit.left), std::max(before.top, limit.top),
                 std::min(before.right, limit.right), std::min(before.bottom, limit.bottom));
    if (RectEmpty(clipped))
        return false;
    if (source) {
        // Maps the cut edges back into the source. With a destination of 0..200 cut to 50..200 and
        // a source of 0..100, s.left becomes 50 * 100 / 200 = 25 and s.right 200 * 100 / 200 =
        // 100. When the two sizes are equal they stay equal, so the unscaled copy paths still
        // apply.
        const long long dw = before.right - before.left;
        const long long dh = before.bottom - before.top;
        const long long sw = source->right - source->left;
        const long long sh = source->bottom - source->top;
        RECT s = *source;
        s.left = LONG(source->left + (clipped.left - before.left) * sw / dw);
        s.right = LONG(source->left + (clipped.right - before.left) * sw / dw);
        s.top = LONG(source->top + (clipped.top - before.top) * sh / dh);
        s.bottom = LONG(source->top + (clipped.bottom - before.top) * sh / dh);
        if (RectEmpty(s))
            return false;
        *source = s;
    }
    *dest = clipped;
    return true;
}

// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------
DWORD SoftSurface::ReadPixel(const BYTE* at) const
{
    switch (mFormat.BytesPerPixel()) {
    case 1:
        return at[0];
    case 2:
        return DWORD(at[0]) | (DWORD(at[1]) << 8);
    case 3:
        return DWORD(at[0]) | (DWORD(at[1]) << 8) | (DWORD(at[2]) << 16);
    default:
        DWORD value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
}

// Stores the low bytes of value, lowest first, and drops the rest: a 2-byte pixel given 0x00123456
// stores 56 34.
void SoftSurface::WritePixel(BYTE* at, DWORD value) const
{
    switch (mFormat.BytesPerPixel()) {
    case 1:
        at[0] = BYTE(value);
        break;
    case 2:
        at[0] = BYTE(value);
        at[1] = BYTE(value >> 8);
        break;
    case 3:
        at[0] = BYTE(value);
        at[1] = BYTE(value >> 8);
        at[2] = BYTE(value >> 16);
        break;
    default:
        std::memcpy(at, &value, sizeof(value));
        break;
    }
}

// The rectangle must lie inside the surface, as BltFrom ensures. Cached key runs are not touched
// here; BltFrom drops them after the call.
void SoftSurface::Fill(const RECT& rect, DWORD value)
{
    const int bytes = mFormat.BytesPerPixel();
    value &= mFormat.ValueMask();
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        BYTE* row = mPixels.data() + size_t(y) * mPitch + size_t(rect.left) * bytes;
        for (LONG x = rect.left; x < rect.right; ++x, row += bytes)
            WritePixel(row, value);
    }
}

namespace {

// The size is a template argument, so each memcpy has a fixed length. Bytes not loaded stay zero,
// so a 3-byte pixel can be compared directly with the key bounds. Filling the low bytes this way
// relies on a little-endian machine.
template <int Bytes>
DWORD LoadPixel(const BYTE* at)
{
    DWORD value = 0;
    std::memcpy(&value, at, Bytes);
    return value;
}

template <int Bytes>
void StorePixel(BYTE* at, DWORD value)
{
    std::memcpy(at, &value, Bytes);
}

// Rows of a stretched copy; columns holds each destination column's source
// byte offset, found once per blit.
template <int Bytes>
void CopyScaledRows(BYTE* destFirst, int destPitch, const BYTE* sourcePixels, int sourcePitch,
                    const RECT& dest, const RECT& sourceRect, const std::vector<size_t>& columns,
                    bool keyed, DWORD keyLow, DWORD keyHigh)
{
    const long long dh = dest.bottom - dest.top;
    const long long sh = sourceRect.bottom - sourceRect.top;
    const size_t dw = columns.size();
    for (long long row = 0; row < dh; ++row) {
        // Integer division picks the source row at or before the exact position. Shrinking 4 rows
        // to 2 reads rows 0 and 2; stretching 2 rows to 4 reads 0, 0, 1, 1. As row is below dh, sy
        // stays below sourceRect.bottom.
        const long long sy = sourceRect.top + row * sh / dh;
        const BYTE* sourceRow = sourcePixels + size_t(sy) * size_t(sourcePitch);
        BYTE* destRow = destFirst + size_t(row) * size_t(destPitch);
        for (size_t col = 0; col < dw; ++col) {
            const DWORD value = LoadPixel<Bytes>(sourceRow + columns[col]);
            // The key is compared as one whole number, not channel by channel, and both ends of
            // the range belong to it.
            if (keyed && value >= keyLow && value <= keyHigh)
                continue;
            StorePixel<Bytes>(destRow + col * Bytes, value);
        }
    }
}

}  // namespace

// Nearest-neighbour copy from the source rectangle onto the destination
// rectangle; a keyed copy leaves destination pixels whose source value lies
// in the key range.
void SoftSurface::Copy(const RECT& dest, SoftSurface& source, const RECT& sourceRect, bool keyed,
                       DWORD keyLow, DWORD keyHigh)
{
    // This surface's own picture is about to change, so runs found in it for earlier keyed copies
    // no longer hold.
    mKeyRuns.Invalidate();
    const int bytes = mFormat.BytesPerPixel();
    const long long dw = dest.right - dest.left;
    const long long dh = dest.bottom - dest.top;
    const long long sw = sourceRect.right - sourceRect.left;
    const long long sh = sourceRect.bottom - sourceRect.top;
    BYTE* destFirst = mPixels.data() + size_t(dest.top) * mPitch + size_t(dest.left) * bytes;
    // Equal sizes need no scaling. Unkeyed rows are moved one at a time because the two surfaces
    // may have different pitches.
    if (dw == sw && dh == sh) {
        if (keyed) {
            CopyKeyRuns(dest, source, sourceRect, keyLow, keyHigh);
            return;
        }
        for (long long row = 0; row < dh; ++row)
            std::memmove(destFirst + size_t(row) * mPitch,
                         source.mPixels.data() + size_t(sourceRect.top + row) * source.mPitch +
                             size_t(sourceRect.left) * bytes,
                         size_t(dw) * bytes);
        return;
    }
    // Source offsets are worked out once here, so the row loop does no division per pixel.
    // Stretching 2 source columns starting at 10 over 4 gives columns 10, 10, 11, 11, each times
    // the bytes per pixel.
    std::vector<size_t> columns(static_cast<size_t>(dw));
    for (long long col = 0; col < dw; ++col)
        columns[size_t(col)] = size_t(sourceRect.left + col * sw / dw) * size_t(bytes);
    const BYTE* sourcePixels = source.mPixels.data();
    // Picks the loop for the pixel size once per blit. Both surfaces must share a layout, as
    // BltFrom checks, since values are moved unconverted.
    switch (bytes) {
    case 1:
        CopyScaledRows<1>(destFirst, mPitch, sourcePixels, source.mPitch, dest, sourceRect, columns,
                          keyed, keyLow, keyHigh);
        break;
    case 2:
        CopyScaledRows<2>(destFirst, mPitch, sourcePixels, source.mPitch, dest, sourceRect, columns,
                          keyed, keyLow, keyHigh);
        break;
    case 3:
        CopyScaledRows<3>(destFirst, mPitch, sourcePixels, source.mPitch, dest, sourceRect, columns,
                          keyed, keyLow, keyHigh);
        break;
    default:
        CopyScaledRows<4>(destFirst, mPitch, sourcePixels, source.mPitch, dest, sourceRect, columns,
                          keyed, keyLow, keyHigh);
        break;
    }
}

// A same-size keyed copy: the source's runs outside the key, found once per
// source picture and key, moved inline; the destination is never read.
std::vector<RECT> SoftSurface::CopyChangedParts(const RECT& dest, const SoftSurface& source,
                                                const RECT& sourceRect)
{
    // Makes dest equal to the same-sized sourceRect and returns the rectangles that really
    // changed, none if the pictures already match. Rows are compared in pieces, a piece is copied
    // only when it differs, and a piece that differs in successive rows grows one rectangle.
    mKeyRuns.Invalidate();
    const int bytes = mFormat.BytesPerPixel();
    const int width = int(dest.right - dest.left);
    const int height = int(dest.bottom - dest.top);
    // Rounds up so that a narrower last piece counts: width 150 gives (150 + 63) / 64 = 3 pieces,
    // of 64, 64 and 22 pixels.
    const int pieces = (width + kComparedPiecePixels - 1) / kComparedPiecePixels;
    // Per piece, the first row of the run of changed rows it is in, or -1.
    std::vector<int> runStart(size_t(std::max(pieces, 0)), -1);
    std::vector<RECT> changed;
    // The extra pass at row == height, where nothing differs, closes runs still open at the bottom
    // edge; without it, changes reaching that edge would be missing from the result.
    for (int row = 0; row <= height; ++row) {
        for (int piece = 0; piece < pieces; ++piece) {
            const int x = piece * kComparedPiecePixels;
            const int pieceWidth = std::min(kComparedPiecePixels, width - x);
            bool differs = false;
            if (row < height) {
                BYTE* to = mPixels.data() + size_t(dest.top + row) * mPitch +
                           size_t(dest.left + x) * bytes;
                const BYTE* from = source.mPixels.data() +
                                   size_t(sourceRect.top + row) * source.mPitch +
                                   size_t(sourceRect.left + x) * bytes;
                const size_t length = size_t(pieceWidth) * bytes;
                differs = std::memcmp(to, from, length) != 0;
                if (differs)
                    std::memcpy(to, from, length);
            }
            // If rows 3 to 5 of a piece differ and row 6 does not, start becomes 3 and the
            // rectangle is closed at row 6, with top dest.top + 3 and the exclusive bottom
            // dest.top + 6.
            int& start = runStart[size_t(piece)];
            if (differs && start < 0) {
                start = row;
            } else if (!differs && start >= 0) {
                changed.push_back(MakeRect(dest.left + x, dest.top + start,
                                           dest.left + x + pieceWidth, dest.top + row));
                start = -1;
            }
        }
    }
    return changed;
}

// Moves the source's pixels outside the key range, without scaling. The runs are cached in the
// source, which is why it is not const. Callers must have checked both rectangles and the layouts,
// and invalidated this surface's own runs.
void SoftSurface::CopyKeyRuns(const RECT& dest, SoftSurface& source, const RECT& sourceRect,
                              DWORD keyLow, DWORD keyHigh)
{
    const int bytes = mFormat.BytesPerPixel();
    // Prepare gets the whole source, not sourceRect, so what it finds does not depend on the part
    // being drawn; the blit below carries the row and column limits.
    source.mKeyRuns.Prepare(source.mPixels.data(), source.mPitch, source.mWidth, source.mHeight,
                            bytes, keyLow, keyHigh);
    const KeyRunBlit blit = {&source.mKeyRuns,
                             source.mPixels.data(),
                             source.mPitch,
                             mPixels.data() + size_t(dest.top) * mPitch + size_t(dest.left) * bytes,
                             mPitch,
                             int(sourceRect.top),
                             int(sourceRect.bottom - sourceRect.top),
                             int(sourceRect.left),
                             int(sourceRect.right)};
    KeyRunCopy::Active().Copy(bytes)(blit);
}

// ---------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------
HRESULT SoftSurface::Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect,
                         DWORD flags, LPDDBLTFX effects)
{
    return BltFrom(destRect, From(source), sourceRect, flags, effects);
}

HRESULT SoftSurface::Blt(LPRECT destRect, IDirectDrawSurface7* source, LPRECT sourceRect,
                         DWORD flags, LPDDBLTFX effects)
{
    return BltFrom(destRect, From(source), sourceRect, flags, effects);
}

// The common path of the blits. State, rectangles and keys are checked before a pixel is written,
// so a failure leaves the destination as it was. A blit clipped away entirely is a success that
// draws nothing.
HRESULT SoftSurface::BltFrom(LPRECT destRect, SoftSurface* source, LPRECT sourceRect, DWORD flags,
                             LPDDBLTFX effects)
{
    if (Lost() || (source && source->Lost()))
        return DDERR_SURFACELOST;
    if (Busy() || (source && source->Busy()))
        return DDERR_SURFACEBUSY;
    if (flags & (DDBLT_KEYDEST | DDBLT_KEYDESTOVERRIDE | DDBLT_DDFX))
        return DDERR_UNSUPPORTED;
    const bool clipped = mClipper != nullptr;
    // Callers give screen coordinates, so a full-screen surface subtracts its client origin: with
    // the origin at (0, 60), a top of 100 becomes row 40. A null rectangle means the whole surface
    // and needs no shift.
    const POINT offset = ScreenOffset();
    RECT dest = destRect ? MakeRect(destRect->left - offset.x, destRect->top - offset.y,
                                    destRect->right - offset.x, destRect->bottom - offset.y)
                         : WholeRect();
    // With a clipper the destination may hang over the edges, because ClipDestination cuts it
    // later; without one it must fit.
    if (!clipped && !RectInside(dest))
        return DDERR_INVALIDRECT;

    if (flags & DDBLT_COLORFILL) {
        if (!effects)
            return DDERR_INVALIDPARAMS;
        if (clipped && !ClipDestination(&dest, nullptr))
            return DD_OK;
        Fill(dest, effects->dwFillColor);
        mKeyRuns.Invalidate();
        ShowOnScreen(dest);
        return DD_OK;
    }
    if (!source)
        return DDERR_INVALIDPARAMS;
    if (!source->mFormat.SameLayout(mFormat))
        return DDERR_INVALIDPIXELFORMAT;
    const POINT sourceOffset = source->ScreenOffset();
    RECT from =
        sourceRect
            ? MakeRect(sourceRect->left - sourceOffset.x, sourceRect->top - sourceOffset.y,
                       sourceRect->right - sourceOffset.x, sourceRect->bottom - sourceOffset.y)
            : source->WholeRect();
    // Checked before clipping, which only shrinks the rectangle, so it is still inside the source
    // afterwards.
    if (!source->RectInside(from))
        return DDERR_INVALIDRECT;

    bool keyed = false;
    DDCOLORKEY key = {0, 0};
    // The key in effects wins over the source's own when both flags are set.
    if (flags & DDBLT_KEYSRCOVERRIDE) {
        if (!effects)
            return DDERR_INVALIDPARAMS;
        keyed = true;
        key = effects->ddckSrcColorkey;
    } else if (flags & DDBLT_KEYSRC) {
        if (!source->mHasSrcKey)
            return DDERR_COLORKEYNOTSET;
        keyed = true;
        key = source->mSrcKey;
    }
    if (clipped && !ClipDestination(&dest, &from))
        return DD_OK;

    if (mKind == Kind::WindowedPrimary && source != this && !keyed &&
        dest.right - dest.left == from.right - from.left &&
        dest.bottom - dest.top == from.bottom - from.top) {
        // A frame for the window mostly repeats the last one. Asynchronous
        // blits of one frame's pieces are shown together with its last.
        const std::vector<RECT> parts = CopyChangedParts(dest, *source, from);
        mUnshownParts.insert(mUnshownParts.end(), parts.begin(), parts.end());
        // The bounds grow by all of dest, even where no pixel changed, and build up over
        // asynchronous blits until a blit without DDBLT_ASYNC, or ShowOnScreen, takes and clears
        // them.
        mUnshownBounds = RectEmpty(mUnshownBounds) ? dest : Bounding(mUnshownBounds, dest);
        if (flags & DDBLT_ASYNC)
            return DD_OK;
        // The pending parts and bounds are emptied before showing, so if ShowPartsOnScreen falls
        // back to ShowOnScreen, that finds nothing left to join.
        std::vector<RECT> shown;
        shown.swap(mUnshownParts);
        const RECT bounds = mUnshownBounds;
        mUnshownBounds = MakeRect(0, 0, 0, 0);
        ShowPartsOnScreen(bounds, shown);
        return DD_OK;
    }
    if (source == this) {
        // Overlapping parts of one surface: copy from a snapshot.
        SoftSurface* snapshot = nullptr;
        if (FAILED(Create(Kind::OffScreen, mWidth, mHeight, mFormat, 0, &snapshot)))
            return DDERR_OUTOFMEMORY;
        // The same width and format give the snapshot the same pitch, so the pixel vector can be
        // copied as it stands.
        snapshot->mPixels = mPixels;
        Copy(dest, *snapshot, from, keyed, key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
        snapshot->Release();
    } else {
        Copy(dest, *source, from, keyed, key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
    }
    ShowOnScreen(dest);
    return DD_OK;
}

HRESULT SoftSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT sourceRect,
                             DWORD trans)
{
    return BltFast(x, y, static_cast<IDirectDrawSurface7*>(From(source)), sourceRect, trans);
}

// Turns a position into a BltFrom call with two rectangles of equal size, so it never scales. An
// empty or inverted source rectangle gives an equally empty destination, which BltFrom refuses.
HRESULT SoftSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, LPRECT sourceRect,
                             DWORD trans)
{
    SoftSurface* from = From(source);
    if (!from)
        return DDERR_INVALIDPARAMS;
    if (mClipper)
        return DDERR_BLTFASTCANTCLIP;
    if (trans & DDBLTFAST_DESTCOLORKEY)
        return DDERR_UNSUPPORTED;
    const RECT area = sourceRect ? *sourceRect : from->WholeRect();
    // Summed in 64 bits, so a large x plus the width is caught instead of wrapping. LONG(x) < 0
    // refuses 0x80000000 and up, such as a negative position passed as a DWORD.
    const long long right = (long long)x + (area.right - area.left);
    const long long bottom = (long long)y + (area.bottom - area.top);
    if (right > 0x7FFFFFFF || bottom > 0x7FFFFFFF || LONG(x) < 0 || LONG(y) < 0)
        return DDERR_INVALIDRECT;
    RECT dest = MakeRect(LONG(x), LONG(y), LONG(right), LONG(bottom));
    RECT fromRect = area;
    const DWORD flags = (trans & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0;
    return BltFrom(&dest, from, &fromRect, flags, nullptr);
}

HRESULT SoftSurface::Flip(IDirectDrawSurface* target, DWORD flags)
{
    return Flip(static_cast<IDirectDrawSurface7*>(From(target)), flags);
}

// Shows the back buffer by swapping the two pixel vectors without copying, so the back buffer then
// holds the former front picture. Only the pixels change hands, so both surfaces must have the
// same size, pitch and format. Memory handed out by a lock would move to the other surface, hence
// the busy checks.
HRESULT SoftSurface::Flip(IDirectDrawSurface7* target, DWORD flags)
{
    if (!mBackBuffer)
        return DDERR_NOTFLIPPABLE;
    if (target && From(target) != mBackBuffer)
        return DDERR_INVALIDPARAMS;
    if (Lost() || mBackBuffer->Lost())
        return DDERR_SURFACELOST;
    if (Busy() || mBackBuffer->Busy())
        return DDERR_SURFACEBUSY;
    if (!(flags & DDFLIP_NOVSYNC))
        VerticalBlank::WaitForNext();
    mPixels.swap(mBackBuffer->mPixels);
    // The pictures have changed places, so runs cached in either surface no longer match its
    // pixels.
    mKeyRuns.Invalidate();
    mBackBuffer->mKeyRuns.Invalidate();
    ShowOnScreen(WholeRect());
    return DD_OK;
}

// The back buffer is the only surface that can be found. The caller gets a reference of its own
// and must release it; *attached is null when nothing is found.
HRESULT SoftSurface::GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached)
{
    if (!caps || !attached)
        return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !mBackBuffer)
        return DDERR_NOTFOUND;
    mBackBuffer->AddRef();
    *attached = mBackBuffer;
    return DD_OK;
}

HRESULT SoftSurface::GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** attached)
{
    if (!caps || !attached)
        return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !mBackBuffer)
        return DDERR_NOTFOUND;
    mBackBuffer->AddRef();
    *attached = mBackBuffer;
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Descriptions and keys
// ---------------------------------------------------------------------------
HRESULT SoftSurface::GetCaps(LPDDSCAPS caps)
{
    if (!caps)
        return DDERR_INVALIDPARAMS;
    caps->dwCaps = mCaps;
    return DD_OK;
}

HRESULT SoftSurface::GetCaps(LPDDSCAPS2 caps)
{
    if (!caps)
        return DDERR_INVALIDPARAMS;
    *caps = DDSCAPS2();
    caps->dwCaps = mCaps;
    return DD_OK;
}

HRESULT SoftSurface::GetPixelFormat(LPDDPIXELFORMAT format)
{
    if (!format)
        return DDERR_INVALIDPARAMS;
    mFormat.ToPixelFormat(format);
    return DD_OK;
}

// Serves both description versions. The caller's dwSize is kept across the clearing, and must have
// been checked first, because sizeof(*desc) bytes are overwritten.
template <class Desc>
void SoftSurface::Describe(Desc* desc) const
{
    const DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwHeight = mHeight;
    desc->dwWidth = mWidth;
    desc->lPitch = mPitch;
    desc->ddsCaps.dwCaps = mCaps;
    mFormat.ToPixelFormat(&desc->ddpfPixelFormat);
    if (mBackBuffer) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    DescribeKeys(desc);
}

// The part of a description that can change while the surface lives.
template <class Desc>
void SoftSurface::DescribeKeys(Desc* desc) const
{
    // The flags are cleared before they are set because BltUnderLock calls this on a description
    // filled earlier, where a key removed since then must not linger.
    const DDCOLORKEY none = {0, 0};
    desc->dwFlags &= ~DWORD(DDSD_CKSRCBLT | DDSD_CKDESTBLT);
    desc->dwFlags |=
        (mHasSrcKey ? DWORD(DDSD_CKSRCBLT) : 0) | (mHasDestKey ? DWORD(DDSD_CKDESTBLT) : 0);
    desc->ddckCKSrcBlt = mHasSrcKey ? mSrcKey : none;
    desc->ddckCKDestBlt = mHasDestKey ? mDestKey : none;
}

HRESULT SoftSurface::GetSurfaceDesc(LPDDSURFACEDESC desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
}

HRESULT SoftSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
}

// A null key removes the stored one. Apart from DDCKEY_COLORSPACE, flags must name exactly one of
// the source and destination keys; both together fail.
HRESULT SoftSurface::SetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    const DWORD which = flags & ~DDCKEY_COLORSPACE;
    bool* has = nullptr;
    DDCOLORKEY* stored = nullptr;
    if (which == DDCKEY_SRCBLT) {
        has = &mHasSrcKey;
        stored = &mSrcKey;
    } else if (which == DDCKEY_DESTBLT) {
        has = &mHasDestKey;
        stored = &mDestKey;
    } else {
        return DDERR_INVALIDPARAMS;
    }
    if (!key) {
        *has = false;
        return DD_OK;
    }
    *stored = *key;
    // Without DDCKEY_COLORSPACE the key is a single value, so the high bound copies the low. Low
    // 0x1F with high 0 is stored as 0x1F..0x1F; kept as given, that range would match nothing.
    if (!(flags & DDCKEY_COLORSPACE))
        stored->dwColorSpaceHighValue = stored->dwColorSpaceLowValue;
    *has = true;
    return DD_OK;
}

HRESULT SoftSurface::GetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    if (!key)
        return DDERR_INVALIDPARAMS;
    if (flags == DDCKEY_SRCBLT) {
        if (!mHasSrcKey)
            return DDERR_NOCOLORKEY;
        *key = mSrcKey;
        return DD_OK;
    }
    if (flags == DDCKEY_DESTBLT) {
        if (!mHasDestKey)
            return DDERR_NOCOLORKEY;
        *key = mDestKey;
        return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT SoftSurface::SetClipper(IDirectDrawClipper* clipper)
{
    SoftClipper* next = clipper ? SoftClipper::From(clipper) : nullptr;
    // The new clipper is referenced before the old one is released, so setting the clipper already
    // attached cannot drop its last reference in between.
    if (next)
        next->AddRef();
    if (mClipper)
        mClipper->Release();
    mClipper = next;
    // Only a surface that already has a presenter follows the clipper to its window; a windowed
    // primary then takes its frame size from that window.
    if (next && next->Window() && mPresenter)
        AttachPresenter(next->Window());
    return DD_OK;
}

// Only 8-bit surfaces take a palette; null detaches it.
HRESULT SoftSurface::SetPalette(IDirectDrawPalette* palette)
{
    if (!mFormat.palettized)
        return DDERR_INVALIDPIXELFORMAT;
    SoftPalette* next = SoftPalette::From(palette);
    // As in SetClipper, the reference is taken first, so setting the same palette again keeps it
    // alive.
    if (next)
        next->AddRef();
    if (mPalette)
        mPalette->Release();
    mPalette = next;
    return DD_OK;
}

HRESULT SoftSurface::GetPalette(IDirectDrawPalette** palette)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = mPalette;
    if (!mPalette)
        return DDERR_NOPALETTEATTACHED;
    mPalette->AddRef();
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Locks and device contexts
// ---------------------------------------------------------------------------
// What every lock must pass: a surface neither lost nor busy, and no lock
// the test hooks refuse.
HRESULT SoftSurface::CheckLockable()
{
    if (Lost())
        return DDERR_SURFACELOST;
    if (Busy())
        return DDERR_SURFACEBUSY;
    // Counts the locks still to be refused: at 2, the next two calls fail here and the third
    // passes. The exchange takes one off only if the value is unchanged, so racing threads cannot
    // push it below zero; a failed exchange reads the counter again.
    std::atomic<int>& failing = DDrawGlobals::Get().failingLocks;
    for (int left = failing; left > 0; left = failing)
        if (failing.compare_exchange_weak(left, left - 1))
            return DDERR_SURFACEBUSY;
    return DD_OK;
}

// Hands out a pointer straight into mPixels, at the rectangle's first pixel, with rows mPitch
// bytes apart. The rectangle is kept in mLockedRect for UnlockAny to show.
HRESULT SoftSurface::LockInto(LPRECT rect, void** bits, DWORD flags)
{
    const HRESULT lockable = CheckLockable();
    if (FAILED(lockable))
        return lockable;
    const RECT area = rect ? *rect : WholeRect();
    if (!RectInside(area))
        return DDERR_INVALIDRECT;
    mLocked = true;
    mLockedRect = area;
    // The caller may write through the pointer from now on, so cached runs cannot be kept.
    mKeyRuns.Invalidate();
    *bits =
        mPixels.data() + size_t(area.top) * mPitch + size_t(area.left) * mFormat.BytesPerPixel();
    return DD_OK;
}

// The size is checked before locking, so a wrong description leaves the surface unlocked. Describe
// clears the description, so lpSurface and its flag have to be set after it.
HRESULT SoftSurface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    void* bits = nullptr;
    const HRESULT result = LockInto(rect, &bits, flags);
    if (FAILED(result))
        return result;
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = bits;
    return DD_OK;
}

HRESULT SoftSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    void* bits = nullptr;
    const HRESULT result = LockInto(rect, &bits, flags);
    if (FAILED(result))
        return result;
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = bits;
    return DD_OK;
}

// The blit a sprite drawn from a surface makes, between two surfaces off
// the screen: same size, source key, no clipper. Done as BltFrom would do
// it, without its general steps; false (nothing done) for anything else.
bool SoftSurface::CopyKeyedPlainly(const RECT* destRect, SoftSurface* source,
                                   const RECT* sourceRect, DWORD flags)
{
    // With both surfaces off the screen the offsets are zero and there is nothing to show, which
    // is why those steps can be left out. A source equal to this is turned away because
    // overlapping parts need BltFrom's snapshot.
    if (!destRect || !sourceRect || !source || source == this ||
        (flags & ~DWORD(DDBLT_WAIT)) != DWORD(DDBLT_KEYSRC) || !source->mHasSrcKey || mClipper ||
        mKind != Kind::OffScreen || source->mKind != Kind::OffScreen)
        return false;
    const RECT& dest = *destRect;
    const RECT& from = *sourceRect;
    if (dest.right - dest.left != from.right - from.left ||
        dest.bottom - dest.top != from.bottom - from.top || !RectInside(dest) ||
        !source->RectInside(from) || Lost() || source->Lost() || Busy() || source->Busy() ||
        !source->mFormat.SameLayout(mFormat))
        return false;
    mKeyRuns.Invalidate();
    CopyKeyRuns(dest, *source, from, source->mSrcKey.dwColorSpaceLowValue,
                source->mSrcKey.dwColorSpaceHighValue);
    return true;
}

HRESULT SoftSurface::BltUnderLock(LPRECT destRect, SoftSurface* source, LPRECT sourceRect,
                                  DWORD flags, LPDDBLTFX effects, LPDDSURFACEDESC lockDesc)
{
    // Giving up the lock of a surface off the screen shows nothing, and the
    // lock taken again hands out the same memory: only its checks are made.
    const bool onScreen = mKind == Kind::WindowedPrimary || mKind == Kind::FullScreenPrimary;
    // The shortcut requires lockDesc to match the current lock: the right size, the surface's
    // first byte and the whole rectangle. Otherwise the three steps run one by one, and the new
    // lock covers the whole surface whatever the old one covered.
    const bool lockedWhole =
        mLocked && !onScreen && lockDesc && lockDesc->dwSize == sizeof(DDSURFACEDESC) &&
        lockDesc->lpSurface == mPixels.data() && mLockedRect.left == 0 && mLockedRect.top == 0 &&
        mLockedRect.right == mWidth && mLockedRect.bottom == mHeight;
    if (!lockedWhole) {
        UnlockAny();
        BltFrom(destRect, source, sourceRect, flags, effects);
        return Lock(nullptr, lockDesc, DDLOCK_WAIT, nullptr);
    }
    // The blit must not find the surface still locked. The flag also stays false if CheckLockable
    // refuses below, so a failed relock leaves the surface unlocked, just as a failed Lock does.
    mLocked = false;
    if (!CopyKeyedPlainly(destRect, source, sourceRect, flags))
        BltFrom(destRect, source, sourceRect, flags, effects);
    const HRESULT result = CheckLockable();
    if (FAILED(result))
        return result;
    // Locked whole again: the same memory, pitch and size as before.
    mLocked = true;
    mKeyRuns.Invalidate();
    DescribeKeys(lockDesc);
    return DD_OK;
}

// A null source is passed on, since a colour fill needs none; only a null dest is refused here.
HRESULT BltUnderLock(IDirectDrawSurface* dest, LPRECT destRect, IDirectDrawSurface* source,
                     LPRECT sourceRect, DWORD flags, LPDDBLTFX effects, LPDDSURFACEDESC lockDesc)
{
    if (!dest)
        return DDERR_INVALIDPARAMS;
    return SoftSurface::From(dest)->BltUnderLock(destRect, SoftSurface::From(source), sourceRect,
                                                 flags, effects, lockDesc);
}

// Shows just the rectangle that was locked. Both Unlock overloads ignore their argument and end
// here, because a surface records one lock at a time.
HRESULT SoftSurface::UnlockAny()
{
    if (!mLocked)
        return DDERR_NOTLOCKED;
    mLocked = false;
    ShowOnScreen(mLockedRect);
    return DD_OK;
}

HRESULT SoftSurface::Unlock(LPVOID)
{
    return UnlockAny();
}

HRESULT SoftSurface::Unlock(LPRECT)
{
    return UnlockAny();
}

// Makes a DC over the memory of mPixels, so ReleaseDC has nothing to copy back. A surface has one
// DC at a time, and none while it is locked or if it is palettized.
HRESULT SoftSurface::GetDC(HDC* dc)
{
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (Lost())
        return DDERR_SURFACELOST;
    if (mDC)
        return DDERR_DCALREADYCREATED;
    if (mLocked)
        return DDERR_SURFACEBUSY;
    if (mFormat.palettized)
        return DDERR_CANTCREATEDC;
    HDC made = VellCreateSurfaceDC(mPixels.data(), mPitch, mWidth, mHeight, mFormat.bitsPerPixel,
                                   mFormat.redMask, mFormat.greenMask, mFormat.blueMask);
    if (!made)
        return DDERR_CANTCREATEDC;
    mDC = made;
    *dc = made;
    mKeyRuns.Invalidate();
    return DD_OK;
}

// Nothing records which pixels were drawn through the DC, so the whole surface is shown.
HRESULT SoftSurface::ReleaseDC(HDC dc)
{
    if (!mDC || dc != mDC)
        return DDERR_NODC;
    VellDeleteSurfaceDC(mDC);
    mDC = nullptr;
    ShowOnScreen(WholeRect());
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------
void SoftSurface::ShowPartsOnScreen(const RECT& rect, const std::vector<RECT>& parts)
{
    // Sends the changed parts of a windowed primary, with rect as the bounds around them. They
    // arrive in desktop coordinates and leave relative to the client area: with its origin at
    // (100, 50), a part at left 164, top 80 moves to 64, 30.
    if (mKind != Kind::WindowedPrimary) {
        ShowOnScreen(rect);
        return;
    }
    {
        // The guard must end with this block: ShowOnScreen below locks the same std::mutex, which
        // is not recursive, so it cannot be called while this one is held.
        std::lock_guard<std::mutex> guard(mPresentMutex);
        if (!mPresenter)
            return;
        const POINT origin = WindowLink::ClientOrigin(mPresenter->Window());
        const bool inside = origin.x >= 0 && origin.y >= 0 &&
                            origin.x + mPresenter->FrameWidth() <= mWidth &&
                            origin.y + mPresenter->FrameHeight() <= mHeight;
        // Exactly 256 parts still go as parts; 257, or a window reaching past the desktop, fall
        // through to ShowOnScreen.
        if (inside && parts.size() <= kMaxShownParts) {
            auto inFrame = [&origin](const RECT& r) {
                return MakeRect(r.left - origin.x, r.top - origin.y, r.right - origin.x,
                                r.bottom - origin.y);
            };
            std::vector<RECT> frameParts;
            frameParts.reserve(parts.size());
            for (const RECT& part : parts)
                frameParts.push_back(inFrame(part));
            // The pixel under the client area's top left corner. With mPitch as the step between
            // rows, the frame is passed in place, without a copy.
            const BYTE* first = mPixels.data() + size_t(origin.y) * mPitch +
                                size_t(origin.x) * mFormat.BytesPerPixel();
            mPresenter->PresentParts(first, mPitch, mFormat, inFrame(rect), frameParts);
            return;
        }
    }
    // Many small parts cost more to send than the frame itself.
    ShowOnScreen(rect);
}

void SoftSurface::ShowOnScreen(const RECT& changed)
{
    // Back buffers and off-screen surfaces stop here, so blits, unlocks and ReleaseDC can call
    // this without asking the kind.
    if (mKind != Kind::WindowedPrimary && mKind != Kind::FullScreenPrimary)
        return;
    // Parts of asynchronous blits not shown yet go with this.
    const RECT rect = RectEmpty(mUnshownBounds) ? changed : Bounding(changed, mUnshownBounds);
    mUnshownParts.clear();
    mUnshownBounds = MakeRect(0, 0, 0, 0);
    std::lock_guard<std::mutex> guard(mPresentMutex);
    if (!mPresenter)
        return;
    if (mKind == Kind::FullScreenPrimary) {
        mPresenter->Present(mPixels.data(), mPitch, mFormat, rect);
        return;
    }
    // In a window the frame is the part of the desktop under the client area.
    const POINT origin = WindowLink::ClientOrigin(mPresenter->Window());
    const int frameWidth = mPresenter->FrameWidth();
    const int frameHeight = mPresenter->FrameHeight();
    const RECT frameRect = MakeRect(rect.left - origin.x, rect.top - origin.y,
                                    rect.right - origin.x, rect.bottom - origin.y);
    const int bytes = mFormat.BytesPerPixel();
    const bool inside = origin.x >= 0 && origin.y >= 0 && origin.x + frameWidth <= mWidth &&
                        origin.y + frameHeight <= mHeight;
    if (inside) {
        const BYTE* first = mPixels.data() + size_t(origin.y) * mPitch + size_t(origin.x) * bytes;
        mPresenter->Present(first, mPitch, mFormat, frameRect);
        return;
    }
    // The window reaches past the desktop: show what lies on it, black elsewhere.
    const int framePitch = frameWidth * bytes;
    std::vector<BYTE> frame(size_t(framePitch) * std::max(frameHeight, 0), 0);
    for (int y = 0; y < frameHeight; ++y) {
        const int sy = y + origin.y;
        if (sy < 0 || sy >= mHeight)
            continue;
        // The frame's columns that lie on the desktop. For a frame 640 wide on a surface 1024
        // wide, origin.x = -30 gives x0 = 30 and x1 = 640, while origin.x = 800 gives x0 = 0 and
        // x1 = 1024 - 800 = 224.
        const int x0 = std::max(0, -int(origin.x));
        const int x1 = std::min(frameWidth, mWidth - int(origin.x));
        if (x1 <= x0)
            continue;
        std::memcpy(frame.data() + size_t(y) * framePitch + size_t(x0) * bytes,
                    mPixels.data() + size_t(sy) * mPitch + size_t(x0 + origin.x) * bytes,
                    size_t(x1 - x0) * bytes);
    }
    // The buffer was rebuilt as a complete frame, so all of it is presented and not only the
    // changed rectangle.
    mPresenter->Present(frame.data(), framePitch, mFormat, MakeRect(0, 0, frameWidth, frameHeight));
}
