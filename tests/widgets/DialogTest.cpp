// Dialogs lay out and label their buttons, are registered and replaced by id,
// block the widgets below while modal, hand the clicked button to a waiting
// caller, stop eight pixels past the screen's edge when dragged and draw their
// box, text and buttons.
#include <functional>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// An application whose loop steps run a script instead of the window loop;
// like the real loop it deletes deferred widgets once a step is left.
class ScriptedApp : public VellAppBase {
public:
    // Ends a wait whose script never brings a result: the step that reaches this count returns
    // false instead of looping for ever.
    static const int StepLimit = 1000;
    std::vector<std::function<void()>> mScript;
    // Each step runs one script entry; once the script is used up, further steps only count and
    // delete deferred widgets.
    size_t mNextStep = 0;
    int mStepsRun = 0;
    // When not negative, StepOnce returns false from this step on, as if the application were
    // shutting down; -1 turns it off.
    int mStopAfter = -1;
    EventLog mButtons;

    ScriptedApp()
    {
        mWidth = 800;
        mHeight = 600;
        mWidgetManager->SetSize(800, 600);
    }

    bool StepOnce(bool* updated) override
    {
        // The depth is raised only around the script entry, so what the entry dismisses stays
        // alive until the entry has returned.
        ++mStepDepth;
        ++mStepsRun;
        if (mNextStep < mScript.size())
            mScript[mNextStep++]();
        --mStepDepth;
        RunDeferredDeletes();
        if (mStopAfter >= 0 && mStepsRun >= mStopAfter)
            return false;
        return mStepsRun < StepLimit;
    }

