// The display's software cursor: drawn into each presented frame and moved
// on the visible surface between frames without showing the background.
#include <algorithm>
#include <cstring>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

DDBLTFX CursorBltFx()
{
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    return fx;
}

RECT OffsetRect(const RECT& r, LONG dx, LONG dy)
{
    RECT moved = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return moved;
}

// Half the side of the 64 by 64 region saved around the cursor. The cursor position sits at (32,
// 32) inside a work area.
const int kCursorAreaHalf = 32;

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

bool DDInterface::SetCursorImage(Image* image)
{
    // The lock is held because the pointer is read while the cursor is drawn. Only the pointer is
    // stored, so the visible cursor changes at the next draw or move.
    CriticalSectionLock lock(mCritSect);
    if (image == mCursorImage)
        return false;
    mCursorImage = image;
    return true;
}

// Clips the region to the frame. On an 800 by 600 frame, position (10, 100) gives left 0, top 68,
// right 42, bottom 132. A position too far outside yields an all-zero rectangle instead of an
// inverted one.
RECT DDInterface::CursorArea(int x, int y) const
{
    const int half = kCursorAreaHalf;
    RECT area = {std::max(x - half, 0), std::max(y - half, 0), std::min(x + half, mWidth),
                 std::min(y + half, mHeight)};
    if (IsEmpty(area)) {
        RECT none = {0, 0, 0, 0};
        return none;
    }
    return area;
}

// Maps frame coordinates to work area coordinates, keeping the clipped edge in place. For x = 10
// the area 0 to 42 becomes 22 to 64, so the 22 columns lost at the left stay unused.
RECT DDInterface::InWorkArea(const RECT& area, int x, int y)
{
    const int half = kCursorAreaHalf;
    return OffsetRect(area, half - x, half - y);
}

RECT DDInterface::OnTarget(const RECT& area, bool screenCoords) const
{
    if (!screenCoords)
        return area;
    POINT origin = {0, 0};
    ClientToScreen(mHWnd, &origin);
    return OffsetRect(area, origin.x, origin.y);
}

// Copies what lies under the target rectangle into the work area; when that
// is refused, tries once more with the rectangle cut to the screen.
bool DDInterface::SaveUnder(IDirectDrawSurface* target, RECT targetRect, RECT workRect,
                            IDirectDrawSurface* workArea)
{
    // The cut below trims both rectangles by the same amounts, since Blt stretches when sizes
    // differ. A target left of -5 moves both left edges in by 5.
    DDBLTFX fx = CursorBltFx();
    if (SUCCEEDED(workArea->Blt(&workRect, target, &targetRect, DDBLT_WAIT, &fx)))
        return true;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    mPrimarySurface->GetSurfaceDesc(&desc);
    const LONG cutLeft = std::max<LONG>(0, -targetRect.left);
    const LONG cutTop = std::max<LONG>(0, -targetRect.top);
    const LONG cutRight = std::max<LONG>(0, targetRect.right - LONG(desc.dwWidth));
    const LONG cutBottom = std::max<LONG>(0, targetRect.bottom - LONG(desc.dwHeight));
    targetRect.left += cutLeft;
    targetRect.top += cutTop;
    targetRect.right -= cutRight;
    targetRect.bottom -= cutBottom;
    workRect.left += cutLeft;
    workRect.top += cutTop;
    workRect.right -= cutRight;
    workRect.bottom -= cutBottom;
    return SUCCEEDED(workArea->Blt(&workRect, target, &targetRect, DDBLT_WAIT, &fx));
}

void DDInterface::DrawCursorInto(DDImage* image, int x, int y)
{
    Graphics g(image);
    g.DrawImage(mCursorImage, x, y);
}

void DDInterface::DrawCursor(IDirectDrawSurface* target, bool screenCoords)
{
    // Clearing the flag makes the next SetCursorPos start with a fresh draw instead of moving from
    // a save that was not taken.
    if (!mCursorImage || !mPrimarySurface || !target || !mOldCursorArea || !mNewCursorArea) {
        mHasOldCursorArea = false;
        return;
    }
    const int size = mCursorWidth;
    const RECT area = CursorArea(mCursorDrawnX, mCursorDrawnY);
    const RECT work = InWorkArea(area, mCursorDrawnX, mCursorDrawnY);
    const RECT targetRect = OnTarget(area, screenCoords);
    // The background must be saved before the cursor lands on the target, or a later restore would
    // paint the cursor back.
    mHasOldCursorArea = SaveUnder(target, targetRect, work, mOldCursorArea);

    // Centres the image in the work area: with size 64, a 20 pixel wide image starts at 22.
    const int imageX = (size - mCursorImage->GetWidth()) / 2;
    const int imageY = (size - mCursorImage->GetHeight()) / 2;
    // Here the cursor is composed over the saved background off screen, then copied out in one
    // blit, so the target never shows the area without it.
    if (target != mDrawSurface || mIs3D) {
        DDBLTFX fx = CursorBltFx();
        mNewCursorArea->Blt(nullptr, mOldCursorArea, nullptr, DDBLT_WAIT, &fx);
        DrawCursorInto(mNewCursorAreaImage, imageX, imageY);
        RECT from = work;
        RECT to = targetRect;
        target->Blt(&to, mNewCursorArea, &from, DDBLT_WAIT, &fx);
    } else if (mScreenImage) {
        // Turns the work area offset into a frame position. With size 64, a 20 pixel wide image
        // and x = 100, it starts at 22 + 100 - 32 = 90 and is centred on 100.
        DrawCursorInto(mScreenImage, imageX + mCursorDrawnX - size / 2,
                       imageY + mCursorDrawnY - size / 2);
    }
}

