// Switching template sets with the set boxes: at once without bricks, else
// after the save prompt, with each of its answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "EditorFixture.h"
#include "editor/board/SavePromptDialog.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/comdlg32/CommDlg.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/ScriptedMessageBox.h"

using Corvenal::EditorApp;
using Corvenal::gLevelData;

namespace {

// Dialogs and message boxes run from scripts here, so no test waits for a person. The response
// queue outlives a single test, so it is emptied on both sides of each one.
class SetSwitchTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        VellForceScriptedDialogs(1);
        VellForceScriptedMessageBox(true);
        VellClearDialogResponses();
    }
    void TearDown() override
    {
        VellClearDialogResponses();
        VellForceScriptedDialogs(-1);
        VellResetScriptedMessageBoxMode();
        EditorFixture::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller carries
    // on with fewer bricks.
    void PlaceTwo()
    {
        PickTemplate(kBrickTemplateX);
        ASSERT_NE(nullptr, PlaceAt(100, 100));
        ASSERT_NE(nullptr, PlaceAt(200, 100));
    }
    // Boxes count from 0 and template sets from 1, so set 3 has its tick in box 2.
    bool Ticked(int box) const { return board->mSetBoxes[box]->IsTicked(); }
};

TEST_F(SetSwitchTest, WithoutBricksABoxSwitchesAtOnce)
{
    // The handler is called directly, without a click on the box, so the ticks checked below have
    // to come from the board itself.
    board->CheckboxChecked(Corvenal::EditorBoard::SetBox3, true);
    EXPECT_EQ(0, board->Prompts);
    EXPECT_EQ(3, board->TemplateSet);
    EXPECT_EQ("templatebrick_dd_001", gLevelData.CurrentTemplate->Name);
    EXPECT_EQ(gLevelData.CurrentTemplate, gLevelData.Selection) << "the last template read";
    EXPECT_TRUE(Ticked(2));
    EXPECT_FALSE(Ticked(0));
    // The ticked box of the set in use stays ticked, whatever it reports.
    board->mSetBoxes[2]->SetTicked(false, false);
    board->CheckboxChecked(Corvenal::EditorBoard::SetBox3, false);
    EXPECT_TRUE(Ticked(2));
    EXPECT_EQ(0, board->Prompts);
    // Removed bricks do not count as placed.
    board->CheckboxChecked(Corvenal::EditorBoard::SetBox1, true);
    PickTemplate(kBrickTemplateX);
    PlaceAt(100, 100);
    RightClick(110, 110);
    board->CheckboxChecked(Corvenal::EditorBoard::SetBox2, true);
    EXPECT_EQ(0, board->Prompts);
    EXPECT_EQ(2, board->TemplateSet);
}

