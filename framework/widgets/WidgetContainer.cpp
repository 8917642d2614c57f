/*
 * Keeps the widget tree: attaching and detaching, redraw marks, hit testing, and the update,
 * fraction and draw passes. Redraw requests climb through mParent to the root, where siblings that
 * overlap the changed child are marked as well; drawing clears the marks on the way down. A pass
 * applies a container's masks to the shared PassFlags, runs its hook, visits the children from
 * bottom to top and restores the flag words. Hooks may change the tree meanwhile, so the update
 * passes walk with cursors that RemoveFromList moves on, while drawing uses a copy of the list.
 */
#include "framework/widgets/WidgetContainer.h"

#include <vector>

#include "framework/media/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

namespace {

// Rectangles that only touch do not count: x 0 with width 10 covers pixels 0 to 9, so a neighbour
// at x 10 shares none.
bool RectsShareAPixel(const Rect& a, const Rect& b)
{
    // The comparisons below would accept a zero-width rectangle lying inside the other one.
    if (a.mWidth <= 0 || a.mHeight <= 0 || b.mWidth <= 0 || b.mHeight <= 0)
        return false;
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight &&
           b.mY < a.mY + a.mHeight;
}

// Clips a child's rectangle to the root's area; an empty result is 0,0,0,0.
Rect ClipToArea(const Rect& r, int width, int height)
{
    // With a root 800 wide, a child at x -20 and 50 wide gives left 0 and right 30, so the result
    // is 30 wide.
    int left = r.mX > 0 ? r.mX : 0;
    int top = r.mY > 0 ? r.mY : 0;
    int right = r.mX + r.mWidth < width ? r.mX + r.mWidth : width;
    int bottom = r.mY + r.mHeight < height ? r.mY + r.mHeight : height;
    if (right <= left || bottom <= top)
        return Rect(0, 0, 0, 0);
    return Rect(left, top, right - left, bottom - top);
}

// 1 when a is met first, -1 when b is, 0 when neither below this container.
int OrderBelow(const WidgetContainer* node, const Widget* a, const Widget* b)
{
    for (const Widget* child : node->mChildren) {
        if (child == a)
            return 1;
        if (child == b)
            return -1;
        // A child is compared before its descendants, so a parent counts as lying below them.
        int found = OrderBelow(child, a, b);
        if (found != 0)
            return found;
    }
    return 0;
}

void MarkSubtreeDirty(WidgetContainer* node)
{
    for (Widget* child : node->mChildren) {
        child->mDirty = true;
        MarkSubtreeDirty(child);
    }
}

struct SavedFlagWords {
    int mAbove;
    int mBelow;
};

// Both words are masked because mReachedModal can change partway through the subtree.
SavedFlagWords ApplyMasks(PassFlags& flags, int addMask, int removeMask)
{
    SavedFlagWords saved{flags.mAboveModal, flags.mBelowModal};
    flags.mAboveModal = ApplyPassMasks(flags.mAboveModal, addMask, removeMask);
    flags.mBelowModal = ApplyPassMasks(flags.mBelowModal, addMask, removeMask);
    return saved;
}

// mReachedModal is not restored: once the base modal widget has been met, whatever the pass visits
// later lies above it.
void RestoreWords(PassFlags& flags, const SavedFlagWords& saved)
{
    flags.mAboveModal = saved.mAbove;
    flags.mBelowModal = saved.mBelow;
}

}  // namespace

