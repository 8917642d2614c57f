// Buttons tell their listener about presses, releases, hovering and held ticks,
// fade their over face in and out and draw every state; checkboxes flip on each
// press.
#include <functional>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/CheckboxListener.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// Drives a ButtonWidget and a Checkbox through the manager's mouse routing and ticks and compares
// what their listeners were told with expected lists. ButtonLog turns the calls into strings in
// the order they come, and TakeButtonLog empties that log as it reads it, so a comparison covers
// only what happened since the last read. Positions are in the manager's coordinates: the button
// covers x 100 to 179 and y 100 to 129, so 120, 110 is on it and 400, 400 is off it. The fade and
// drawing tests look at widget fields and painted pixels instead.
class ButtonLog : public ButtonListener {
public:
    EventLog mLog;
    void ButtonPressed(int id, int clickCode) override
    {
        mLog.push_back("pressed " + std::to_string(clickCode));
    }
    void ButtonReleased(int id) override { mLog.push_back("released"); }
    void ButtonHeldTick(int id) override { mLog.push_back("held"); }
    void ButtonHoverEnter(int id) override { mLog.push_back("enter"); }
    void ButtonHoverLeave(int id) override { mLog.push_back("leave"); }
    // Left out of the log, so the expected lists need not account for how many moves a script
    // makes over the button.
    void ButtonHoverMove(int id, int x, int y) override {}
};

class ButtonTest : public ManagerTest {
protected:
    ButtonLog mListener;
    // Declared after mListener, whose address it takes: members are destroyed in reverse order, so
    // the button goes before its listener.
    ButtonWidget mButton{7, &mListener};

    void SetUp() override
    {
        mButton.Resize(100, 100, 80, 30);
        mManager.AttachChild(&mButton);
    }
    // The button is a member of this fixture and is destroyed before the inherited manager, so it
    // must leave the tree first.
    void TearDown() override { mManager.DetachAllChildren(false, false); }

    EventLog TakeButtonLog()
    {
        EventLog out;
        out.swap(mListener.mLog);
        return out;
    }
};

TEST_F(ButtonTest, ScriptsReportTheRightListenerCalls)
{
    const int inX = 120, inY = 110, outX = 400, outY = 400;
    struct Script {
        const char* name;
        std::function<void(WidgetManager&, ButtonWidget&)> run;
        EventLog expected;
    };
    // Each script starts with the mouse off an attached, unpressed button and lists every call the
    // listener should get, in order.
    const Script scripts[] = {
        {"click",
         [=](WidgetManager& m, ButtonWidget&) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             m.RouteMouseUp(inX, inY, 1);
         },
         {"enter", "pressed 1", "released"}},
        {"press, drag off, release",
         [=](WidgetManager& m, ButtonWidget&) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             // Leaving with the button held reports only the leave; the release outside the button
             // is not reported.
             m.RouteMouseMove(outX, outY);
             m.RouteMouseUp(outX, outY, 1);
         },
         {"enter", "pressed 1", "leave"}},
        {"right click",
         [=](WidgetManager& m, ButtonWidget&) {
             m.RouteMouseMove(inX, inY);
             // The click code reaches the listener unchanged, here -1, and the release of such a
             // press is reported as usual.
             m.RouteMouseDown(inX, inY, -1);
             m.RouteMouseUp(inX, inY, -1);
         },
         {"enter", "pressed -1", "released"}},
        {"double click",
         [=](WidgetManager& m, ButtonWidget&) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             m.RouteMouseUp(inX, inY, 1);
             // The second press carries click code 2, while both releases are routed with 1.
             m.RouteMouseDown(inX, inY, 2);
             m.RouteMouseUp(inX, inY, 1);
         },
         {"enter", "pressed 1", "released", "pressed 2", "released"}},
        {"release while the application is unfocused",
         [=](WidgetManager& m, ButtonWidget&) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             // Losing focus and giving up the capture ends the press without a "released" or a
             // "leave"; the check of mPressed after the script shows that it did end.
             m.OnAppLostFocus();
             m.ReleaseMouseCapture();
             m.OnAppGotFocus();
         },
         {"enter", "pressed 1"}},
        {"detach while pressed",
         [=](WidgetManager& m, ButtonWidget& b) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             m.DetachChild(&b);
         },
         {"enter", "pressed 1", "leave"}},
        {"disable while pressed",
         [=](WidgetManager& m, ButtonWidget& b) {
             m.RouteMouseMove(inX, inY);
             m.RouteMouseDown(inX, inY, 1);
             // Disabling ends both press and hover, so the mouse up reports nothing; enabling
             // brings a second "enter" because the mouse never moved away.
             b.SetDisabled(true);
             m.RouteMouseUp(inX, inY, 1);
             b.SetDisabled(false);
         },
         {"enter", "pressed 1", "leave", "enter"}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        // The mouse is moved away while the button is detached, so after attaching it the script's
        // first move on to it counts as an enter. The log is then emptied of whatever this
        // preparation reported.
        mManager.DetachAllChildren(false, false);
        mManager.RouteMouseMove(outX, outY);
        mManager.AttachChild(&mButton);
        TakeButtonLog();
        s.run(mManager, mButton);
        EXPECT_EQ(TakeButtonLog(), s.expected);
        EXPECT_FALSE(mButton.mPressed);
        // Some scripts route no mouse up, so this one keeps their press from reaching into the
        // next script.
        mManager.RouteMouseUp(outX, outY, 1);
    }
}