// Must run while mCursorDrawnX and mCursorDrawnY still hold the position of the save, because the
// rectangles are computed from them again. Clearing the flag makes a second call do nothing.
void DDInterface::RestoreCursorArea(IDirectDrawSurface* target, bool screenCoords)
{
    if (!mHasOldCursorArea || !mPrimarySurface || !target || !mOldCursorArea)
        return;
    const RECT area = CursorArea(mCursorDrawnX, mCursorDrawnY);
    RECT work = InWorkArea(area, mCursorDrawnX, mCursorDrawnY);
    RECT targetRect = OnTarget(area, screenCoords);
    DDBLTFX fx = CursorBltFx();
    target->Blt(&targetRect, mOldCursorArea, &work, DDBLT_WAIT, &fx);
    mHasOldCursorArea = false;
}

void DDInterface::MoveCursor(IDirectDrawSurface* target, bool screenCoords, int x, int y)
{
    if (!mCursorImage || !mPrimarySurface || !target || !mOldCursorArea || !mNewCursorArea)
        return;
    const int size = mCursorWidth;
    DDBLTFX fx = CursorBltFx();
    const RECT oldArea = CursorArea(mCursorDrawnX, mCursorDrawnY);
    const RECT oldWork = InWorkArea(oldArea, mCursorDrawnX, mCursorDrawnY);
    const RECT oldTarget = OnTarget(oldArea, screenCoords);
    const RECT newArea = CursorArea(x, y);
    const RECT newWork = InWorkArea(newArea, x, y);
    const RECT newTarget = OnTarget(newArea, screenCoords);

    // This copy may include part of the old cursor, which is still on the target; the overlap step
    // below replaces those pixels.
    SaveUnder(target, newTarget, newWork, mNewCursorArea);

    const int dx = x - mCursorDrawnX;
    const int dy = y - mCursorDrawnY;
    const int imageX = (size - mCursorImage->GetWidth()) / 2;
    const int imageY = (size - mCursorImage->GetHeight()) / 2;
    // Where the two areas overlap the screen shows the old cursor, so the
    // background there comes from the earlier save.
    RECT overlapNew = {std::max(0, -dx), std::max(0, -dy), std::min(size, size - dx),
                       std::min(size, size - dy)};
    // With size 64, dx = 10 and dy = 0, columns 0 to 54 of the new area match columns 10 to 64 of
    // the old one. A shift of 64 or more leaves no overlap.
    if (!IsEmpty(overlapNew)) {
        RECT overlapOld = OffsetRect(overlapNew, dx, dy);
        mNewCursorArea->Blt(&overlapNew, mOldCursorArea, &overlapOld, DDBLT_WAIT, &fx);
        // Drawing the new cursor into the old background as well means that the erasing blit
        // already shows its overlapping part, which avoids a flicker. It must follow the blit
        // above, which needs that background without a cursor.
        DrawCursorInto(mOldCursorAreaImage, imageX + dx, imageY + dy);
    }

    RECT from = oldWork;
    RECT to = oldTarget;
    target->Blt(&to, mOldCursorArea, &from, DDBLT_WAIT, &fx);
    // The new area still holds plain background here, so it becomes the save for the next move.
    // Only after this copy may the cursor be drawn into it.
    mOldCursorArea->Blt(nullptr, mNewCursorArea, nullptr, DDBLT_WAIT, &fx);
    DrawCursorInto(mNewCursorAreaImage, imageX, imageY);
    from = newWork;
    to = newTarget;
    target->Blt(&to, mNewCursorArea, &from, DDBLT_WAIT, &fx);
    mCursorDrawnX = x;
    mCursorDrawnY = y;
}

void DDInterface::SetCursorPos(int x, int y)
{
    mCursorX = x;
    mCursorY = y;
    // During a redraw only the requested position is recorded, without waiting for the lock.
    if (mInRedraw)
        return;
    CriticalSectionLock lock(mCritSect);
    if (!mInitialized)
        return;
    // A saved background means a cursor is showing and has to be erased by the move. Otherwise the
    // drawn position is set first, because DrawCursor reads it.
    if (mHasOldCursorArea) {
        MoveCursor(mPrimarySurface, true, x, y);
    } else {
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        DrawCursor(mPrimarySurface, true);
    }
}

}  // namespace Vell