// mChildren is declared before mWalkCursor, so the list already exists when end() is taken.
WidgetContainer::WidgetContainer() : mWalkCursor(mChildren.end()) {}

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::Bounds() const
{
    return Rect(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::Overlaps(const WidgetContainer* other) const
{
    return other != nullptr && RectsShareAPixel(Bounds(), other->Bounds());
}

bool WidgetContainer::HasChild(const WidgetContainer* child) const
{
    for (const Widget* w : mChildren)
        if (w == child)
            return true;
    return false;
}

WidgetContainer::WidgetList::iterator WidgetContainer::FindChild(const WidgetContainer* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (*it == child)
            return it;
    return mChildren.end();
}

// Marks child and passes the request up. At the root, overlapping siblings above it are marked
// too, because drawing the child would paint over them; a translucent child also needs what lies
// below it.
void WidgetContainer::DirtyChild(WidgetContainer* child)
{
    // This ends the recursion between overlapping siblings. It also means that a mark left behind
    // blocks later requests.
    if (child == nullptr || child->mDirty)
        return;
    RequestRedraw();
    child->mDirty = true;
    // Overlap matters only among top-level widgets, since RunDrawPass draws a container together
    // with all its visible children.
    if (!IsRoot())
        return;
    if (child->mTranslucent) {
        DirtyChildAndBelow(child);
        return;
    }
    auto it = FindChild(child);
    if (it != mChildren.end())
        DirtyOverlappingAbove(std::next(it), child);
}

// Overlap spreads upwards through DirtyChild: if B overlaps the child, and C above B overlaps only
// B, C is marked as well.
void WidgetContainer::DirtyOverlappingAbove(WidgetList::iterator from, const WidgetContainer* child)
{
    for (auto it = from; it != mChildren.end(); ++it) {
        Widget* w = *it;
        if (w->mVisible && w->Overlaps(child))
            DirtyChild(w);
    }
}

void WidgetContainer::RequestRedraw()
{
    if (mParent != nullptr)
        mParent->DirtyChild(this);
    else
        mDirty = true;
}

void WidgetContainer::RequestRedrawOf(const Rect& area)
{
    if (mParent == nullptr || !mParent->IsRoot()) {
        RequestRedraw();
        return;
    }
    // A recorded part sets no mark; PaintScreen looks at mChangedAreas itself. A widget already
    // marked is drawn whole, so its parts add nothing.
    if (!mDirty)
        mChangedAreas.push_back(area);
}

// Has no early return for a child already marked, unlike DirtyChild, so what lies below is found
// even when the child carries an old mark.
void WidgetContainer::DirtyChildAndBelow(WidgetContainer* child)
{
    if (child == nullptr)
        return;
    RequestFullRedraw();
    child->mDirty = true;
    if (!IsRoot())
        return;
    auto it = FindChild(child);
    if (it == mChildren.end())
        return;
    DirtyBelowDownToCover(it, child);
    // Starting at the child itself changes nothing: it is marked by now, so DirtyChild returns at
    // once.
    DirtyOverlappingAbove(it, child);
}

// Goes down from the child and stops at the first sibling that covers its whole on-screen area, as
// nothing deeper shows there.
void WidgetContainer::DirtyBelowDownToCover(WidgetList::iterator at, const WidgetContainer* child)
{
    const Rect area = ClipToArea(child->Bounds(), mWidth, mHeight);
    auto it = at;
    while (it != mChildren.begin()) {
        --it;
        Widget* sibling = *it;
        if (!sibling->mVisible)
            continue;
        if (sibling->CoversOpaquely(area)) {
            sibling->RequestRedraw();
            return;
        }
        if (sibling->Overlaps(child))
            DirtyChild(sibling);
    }
}

void WidgetContainer::RequestFullRedraw()
{
    if (mParent != nullptr)
        mParent->DirtyChildAndBelow(this);
    else
        mDirty = true;
}

// Hands the manager down the subtree, so a branch built before it was attached receives it in one
// go. Hooks may alter the list, hence the copy and the parent test.
void WidgetContainer::OnAttached(WidgetManager* manager)
{
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    for (Widget* child : children) {
        if (child->mParent != this)
            continue;
        child->mManager = manager;
        child->OnAttached(manager);
    }
    RequestRedraw();
}

void WidgetContainer::OnDetached(WidgetManager* manager)
{
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    for (Widget* child : children) {
        if (child->mParent != this)
            continue;
        if (manager != nullptr) {
            // The child is still linked to its parents here; a release sent to a captured widget
            // needs its absolute position.
            manager->DropWidgetReferences(child);
            // A descendant saved in a modal layer must not come back as the
            // focus once it has left the tree and may have been deleted.
            manager->ForgetInModalLayers(child);
        }
        child->OnDetached(manager);
        child->mManager = nullptr;
    }
}

void WidgetContainer::Update()
{
    // In a manager this counter is also the tick number, which TickWidgets advances.
    ++mUpdateCount;
}

// Moves a cursor off a node about to be erased and records that, so WalkChildren does not step
// again and miss a child.
void WidgetContainer::AdvanceIfAt(WidgetList::iterator& cursor, bool& advanced,
                                  WidgetList::iterator removed)
{
    if (cursor == removed) {
        ++cursor;
        advanced = true;
    }
}

void WidgetContainer::RemoveFromList(WidgetList::iterator it)
{
    if (mWalking) {
        AdvanceIfAt(mWalkCursor, mWalkAdvanced, it);
        for (SavedWalk* outer : mOuterWalks)
            AdvanceIfAt(outer->mCursor, outer->mAdvanced, it);
    }
    mChildren.erase(it);
}

void WidgetContainer::MarkIfBaseModal(const Widget* child, PassFlags& flags) const
{
    if (mManager != nullptr && child == mManager->mBaseModalWidget)
        flags.mReachedModal = true;
}

// Visits the children from bottom to top while hooks may remove or re-order them. With children A,
// B, C and the cursor on B, detaching B moves the cursor to C and sets mWalkAdvanced, so the loop
// continues with C.
template <typename Visit>
void WidgetContainer::WalkChildren(PassFlags& flags, Visit visit)
{
    // The outer walk's position lives in this stack frame and is registered, so that
    // RemoveFromList can move it during a nested walk.
    SavedWalk outer{mWalkCursor, mWalkAdvanced};
    bool nested = mWalking;
    if (nested)
        mOuterWalks.push_back(&outer);
    mWalking = true;

    mWalkCursor = mChildren.begin();
    while (mWalkCursor != mChildren.end()) {
        Widget* child = *mWalkCursor;
        mWalkAdvanced = false;
        // Marked before the visit, so the base modal widget itself already counts as reached.
        MarkIfBaseModal(child, flags);
        visit(child);
        // A hook may have taken this container out of the tree: stop there.
        if (mManager == nullptr)
            break;
        if (!mWalkAdvanced)
            ++mWalkCursor;
    }

    if (nested) {
        mOuterWalks.remove(&outer);
        mWalkCursor = outer.mCursor;
        mWalkAdvanced = outer.mAdvanced;
    } else {
        mWalking = false;
        mWalkCursor = mChildren.end();
        mWalkAdvanced = false;
    }
}

void WidgetContainer::RunUpdatePass(PassFlags& flags)
{
    SavedFlagWords saved = ApplyMasks(flags, mAddMask, mRemoveMask);
    int effective = flags.Effective();
    if (effective & PassRedrawEachUpdate)
        RequestRedraw();
    WidgetManager* manager = mManager;
    if (manager != nullptr) {
        // The tick stamp limits a widget to one Update per tick, even when re-ordering makes the
        // walk meet it again.
        if ((effective & PassUpdate) && mLastUpdateTick != manager->mUpdateCount) {
            mLastUpdateTick = manager->mUpdateCount;
            Update();
        }
        // The update hook may have detached this container.
        if (mManager != nullptr)
            WalkChildren(flags, [&flags](Widget* child) { child->RunUpdatePass(flags); });
    }
    RestoreWords(flags, saved);
}

void WidgetContainer::UpdateF(float fraction) {}

// Keeps no tick stamp, so several fraction passes between two ticks each reach UpdateF.
void WidgetContainer::RunFractionPass(PassFlags& flags, float fraction)
{
    SavedFlagWords saved = ApplyMasks(flags, mAddMask, mRemoveMask);
    if (flags.Effective() & PassUpdate)
        UpdateF(fraction);
    if (mManager != nullptr)
        WalkChildren(
            flags, [&flags, fraction](Widget* child) { child->RunFractionPass(flags, fraction); });
    RestoreWords(flags, saved);
}

void WidgetContainer::Draw(Graphics* g) {}

// The caller has already shifted g to this container's origin, hence the clip at 0, 0. Own drawing
// comes first, so the children lie on top.
void WidgetContainer::RunDrawPass(PassFlags& flags, Graphics* g)
{
    SavedFlagWords saved = ApplyMasks(flags, mAddMask, mRemoveMask);
    int effective = flags.Effective();
    if (mClips && (effective & PassClip))
        g->IntersectClipRect(0, 0, mWidth, mHeight);
    if (mChildren.empty()) {
        if (effective & PassDraw)
            Draw(g);
    } else {
        if (effective & PassDraw) {
            // Children copy their Graphics from g, so state changed by Draw must be undone before
            // they do.
            g->SaveState();
            Draw(g);
            g->RestoreState();
        }
        std::vector<Widget*> children(mChildren.begin(), mChildren.end());
        for (Widget* child : children) {
            if (child->mParent != this)
                continue;
            MarkIfBaseModal(child, flags);
            if (!child->mVisible) {
                // Otherwise a stale mark would swallow the redraw request
                // made when the child is shown again.
                child->mDirty = false;
                continue;
            }
            Graphics childGraphics(*g);
            childGraphics.Translate(child->mX, child->mY);
            child->RunDrawPass(flags, &childGraphics);
            child->mDirty = false;
        }
    }
    RestoreWords(flags, saved);
}

void WidgetContainer::AttachChild(Widget* widget)
{
    if (widget == nullptr || widget == this || HasChild(widget))
        return;
    // A widget lives in one list at a time: attaching moves it here.
    if (widget->mParent != nullptr)
        widget->mParent->DetachChild(widget);
    mChildren.push_back(widget);
    // The links are set before OnAttached, whose redraw request climbs through mParent.
    widget->mManager = mManager;
    widget->mParent = this;
    if (mManager != nullptr) {
        widget->OnAttached(mManager);
        // Reaches what lies below even if the widget still carries an old mark, at which
        // RequestRedraw would stop.
        widget->RequestFullRedraw();
        mManager->RecheckHover();
    }
    RequestRedraw();
}

// Cuts the links last, because the hooks and the redraw request need the widget still in its
// place. The caller keeps ownership of it.
void WidgetContainer::DetachChild(Widget* widget)
{
    if (widget == nullptr || !HasChild(widget))
        return;
    WidgetManager* manager = mManager;
    if (manager != nullptr) {
        manager->DropWidgetReferences(widget);
        manager->ForgetInModalLayers(widget);
        widget->OnDetached(manager);
        DirtyChildAndBelow(widget);
    }
    widget->mManager = nullptr;
    widget->mParent = nullptr;
    // Looked up only now, as the hooks above may have changed the list.
    auto it = FindChild(widget);
    if (it != mChildren.end())
        RemoveFromList(it);
    if (manager != nullptr)
        manager->RecheckHover();
}

void WidgetContainer::DetachAllChildren(bool deleteThem, bool recursive)
{
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        DetachChild(child);
        if (HasChild(child))
            break;  // a hook put it straight back; do not loop for ever
        // The child is emptied before it is deleted, because the list does not own what it holds.
        if (recursive)
            child->DetachAllChildren(deleteThem, recursive);
        if (deleteThem)
            delete child;
    }
}

// Searches from the top child down, shifting the point at each level: (130, 70) becomes (30, 20)
// for a child at (100, 50).
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, int* localX, int* localY)
{
    int effective = ApplyPassMasks(flags, mAddMask, mRemoveMask);
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        if ((effective & PassMouse) && child->mVisible) {
            int childX = x - child->mX;
            int childY = y - child->mY;
            // Descendants come before the child's own rectangle test, so one that sticks out of
            // its parent can still be hit.
            Widget* hit = child->FindWidgetAt(childX, childY, effective, localX, localY);
            if (hit != nullptr)
                return hit;
            Rect inner = child->InnerRect();
            bool inside = x >= inner.mX && x < inner.mX + inner.mWidth && y >= inner.mY &&
                          y < inner.mY + inner.mHeight;
            if (child->mMouseVisible && inside && child->HitsPoint(childX, childY)) {
                if (localX != nullptr)
                    *localX = childX;
                if (localY != nullptr)
                    *localY = childY;
                return child;
            }
        }
        // The siblings still to come lie below the base modal widget, so its masks apply from here
        // on; without PassMouse they cannot be hit.
        if (mManager != nullptr && child == mManager->mBaseModalWidget)
            effective = ApplyPassMasks(effective, mManager->mBelowModalAddMask,
                                       mManager->mBelowModalRemoveMask);
    }
    return nullptr;
}

