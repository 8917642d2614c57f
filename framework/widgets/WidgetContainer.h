// An ordered list of child widgets (later children lie above earlier ones)
// with the links to its manager and parent and a dirty mark. The list does
// not own its children: owners detach and delete them.
#pragma once

#include <list>
#include <vector>

#include "framework/media/Point.h"
#include "framework/media/Rect.h"
#include "framework/widgets/PassFlags.h"

namespace Vell {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mWalkAdvanced = false;
    WidgetList::iterator mWalkCursor;
    int mLastUpdateTick = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    // Parts (own coordinates) of a top-level widget that changed since it
    // was drawn, while it is not dirty as a whole: only they are drawn again
    // where the screen keeps its last frame.
    std::vector<Rect> mChangedAreas;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mTranslucent = false;
    bool mClips = true;
    int mAddMask = 0;
    int mRemoveMask = 0;

    WidgetContainer();
    virtual ~WidgetContainer();

    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual Rect Bounds() const;
    virtual bool Overlaps(const WidgetContainer* other) const;
    virtual void DirtyChild(WidgetContainer* child);
    virtual void RequestRedraw();
    // A redraw of one part only; below the top level, and wherever the whole
    // is to be drawn anyway, it is a whole redraw.
    void RequestRedrawOf(const Rect& area);
    virtual void DirtyChildAndBelow(WidgetContainer* child);
    virtual void RequestFullRedraw();
    virtual void OnAttached(WidgetManager* manager);
    virtual void OnDetached(WidgetManager* manager);
    virtual void Update();
    virtual void RunUpdatePass(PassFlags& flags);
    virtual void UpdateF(float fraction);
    virtual void RunFractionPass(PassFlags& flags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void RunDrawPass(PassFlags& flags, Graphics* g);

    void AttachChild(Widget* widget);
    void DetachChild(Widget* widget);
    void DetachAllChildren(bool deleteThem, bool recursive);
    // The widget under (x, y) (this container's coordinates) and the point in
    // that widget's coordinates; null when nothing is hit.
    Widget* FindWidgetAt(int x, int y, int flags, int* localX = nullptr, int* localY = nullptr);
    // True when a is met before b in a depth-first walk (a lies below b).
    bool ComesBefore(const Widget* a, const Widget* b) const;
    void DirtyWholeTree();
    void PlaceAbove(Widget* widget, Widget* other);
    Point GetAbsolutePosition() const;

    bool HasChild(const WidgetContainer* child) const;

protected:
    bool IsRoot() const { return mParent == nullptr; }
    WidgetList::iterator FindChild(const WidgetContainer* child);
    void DirtyOverlappingAbove(WidgetList::iterator from, const WidgetContainer* child);
    void DirtyBelowDownToCover(WidgetList::iterator at, const WidgetContainer* child);
    void RemoveFromList(WidgetList::iterator it);
    void MarkIfBaseModal(const Widget* child, PassFlags& flags) const;

private:
    // Walks of the child list may nest (a hook can run a whole nested loop
    // step); the cursors of the outer walks are kept here so that detaching
    // or re-ordering a child moves them all.
    struct SavedWalk {
        WidgetList::iterator mCursor;
        bool mAdvanced;
    };
    bool mWalking = false;
    std::list<SavedWalk*> mOuterWalks;

    template <typename Visit>
    void WalkChildren(PassFlags& flags, Visit visit);
    static void AdvanceIfAt(WidgetList::iterator& cursor, bool& advanced,
                            WidgetList::iterator removed);
};

}  // namespace Vell
