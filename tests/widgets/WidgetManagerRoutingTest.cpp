// The widget manager routes the mouse, keys and wheel: hover, capture, focus
// and tab order, modal layers, deactivation, and which key-ups still reach the
// focus widget.
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// A spans x 0 to 99 and B x 200 to 299, both from the top edge, so a point such as 150,15 lies on
// neither. Both write to the fixture's one log, which therefore shows the order of events across
// widgets.
class RoutingTest : public ManagerTest {
protected:
    RecordingWidget mA{"A", &mLog, 0, 0, 100, 100};
    RecordingWidget mB{"B", &mLog, 200, 0, 100, 100};

    void SetUp() override
    {
        mManager.AttachChild(&mA);
        mManager.AttachChild(&mB);
        // Drops whatever attaching logged, so a test's first Take() returns only what that test
        // caused.
        Take();
    }
};

TEST_F(RoutingTest, HoverFollowsTheMouseAndLeavesOnExit)
{
    struct Step {
        int x, y;
        EventLog expected;
    };
    // Positions reach a widget in its own coordinates: B starts at x 200, so 210,20 arrives as
    // 10,20. The repeated 20,15 expects nothing, because a move to the same point is not reported
    // again.
    const Step steps[] = {
        {10, 10, {"A enter", "A move 10,10"}},
        {20, 15, {"A move 20,15"}},
        {20, 15, {}},
        {150, 15, {"A leave"}},
        {210, 20, {"B enter", "B move 10,20"}},
    };
    for (const Step& s : steps) {
        mManager.RouteMouseMove(s.x, s.y);
        EXPECT_EQ(Take(), s.expected) << "at " << s.x << "," << s.y;
    }
    EXPECT_TRUE(mB.mHovered);
    EXPECT_FALSE(mA.mHovered);
    mManager.RouteMouseExit();
    EXPECT_EQ(Take(), (EventLog{"B leave"}));
    EXPECT_FALSE(mB.mHovered);
    EXPECT_EQ(mManager.mHoveredWidget, nullptr);
}

TEST_F(RoutingTest, CaptureKeepsTheDragAndReleaseOnThePressedWidget)
{
    mManager.RouteMouseMove(10, 10);
    mManager.RouteMouseDown(10, 10, 1);
    EXPECT_TRUE(mA.mPressed);
    Take();

    // Over the other widget: no hover for it while the button is held.
    mManager.RouteMouseMove(250, 50);
    // The drag is logged before the leave. Capture decides who gets the drag, while hover still
    // follows the real position, so A loses its hover but keeps the mouse.
    EXPECT_EQ(Take(), (EventLog{"A drag 250,50", "A leave"}));
    EXPECT_FALSE(mB.mHovered);

    // Back over the pressed widget: it is hovered again.
    mManager.RouteMouseMove(30, 40);
    EXPECT_EQ(Take(), (EventLog{"A drag 30,40", "A enter"}));
    mManager.RouteMouseMove(250, 50);
    Take();

    mManager.RouteMouseUp(250, 50, 1);
    // The up goes to A while it still holds the capture. Only then is the hover worked out afresh,
    // so B gets its enter and a move at 250 - 200 = 50.
    EXPECT_EQ(Take(), (EventLog{"A up 250,50 1", "B enter", "B move 50,50"}));
    EXPECT_FALSE(mA.mPressed);
    EXPECT_EQ(mManager.mCapturedWidget, nullptr);
}

TEST_F(RoutingTest, SecondButtonGoesToTheCapturedWidgetUntilBothAreUp)
{
    mManager.RouteMouseMove(10, 10);
    mManager.RouteMouseDown(10, 10, 1);
    mManager.RouteMouseMove(210, 10);
    // This press happens over B, yet it must join A's capture rather than start a new one.
    mManager.RouteMouseDown(210, 10, -1);
    Take();
    EXPECT_EQ(mManager.mCapturedWidget, &mA);
    // Click codes 1 and -1 appear here as the left and right bits. The capture lasts until both
    // bits are cleared, so the first release below must leave A captured.
    EXPECT_EQ(mManager.mCapturedButtons, MouseBitLeft | MouseBitRight);

    mManager.RouteMouseUp(210, 10, 1);
    EXPECT_EQ(mManager.mCapturedWidget, &mA);
    mManager.RouteMouseUp(210, 10, -1);
    EXPECT_EQ(mManager.mCapturedWidget, nullptr);
    EventLog log = Take();
    // Stops the test before the indexing below if an up is missing. B's hover events may follow
    // the two ups, so the exact size is not checked.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "A up 210,10 1");
    EXPECT_EQ(log[1], "A up 210,10 -1");
}

