/*
 * Acts as the root of the widget tree: starts the passes, paints the screen and sends input to
 * widgets. The mouse goes to the widget found by hit testing, unless a press has captured one,
 * which then receives drags and releases until its last captured button comes up; keys and the
 * wheel go to the focus widget. Hover, capture, focus and the base modal widget are plain pointers
 * into the tree, so DropWidgetReferences must run before a widget leaves it. A pointer being given
 * up is cleared before its widget is told, because hooks may call back in. Modal layers save
 * focus, base modal widget and masks for PopModalLayer.
 */
#include "framework/widgets/WidgetManager.h"

#include <algorithm>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/ChangedAreaGrid.h"
#include "framework/widgets/Widget.h"

namespace Vell {

namespace {

// SendHeldButtonsUp reports releases with these single-click codes.
const int kMiddleClickCode = 3;
const int kLeftClickCode = 1;
const int kRightClickCode = -1;
// Beyond this share of the screen changed in parts, drawing it whole costs
// no more than drawing the parts.
const double kMostOfTheScreen = 0.6;

// What a top-level widget draws with: the screen, stretching as the display
// path wants.
Graphics WidgetGraphics(const Graphics& screen, bool uses3D)
{
    Graphics g(screen);
    g.SetQuickStretch(!uses3D);
    g.Set3DFlag(uses3D);
    return g;
}

// Covers the whole subtree, because a mark left on a descendant would stop its next request in
// DirtyChild.
void ClearDirtyMarks(WidgetContainer* node)
{
    node->mDirty = false;
    for (Widget* child : node->mChildren)
        ClearDirtyMarks(child);
}

}  // namespace

WidgetManager::WidgetManager(VellAppBase* app) : mApp(app)
{
    // The root is its own manager, so AttachChild passes it on to children and the mManager tests
    // in the passes hold for the root too.
    mManager = this;
}

WidgetManager::~WidgetManager() = default;

void WidgetManager::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
}

int WidgetManager::GetBaseFlags() const
{
    return mDefaultFlags;
}

// Prepares the flag words for a pass. Without a base modal widget the pass starts as if it had
// been reached, so the below-modal masks take no effect.
void WidgetManager::InitPassFlags(PassFlags& flags) const
{
    flags.mAboveModal = GetBaseFlags();
    flags.mBelowModal = ApplyPassMasks(GetBaseFlags(), mBelowModalAddMask, mBelowModalRemoveMask);
    flags.mReachedModal = mBaseModalWidget == nullptr;
}

bool WidgetManager::TickWidgets()
{
    PassFlags flags;
    InitPassFlags(flags);
    ++mUpdateCount;
    // Stamping the root with the new tick makes RunUpdatePass skip the root's own Update, which in
    // WidgetContainer advances this same counter.
    mLastUpdateTick = mUpdateCount;
    RunUpdatePass(flags);
    return mDirty;
}

bool WidgetManager::TickWidgetsF(float fraction)
{
    PassFlags flags;
    InitPassFlags(flags);
    RunFractionPass(flags, fraction);
    return mDirty;
}

// Chooses between two ways of painting. If the screen does not keep its frames or a visible
// top-level widget is marked, the marked widgets are drawn whole; otherwise only the changed parts
// are drawn. mPaintedAreas is filled only in the second case.
bool WidgetManager::PaintScreen()
{
    PassFlags flags;
    InitPassFlags(flags);
    mPaintedAreas.clear();
    int dirtyCount = 0;
    bool whole = !mScreenKeepsFrames;
    for (Widget* w : mChildren) {
        if (w->mDirty) {
            ++dirtyCount;
            whole = whole || w->mVisible;
        } else if (!w->mChangedAreas.empty()) {
            ++dirtyCount;
        }
    }
    if (mScreenImage == nullptr)
        return false;

    Graphics screen(mScreenImage);
    // One surface lock for the whole pass; the draws inside nest in it.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mScreenImage);
    bool locked = surfaceImage != nullptr && surfaceImage->LockSurface();

    bool drewAny = false;
    if (dirtyCount > 0) {
        bool uses3D = mApp != nullptr && mApp->Uses3D();
        if (whole) {
            // PaintTopLevel looks only at marks, so recorded parts have to become whole redraws
            // first.
            WidenChangedAreas();
            drewAny = PaintTopLevel(flags, screen, uses3D);
        } else {
            drewAny = PaintChangedAreas(screen, uses3D);
        }
    }

    if (locked)
        surfaceImage->UnlockSurface();
    return drewAny;
}