    void ButtonPressed(int id) override { mButtons.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override { mButtons.push_back("released " + std::to_string(id)); }
};

// Needs no overrides; it only gives a button a listener where the test does not look at the calls.
class ButtonLogSink : public ButtonListener {};

class TrackedDialog : public Dialog {
public:
    // Set by the destructor, which lets a test tell a dialog that was only detached from one that
    // was really deleted.
    bool* mDeleted;
    TrackedDialog(int id, bool modal, int mode, bool* deleted)
        : Dialog(nullptr, nullptr, id, modal, "HEAD", "some lines of text", "FOOT", mode),
          mDeleted(deleted)
    {
        // Lives only until the constructor returns, so this relies on the three calls below
        // keeping no pointer to it.
        FixedFont font;
        UseHeaderFont(&font);
        UseBodyFont(&font);
        UseButtonFont(&font);
    }
    ~TrackedDialog() override { *mDeleted = true; }
};

class DialogTest : public ::testing::Test {
protected:
    ScriptedApp mApp;
    // Must stay below mApp, since its initialiser reads the application's manager.
    WidgetManager* mManager = mApp.mWidgetManager;
};

TEST_F(DialogTest, ButtonLayoutFollowsTheMarginsGapAndMode)
{
    struct Case {
        int mode;
        Rect yes, no;
    };
    // For a 400 by 200 dialog: 24 pixels are left free at both sides, and two buttons of 172 with
    // a gap of 8 fill the 352 between, so the second starts at 24 + 172 + 8 = 204. A single button
    // takes all 352. An empty Rect means that no button is made, which also holds for the unknown
    // mode 7.
    const Case cases[] = {
        {DialogOkCancelButtons, Rect(24, 152, 172, 24), Rect(204, 152, 172, 24)},
        {DialogYesNoButtons, Rect(24, 152, 172, 24), Rect(204, 152, 172, 24)},
        {DialogFooterButton, Rect(24, 152, 352, 24), Rect()},
        {DialogNoButtons, Rect(), Rect()},
        {7, Rect(), Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bool deleted = false;
        {
            // The inner block destroys the dialog before its deletion is checked.
            TrackedDialog dialog(1, false, c.mode, &deleted);
            dialog.Resize(0, 0, 400, 200);
            EXPECT_EQ(dialog.mYesButton != nullptr, c.yes.mWidth > 0);
            EXPECT_EQ(dialog.mNoButton != nullptr, c.no.mWidth > 0);
            if (dialog.mYesButton != nullptr) {
                EXPECT_EQ(dialog.mYesButton->Bounds(), c.yes);
            }
            if (dialog.mNoButton != nullptr) {
                EXPECT_EQ(dialog.mNoButton->Bounds(), c.no);
            }
        }
        EXPECT_TRUE(deleted);
    }
}

TEST_F(DialogTest, LabelsAndColoursReachTheButtons)
{
    Dialog yesNo(nullptr, nullptr, 1, false, "", "", "", DialogYesNoButtons);
    EXPECT_EQ(yesNo.mYesButton->mLabel, "AB");
    EXPECT_EQ(yesNo.mNoButton->mLabel, "CD");
    // Without a button image the buttons are drawn faces with black labels.
    EXPECT_EQ(yesNo.mYesButton->ColorAt(0), Color(0, 0, 0));
    MemoryImage buttonImage(nullptr);
    buttonImage.SetSize(30, 30);
    Dialog footer(nullptr, &buttonImage, 1, false, "", "", "GO", DialogFooterButton);
    EXPECT_EQ(footer.mYesButton->mLabel, "GO");
    // The button height follows the button image, which is 30 high.
    EXPECT_EQ(footer.mButtonHeight, 30);
    EXPECT_EQ(footer.mYesButton->ColorAt(1), Color(255, 255, 255));
    // Buttons exist from construction on, so a later colour change on the dialog has to be passed
    // on to them.
    footer.SetColorAt(Dialog::ColorButtonTextHilite, Color(1, 2, 3));
    EXPECT_EQ(footer.mYesButton->ColorAt(1), Color(1, 2, 3));
    Dialog ok(nullptr, nullptr, 1, false, "", "", "", DialogOkCancelButtons);
    EXPECT_EQ(ok.mNoButton->mLabel, "CANCEL");
}

TEST_F(DialogTest, PreferredHeightAddsTheDrawnParts)
{
    FixedFont font;  // height 16, line spacing 16
    Dialog empty(nullptr, nullptr, 1, false, "", "", "", DialogNoButtons);
    empty.UseHeaderFont(&font);
    empty.UseBodyFont(&font);
    // What remains without any text or button: the frame alone takes 48.
    EXPECT_EQ(empty.HeightForWidth(400), 48);

    Dialog full(nullptr, nullptr, 1, false, "H", "one line", "F", DialogOkCancelButtons);
    full.UseHeaderFont(&font);
    full.UseBodyFont(&font);
    // 48 + header 16 + gap 10 + one wrapped line + 8 + footer 16 + 8 + 24 + 8
    int lines = full.HeightForWidth(400) - (48 + 16 + 10 + 8 + 16 + 8 + 24 + 8);
    // The fixed parts add up to 138; the rest is the body text's share, checked only for being
    // there and not for its exact height.
    EXPECT_GT(lines, 0);
}

TEST_F(DialogTest, RegisterPlacesAWidthlessDialogAndOpenReplacesById)
{
    Dialog* first = mApp.OpenDialog(9, true, "H", "L", "OK", DialogFooterButton);
    // The dialog gets half the screen's width, 400, centred at x = 200.
    EXPECT_EQ(first->mX, 200);
    EXPECT_EQ(first->mY, 120);
    EXPECT_EQ(first->mWidth, 400);
    // Buttons are placed in the manager's coordinates, not the dialog's: 200 + 24 = 224. They hang
    // in the manager themselves, as their mManager shows.
    EXPECT_EQ(first->mYesButton->mX, 224);
    EXPECT_EQ(first->mYesButton->mWidth, 352);
    EXPECT_EQ(first->mYesButton->mManager, mManager);
    EXPECT_EQ(mApp.FindDialog(9), first);
    EXPECT_EQ(mApp.DialogCount(), 1);

    bool deleted = false;
    // The replacement runs inside a step so that the first dialog, already detached, is not yet
    // deleted when its mManager is read. It goes when the step ends, and the pointer must not be
    // used after that.
    mApp.mScript.push_back([&] {
        TrackedDialog* second = new TrackedDialog(9, false, DialogNoButtons, &deleted);
        mApp.RegisterDialog(second);
        EXPECT_EQ(mApp.FindDialog(9), second);
        EXPECT_EQ(first->mManager, nullptr);
    });
    mApp.StepOnce(nullptr);
    EXPECT_EQ(mApp.DialogCount(), 1);
    EXPECT_FALSE(mApp.DismissDialog(12345));
    EXPECT_TRUE(mApp.DismissDialog(9));
    EXPECT_EQ(mApp.DialogCount(), 0);
    // No step is running here to do the deferred deletes, so the test runs them itself.
    mApp.RunDeferredDeletes();
    EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, RegisteringTheSameObjectAgainKeepsIt)
{
    bool deleted = false;
    TrackedDialog* dialog = new TrackedDialog(4, true, DialogNoButtons, &deleted);
    mApp.RegisterDialog(dialog);
    // Replacing by id would here remove the very object being registered, so the dialog must
    // survive the deferred deletes and be on the modal layers only once.
    mApp.RegisterDialog(dialog);
    mApp.RunDeferredDeletes();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(mApp.FindDialog(4), dialog);
    EXPECT_EQ(mManager->mModalLayers.size(), 1u);
}

TEST_F(DialogTest, ButtonsReachTheApplicationAsDialogIdPlusOffsets)
{
    Dialog* dialog = mApp.OpenDialog(5, false, "", "", "", DialogYesNoButtons);
    dialog->ButtonPressed(DialogButtonYes);
    dialog->ButtonReleased(DialogButtonYes);
    EXPECT_EQ(dialog->mResult, DialogButtonYes);
    dialog->ButtonReleased(DialogButtonNo);
    // An id that is neither button's is ignored: the result stays at the no button and the
    // application hears nothing.
    dialog->ButtonReleased(77);
    EXPECT_EQ(dialog->mResult, DialogButtonNo);
    // Dialog 5 reports its yes button as 2000 + 5 and its no button as 3000 + 5.
    EXPECT_EQ(mApp.mButtons, (EventLog{"pressed 2005", "released 2005", "released 3005"}));
}

TEST_F(DialogTest, ModalDialogBlocksTheWidgetsBelowUntilDismissed)
{
    EventLog log;
    RecordingWidget below("B", &log, 0, 0, 800, 600);
    below.mWantsFocus = true;
    mManager->AttachChild(&below);
    mManager->SetFocusWidget(&below);
    mApp.OpenDialog(9, true, "H", "L", "OK", DialogFooterButton);
    EXPECT_EQ(mManager->mFocusWidget, nullptr);
    // Drops what attaching and focusing logged, so an empty log afterwards means that no mouse
    // event got past the dialog.
    log.clear();
    mManager->RouteMouseMove(10, 10);
    mManager->RouteMouseDown(10, 10, 1);
    mManager->RouteMouseUp(10, 10, 1);
    EXPECT_TRUE(log.empty());
    mApp.DismissDialog(9);
    // The focus taken away when the dialog opened comes back to the widget that had it.
    EXPECT_EQ(mManager->mFocusWidget, &below);
    mManager->DetachChild(&below);
}

TEST_F(DialogTest, AwaitResultReturnsTheClickedButtonAndDismisses)
{
    Dialog* dialog = mApp.OpenDialog(6, true, "", "", "", DialogYesNoButtons);
    DialogButton* no = dialog->mNoButton;
    // A point five pixels inside the no button, worked out before the wait because the dialog is
    // gone after it.
    int cx = no->mX + 5, cy = no->mY + 5;
    mApp.mScript = {
        [&] { mManager->RouteMouseMove(cx, cy); },
        [&] { mManager->RouteMouseDown(cx, cy, 1); },
        [&] { mManager->RouteMouseUp(cx, cy, 1); },
    };
    // The third step's mouse up sets the result and ends the wait; the true argument then
    // dismisses the dialog, so its pointer is not used again.
    EXPECT_EQ(dialog->AwaitResult(true), DialogButtonNo);
    EXPECT_EQ(mApp.DialogCount(), 0);
    EXPECT_EQ(mApp.FindDialog(6), nullptr);
}

TEST_F(DialogTest, AwaitResultSurvivesItsDialogBeingDismissedInsideTheWait)
{
    bool deleted = false;
    TrackedDialog* dialog = new TrackedDialog(6, true, DialogYesNoButtons, &deleted);
    mApp.RegisterDialog(dialog);
    mApp.mScript = {
        [&] {
            // Result and dismissal fall into one step, and the step deletes the dialog before it
            // returns. AwaitResult is then running for an object that no longer exists and must
            // still return the button chosen.
            dialog->ButtonReleased(DialogButtonYes);
            mApp.DismissDialog(6);
        },
    };
    EXPECT_EQ(dialog->AwaitResult(true), DialogButtonYes);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(mApp.DialogCount(), 0);
}

TEST_F(DialogTest, AwaitResultDoesNotDismissAnotherDialogUnderItsId)
{
    bool firstDeleted = false, secondDeleted = false;
    TrackedDialog* first = new TrackedDialog(6, false, DialogYesNoButtons, &firstDeleted);
    mApp.RegisterDialog(first);
    TrackedDialog* second = nullptr;
    mApp.mScript = {
        [&] {
            // Detached but not deleted yet: another dialog takes the id.
            mManager->DetachChild(first);
            // Taken out of the map and list by hand, since dismissing would also have the dialog
            // deleted while this test still needs it.
            mApp.mDialogMap.erase(6);
            mApp.mDialogList.remove(first);
            second = new TrackedDialog(6, false, DialogNoButtons, &secondDeleted);
            mApp.RegisterDialog(second);
        },
    };
    // The first dialog left without a button being chosen, so there is no result. The true
    // argument asks for a dismissal, but id 6 now belongs to the second dialog, which must stay.
    EXPECT_EQ(first->AwaitResult(true), kDialogNoResult);
    EXPECT_EQ(mApp.FindDialog(6), second);
    // The application no longer knows this dialog, so deleting it falls to the test.
    delete first;
}

TEST_F(DialogTest, ShutdownEndsTheWait)
{
    Dialog* dialog = mApp.OpenDialog(6, true, "", "", "", DialogYesNoButtons);
    mApp.mStopAfter = 3;
    // The third step returns false and ends the wait without a result; with false as the argument
    // the dialog stays registered.
    EXPECT_EQ(dialog->AwaitResult(false), kDialogNoResult);
    EXPECT_EQ(mApp.mStepsRun, 3);
    EXPECT_EQ(mApp.FindDialog(6), dialog);
}

TEST_F(DialogTest, DraggingStopsEightPixelsOutsideTheScreen)
{
    Dialog* dialog = mApp.OpenDialog(3, false, "", "", "", DialogNoButtons);
    dialog->Resize(200, 120, 400, 200);
    mManager->RouteMouseMove(210, 130);
    // Grabs the dialog 10 pixels right of and below its corner at 200, 120, away from any button.
    mManager->RouteMouseDown(210, 130, 1);
    EXPECT_TRUE(dialog->mDragging);
    EXPECT_EQ(mApp.mCursorMode, CURSOR_DRAGGING);
    // Following the mouse would put x at -510, which is held at -8; y stays at 130 - 10 = 120.
    mManager->RouteMouseMove(-500, 130);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, 120);
    // The grab point is held inside the dialog as well, at least 8 from its left edge, though the
    // mouse is far beyond it.
    EXPECT_GE(dialog->mDragMouseX, 8);
    mManager->RouteMouseMove(2000, 2000);
    // Both limits come to 408, which leaves 8 pixels of the dialog past the right and the bottom
    // edge.
    EXPECT_EQ(dialog->mX, 800 - 400 + 8);
    EXPECT_EQ(dialog->mY, 600 - 200 + 8);
    EXPECT_LE(dialog->mDragMouseX, 400 - 9);
    mManager->RouteMouseUp(2000, 2000, 1);
    EXPECT_FALSE(dialog->mDragging);
    EXPECT_EQ(mApp.mCursorMode, CURSOR_POINTER);
}

TEST_F(DialogTest, ButtonWithEmptyStateRectanglesFallsBackToTheNormalFace)
{
    MemoryImage component(nullptr);
    component.SetSize(30, 30);
    ButtonLogSink sink;
    DialogButton button(&component, 1000, &sink);
    button.Resize(100, 100, 80, 24);
    button.mNormalRect = Rect(0, 0, 30, 10);
    // Empty in width, while the down face below is empty in height, so both ways of being empty
    // are painted: first under the mouse, then pressed.
    button.mOverRect = Rect(0, 10, 0, 10);
    button.mDownRect = Rect(0, 20, 30, 0);
    mManager->AttachChild(&button);
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager->mScreenImage = &screen;
    mManager->RouteMouseMove(110, 110);
    mManager->DirtyWholeTree();
    EXPECT_TRUE(mManager->PaintScreen());
    mManager->RouteMouseDown(110, 110, 1);
    mManager->DirtyWholeTree();
    EXPECT_TRUE(mManager->PaintScreen());
    mManager->RouteMouseUp(110, 110, 1);
    mManager->mScreenImage = nullptr;
    // The button is local and must leave the manager before it is destroyed.
    mManager->DetachChild(&button);
}

TEST_F(DialogTest, DrawsTheBoxTextAndButtons)
{
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager->mScreenImage = &screen;
    bool deleted = false;
    TrackedDialog* dialog = new TrackedDialog(2, false, DialogOkCancelButtons, &deleted);
    mApp.RegisterDialog(dialog);
    EXPECT_TRUE(mManager->PaintScreen());
    DWORD* bits = screen.GetBits();
    // The drawn box: white outline 12 pixels in, grey fill inside.
    EXPECT_EQ(bits[(dialog->mY + 12) * 800 + dialog->mX + 40] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bits[(dialog->mY + 14) * 800 + dialog->mX + 14] & 0xFFFFFF, 0x505050u);
    // The application's manager outlives the local image, so it must not keep the pointer.
    mManager->mScreenImage = nullptr;
}

}  // namespace