TEST_F(RoutingTest, DisabledWidgetOnTopHidesTheOneBelowAndTakesNoClick)
{
    RecordingWidget cover("C", &mLog, 0, 0, 50, 50);
    mManager.AttachChild(&cover);
    cover.SetDisabled(true);
    Take();
    // The point 10,10 lies inside both the cover and A. An empty log shows that the cover gets no
    // events and that they do not fall through to A either.
    mManager.RouteMouseMove(10, 10);
    mManager.RouteMouseDown(10, 10, 1);
    mManager.RouteMouseUp(10, 10, 1);
    EXPECT_TRUE(Take().empty());
    // The cover is a local that dies before the fixture's manager, so it has to leave the tree
    // first.
    mManager.DetachChild(&cover);
}

TEST_F(RoutingTest, LaterWidgetWinsWhereTwoOverlap)
{
    RecordingWidget top("T", &mLog, 50, 50, 100, 100);
    mManager.AttachChild(&top);
    Take();
    // The point 60,60 is inside A (0 to 99) and inside T (50 to 149); T was attached last and so
    // lies on top.
    mManager.RouteMouseDown(60, 60, 1);
    EXPECT_EQ(mManager.mCapturedWidget, &top);
    mManager.RouteMouseUp(60, 60, 1);
    mManager.DetachChild(&top);
}

TEST_F(RoutingTest, DetachingTheCapturedWidgetSendsItsHeldButtonsUpFirst)
{
    mManager.RouteMouseMove(10, 10);
    mManager.RouteMouseDown(10, 10, 1);
    mManager.RouteMouseDown(10, 10, 3);
    Take();
    mManager.DetachChild(&mA);
    // The leave comes first, then one up for each held button at the last mouse position, so A
    // does not keep a button pressed after it has left the tree.
    EXPECT_EQ(Take(), (EventLog{"A leave", "A up 10,10 1", "A up 10,10 3"}));
    EXPECT_EQ(mManager.mCapturedWidget, nullptr);
    EXPECT_EQ(mManager.mCapturedButtons, 0);
}

TEST_F(RoutingTest, HidingTheHoveredWidgetLeavesItAndRetracksWhatLiesBelow)
{
    RecordingWidget top("T", &mLog, 0, 0, 50, 50);
    mManager.AttachChild(&top);
    mManager.RouteMouseMove(10, 10);
    Take();
    // No mouse event follows the hide. The manager itself looks again at the last position, 10,10,
    // and finds A there.
    top.SetVisible(false);
    EXPECT_EQ(Take(), (EventLog{"T leave", "A enter", "A move 10,10"}));
    mManager.DetachChild(&top);
}

TEST_F(RoutingTest, FocusFollowsClicksOnWidgetsThatWantIt)
{
    // Set on A alone; B keeps its default, which the last click of this test relies on.
    mA.mWantsFocus = true;
    mManager.RouteMouseDown(10, 10, 1);
    mManager.RouteMouseUp(10, 10, 1);
    EXPECT_EQ(mManager.mFocusWidget, &mA);
    EXPECT_TRUE(mA.mFocused);
    // A click on empty space changes nothing.
    mManager.RouteMouseDown(500, 500, 1);
    mManager.RouteMouseUp(500, 500, 1);
    EXPECT_EQ(mManager.mFocusWidget, &mA);
    // A widget that does not want the focus does not take it.
    mManager.RouteMouseDown(210, 10, 1);
    mManager.RouteMouseUp(210, 10, 1);
    EXPECT_EQ(mManager.mFocusWidget, &mA);
}