bool WidgetManager::PaintTopLevel(PassFlags& flags, Graphics& screen, bool uses3D)
{
    bool drewAny = false;
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    for (size_t i = 0; i < children.size(); ++i) {
        Widget* w = children[i];
        if (w->mParent != this)
            continue;
        // Has to precede the skips below: a base modal widget that needs no drawing still changes
        // the flags for the widgets above it.
        if (w == mBaseModalWidget)
            flags.mReachedModal = true;
        if (!w->mDirty)
            continue;
        if (!w->mVisible) {
            // A stale mark would swallow the redraw when it is shown again.
            w->mDirty = false;
            continue;
        }
        if (HiddenByOpaqueAbove(children, i)) {
            // Uncovering it marks it dirty again (the cover's move or removal
            // dirties what lies below); stale marks would swallow that.
            ClearDirtyMarks(w);
            continue;
        }
        Graphics g = WidgetGraphics(screen, uses3D);
        g.Translate(w->mX, w->mY);
        w->RunDrawPass(flags, &g);
        w->mDirty = false;
        drewAny = true;
    }
    return drewAny;
}

void WidgetManager::WidenChangedAreas()
{
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    for (Widget* w : children) {
        if (w->mChangedAreas.empty())
            continue;
        w->mChangedAreas.clear();
        w->RequestRedraw();
    }
}

// Gathers the changed parts of all top-level widgets in screen coordinates, then draws each
// resulting area with the widgets that reach into it, from bottom to top.
bool WidgetManager::PaintChangedAreas(Graphics& screen, bool uses3D)
{
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    ChangedAreaGrid grid(mWidth, mHeight);
    for (Widget* w : children) {
        // A part at (5, 5) of a widget at (100, 50) enters the grid at (105, 55).
        for (const Rect& area : w->mChangedAreas)
            grid.Add(Rect(area.mX + w->mX, area.mY + w->mY, area.mWidth, area.mHeight));
        w->mChangedAreas.clear();
    }
    std::vector<Rect> areas = grid.Rects();
    // A share of exactly 0.6 still keeps the parts; above it, one rectangle of screen size
    // replaces them.
    if (grid.MarkedShare() > kMostOfTheScreen)
        areas.assign(1, Rect(0, 0, mWidth, mHeight));
    mPaintedAreas = areas;
    bool drewAny = false;
    for (const Rect& area : areas) {
        // Each area needs fresh flags: mReachedModal stays set after a round, and the next one
        // would treat the lowest widgets as above the base modal widget.
        PassFlags flags;
        InitPassFlags(flags);
        for (size_t i = 0; i < children.size(); ++i) {
            Widget* w = children[i];
            if (w->mParent != this)
                continue;
            if (w == mBaseModalWidget)
                flags.mReachedModal = true;
            // A widget that draws past its bounds may reach into any part.
            const Rect target = w->mClips ? area.Intersection(w->Bounds()) : area;
            if (!w->mVisible || target.IsEmpty() || AreaCoveredAbove(children, i, target))
                continue;
            Graphics g = WidgetGraphics(screen, uses3D);
            g.IntersectClipRect(target);
            g.Translate(w->mX, w->mY);
            w->RunDrawPass(flags, &g);
            drewAny = true;
        }
    }
    if (!drewAny)
        mPaintedAreas.clear();
    return drewAny;
}

// One widget must cover the area alone. Two that cover it between them do not count, which only
// costs an extra draw.
bool WidgetManager::AreaCoveredAbove(const std::vector<Widget*>& children, size_t index,
                                     const Rect& area) const
{
    for (size_t i = index + 1; i < children.size(); ++i) {
        const Widget* above = children[i];
        if (above->mParent == this && above->CoversOpaquely(area))
            return true;
    }
    return false;
}

