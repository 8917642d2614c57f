// The game's dialogs: message sizes by text length, the options (volumes,
// speed, refused 3D or window), choosing, deleting and naming profiles, and the
// levels the custom level dialog queues.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <string>
#include <vector>

#include "GameFolderTest.h"
#include "MenusTestApp.h"
#include "common/AppFolder.h"
#include "framework/media/Font.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/dialogs/CustomLevelDialog.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/PlayerNameDialog.h"
#include "game/dialogs/PlayerSelectDialog.h"
#include "game/player/PlayerData.h"
#include "game/screens/LevelStartScreen.h"
#include "game/text/FileListWidget.h"
#include "game/text/UnicodeFont.h"
#include "support/TestFolder.h"

using namespace Tessarine;
using namespace Common;

namespace {

// Drives the dialogs through the handlers that input would reach, such as SetTicked,
// SliderValueChanged, ButtonReleased and ListItemClicked, then reads back widgets, application
// fields and files. The message test needs no application; the others share the fixture's mApp
// and, for profiles, the global gPlayerData. A typical test builds a dialog, registers it with
// mApp under its id, presses something and looks the id up again, where null means the dialog has
// closed. Dialogs still open at the end are dismissed by id. The profile tests also read the
// stored file into a second PlayerData.
TEST(MessageDialogsTest, MessagesGrowOneLinePerFull254PixelsOfText)
{
    // extra is the height added to the basic 150 pixels. The two question rectangles differ in
    // screen width alone, 600 against 800, so they show that only mX follows it.
    struct Case {
        int characters;
        int extra;
        Vell::Rect message;
        Vell::Rect question600;
        Vell::Rect question800;
    };
    // The counts sit on either side of a line limit. At ten pixels a character, 25 make 250 and
    // add nothing, 26 make 260 and add one line of 20 pixels, and 51 make 510, past twice 254, and
    // add 40.
    const std::vector<Case> cases = {
        {0, 0, {150, 225, 300, 150}, {150, 168, 300, 150}, {250, 168, 300, 150}},
        {25, 0, {150, 225, 300, 150}, {150, 168, 300, 150}, {250, 168, 300, 150}},
        {26, 20, {150, 215, 300, 170}, {150, 161, 300, 170}, {250, 161, 300, 170}},
        {51, 40, {150, 205, 300, 190}, {150, 153, 300, 190}, {250, 153, 300, 190}},
    };
    FixedFont font;
    for (const Case& c : cases) {
        const std::string text(size_t(c.characters), 'x');
        const int extra = MessageExtraHeight(&font, text);
        EXPECT_EQ(c.extra, extra) << c.characters;
        auto same = [](const Vell::Rect& a, const Vell::Rect& b) {
            return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
        };
        // The first argument is the height to centre in: with 20 extra pixels the box is 170 high
        // and starts at 300 - 85 = 215.
        EXPECT_TRUE(same(c.message, MessageRect(600, 0, extra))) << c.characters;
        // A question sits above the middle. The expected tops fit three eighths of the free
        // height, rounded down: (600 - 150) * 3 / 8 = 168.75 gives 168, and with 40 extra pixels
        // 410 * 3 / 8 = 153.75 gives 153.
        EXPECT_TRUE(same(c.question600, QuestionRect(600, 600, extra))) << c.characters;
        EXPECT_TRUE(same(c.question800, QuestionRect(800, 600, extra))) << c.characters;
    }
    // Without a font nothing can be measured, so the box keeps its basic height.
    EXPECT_EQ(0, MessageExtraHeight(nullptr, "anything"));
    // The second argument shifts the box sideways: 150 + 10.
    EXPECT_EQ(160, MessageRect(600, 10, 0).mX);
    EXPECT_EQ(100 - 75, MessageRect(200, 0, 0).mY);
    // Without an application neither waits.
    ShowMessage(nullptr, nullptr, "x", 0);
    // With nobody to ask, the answer is no, so a caller does not go ahead by accident.
    EXPECT_FALSE(AskConfirm(nullptr, nullptr, "x", 600, 600));
}

class GameDialogTest : public GameFolderTest {
protected:
    GameDialogTest() : GameFolderTest("game_menus_dialogs") {}
};

TEST_F(GameDialogTest, OptionsSetVolumesAtOnceAndKeepOneSpeedTicked)
{
    // Speed levels count from 1 and the boxes from 0, so level 2 must show as a tick in
    // mSpeedBoxes[1]. Both fields are set before the dialog is built because it takes its first
    // ticks from them.
    mApp.SpeedLevel = 2;
    mApp.mWindowed = true;
    auto* options = new OptionsDialog("UVtu", "");
    options->Resize(105, 120, OptionsDialog::Width, OptionsDialog::Height);
    mApp.RegisterDialog(OptionsDialog::DialogId, options);
    EXPECT_FALSE(options->m3DBox->mChecked) << "no 3D here";
    EXPECT_FALSE(options->mFullScreenBox->mChecked);
    EXPECT_EQ(
        (std::vector<bool>{false, true, false}),
        (std::vector<bool>{options->mSpeedBoxes[0]->mChecked, options->mSpeedBoxes[1]->mChecked,
                           options->mSpeedBoxes[2]->mChecked}));

    // The levels are read while the dialog is still open, which shows that a slider takes effect
    // without any confirming button.
    options->SliderValueChanged(OptionsDialog::MusicSlider, 0.25);
    options->SliderValueChanged(OptionsDialog::SoundSlider, 0.5);
    EXPECT_DOUBLE_EQ(0.25, mApp.MusicLevel());
    EXPECT_DOUBLE_EQ(0.5, mApp.EffectsLevel());

    // The speed box to click and the ticks all three boxes must show afterwards.
    struct Click {
        int box;
        std::vector<bool> ticks;
    };
    // The clicks run on one dialog, so each starts from the ticks the last one left. The repeated
    // click on box 2 tries to untick the chosen speed, and the tick has to stay, or no speed would
    // be chosen.
    for (const Click& click : std::vector<Click>{
             {0, {true, false, false}}, {2, {false, false, true}}, {2, {false, false, true}}}) {
        Vell::Checkbox* box = options->mSpeedBoxes[click.box];
        // The second argument decides whether the dialog reacts to the change. With false, as
        // further down, the tick is merely set and the other boxes stay as they are.
        box->SetTicked(!box->mChecked, true);  // as a click does
        std::vector<bool> ticks;
        for (Vell::Checkbox* speed : options->mSpeedBoxes)
            ticks.push_back(speed->mChecked);
        EXPECT_EQ(click.ticks, ticks) << "click on speed " << click.box + 1;
    }
    // Box 2 was clicked last, and its level is 3. The argument is the level to fall back on when
    // no box is ticked.
    EXPECT_EQ(3, options->TickedSpeedLevel(2));
    // Set without a reaction, this leaves boxes 0 and 2 ticked together, a state that clicks do
    // not produce.
    options->mSpeedBoxes[0]->SetTicked(true, false);
    EXPECT_EQ(3, options->TickedSpeedLevel(2)) << "the highest ticked wins";
    for (Vell::Checkbox* speed : options->mSpeedBoxes)
        speed->SetTicked(false, false);
    EXPECT_EQ(2, options->TickedSpeedLevel(2)) << "none ticked keeps the level";
    mApp.DismissDialog(OptionsDialog::DialogId);
}

TEST_F(GameDialogTest, ThreeDWithout3DAndARefusedWindowWarnAndTheWarningCloses)
{
    auto* options = new OptionsDialog("UVtu", "");
    options->Resize(105, 120, OptionsDialog::Width, OptionsDialog::Height);
    mApp.RegisterDialog(OptionsDialog::DialogId, options);

    // The dialog's reaction takes the tick back during this call, so the box already reads
    // unticked on the next line.
    options->m3DBox->SetTicked(true, true);
    EXPECT_FALSE(options->m3DBox->mChecked) << "3D the machine cannot run is refused";
    // The warning has an id of its own, so it can be open over the options and be closed without
    // them.
    Vell::Dialog* warning = mApp.FindDialog(OptionsDialog::WarningDialogId);
    ASSERT_NE(nullptr, warning);
    EXPECT_EQ("Not Supported", warning->mDialogHeader);
    warning->ButtonReleased(Vell::DialogButtonYes);
    EXPECT_EQ(nullptr, mApp.FindDialog(OptionsDialog::WarningDialogId))
        << "the warning's button closes it";
    // Closing the warning must leave the options dialog that raised it registered.
    EXPECT_EQ(options, mApp.FindDialog(OptionsDialog::DialogId));

    mApp.mWindowedImpossible = true;
    // The first call quietly puts the box in the full screen state, so that the second is a real
    // change from ticked to unticked, which asks for a window.
    options->mFullScreenBox->SetTicked(true, false);
    options->mFullScreenBox->SetTicked(false, true);
    // The refusal ticks the box again, so it keeps showing the mode the game is really in.
    EXPECT_TRUE(options->mFullScreenBox->mChecked);
    warning = mApp.FindDialog(OptionsDialog::WarningDialogId);
    ASSERT_NE(nullptr, warning);
    EXPECT_EQ("No Windowed Mode", warning->mDialogHeader);
    warning->ButtonReleased(Vell::DialogButtonYes);
    EXPECT_EQ(nullptr, mApp.FindDialog(OptionsDialog::WarningDialogId));
    mApp.DismissDialog(OptionsDialog::DialogId);
}

TEST_F(GameDialogTest, PlayerSelectActsOnTheSelectedLineOnly)
{
    gPlayerData.AddPlayer("Ann");
    gPlayerData.AddPlayer("Bob");
    gPlayerData.CurrentPlayer->Flag = "no";
    // Adding a profile makes it current, so Bob is current here. Clearing the pointer gives the
    // list no line to select, which the test needs for its first half.
    gPlayerData.CurrentPlayer = nullptr;
    auto* select = new PlayerSelectDialog("JKLM", "");
    select->Resize(165, 138, PlayerSelectDialog::Width, PlayerSelectDialog::Height);
    mApp.RegisterDialog(PlayerSelectDialog::DialogId, select);
    EXPECT_EQ(2, select->mList->LineCount());
    EXPECT_EQ(-1, select->mList->mSelectIdx) << "no profile is current";
    // All three buttons are pressed with no line selected. None may touch the profiles, open the
    // rename question or close the dialog.
    for (int id : {PlayerSelectDialog::RenameButton, PlayerSelectDialog::DeleteButton,
                   PlayerSelectDialog::SelectButton})
        select->ButtonReleased(id);
    EXPECT_EQ(2u, gPlayerData.Players.size());
    EXPECT_EQ(nullptr, gPlayerData.CurrentPlayer);
    EXPECT_EQ(nullptr, mApp.FindDialog(4)) << "no rename question without a line";
    EXPECT_EQ(select, mApp.FindDialog(PlayerSelectDialog::DialogId));

    select->ListItemClicked(PlayerSelectDialog::ListId, 1, 1);
    select->ButtonReleased(PlayerSelectDialog::SelectButton);
    ASSERT_NE(nullptr, gPlayerData.CurrentPlayer);
    EXPECT_EQ("Bob", gPlayerData.CurrentPlayer->Name);
    EXPECT_EQ(nullptr, mApp.FindDialog(PlayerSelectDialog::DialogId));
    // A separate PlayerData reads the file, so the check covers what was stored and not just what
    // gPlayerData holds in memory.
    PlayerData reread;
    reread.ReadPlayers(kPlayersPath);
    ASSERT_NE(nullptr, reread.CurrentPlayer);
    EXPECT_EQ("Bob", reread.CurrentPlayer->Name);
}

TEST_F(GameDialogTest, DeletingTheCurrentProfileSelectsTheFirstInListAndFile)
{
    for (const char* name : {"Ann", "Bob", "Cy"})
        gPlayerData.AddPlayer(name);
    auto* select = new PlayerSelectDialog("JKLM", "");
    select->Resize(165, 138, PlayerSelectDialog::Width, PlayerSelectDialog::Height);
    mApp.RegisterDialog(PlayerSelectDialog::DialogId, select);
    // Cy was added last and is therefore current, at index 2.
    EXPECT_EQ(2, select->mList->mSelectIdx);
    select->ButtonReleased(PlayerSelectDialog::DeleteButton);
    // The selection goes to the first profile, not to Bob, the neighbour of the deleted Cy.
    EXPECT_EQ("Ann", gPlayerData.CurrentPlayer->Name);
    EXPECT_EQ(0, select->mList->mSelectIdx);
    PlayerData reread;
    reread.ReadPlayers(kPlayersPath);
    EXPECT_EQ("Ann", reread.CurrentPlayer->Name);
    // Each deletion selects the first profile left, so no click is needed in between: the first
    // press removes Ann and the second Bob.
    for (int i = 0; i < 2; ++i)
        select->ButtonReleased(PlayerSelectDialog::DeleteButton);
    EXPECT_TRUE(gPlayerData.Players.empty());
    EXPECT_NE(nullptr, mApp.FindDialog(4)) << "after the last one the name question opens";
    // The name question lies open beside the select dialog, so both ids have to be dismissed.
    mApp.DismissDialog(4);
    mApp.DismissDialog(PlayerSelectDialog::DialogId);
}

TEST_F(GameDialogTest, NameChecksKeepTheQuestionOpenUntilANewNameIsGiven)
{
    // Messages return at once: the nested loop is not run here.
    mApp.mLeaveStep = true;
    gPlayerData.AddPlayer("Ann");
    // names is the whole profile list after the case, in order, so a refused name also proves that
    // nothing was added or changed.
    struct Case {
        const char* what;
        int mode;
        std::string text;
        bool closes;
        std::vector<std::string> names;
    };
    // The order matters, because the profiles carry over from case to case: "ann" from the third
    // case is still expected in the last. Renaming Ann to Ann is refused just as a new profile
    // called Ann is.
    const std::vector<Case> cases = {
        {"empty name", PlayerNameDialog::NewPlayerMode, "", false, {"Ann"}},
        {"name in use", PlayerNameDialog::NewPlayerMode, "Ann", false, {"Ann"}},
        {"letter case makes a new name",
         PlayerNameDialog::NewPlayerMode,
         "ann",
         true,
         {"Ann", "ann"}},
        {"spaces only are a name",
         PlayerNameDialog::NewPlayerMode,
         "   ",
         true,
         {"Ann", "ann", "   "}},
        {"renaming to the same name",
         PlayerNameDialog::RenameMode,
         "Ann",
         false,
         {"Ann", "ann", "   "}},
        {"renaming to a new name",
         PlayerNameDialog::RenameMode,
         "Anna",
         true,
         {"Anna", "ann", "   "}},
    };
    for (const Case& c : cases) {
        PlayerNameDialog* dialog = PlayerNameDialog::Open(c.mode);
        // Tells a rename which profile to change: the last case turns Ann into Anna and keeps its
        // place at the front.
        dialog->mOldName = "Ann";
        dialog->mEdit->AssignText(c.text);
        mApp.RegisterDialog(PlayerNameDialog::DialogId, dialog);
        dialog->ButtonReleased(PlayerNameDialog::OkButton);
        // True when the dialog's closing matches the expectation: a null lookup means OK accepted
        // the name.
        EXPECT_EQ(c.closes, mApp.FindDialog(PlayerNameDialog::DialogId) == nullptr) << c.what;
        std::vector<std::string> names;
        for (const auto& record : gPlayerData.Players)
            names.push_back(record->Name);
        EXPECT_EQ(c.names, names) << c.what;
        // A refused name leaves the dialog open, and the next case registers another one under the
        // same id, so it is cleared away first.
        mApp.DismissDialog(PlayerNameDialog::DialogId);
    }
    PlayerData stored;
    stored.ReadPlayers(kPlayersPath);
    EXPECT_EQ(3u, stored.Players.size());

    // A first profile cannot be skipped; later ones can.
    gPlayerData.ClearPlayers();
    PlayerNameDialog* first = PlayerNameDialog::Open(PlayerNameDialog::NewPlayerMode);
    mApp.RegisterDialog(PlayerNameDialog::DialogId, first);
    // With no profile at all there is nothing to go back to, so Cancel has no effect and the
    // dialog stays.
    first->ButtonReleased(PlayerNameDialog::CancelButton);
    EXPECT_EQ(first, mApp.FindDialog(PlayerNameDialog::DialogId));
    // Naming Bo creates the profile that allows the next question to be cancelled.
    first->mEdit->AssignText("Bo");
    first->ButtonReleased(PlayerNameDialog::OkButton);
    EXPECT_EQ(nullptr, mApp.FindDialog(PlayerNameDialog::DialogId));
    PlayerNameDialog* later = PlayerNameDialog::Open(PlayerNameDialog::NewPlayerMode);
    mApp.RegisterDialog(PlayerNameDialog::DialogId, later);
    later->ButtonReleased(PlayerNameDialog::CancelButton);
    EXPECT_EQ(nullptr, mApp.FindDialog(PlayerNameDialog::DialogId));
    // The edit field keeps at most 14 characters.
    EXPECT_EQ(14, later->mEdit->mMaxChars);
}

TEST_F(GameDialogTest, PlayQueuesTheTickedFilesInListOrderWithTheirFullPaths)
{
    // The relative paths land in the test's own folder, which is opened further down through
    // mFolder.Path. The parent comes first, since mkdir makes one level at a time.
    mkdir("levels", 0700);
    mkdir("levels/sub", 0700);
    // Levels without objects: template set 1, no records.
    for (const char* name : {"levels/b.lvq", "levels/a.lvq", "levels/c.lvq", "levels/sub/d.lvq"})
        WriteBytes(name, std::string("\x01\0\0\0\0\0\0\0", 8));
    auto* dialog = new CustomLevelDialog("NOPQ", "");
    dialog->Resize(165, 138, CustomLevelDialog::Width, CustomLevelDialog::Height);
    // The list is placed relative to the dialog: 165 + 15 = 180 across and 138 + 35 = 173 down.
    EXPECT_EQ(180, dialog->mFileList->mX);
    EXPECT_EQ(173, dialog->mFileList->mY);
    EXPECT_EQ(240, dialog->mFileList->mWidth);
    EXPECT_EQ(190, dialog->mFileList->mHeight);
    mApp.RegisterDialog(CustomLevelDialog::DialogId, dialog);
    FileListWidget* list = dialog->mFileList;
    EXPECT_EQ(UnicodeFont::ToWide(AppFolder() + "custom"), list->mFolder)
        << "the dialog starts in custom";
    // EnterFolder joins a name to the folder already held, as "sub" shows below. Emptying mFolder
    // first makes the full path stand alone.
    list->mFolder.clear();
    list->EnterFolder(UnicodeFont::ToWide(mFolder.Path("levels")));
    ASSERT_EQ(5, list->ItemCount());  // UP, sub, a, b, c

    mApp.CustomMode = false;
    // A leftover entry shows that starting rebuilds the queue from the ticks, even when there are
    // none. The mode and the start screen stay untouched in that case.
    mApp.CustomLevelQueue = {"old"};
    dialog->StartCustomGame();
    EXPECT_TRUE(mApp.CustomLevelQueue.empty()) << "nothing ticked: nothing starts";
    EXPECT_FALSE(mApp.CustomMode);
    EXPECT_EQ(nullptr, mApp.mLevelStartScreen);

    // Rows 4 and 2 are c and a, ticked in reverse so that list order and tick order give different
    // queues.
    list->SetChecked(4, true);
    list->SetChecked(2, true);
    const std::string levels = mFolder.Path("levels");
    // List order, not tick order.
    dialog->QueueTickedFiles();
    // The list joins names with a backslash, whatever separators the folder's own path has.
    EXPECT_EQ((std::list<std::string>{levels + "\\a.lvq", levels + "\\c.lvq"}),
              mApp.CustomLevelQueue);
    dialog->StartCustomGame();
    ASSERT_TRUE(mApp.CustomMode);
    ASSERT_NE(nullptr, mApp.mLevelStartScreen);
    Drop(mApp.mLevelStartScreen);

    // Entering a folder refills the list, so row 1 is now d, below UP.
    list->EnterFolder(u"sub");
    list->SetChecked(1, true);
    dialog->QueueTickedFiles();
    // The queue holds d alone: the ticks made in the parent folder are gone and the earlier
    // entries were replaced, not added to.
    EXPECT_EQ((std::list<std::string>{levels + "\\sub\\d.lvq"}), mApp.CustomLevelQueue)
        << "a full path through the sub-folder";
    dialog->StartCustomGame();
    ASSERT_NE(nullptr, mApp.mLevelStartScreen);
    Drop(mApp.mLevelStartScreen);
    mApp.DismissDialog(CustomLevelDialog::DialogId);
}

}  // namespace