bool WidgetContainer::ComesBefore(const Widget* a, const Widget* b) const
{
    if (static_cast<const WidgetContainer*>(a) == this)
        return true;
    if (static_cast<const WidgetContainer*>(b) == this)
        return false;
    return OrderBelow(this, a, b) > 0;
}

void WidgetContainer::DirtyWholeTree()
{
    RequestRedraw();
    MarkSubtreeDirty(this);
}

// Puts widget directly above other, or on top when other is null or not in the list. With A, B, C,
// PlaceAbove(A, B) gives B, A, C.
void WidgetContainer::PlaceAbove(Widget* widget, Widget* other)
{
    auto it = FindChild(widget);
    if (it == mChildren.end())
        return;
    RemoveFromList(it);
    auto otherIt = other != nullptr ? FindChild(other) : mChildren.end();
    if (otherIt == mChildren.end())
        mChildren.push_back(widget);
    else
        mChildren.insert(std::next(otherIt), widget);
    widget->OnZOrderChanged();
}

// A widget at (10, 5) in a panel at (100, 50) gives (110, 55) when the root sits at 0, 0.
Point WidgetContainer::GetAbsolutePosition() const
{
    int x = 0;
    int y = 0;
    for (const WidgetContainer* c = this; c != nullptr; c = c->mParent) {
        x += c->mX;
        y += c->mY;
    }
    return Point(x, y);
}

}  // namespace Vell