TEST_F(SetSwitchTest, EachPromptAnswerDecidesTheSwitch)
{
    struct Case {
        const char* what;
        int answer;
        const char* typedName;  // null: the save dialog is cancelled
        int setAfter;
        size_t bricksAfter;
        bool fileWritten;
    } cases[] = {
        {"save first", EditorApp::SaveFirst, "saved", 2, 0, true},
        {"save first, save cancelled", EditorApp::SaveFirst, nullptr, 1, 2, false},
        {"save first, path refused", EditorApp::SaveFirst, "nofolder/saved", 1, 2, false},
        {"switch without saving", EditorApp::SwitchWithoutSaving, nullptr, 2, 0, false},
        {"keep the set", EditorApp::KeepCurrentSet, nullptr, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that keep the set leave two bricks behind. This call has to empty the level even
        // when set 1 is already in use, or the next case would count four.
        board->SelectTemplateSet(1);
        PlaceTwo();
        // The first case writes this file, and a leftover copy would make the later cases look as
        // if they had saved.
        remove(folder.Path("saved.lvq").c_str());
        board->ScriptedAnswer = c.answer;
        board->Prompts = 0;
        VellDialogResponse response;
        if (c.typedName)
            response.Type(VELL_FILEDLG_NAME, folder.Path(c.typedName)).Press(IDOK);
        // With no typed name this is the only answer. After a typed name it is the way out if OK
        // does not close the dialog, as with the path in a folder that does not exist.
        response.Press(IDCANCEL);
        VellQueueDialogResponse("Save As", response);
        board->CheckboxChecked(Corvenal::EditorBoard::SetBox2, true);
        // The response is queued for every case, though some never open the save dialog. Dropping
        // it here keeps it from answering the next case.
        VellClearDialogResponses();
        EXPECT_EQ(1, board->Prompts);
        EXPECT_EQ(c.setAfter, board->TemplateSet);
        EXPECT_EQ(c.bricksAfter, gLevelData.Objects.size());
        EXPECT_TRUE(Ticked(c.setAfter - 1));
        // Looks at the other box of the pair: box 0 when set 2 is in use, box 1 when set 1 stayed.
        EXPECT_FALSE(Ticked(c.setAfter == 1 ? 1 : 0));
        struct stat info;
        EXPECT_EQ(c.fileWritten, stat(folder.Path("saved.lvq").c_str(), &info) == 0);
        if (c.fileWritten) {
            Corvenal::LevelFile saved;
            ASSERT_TRUE(Corvenal::EditorLevelData::ReadLevel(folder.Path("saved.lvq"), saved));
            EXPECT_EQ(1, saved.TemplateSet) << "saved before the switch";
            EXPECT_EQ(2u, saved.Objects.size());
        }
    }
}

// Answers the prompt during its wait, as the user would: a button, or the
// prompt taken away without one (the program closing).
class PromptUser : public Vell::Widget {
public:
    explicit PromptUser(EditorApp* app) : mApp(app) {}
    int Button = -1;  // -1: dismiss without a button
    int Seen = 0;
    // Runs from the widget manager's updates while the prompt is waiting, and does nothing until
    // the dialog can be found by its id.
    void Update() override
    {
        Vell::Dialog* dialog = mApp->FindDialog(Corvenal::SavePromptDialog::kDialogId);
        if (dialog == nullptr)
            return;
        ++Seen;
        auto* prompt = static_cast<Corvenal::SavePromptDialog*>(dialog);
        if (Button >= 0)
            prompt->ButtonReleased(Button);
        else
            mApp->DismissDialog(prompt);
    }

private:
    EditorApp* mApp;
};

TEST_F(SetSwitchTest, ThePromptReturnsThisPromptsAnswerAndNoAnswerKeepsTheSet)
{
    // Has to be attached before the prompt is asked for, because that call returns only once the
    // prompt is gone.
    PromptUser* user = new PromptUser(app.get());
    app->mWidgetManager->AttachChild(user);
    struct Case {
        int button;
        int earlierAnswer;
        int answer;
    } cases[] = {
        {0, EditorApp::NoAnswer, EditorApp::SaveFirst},
        {1, EditorApp::SaveFirst, EditorApp::SwitchWithoutSaving},
        {2, EditorApp::SwitchWithoutSaving, EditorApp::KeepCurrentSet},
        {-1, EditorApp::SwitchWithoutSaving, EditorApp::KeepCurrentSet},  // not the earlier 2
        {-1, EditorApp::SaveFirst, EditorApp::KeepCurrentSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        user->Button = c.button;
        user->Seen = 0;
        // Plants an answer from a supposed earlier prompt. In the fourth row SwitchWithoutSaving
        // is planted and the prompt is dismissed, so a result of KeepCurrentSet shows that the old
        // value was not reused.
        app->PromptAnswer = c.earlierAnswer;
        // The qualified name bypasses any override, so the real prompt opens and PromptUser
        // answers it, not ScriptedAnswer.
        EXPECT_EQ(c.answer, board->EditorBoard::AskSaveChanges());
        EXPECT_EQ(1, user->Seen);
        EXPECT_EQ(nullptr, app->FindDialog(Corvenal::SavePromptDialog::kDialogId));
    }
    // Detached before the delete, so the manager is not left holding a pointer to a freed widget.
    app->mWidgetManager->DetachChild(user);
    delete user;
}

TEST_F(SetSwitchTest, ThePromptsButtonsSitInARowAcrossItsWidth)
{
    Corvenal::SavePromptDialog prompt(app.get(), "kl", "XYZabcdefg");
    prompt.Resize(218, 145, 364, 150);
    // Three buttons of 106 with two gaps of 10 take 338 of the 364 width, leaving 13 on each side.
    // The first starts at 218 + 13 = 231 and each next one 116 further on, so the x values include
    // the dialog's own position.
    const int expectedX[] = {231, 347, 463};
    for (int i = 0; i < Corvenal::SavePromptDialog::kButtonCount; ++i) {
        EXPECT_EQ(expectedX[i], prompt.mAnswerButtons[i]->mX);
        EXPECT_EQ(106, prompt.mAnswerButtons[i]->mWidth);
        EXPECT_EQ(prompt.mAnswerButtons[0]->mY, prompt.mAnswerButtons[i]->mY);
    }
}

}  // namespace