TEST_F(RoutingTest, KeysGoToTheFocusWidgetAndTabFollowsTheLinks)
{
    // The two directions are separate fields, so the link back from B has to be set as well as the
    // link forward from A.
    mA.mTabNext = &mB;
    mB.mTabPrev = &mA;
    mManager.SetFocusWidget(&mA);
    Take();
    mManager.RouteKeyDown('X');
    mManager.RouteKeyChar('x');
    mManager.RouteKeyUp('X');
    // Keys are logged as numbers, and 'X' is 88; characters are logged as themselves.
    EXPECT_EQ(Take(), (EventLog{"A keydown 88", "A char x", "A keyup 88"}));

    mManager.RouteKeyDown(9);
    EXPECT_EQ(mManager.mFocusWidget, &mB);
    mManager.RouteKeyUp(9);
    // While key 16 is held, key 9 follows mTabPrev instead of mTabNext, which takes the focus from
    // B back to A.
    mManager.RouteKeyDown(16);
    mManager.RouteKeyDown(9);
    EXPECT_EQ(mManager.mFocusWidget, &mA);
    mManager.RouteKeyUp(9);
    mManager.RouteKeyUp(16);
}

TEST_F(RoutingTest, ControlTabMovesFocusButItsCharacterAndKeyUpGoNowhere)
{
    mA.mTabNext = &mB;
    mManager.SetFocusWidget(&mA);
    mManager.RouteKeyDown(17);
    Take();
    mManager.RouteKeyDown(9);
    // A sees the key-down before the focus moves, and it loses the focus before B gains it.
    EXPECT_EQ(Take(), (EventLog{"A keydown 9", "A lostfocus", "B gotfocus"}));
    mManager.RouteKeyChar('\t');
    mManager.RouteKeyUp(9);
    // By now B has the focus, but it never saw key 9 go down, so neither the character nor the
    // key-up may reach it.
    EXPECT_TRUE(Take().empty());
    mManager.RouteKeyUp(17);
    // Key 17 went down while A had the focus, yet its key-up goes to B: the focus at the time of
    // release decides.
    EXPECT_EQ(Take(), (EventLog{"B keyup 17"}));
}

TEST_F(RoutingTest, DeactivationReleasesHeldKeysThenFocusComesBackOnReactivation)
{
    mManager.SetFocusWidget(&mA);
    mManager.RouteKeyDown(65);
    mManager.RouteKeyDown(300);  // outside the table: passed on, not recorded
    mManager.RouteKeyDown(16);
    Take();
    mManager.OnAppLostFocus();
    // Held keys are released in order of their code, not of their pressing: 65 went down first but
    // comes after 16. Code 300 gets no key-up because it was not recorded. The key-ups must
    // precede the lost focus so that A still receives them.
    EXPECT_EQ(Take(), (EventLog{"A keyup 16", "A keyup 65", "A lostfocus"}));
    EXPECT_FALSE(mManager.IsKeyDown(65));
    // The manager remembers A while the application is inactive; that is how reactivation knows
    // whom to give the focus.
    EXPECT_EQ(mManager.mFocusWidget, &mA);
    // A second deactivation in a row must not send the key-ups or the lost focus again.
    mManager.OnAppLostFocus();
    EXPECT_TRUE(Take().empty());
    mManager.OnAppGotFocus();
    EXPECT_EQ(Take(), (EventLog{"A gotfocus"}));
}

TEST_F(RoutingTest, WheelGoesToTheFocusWidgetOnly)
{
    // No widget has the focus yet, so the notches are dropped.
    mManager.RouteMouseWheel(2);
    EXPECT_TRUE(Take().empty());
    mManager.SetFocusWidget(&mB);
    Take();
    mManager.RouteMouseWheel(-1);
    EXPECT_EQ(Take(), (EventLog{"B wheel -1"}));
}

TEST_F(RoutingTest, FocusCannotGoToAWidgetOutsideTheTree)
{
    RecordingWidget loose("L", &mLog, 0, 0, 10, 10);
    mManager.SetFocusWidget(&mA);
    mManager.SetFocusWidget(&loose);
    // The refused request still takes the focus from A; it does not leave the old focus in place.
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
}

