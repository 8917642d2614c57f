// The application's dialogs by id: placement, replacement and dismissal, the
// button ids the application receives from them, and those still open deleted
// when the application ends.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"

using namespace Vell;

namespace {

// Records the button ids the application receives from its dialogs.
class ListeningApp : public VellAppBase {
public:
    std::vector<int> pressed;
    std::vector<int> released;
    int modalAdded = 0;
    int modalRemoved = 0;

    ListeningApp()
    {
        // A fixed size, so the placement test can expect exact pixel values.
        mWidth = 800;
        mHeight = 600;
    }
    void ButtonPressed(int id) override { pressed.push_back(id); }
    void ButtonReleased(int id) override { released.push_back(id); }
    void OnModalDialogAdded() override { modalAdded++; }
    void OnModalDialogRemoved() override { modalRemoved++; }
};

// Compares pointers only and never reads through the dialog, so it also works for one that was
// already detached.
bool IsAttached(WidgetManager* manager, Dialog* dialog)
{
    for (Widget* child : manager->mChildren) {
        if (child == (Widget*)dialog)
            return true;
    }
    return false;
}

class DialogRegistryTest : public ::testing::Test {
protected:
    ListeningApp app;
};

TEST_F(DialogRegistryTest, WidthZeroDialogIsPlacedAtHalfWidthAndAFifthDown)
{
    Dialog* dialog = app.OpenDialog(9, true, "Header", "Some lines", "Footer", DialogFooterButton);
    ASSERT_NE(nullptr, dialog);
    // With the 800 by 600 window: the width is 800 / 2 = 400, the left edge (800 - 400) / 2 = 200
    // and the top 600 / 5 = 120. The height is whatever the dialog itself asks for at that width.
    EXPECT_EQ(200, dialog->mX);
    EXPECT_EQ(120, dialog->mY);
    EXPECT_EQ(400, dialog->mWidth);
    EXPECT_EQ(dialog->HeightForWidth(400), dialog->mHeight);
    EXPECT_EQ(dialog, app.FindDialog(9));
    EXPECT_EQ(1, app.DialogCount());
    EXPECT_TRUE(IsAttached(app.mWidgetManager, dialog));
    EXPECT_EQ(1, app.modalAdded);
}

TEST_F(DialogRegistryTest, SecondDialogUnderOneIdReplacesTheFirstAfterTheStep)
{
    Dialog* first = app.OpenDialog(5, false, "One", "", "", DialogNoButtons);
    Dialog* second = app.OpenDialog(5, false, "Two", "", "", DialogNoButtons);
    // The first dialog is only queued for deletion, so its memory is not reused and the two
    // addresses must differ.
    EXPECT_NE(first, second);
    EXPECT_EQ(second, app.FindDialog(5));
    EXPECT_EQ(1, app.DialogCount());
    EXPECT_FALSE(IsAttached(app.mWidgetManager, first));
    ASSERT_EQ(1u, app.mDeferredDeletes.size());
    // The queue holds Widget pointers, hence the cast. No deferred run happens in this test, so
    // the entry stays until the application is destroyed.
    EXPECT_EQ((Widget*)first, app.mDeferredDeletes.front().widget);
}

TEST_F(DialogRegistryTest, DismissingAnUnknownIdChangesNothing)
{
    app.OpenDialog(1, false, "One", "", "", DialogNoButtons);
    EXPECT_FALSE(app.DismissDialog(2));
    EXPECT_EQ(1, app.DialogCount());
    EXPECT_EQ(nullptr, app.FindDialog(2));
    EXPECT_TRUE(app.mDeferredDeletes.empty());
}

TEST_F(DialogRegistryTest, DismissalDetachesPopsTheModalLayerAndDefersTheDelete)
{
    Dialog* dialog = app.OpenDialog(3, true, "Modal", "", "", DialogOkCancelButtons);
    EXPECT_EQ(1u, app.mWidgetManager->mModalLayers.size());
    EXPECT_TRUE(app.DismissDialog(3));
    EXPECT_EQ(0, app.DialogCount());
    EXPECT_FALSE(IsAttached(app.mWidgetManager, dialog));
    // The modal layer goes at dismissal and does not wait for the delete, which is still pending
    // in the queue below.
    EXPECT_EQ(0u, app.mWidgetManager->mModalLayers.size());
    EXPECT_EQ(1, app.modalRemoved);
    ASSERT_EQ(1u, app.mDeferredDeletes.size());
}

TEST_F(DialogRegistryTest, PendingResultOfMinusOneBecomesZero)
{
    Dialog* dialog = app.OpenDialog(4, false, "", "", "", DialogNoButtons);
    dialog->mResult = -1;
    app.DismissDialog(4);
    // Reading the dialog after its dismissal is valid only because the delete is deferred and
    // nothing has run the queue yet.
    EXPECT_EQ(0, dialog->mResult);
}

TEST_F(DialogRegistryTest, RegisteringTheSameDialogAgainKeepsIt)
{
    Dialog* dialog = app.OpenDialog(7, true, "Again", "", "", DialogNoButtons);
    // OpenDialog has already registered this dialog, so the id is held by the very same pointer.
    // Handling that as a replacement would queue a dialog for deletion while it is still open.
    app.RegisterDialog(dialog);
    EXPECT_EQ(dialog, app.FindDialog(7));
    EXPECT_EQ(1, app.DialogCount());
    EXPECT_TRUE(app.mDeferredDeletes.empty());
    EXPECT_TRUE(IsAttached(app.mWidgetManager, dialog));
}

struct ButtonCase {
    int dialogId;
    int buttonId;
    // Kept apart from appId because 0 is also an id that can be delivered: dialog -2000 with
    // button 1000 gives 0.
    bool delivered;
    // Compared only when delivered is true; the 0 in the other rows is a filler.
    int appId;
};

class DialogButtonMappingTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DialogButtonMappingTest, YesAndNoBecomeOffsetButtonIds)
{
    const ButtonCase& c = GetParam();
    // No dialog is opened: the mapping works from the two ids alone.
    ListeningApp app;
    app.DialogButtonPressed(c.dialogId, c.buttonId);
    app.DialogButtonReleased(c.dialogId, c.buttonId);
    if (c.delivered) {
        ASSERT_EQ(1u, app.pressed.size());
        ASSERT_EQ(1u, app.released.size());
        EXPECT_EQ(c.appId, app.pressed[0]);
        EXPECT_EQ(c.appId, app.released[0]);
    } else {
        EXPECT_TRUE(app.pressed.empty());
        EXPECT_TRUE(app.released.empty());
    }
}

// Button 1000 adds 2000 to the dialog id and 1001 adds 3000, so dialog 5 gives 2005 and 3005. The
// ids 1002 and 0 lie just past the pair and far from it, and reach the application as nothing.
INSTANTIATE_TEST_SUITE_P(Table, DialogButtonMappingTest,
                         ::testing::Values(ButtonCase{5, 1000, true, 2005},
                                           ButtonCase{5, 1001, true, 3005},
                                           ButtonCase{-2000, 1000, true, 0},
                                           ButtonCase{5, 1002, false, 0},
                                           ButtonCase{5, 0, false, 0}));

TEST(ApplicationDestructionTest, DeletesStillRegisteredDialogs)
{
    // Created on the heap so that the test chooses the moment of destruction and can look at
    // gVellApp afterwards.
    ListeningApp* app = new ListeningApp();
    app->OpenDialog(1, true, "Open", "", "", DialogYesNoButtons);
    app->OpenDialog(2, false, "Open", "", "", DialogNoButtons);
    delete app;  // the sanitizer build reports a leak or a double delete here
    EXPECT_EQ(nullptr, gVellApp);
}

}  // namespace
