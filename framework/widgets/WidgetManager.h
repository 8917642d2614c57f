// The root of the widget tree: routes input by hover, capture, focus and
// modal layer, runs the update passes and paints the dirty top-level widgets.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "framework/widgets/ModalLayer.h"
#include "framework/widgets/WidgetContainer.h"

namespace Vell {

class Image;
class VellAppBase;
class Widget;

// Mouse button bits of the held and captured masks.
enum MouseButtonBits {
    MouseBitLeft = 1,
    MouseBitRight = 2,
    MouseBitMiddle = 4,
};

class WidgetManager : public WidgetContainer {
public:
    static const int kKeyStateCount = 255;
    static const int kDefaultPassFlags = PassUpdate | PassDraw | PassClip | PassMouse | PassFocus;

    VellAppBase* mApp = nullptr;
    Image* mScreenImage = nullptr;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr;
    Widget* mHoveredWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    int mBelowModalAddMask = 0;
    int mBelowModalRemoveMask = 0;
    int mDefaultBelowModalAddMask = 0;
    int mDefaultBelowModalRemoveMask = PassMouse | PassFocus;
    std::list<ModalLayer> mModalLayers;
    bool mMouseInside = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mMousePositionKnown = false;
    int mCapturedButtons = 0;
    int mButtonsDown = 0;
    bool mKeyDown[kKeyStateCount] = {};
    // The modal layer (its serial) each key was last pressed under: a key
    // pressed in a modal dialog and released after it has gone, or the
    // other way round, was never the focus widget's, and its key-up goes
    // nowhere. A key held since before a dialog came keeps its key-up.
    int mKeyPressLayer[kKeyStateCount] = {};
    int mLastModalSerial = 0;
    int mDefaultFlags = kDefaultPassFlags;
    // The screen image still holds the last frame drawn when the next one
    // begins (set by the application before each paint): changed parts of
    // widgets may then be drawn alone.
    bool mScreenKeepsFrames = false;
    // What the last paint drew when it drew only parts (screen coordinates);
    // empty when it drew whole or nothing.
    std::vector<Rect> mPaintedAreas;

    explicit WidgetManager(VellAppBase* app);
    ~WidgetManager() override;

    void SetSize(int width, int height);
    bool TickWidgets();
    bool TickWidgetsF(float fraction);
    bool PaintScreen();

    bool RouteMouseMove(int x, int y);
    bool RouteMouseDown(int x, int y, int clickCode);
    bool RouteMouseUp(int x, int y, int clickCode);
    bool RouteMouseExit();
    bool RouteMouseWheel(int notches);
    bool RouteKeyChar(char character);
    bool RouteKeyDown(int virtualKey);
    bool RouteKeyUp(int virtualKey);
    void OnAppGotFocus();
    void OnAppLostFocus();
    void ReleaseMouseCapture();

    void SetFocusWidget(Widget* widget);
    void PushModalLayer(Widget* widget);
    void PushModalLayer(Widget* widget, int addMask, int removeMask);
    void PopModalLayer(Widget* widget);
    void TrackHover(int x, int y);
    void RecheckHover();
    void DropWidgetReferences(Widget* widget);

    // True when a top-level widget lies wholly under an opaque one above it:
    // nothing of it shows, so nothing of it needs drawing.
    bool IsHiddenFromView(const Widget* widget) const;

    // Forgets a detached widget in the saved entries of every modal layer.
    void ForgetInModalLayers(const Widget* widget);
    bool IsKeyDown(int virtualKey) const;
    void ClearKeyState();
    // The serial of the modal layer on top, 0 without one.
    int CurrentModalLayer() const;

    int GetBaseFlags() const;
    void InitPassFlags(PassFlags& flags) const;
    Widget* WidgetUnder(int x, int y, int* localX = nullptr, int* localY = nullptr);
    Widget* EnabledWidgetUnder(int x, int y, int* localX = nullptr, int* localY = nullptr);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendHeldButtonsUp(Widget* widget, int buttons);
    void ApplyModalBase(Widget* widget, int addMask, int removeMask);
    void RouteMouseDrag(int x, int y);

private:
    static int ButtonBitOf(int clickCode);
    void ClearAndLeaveHovered();
    // The key's state becomes up; the focus widget hears of it when asked
    // to, but for Tab while Ctrl is down.
    void ReleaseKey(int virtualKey, bool toFocus);
    bool PaintTopLevel(PassFlags& flags, Graphics& screen, bool uses3D);
    // Draws every top-level widget that shows in the changed parts, clipped
    // to them; the parts are forgotten.
    bool PaintChangedAreas(Graphics& screen, bool uses3D);
    // Turns the changed parts into whole redraws, for a frame drawn whole.
    void WidenChangedAreas();
    // True when a visible opaque top-level widget above the one at index
    // covers the whole area.
    bool AreaCoveredAbove(const std::vector<Widget*>& children, std::size_t index,
                          const Rect& area) const;
    // True when a visible opaque top-level widget above the one at index
    // covers all of it that lies on the screen: drawing it would not show.
    bool HiddenByOpaqueAbove(const std::vector<Widget*>& children, std::size_t index) const;
};

}  // namespace Vell