TEST_F(RoutingTest, ModalLayerBlocksWidgetsBelowAndRestoresTheFocusWhenPopped)
{
    mManager.SetFocusWidget(&mA);
    mManager.RouteMouseMove(10, 10);
    RecordingWidget modal("M", &mLog, 300, 300, 100, 100);
    mManager.AttachChild(&modal);
    Take();

    mManager.PushModalLayer(&modal);
    // Pushing the layer alone ends A's hover and focus, without any mouse movement. The modal does
    // not get the focus by itself, so none is set afterwards.
    EXPECT_EQ(Take(), (EventLog{"A leave", "A lostfocus"}));
    EXPECT_EQ(mManager.mFocusWidget, nullptr);

    // Nothing below takes hover or clicks.
    mManager.RouteMouseMove(20, 20);
    mManager.RouteMouseDown(20, 20, 1);
    mManager.RouteMouseUp(20, 20, 1);
    EXPECT_TRUE(Take().empty());
    mManager.RouteMouseMove(310, 310);
    EXPECT_EQ(Take(), (EventLog{"M enter", "M move 10,10"}));

    // The modal is detached before its layer is popped, and the pop then gives the focus back to
    // A.
    mManager.DetachChild(&modal);
    mManager.PopModalLayer(&modal);
    EXPECT_EQ(mManager.mFocusWidget, &mA);
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    EventLog log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "A gotfocus"), log.end());
}

// A key-up goes to the focus widget only when its key was pressed under the
// modal layer still on top: a key pressed in a dialog and released after it
// has gone, or pressed before a dialog came and released while it is up,
// goes nowhere; a key held from before the dialog until after it (its
// repeats going to the dialog) keeps its key-up.
TEST_F(RoutingTest, AKeyUpGoesToTheFocusOnlyUnderTheLayerItsKeyWasPressedUnder)
{
    enum Moment { BeforeTheDialog, WhileItIsUp, AfterItHasGone };
    struct Case {
        const char* name;
        Moment press;
        Moment release;
        EventLog keyUps;
    };
    // Which layer was on top at the press is compared with the one on top at the release. In the
    // first case the press falls under the dialog and the release under no layer, so A gets
    // nothing although it has the focus again.
    const Case cases[] = {
        {"pressed in the dialog, released after", WhileItIsUp, AfterItHasGone, {}},
        {"pressed before the dialog, released in it", BeforeTheDialog, WhileItIsUp, {}},
        {"held through the dialog", BeforeTheDialog, AfterItHasGone, {"A keyup 32"}},
        {"pressed and released in the dialog", WhileItIsUp, WhileItIsUp, {"M keyup 32"}},
        {"pressed and released before it", BeforeTheDialog, BeforeTheDialog, {"A keyup 32"}},
    };
    const int kSpace = 32;
    for (const Case& c : cases) {
        mManager.SetFocusWidget(&mA);
        RecordingWidget modal("M", &mLog, 300, 300, 100, 100);
        // The press comes before the release, so a case with the same moment for both does the
        // whole keystroke in one step.
        auto step = [&](Moment moment) {
            if (c.press == moment)
                mManager.RouteKeyDown(kSpace);
            if (c.release == moment) {
                // Clears the log just before the release, so that key-ups from earlier steps
                // cannot be counted.
                Take();
                mManager.RouteKeyUp(kSpace);
                EventLog log = Take();
                EventLog keyUps;
                std::copy_if(log.begin(), log.end(), std::back_inserter(keyUps),
                             [](const std::string& e) { return e.find("keyup") != e.npos; });
                EXPECT_EQ(keyUps, c.keyUps) << c.name;
            }
        };
        step(BeforeTheDialog);
        mManager.AttachChild(&modal);
        mManager.PushModalLayer(&modal);
        // The push has cleared the focus, so the dialog needs it explicitly to receive the repeats
        // and its own key-up.
        mManager.SetFocusWidget(&modal);
        // The key's repeats go to the dialog.
        if (c.press == BeforeTheDialog && c.release != BeforeTheDialog)
            mManager.RouteKeyDown(kSpace);
        step(WhileItIsUp);
        mManager.DetachChild(&modal);
        mManager.PopModalLayer(&modal);
        step(AfterItHasGone);
    }
}