// Only direct children of the root are looked up; for a deeper widget the answer is false.
bool WidgetManager::IsHiddenFromView(const Widget* widget) const
{
    std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    auto at = std::find(children.begin(), children.end(), widget);
    return at != children.end() && HiddenByOpaqueAbove(children, size_t(at - children.begin()));
}

// Only the on-screen part has to be covered. A widget wholly off screen is reported as not hidden.
bool WidgetManager::HiddenByOpaqueAbove(const std::vector<Widget*>& children, size_t index) const
{
    const Rect onScreen = children[index]->Bounds().Intersection(Rect(0, 0, mWidth, mHeight));
    return !onScreen.IsEmpty() && AreaCoveredAbove(children, index, onScreen);
}

// Codes -1 and -2 mean the right button, 3 the middle one, and the remaining 1 and 2 the left.
int WidgetManager::ButtonBitOf(int clickCode)
{
    if (clickCode < 0)
        return MouseBitRight;
    if (clickCode == kMiddleClickCode)
        return MouseBitMiddle;
    return MouseBitLeft;
}

Widget* WidgetManager::WidgetUnder(int x, int y, int* localX, int* localY)
{
    return FindWidgetAt(x, y, GetBaseFlags(), localX, localY);
}

// A disabled widget on top gives null rather than the next one below, so it shields what it
// covers.
Widget* WidgetManager::EnabledWidgetUnder(int x, int y, int* localX, int* localY)
{
    Widget* w = WidgetUnder(x, y, localX, localY);
    if (w != nullptr && w->mDisabled)
        return nullptr;
    return w;
}