TEST_F(ButtonTest, HeldTicksFlowOnlyWhilePressedUnderTheMouse)
{
    mManager.RouteMouseMove(120, 110);
    mManager.RouteMouseDown(120, 110, 1);
    TakeButtonLog();
    mManager.TickWidgets();
    mManager.TickWidgets();
    EXPECT_EQ(TakeButtonLog(), (EventLog{"held", "held"}));
    EXPECT_TRUE(mButton.IsPressedLook());
    mManager.RouteMouseMove(400, 400);
    EXPECT_FALSE(mButton.IsPressedLook());
    mManager.TickWidgets();
    EXPECT_EQ(TakeButtonLog(), (EventLog{"leave"}));
    // Coming back with the mouse still held resumes the ticks without a new press: the log shows
    // "enter" and "held" but no "pressed".
    mManager.RouteMouseMove(121, 110);
    mManager.TickWidgets();
    EXPECT_EQ(TakeButtonLog(), (EventLog{"enter", "held"}));
    mManager.RouteMouseUp(121, 110, 1);
}

TEST_F(ButtonTest, OverFaceFadesInAndOutByItsSteps)
{
    // A step of 0.1 takes ten ticks from 0 to 1, so nine leave the face near 0.9. As 0.1 has no
    // exact binary form, the equality after the tenth also checks that rounding does not miss the
    // end value.
    mButton.mOverAlphaFadeInSpeed = 0.1;
    mButton.mOverAlphaSpeed = 0.05;
    mManager.RouteMouseMove(120, 110);
    for (int i = 0; i < 9; ++i)
        mManager.TickWidgets();
    EXPECT_LT(mButton.mOverAlpha, 1.0);
    mManager.TickWidgets();
    EXPECT_EQ(mButton.mOverAlpha, 1.0);

    mManager.RouteMouseMove(400, 400);
    // Leaving alone lowers nothing; the ticks do. At 0.05 each, nineteen leave about 0.05 and the
    // twentieth reaches 0.
    EXPECT_EQ(mButton.mOverAlpha, 1.0);
    for (int i = 0; i < 19; ++i)
        mManager.TickWidgets();
    EXPECT_GT(mButton.mOverAlpha, 0.0);
    mManager.TickWidgets();
    EXPECT_EQ(mButton.mOverAlpha, 0.0);
}

TEST_F(ButtonTest, OverFaceWithoutFadeOutStepVanishesAtOnce)
{
    mButton.mOverAlpha = 0.5;
    mManager.RouteMouseMove(120, 110);
    EXPECT_EQ(mButton.mOverAlpha, 0.0);  // no fade-in step: reset on enter
    mButton.mOverAlpha = 0.5;
    // No tick runs in this test, so the drop to 0 comes from the leave itself.
    mManager.RouteMouseMove(400, 400);
    EXPECT_EQ(mButton.mOverAlpha, 0.0);
}

TEST_F(ButtonTest, SetFontKeepsItsOwnCopy)
{
    FixedFont font;
    mButton.SetFont(&font);
    ASSERT_NE(mButton.mFont, nullptr);
    // The font dies with the test body, before the button does, so a kept pointer to it would be
    // left dangling.
    EXPECT_NE(mButton.mFont, &font);
    EXPECT_EQ(mButton.mFont->TextWidth("ab"), 16);
}