// Deactivation lets go of every held key for the focus widget, also of a
// key pressed under another modal layer than the one up now.
TEST_F(RoutingTest, DeactivationReleasesEveryHeldKeyWhicheverLayerItWasPressedUnder)
{
    const int kSpace = 32;
    RecordingWidget modal("M", &mLog, 300, 300, 100, 100);
    auto showModal = [&] {
        mManager.AttachChild(&modal);
        mManager.PushModalLayer(&modal);
        mManager.SetFocusWidget(&modal);
    };
    auto closeModal = [&] {
        mManager.DetachChild(&modal);
        mManager.PopModalLayer(&modal);
    };

    // Pressed in a dialog that has gone since.
    mManager.SetFocusWidget(&mA);
    showModal();
    mManager.RouteKeyDown(kSpace);
    closeModal();
    Take();
    mManager.OnAppLostFocus();
    // A plain release would be dropped here, since the layer of the press has gone. Deactivation
    // must still send the key-up, or the key would stay held.
    EXPECT_EQ(Take(), (EventLog{"A keyup 32", "A lostfocus"}));
    // Makes the manager active again, as the second half needs another deactivation that takes
    // effect.
    mManager.OnAppGotFocus();

    // Pressed before the dialog that is up now.
    mManager.SetFocusWidget(&mA);
    mManager.RouteKeyDown(kSpace);
    showModal();
    Take();
    mManager.OnAppLostFocus();
    // The key went down for A, but the key-up goes to M, which has the focus now.
    EXPECT_EQ(Take(), (EventLog{"M keyup 32", "M lostfocus"}));
    EXPECT_FALSE(mManager.IsKeyDown(kSpace));
    closeModal();
}

TEST_F(RoutingTest, PoppedLayerKeepsAFocusGivenMeanwhile)
{
    mManager.SetFocusWidget(&mA);
    RecordingWidget modal("M", &mLog, 300, 300, 100, 100);
    mManager.AttachChild(&modal);
    mManager.PushModalLayer(&modal);
    mManager.SetFocusWidget(&modal);
    mManager.DetachChild(&modal);
    // Detaching the focused modal leaves no focus. A is not restored until the pop, which leaves
    // room for B to take it in between.
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    mManager.SetFocusWidget(&mB);
    mManager.PopModalLayer(&modal);
    // The pop must not overwrite B with the remembered A.
    EXPECT_EQ(mManager.mFocusWidget, &mB);
}

TEST_F(RoutingTest, NestedModalLayersUnwindPastADetachedEarlierModal)
{
    mManager.SetFocusWidget(&mA);
    RecordingWidget first("M1", &mLog, 300, 300, 100, 100);
    RecordingWidget second("M2", &mLog, 500, 300, 100, 100);
    mManager.AttachChild(&first);
    mManager.PushModalLayer(&first);
    mManager.AttachChild(&second);
    mManager.PushModalLayer(&second);

    // The first modal goes away while the second is still up.
    mManager.DetachChild(&first);
    mManager.PopModalLayer(&first);  // not the last layer: ignored
    EXPECT_EQ(mManager.mModalLayers.size(), 2u);

    mManager.DetachChild(&second);
    mManager.PopModalLayer(&second);
    // One pop removes both layers: the second is the one asked for, and the first goes too because
    // its widget has already left the tree.
    EXPECT_TRUE(mManager.mModalLayers.empty());
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    // A had the focus when the first layer was pushed, so it must come back even though that
    // layer's own pop was ignored.
    EXPECT_EQ(mManager.mFocusWidget, &mA);
}

TEST_F(RoutingTest, ReleaseMouseCaptureSendsTheHeldButtonsUp)
{
    mManager.RouteMouseMove(10, 10);
    mManager.RouteMouseDown(10, 10, -1);
    Take();
    mManager.ReleaseMouseCapture();
    // No real release took place; the manager makes up the up event from the held button and the
    // last position.
    EXPECT_EQ(Take(), (EventLog{"A up 10,10 -1"}));
    EXPECT_EQ(mManager.mCapturedWidget, nullptr);
    EXPECT_FALSE(mA.mPressed);
}

TEST_F(RoutingTest, KeyDownTableRecordsCodesBelow255)
{
    mManager.RouteKeyDown(254);
    mManager.RouteKeyDown(255);
    EXPECT_TRUE(mManager.mKeyDown[254]);
    // Code 254 is the last one recorded. A press of 255 leaves no trace, and asking about it
    // simply answers false.
    EXPECT_FALSE(mManager.IsKeyDown(255));
    mManager.RouteKeyUp(254);
    EXPECT_FALSE(mManager.mKeyDown[254]);
}

}  // namespace