void WidgetManager::EnterWidget(Widget* widget)
{
    widget->mHovered = true;
    widget->OnMouseEnter();
    if (widget->mHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    widget->mHovered = false;
    widget->OnMouseLeave();
    if (widget->mHandCursor)
        widget->ShowHandCursor(false);
}

// Clearing the pointer first means that a leave hook which detaches the widget does not cause a
// second leave.
void WidgetManager::ClearAndLeaveHovered()
{
    Widget* old = mHoveredWidget;
    mHoveredWidget = nullptr;
    if (old != nullptr)
        LeaveWidget(old);
}

// Brings hover in line with a position: the old widget is left, then the new one is entered and
// given a move. If the widget stays the same, it gets a move only when the position differs, so
// RecheckHover reports no movement that did not happen.
void WidgetManager::TrackHover(int x, int y)
{
    // Must be worked out before the stored position is overwritten. The very first position counts
    // as a move.
    bool moved = !mMousePositionKnown || x != mLastMouseX || y != mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    mMousePositionKnown = true;

    int localX = 0;
    int localY = 0;
    Widget* w = EnabledWidgetUnder(x, y, &localX, &localY);
    if (w != mHoveredWidget) {
        ClearAndLeaveHovered();
        mHoveredWidget = w;
        if (w != nullptr) {
            EnterWidget(w);
            w->OnMouseMove(localX, localY);
        }
    } else if (w != nullptr && moved) {
        w->OnMouseMove(localX, localY);
    }
}

// Serves changes of the tree under a resting pointer. During a capture, hover can only be taken
// away here, not given to another widget.
void WidgetManager::RecheckHover()
{
    if (mCapturedWidget != nullptr) {
        if (mHoveredWidget != nullptr &&
            EnabledWidgetUnder(mLastMouseX, mLastMouseY) != mCapturedWidget)
            ClearAndLeaveHovered();
    } else if (mMouseInside) {
        TrackHover(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::RouteMouseMove(int x, int y)
{
    // The test is on buttons, not on the widget: a press on empty space captures no widget, yet
    // moves until the release count as drags and enter nothing.
    if (mCapturedButtons != 0) {
        RouteMouseDrag(x, y);
    } else {
        mMouseInside = true;
        TrackHover(x, y);
    }
    return true;
}

// Sends the drag to the captured widget wherever the pointer is, and lets no other widget be
// hovered meanwhile.
void WidgetManager::RouteMouseDrag(int x, int y)
{
    mMouseInside = true;
    mLastMouseX = x;
    mLastMouseY = y;
    mMousePositionKnown = true;
    if (mHoveredWidget != nullptr && mHoveredWidget != mCapturedWidget)
        ClearAndLeaveHovered();
    Widget* captured = mCapturedWidget;
    if (captured == nullptr)
        return;
    // With the widget at (100, 50), a pointer at (90, 60) arrives as (-10, 10).
    Point origin = captured->GetAbsolutePosition();
    captured->OnMouseDrag(x - origin.mX, y - origin.mY);
    if (mCapturedWidget != captured)
        return;  // the drag hook let go of it
    if (EnabledWidgetUnder(x, y) == captured) {
        if (mHoveredWidget == nullptr) {
            mHoveredWidget = captured;
            EnterWidget(captured);
        }
    } else if (mHoveredWidget != nullptr) {
        ClearAndLeaveHovered();
    }
}

// Updates hover first, so a widget is entered before it is pressed. An existing capture wins over
// hit testing: a second button pressed elsewhere still goes to the captured widget.
bool WidgetManager::RouteMouseDown(int x, int y, int clickCode)
{
    int bit = ButtonBitOf(clickCode);
    mButtonsDown |= bit;
    TrackHover(x, y);

    int localX = 0;
    int localY = 0;
    Widget* target = mCapturedWidget;
    if (target != nullptr) {
        Point origin = target->GetAbsolutePosition();
        localX = x - origin.mX;
        localY = y - origin.mY;
    } else {
        target = EnabledWidgetUnder(x, y, &localX, &localY);
    }
    // Capture is set before the focus changes. If a focus hook detaches the target,
    // DropWidgetReferences clears the capture, and the comparison further down notices it.
    mCapturedButtons |= bit;
    mCapturedWidget = target;
    if (target == nullptr)
        return true;
    if (target->AcceptsFocus())
        SetFocusWidget(target);
    if (mCapturedWidget != target)
        return true;  // a focus hook took it out of the tree
    target->mPressed = true;
    target->OnMouseDown(localX, localY, clickCode);
    return true;
}

bool WidgetManager::RouteMouseUp(int x, int y, int clickCode)
{
    int bit = ButtonBitOf(clickCode);
    mButtonsDown &= ~bit;
    if (mCapturedWidget != nullptr && (mCapturedButtons & bit)) {
        mCapturedButtons &= ~bit;
        Widget* w = mCapturedWidget;
        // Capture ends with the last captured button, and before OnMouseUp, so the hook already
        // runs without it. With left and right held, releasing left keeps the capture.
        if (mCapturedButtons == 0)
            mCapturedWidget = nullptr;
        w->mPressed = false;
        Point origin = w->GetAbsolutePosition();
        w->OnMouseUp(x - origin.mX, y - origin.mY, clickCode);
    } else {
        mCapturedButtons &= ~bit;
    }
    // Hover was limited to the captured widget during the drag, so the widget now under the
    // pointer has to be looked up.
    TrackHover(x, y);
    return true;
}

// Reports a release for each bit set in buttons, at the last known pointer position. Callers clear
// the capture beforehand and pass the buttons as a copy, so the hook finds no capture left.
void WidgetManager::SendHeldButtonsUp(Widget* widget, int buttons)
{
    static const int bits[] = {MouseBitLeft, MouseBitRight, MouseBitMiddle};
    static const int codes[] = {kLeftClickCode, kRightClickCode, kMiddleClickCode};
    for (int i = 0; i < 3; ++i) {
        if (!(buttons & bits[i]))
            continue;
        widget->mPressed = false;
        Point origin = widget->GetAbsolutePosition();
        widget->OnMouseUp(mLastMouseX - origin.mX, mLastMouseY - origin.mY, codes[i]);
    }
}

// The widget is told at once that its buttons came up. The real release later finds its bit gone
// from mCapturedButtons and is not reported again.
void WidgetManager::ReleaseMouseCapture()
{
    Widget* captured = mCapturedWidget;
    int buttons = mCapturedButtons;
    mCapturedWidget = nullptr;
    mCapturedButtons = 0;
    if (captured != nullptr && buttons != 0)
        SendHeldButtonsUp(captured, buttons);
}

// Handles this widget alone; OnDetached calls it for each descendant. When the base modal widget
// goes, its masks may stay, since they take effect only while there is one.
void WidgetManager::DropWidgetReferences(Widget* widget)
{
    if (widget == nullptr)
        return;
    if (widget == mHoveredWidget)
        ClearAndLeaveHovered();
    if (widget == mCapturedWidget) {
        int buttons = mCapturedButtons;
        mCapturedWidget = nullptr;
        mCapturedButtons = 0;
        SendHeldButtonsUp(widget, buttons);
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->OnLostFocus();
    }
    if (widget == mBaseModalWidget)
        mBaseModalWidget = nullptr;
}

// mModalWidget is left as it is, because PopModalLayer recognises the layer by it.
void WidgetManager::ForgetInModalLayers(const Widget* widget)
{
    for (ModalLayer& layer : mModalLayers) {
        if (layer.mPrevBaseModal == widget)
            layer.mPrevBaseModal = nullptr;
        if (layer.mPrevFocus == widget)
            layer.mPrevFocus = nullptr;
    }
}

bool WidgetManager::RouteMouseExit()
{
    mMouseInside = false;
    ClearAndLeaveHovered();
    return true;
}

bool WidgetManager::RouteMouseWheel(int notches)
{
    if (mFocusWidget != nullptr)
        mFocusWidget->OnMouseWheel(notches);
    return true;
}

bool WidgetManager::IsKeyDown(int virtualKey) const
{
    return virtualKey >= 0 && virtualKey < kKeyStateCount && mKeyDown[virtualKey];
}

// Forgets held keys without sending OnKeyUp; OnAppLostFocus is the way that reports them.
void WidgetManager::ClearKeyState()
{
    for (bool& down : mKeyDown)
        down = false;
}

// 0 stands for no layer. A serial, unlike a depth, tells a closed layer from a new one opened at
// the same depth.
int WidgetManager::CurrentModalLayer() const
{
    return mModalLayers.empty() ? 0 : mModalLayers.back().mSerial;
}

bool WidgetManager::RouteKeyDown(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey < kKeyStateCount) {
        // A repeat belongs to the press that began it.
        if (!mKeyDown[virtualKey])
            mKeyPressLayer[virtualKey] = CurrentModalLayer();
        mKeyDown[virtualKey] = true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->OnKeyDown(virtualKey);
    return true;
}

// Keeps a release from a widget that did not see the press. If a key pressed under layer 7 closes
// that layer, its release comes under layer 0: the key is marked as up, but the widget that got
// the focus back is not told.
bool WidgetManager::RouteKeyUp(int virtualKey)
{
    const bool pressedUnderThisLayer = virtualKey < 0 || virtualKey >= kKeyStateCount ||
                                       mKeyPressLayer[virtualKey] == CurrentModalLayer();
    ReleaseKey(virtualKey, pressedUnderThisLayer);
    return true;
}

void WidgetManager::ReleaseKey(int virtualKey, bool toFocus)
{
    // Done before the returns below, so the key counts as up even when its release is withheld.
    if (virtualKey >= 0 && virtualKey < kKeyStateCount)
        mKeyDown[virtualKey] = false;
    if (virtualKey == WidgetKeyTab && IsKeyDown(WidgetKeyControl))
        return;
    if (mFocusWidget != nullptr && toFocus)
        mFocusWidget->OnKeyUp(virtualKey);
}

bool WidgetManager::RouteKeyChar(char character)
{
    if (character == '\t' && IsKeyDown(WidgetKeyControl))
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->OnKeyChar(character);
    return true;
}

// Moves the focus, telling the old widget before the new one. Null simply clears it.
void WidgetManager::SetFocusWidget(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    if (old != nullptr)
        old->OnLostFocus();
    // Tested after OnLostFocus, whose hook may have taken the new widget out of the tree. A widget
    // of another manager leaves the focus empty.
    if (widget != nullptr && widget->mManager == this) {
        mFocusWidget = widget;
        // Without application focus the widget is only remembered; OnAppGotFocus tells it later.
        if (mHasFocus)
            widget->OnGotFocus();
    }
}

void WidgetManager::OnAppGotFocus()
{
    // A repeated notice is ignored, so the focus widget does not get OnGotFocus twice.
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->OnGotFocus();
}

void WidgetManager::OnAppLostFocus()
{
    if (!mHasFocus)
        return;
    mButtonsDown = 0;
    // Every held key comes up for the focus widget, whichever layer it was
    // pressed under: the widget may hold it down until told.
    for (int key = 0; key < kKeyStateCount; ++key)
        if (mKeyDown[key])
            ReleaseKey(key, true);
    mHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->OnLostFocus();
}

// Installs the base modal widget and its masks, then takes hover, capture and focus from widgets
// that ComesBefore places below it, as far as removeMask denies them mouse or focus. With a null
// widget nothing lies below, so nothing is taken.
void WidgetManager::ApplyModalBase(Widget* widget, int addMask, int removeMask)
{
    mBaseModalWidget = widget;
    mBelowModalAddMask = addMask;
    mBelowModalRemoveMask = removeMask;
    if (widget == nullptr)
        return;
    if (removeMask & PassMouse) {
        if (mHoveredWidget != nullptr && ComesBefore(mHoveredWidget, widget))
            ClearAndLeaveHovered();
        if (mCapturedWidget != nullptr && ComesBefore(mCapturedWidget, widget)) {
            Widget* captured = mCapturedWidget;
            int buttons = mCapturedButtons;
            mCapturedWidget = nullptr;
            mCapturedButtons = 0;
            SendHeldButtonsUp(captured, buttons);
        }
    }
    if ((removeMask & PassFocus) && mFocusWidget != nullptr && ComesBefore(mFocusWidget, widget)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->OnLostFocus();
    }
}

void WidgetManager::PushModalLayer(Widget* widget)
{
    PushModalLayer(widget, mDefaultBelowModalAddMask, mDefaultBelowModalRemoveMask);
}

void WidgetManager::PushModalLayer(Widget* widget, int addMask, int removeMask)
{
    ModalLayer layer;
    layer.mSerial = ++mLastModalSerial;
    layer.mModalWidget = widget;
    // Saved before ApplyModalBase, which overwrites the masks and may clear the focus.
    layer.mPrevBaseModal = mBaseModalWidget;
    layer.mPrevFocus = mFocusWidget;
    layer.mPrevBelowModalAdd = mBelowModalAddMask;
    layer.mPrevBelowModalRemove = mBelowModalRemoveMask;
    // Pushed before ApplyModalBase, so that ForgetInModalLayers reaches the saved pointers if one
    // of its hooks detaches a widget.
    mModalLayers.push_back(layer);
    ApplyModalBase(widget, addMask, removeMask);
}

// Closes the top layer and restores what it saved. A widget that is not on top is ignored, so
// layers have to be popped in reverse order.
void WidgetManager::PopModalLayer(Widget* widget)
{
    if (mModalLayers.empty() || mModalLayers.back().mModalWidget != widget)
        return;
    // Goes on closing while the restored base modal widget is null and layers remain. If layer 2
    // was opened over dialog A and A has since been detached, layer 2 restores null, so layer 1,
    // which belonged to A, is closed too.
    while (!mModalLayers.empty()) {
        ModalLayer layer = mModalLayers.back();
        ApplyModalBase(layer.mPrevBaseModal, layer.mPrevBelowModalAdd, layer.mPrevBelowModalRemove);
        // The saved focus returns only when no widget holds it, so a focus set in the meantime is
        // kept.
        if (mFocusWidget == nullptr) {
            mFocusWidget = layer.mPrevFocus;
            if (mFocusWidget != nullptr)
                mFocusWidget->OnGotFocus();
        }
        mModalLayers.pop_back();
        bool wasOnlyLayer = mModalLayers.empty();
        if (layer.mPrevBaseModal != nullptr || wasOnlyLayer)
            break;
    }
}

}  // namespace Vell