TEST_F(ButtonTest, DrawsEveryStateIntoAnImage)
{
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager.mScreenImage = &screen;
    FixedFont font;
    mButton.SetFont(&font);
    mButton.mLabel = "OK";
    MemoryImage strip(nullptr);
    strip.SetSize(80, 120);
    mButton.mButtonImage = &strip;
    mButton.mNormalRect = Rect(0, 0, 80, 30);
    mButton.mOverRect = Rect(0, 30, 80, 30);
    mButton.mDisabledRect = Rect(0, 90, 80, 30);
    // With a step of 0.5 a single tick leaves the over face half faded in, so that blend is
    // painted too.
    mButton.mOverAlphaFadeInSpeed = 0.5;
    const std::function<void()> steps[] = {
        [] {},
        [&] { mManager.RouteMouseMove(120, 110); },
        [&] { mManager.TickWidgets(); },
        [&] { mManager.RouteMouseDown(120, 110, 1); },
        [&] { mManager.RouteMouseUp(120, 110, 1); },
        [&] { mButton.SetDisabled(true); },
        [&] {
            // Without an image the last two steps paint the button's own drawn face, first under
            // the mouse, then pressed.
            mButton.mButtonImage = nullptr;
            mButton.SetDisabled(false);
        },
        [&] { mManager.RouteMouseDown(120, 110, 1); },
    };
    for (const auto& step : steps) {
        step();
        // Marking the whole tree makes PaintScreen draw even after a step that changed nothing,
        // such as the empty first one.
        mManager.DirtyWholeTree();
        EXPECT_TRUE(mManager.PaintScreen());
    }
    mManager.RouteMouseUp(120, 110, 1);
    // The image is local and the manager outlives it, so the pointer is cleared before the test
    // ends.
    mManager.mScreenImage = nullptr;
}

class CheckLog : public CheckboxListener {
public:
    EventLog mLog;
    void CheckboxChecked(int id, bool ticked) override
    {
        mLog.push_back(std::to_string(id) + (ticked ? " on" : " off"));
    }
};

TEST_F(ButtonTest, CheckboxFlipsOnEveryButtonDownAndReportsSetTicked)
{
    CheckLog listener;
    Checkbox box(nullptr, nullptr, 4, &listener);
    box.Resize(300, 300, 20, 20);
    mManager.AttachChild(&box);
    mManager.RouteMouseDown(305, 305, 1);
    mManager.RouteMouseUp(305, 305, 1);
    // Click codes 1, -1 and 2 each flip the box on the way down, giving on, off, on; the releases
    // add nothing.
    mManager.RouteMouseDown(305, 305, -1);
    mManager.RouteMouseUp(305, 305, -1);
    mManager.RouteMouseDown(305, 305, 2);
    mManager.RouteMouseUp(305, 305, 1);
    EXPECT_EQ(listener.mLog, (EventLog{"4 on", "4 off", "4 on"}));
    listener.mLog.clear();
    // The box is already ticked, yet this call reports "4 on"; the next, with false as its second
    // argument, stays silent.
    box.SetTicked(true, true);
    box.SetTicked(true, false);
    EXPECT_EQ(listener.mLog, (EventLog{"4 on"}));
    EXPECT_TRUE(box.IsTicked());

    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager.mScreenImage = &screen;
    mManager.DirtyWholeTree();
    mManager.PaintScreen();
    DWORD* bits = screen.GetBits();
    // Outline white, fill grey, yellow cross through the middle.
    EXPECT_EQ(bits[300 * 800 + 300] & 0xFFFFFF, 0xFFFFFFu);
    // Pixels are stored row by row, so x, y is at y * 800 + x. This is the box's centre, where the
    // colour is checked by bounds: red and green high, blue low.
    DWORD cross = bits[310 * 800 + 310];
    EXPECT_GT((cross >> 16) & 0xFF, 0xF0u);
    EXPECT_GT((cross >> 8) & 0xFF, 0xF0u);
    EXPECT_LT(cross & 0xFF, 0x10u);
    EXPECT_EQ(bits[302 * 800 + 310] & 0xFFFFFF, 0x505050u);
    mManager.mScreenImage = nullptr;
    mManager.DetachChild(&box);
}

}  // namespace
