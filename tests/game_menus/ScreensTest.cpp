// The game's screens: Escape on the pause menu, finishing a level and its
// progress, a new game, the level complete and game over timings, the score
// line, the scene select and its message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "GameFolderTest.h"
#include "MenusTestApp.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/dialogs/PauseDialog.h"
#include "game/play/SpriteManager.h"
#include "game/player/PlayerData.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/LevelCompleteScreen.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/SceneSelectScreen.h"
#include "game/screens/ScoreLine.h"
#include "game/screens/TitleScreen.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

// The tests drive the application object of the base fixture together with the globals gPlayerData
// and gSpriteManager. Screens that the game opens stay in the application's pointers, so a test
// that causes one to open has to Drop it.
class ScreensTest : public GameFolderTest {
protected:
    ScreensTest() : GameFolderTest("game_menus_screens") {}
};

TEST_F(ScreensTest, EscapeOnThePauseMenuResumesLikeItsFirstButton)
{
    auto* pause = new PauseDialog("", "");
    pause->Resize((800 - PauseDialog::Width) / 2, (600 - PauseDialog::Height) / 2 - 20,
                  PauseDialog::Width, PauseDialog::Height);
    // The buttons stand 70 pixels apart, so the fourth, three steps below the first at 160, is at
    // 370.
    EXPECT_EQ(330, pause->mButtons[0]->mX);
    EXPECT_EQ(104 + 56, pause->mButtons[0]->mY);
    EXPECT_EQ(104 + 56 + 3 * 70, pause->mButtons[3]->mY);
    mApp.RegisterDialog(PauseDialog::DialogId, pause);
    // Starting from 0 makes the later 1 a proof that the game was resumed.
    gSpriteManager.RunSwitch = 0;
    // Another key must leave the dialog open and the game stopped. Escape, key code 27, then
    // closes it, and from there on the test no longer uses the pointer except through the lookup
    // by id.
    pause->OnKeyUp('A');
    EXPECT_EQ(pause, mApp.FindDialog(PauseDialog::DialogId));
    EXPECT_EQ(0, gSpriteManager.RunSwitch);
    pause->OnKeyUp(27);
    EXPECT_EQ(nullptr, mApp.FindDialog(PauseDialog::DialogId));
    EXPECT_EQ(1, gSpriteManager.RunSwitch);
    EXPECT_EQ(Vell::CURSOR_NONE, mApp.mCursorMode);
}

TEST_F(ScreensTest, FinishingALevelRecordsProgressOnceAndOpensTheNextScreen)
{
    // The field queued is how many files wait in the custom queue, and written says whether the
    // save must have happened. When levelStart and sceneSelect are both false, no new screen of
    // either kind may open.
    struct Case {
        const char* what;
        bool player;
        std::string progress;
        int scene;
        int level;
        bool custom;
        int queued;
        std::string progressAfter;
        bool written;
        int levelAfter;
        bool levelStart;
        bool sceneSelect;
    };
    // Outside custom mode, Advance raises the progress of the scene if the level is higher and
    // then adds one to Level. Level 10 of scene 1 turns '9' into ':', leaves Level at 11 and opens
    // the scene select in place of a level start. Custom mode leaves Level and progress alone; the
    // queue decides whether a level start follows.
    const std::vector<Case> cases = {
        {"level 4 of scene 2 raises 2 to 4", true, "0200000000", 2, 4, false, 0, "0400000000", true,
         5, true, false},
        {"level 1 later changes nothing", true, "0400000000", 2, 1, false, 0, "0400000000", false,
         2, true, false},
        {"level 10 gives the colon and the scene select", true, "0900000000", 1, 10, false, 0,
         ":900000000"
         "",
         true, 11, false, true},
        {"a short progress text is lengthened", true, "01", 5, 3, false, 0, "0100300000", true, 4,
         true, false},
        {"no player: the game goes on", false, "", 3, 2, false, 0, "", false, 3, true, false},
        {"custom with a queued file opens it", true, "0000000000", 1, 7, true, 1, "0000000000",
         false, 7, true, false},
        {"custom with an empty queue returns to the title", true, "0000000000", 1, 7, true, 0,
         "0000000000", false, 7, false, false},
    };
    for (const Case& c : cases) {
        // All cases share one application and one folder. A profile file left by an earlier case
        // would make a missing save look like a written one.
        gPlayerData.ClearPlayers();
        std::remove("userdata/playerdata.dat");
        if (c.player) {
            gPlayerData.AddPlayer("Ann");
            gPlayerData.CurrentPlayer->Progress = c.progress;
        }
        mApp.Scene = c.scene;
        mApp.Level = c.level;
        mApp.CustomMode = c.custom;
        mApp.CustomLevelQueue.clear();
        // The test makes no files with these names, yet the level start screen has to open for
        // them.
        for (int i = 0; i < c.queued; ++i)
            mApp.CustomLevelQueue.push_back("custom\\missing" + std::to_string(i) + ".lvq");
        // A level song is set first, so finding SONG_MENU later shows that the music was really
        // switched.
        mApp.CurrentSong = SONG_LEVEL2;

        LevelCompleteScreen screen(&mApp);
        screen.Advance();
        if (c.player) {
            EXPECT_EQ(c.progressAfter, gPlayerData.CurrentPlayer->Progress) << c.what;
        }
        // ReadBytes returns nothing for a missing file, so bytes here mean that Advance saved.
        // Level 1 after a stored 4 changes nothing and must not write.
        EXPECT_EQ(c.written, !ReadBytes("userdata/playerdata.dat").empty()) << c.what;
        if (c.written) {
            // A separate PlayerData reads the file, so this checks what was saved and not what is
            // in memory.
            PlayerData reread;
            reread.ReadPlayers(kPlayersPath);
            EXPECT_EQ(c.progressAfter, reread.CurrentPlayer->Progress) << c.what;
        }
        EXPECT_EQ(c.levelAfter, mApp.Level) << c.what;
        EXPECT_EQ(c.levelStart, mApp.mLevelStartScreen != nullptr) << c.what;
        EXPECT_EQ(c.sceneSelect, mApp.mSceneSelectScreen != nullptr) << c.what;
        if (c.sceneSelect) {
            EXPECT_TRUE(mApp.mSceneSelectScreen->SceneDonePending) << c.what;
            EXPECT_EQ(SONG_MENU, mApp.CurrentSong) << c.what;
        }
        if (c.custom && c.queued == 0) {
            EXPECT_EQ(SONG_MENU, mApp.CurrentSong) << c.what;
        }
        // Drop also sets the pointers to null, without which the next case would find the screen
        // of this one.
        Drop(mApp.mLevelStartScreen);
        Drop(mApp.mSceneSelectScreen);
    }
}

TEST_F(ScreensTest, StartGameLeavesCustomModeWithNoScoreAndThreeLives)
{
    TitleScreen title(&mApp);
    // Mode, score and lives start with values that a new game has to overwrite, so the checks
    // cannot pass by chance.
    mApp.CustomMode = true;
    mApp.Score = 4321;
    mApp.Lives = 7;
    title.ButtonReleased(TitleScreen::StartButton);
    EXPECT_FALSE(mApp.CustomMode);
    EXPECT_EQ(0, mApp.Score);
    EXPECT_EQ(3, mApp.Lives);
    ASSERT_NE(nullptr, mApp.mSceneSelectScreen);
    // The new screen must have the focus to get the keys, and it takes the 800 x 600 that SetUp
    // gave the widget manager.
    EXPECT_EQ(mApp.mSceneSelectScreen, mApp.mWidgetManager->mFocusWidget);
    EXPECT_EQ(800, mApp.mSceneSelectScreen->mWidth);
    EXPECT_EQ(600, mApp.mSceneSelectScreen->mHeight);
    Drop(mApp.mSceneSelectScreen);
}

TEST_F(ScreensTest, TheLevelCompletePanelSlidesTwentyTwoUpdatesEachWay)
{
    mApp.CustomMode = true;  // an empty queue: back to the title, no screen made
    mApp.CustomLevelQueue.clear();
    // The screen lives on the heap and not in a local variable, because at its end it leaves the
    // application by itself and is freed through the deferred deletes.
    auto* screen = new LevelCompleteScreen(&mApp);
    mApp.mLevelCompleteScreen = screen;
    screen->Resize(0, 0, 800, 600);
    mApp.mWidgetManager->AttachChild(screen);
    Vell::ButtonWidget* button = screen->mContinueButton;
    ASSERT_NE(nullptr, button);
    // One update short of 22: the button must still be hidden and disabled, so a press cannot
    // interrupt the slide. The next update ends it.
    for (int i = 0; i < 21; ++i)
        screen->Update();
    EXPECT_EQ(PanelSlidingIn, screen->State);
    EXPECT_FALSE(button->mVisible);
    EXPECT_TRUE(button->mDisabled);
    screen->Update();
    EXPECT_EQ(AwaitingContinue, screen->State);
    EXPECT_EQ(690, screen->PanelX);
    EXPECT_TRUE(button->mVisible);
    EXPECT_FALSE(button->mDisabled);

    // A press hides and disables the button at once, which rules out a second press while the
    // panel slides out.
    screen->ButtonReleased(LevelCompleteScreen::ContinueButtonId);
    EXPECT_FALSE(button->mVisible);
    EXPECT_TRUE(button->mDisabled);
    for (int i = 0; i < 21; ++i)
        screen->Update();
    EXPECT_EQ(PanelSlidingOut, screen->State);
    // The 22nd update brings the panel to 800, just past the right edge, but the step to the next
    // screen waits for one more update.
    screen->Update();
    EXPECT_EQ(AdvancePending, screen->State);
    EXPECT_EQ(800, screen->PanelX);
    screen->Update();
    EXPECT_EQ(Advanced, screen->State);
    EXPECT_EQ(nullptr, mApp.mLevelCompleteScreen);
    EXPECT_EQ(nullptr, mApp.mLevelStartScreen);
    // The application no longer points to the screen, yet its State could still be read above,
    // because deletion is put off until this call.
    mApp.RunDeferredDeletes();
}

TEST_F(ScreensTest, GameOverClosesOnThe289thUpdateAndOpensTheHeroesOnThe638th)
{
    GameOverScreen screen(&mApp);
    const int rightStart = screen.RightX;
    const int leftStart = screen.LeftX;
    auto updates = [&screen](int count) {
        for (int i = 0; i < count; ++i)
            screen.Update();
    };
    // A click at the start must not shorten the sequence; if it did, the update counts below would
    // no longer fit.
    screen.OnMouseUp(400, 300, 1);
    updates(49);
    EXPECT_EQ(GameOverHolding, screen.State);
    EXPECT_EQ(rightStart, screen.RightX);
    updates(1);
    EXPECT_EQ(GameOverHalvesClosing, screen.State);
    EXPECT_EQ(rightStart - 1, screen.RightX) << "the halves first move on the 50th update";
    EXPECT_EQ(leftStart + 1, screen.LeftX);
    // The halves move one pixel on each update from the 50th on. By the 288th that is 239 moves,
    // which takes RightX from 640 to 401; the 240th move, on the 289th update, brings it to 400.
    updates(288 - 50);
    EXPECT_EQ(GameOverHalvesClosing, screen.State);
    EXPECT_EQ(401, screen.RightX);
    updates(1);
    EXPECT_EQ(GameOverTextShown, screen.State);
    EXPECT_EQ(400, screen.RightX) << "the halves meet on the 289th update";
    EXPECT_EQ(leftStart + 240, screen.LeftX);
    // Stops one update before the heroes are due, so opening them too early fails as well as too
    // late.
    updates(637 - 289);
    EXPECT_EQ(nullptr, mApp.FindDialog(HeroesDialog::DialogId));
    updates(1);
    EXPECT_EQ(GameOverHeroesShown, screen.State);
    auto* heroes = mApp.FindDialog(HeroesDialog::DialogId);
    ASSERT_NE(nullptr, heroes) << "the heroes open on the 638th update";
    EXPECT_EQ(205, heroes->mX);
    EXPECT_EQ(165, heroes->mY);
    // Further updates must leave the last state as it is.
    updates(5);
    EXPECT_EQ(GameOverHeroesShown, screen.State);
    mApp.DismissDialog(HeroesDialog::DialogId);
}

TEST_F(ScreensTest, TheScoreLineCentresEachFieldInItsPlace)
{
    struct Case {
        const char* what;
        bool custom;
        bool customAllowed;
        int level;
        int score;
        int lives;
        std::vector<std::vector<std::string>> texts;  // text, x, y
    };
    // Every character is 10 pixels wide; halves are cut toward zero.
    const std::vector<Case> cases = {
        {"level 7 with three lives",
         false,
         true,
         7,
         12345,
         3,
         {{"7/10", "105", "18"},
          {"12345", "374", "18"},
          {"Lives ", "633", "17"},
          {"2", "698", "18"}}},
        {"custom mode reads Custom",
         true,
         true,
         7,
         0,
         1,
         {{"Custom", "95", "17"}, {"0", "394", "18"}, {"Lives ", "633", "17"}, {"0", "698", "18"}}},
        {"custom not allowed reads the level",
         true,
         false,
         10,
         0,
         0,
         {{"10/10", "100", "18"}, {"0", "394", "18"}, {"Lives ", "633", "17"}, {"0", "698", "18"}}},
        {"a field wider than its place",
         false,
         true,
         1,
         7,
         1000000000,
         {{"1/10", "105", "18"},
          {"7", "394", "18"},
          {"Lives ", "594", "17"},
          {"999999999", "659", "18"}}},
    };
    // With this font each width follows from the number of characters, so the expected positions
    // can be worked out by hand.
    FixedFont font;
    for (const Case& c : cases) {
        mApp.CustomMode = c.custom;
        mApp.Level = c.level;
        mApp.Score = c.score;
        mApp.Lives = c.lives;
        std::vector<std::vector<std::string>> texts;
        // The coordinates become text so that a whole line compares in one step and a failure
        // prints all its fields.
        for (const ScoreLineText& text : LayOutScoreLine(&font, mApp, c.customAllowed))
            texts.push_back({text.text, std::to_string(text.x), std::to_string(text.y)});
        EXPECT_EQ(c.texts, texts) << c.what;
    }
}

TEST_F(ScreensTest, SceneSelectSlidesInThenShowsItsButtons)
{
    auto* screen = new SceneSelectScreen(&mApp);
    mApp.mSceneSelectScreen = screen;
    screen->Resize(0, 0, 800, 600);
    mApp.mWidgetManager->AttachChild(screen);
    EXPECT_FALSE(screen->mButtons[0]->mVisible);
    screen->Update();
    EXPECT_FLOAT_EQ(-580.0f, screen->PanelY);
    EXPECT_FLOAT_EQ(796.0f, screen->ArrowX);
    // After 28 updates the arrow is at 690 but the panel is still on its way. It covers the 580
    // pixels left after the first update in 29 more, 20 at a time on average, and arrives on the
    // 30th.
    for (int i = 1; i < 28; ++i)
        screen->Update();
    EXPECT_FLOAT_EQ(690.0f, screen->ArrowX);
    EXPECT_EQ(SceneSlidingIn, screen->State);
    screen->Update();
    screen->Update();
    EXPECT_FLOAT_EQ(0.0f, screen->PanelY);
    EXPECT_EQ(SceneChoosing, screen->State);
    EXPECT_TRUE(screen->mButtons[0]->mVisible &&
                screen->mButtons[SceneSelectScreen::BackButtonId]->mVisible);

    // Scene and level both start with values that the choice must replace.
    mApp.Scene = 3;
    mApp.Level = 4;
    // Buttons count from 0 and scenes from 1, so button 6 starts scene 7, at level 1 whatever the
    // level was before.
    screen->ButtonReleased(6);
    EXPECT_EQ(7, mApp.Scene);
    EXPECT_EQ(1, mApp.Level);
    EXPECT_FALSE(screen->mButtons[6]->mVisible);
    // A kind of 1 must not leave the message waiting to be shown.
    screen->OnSceneFinished(1);
    EXPECT_FALSE(screen->SceneDonePending);
    Drop(mApp.mSceneSelectScreen);
}

TEST_F(ScreensTest, TheSceneFinishedMessageHasTheLookOfTheGamesMessages)
{
    // The message returns at once: the nested loop is not run here.
    mApp.mLeaveStep = true;
    auto* screen = new SceneSelectScreen(&mApp);
    mApp.mSceneSelectScreen = screen;
    screen->Resize(0, 0, 800, 600);
    mApp.mWidgetManager->AttachChild(screen);
    screen->OnSceneFinished(SceneSelectScreen::SceneDoneKind);
    screen->ShowSceneDone();
    Vell::Dialog* message = nullptr;
    // The message is already closed when ShowSceneDone returns, so the test looks for it among the
    // widgets waiting to be deleted. The cast passes over those that are not dialogs.
    for (const Vell::DeferredDelete& pending : mApp.mDeferredDeletes) {
        if (auto* dialog = dynamic_cast<Vell::Dialog*>(pending.widget))
            message = dialog;
    }
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(237, message->mId);
    EXPECT_EQ(40, message->mSpaceAfterHeader);
    EXPECT_EQ(23, message->mContentInsets.mLeft);
    EXPECT_EQ(1, message->mContentInsets.mTop);
    EXPECT_EQ(23, message->mContentInsets.mRight);
    EXPECT_EQ(20, message->mContentInsets.mBottom);
    EXPECT_EQ(SceneChoosing, screen->State);
    // This frees the message, so it has to come after all the checks on it.
    mApp.RunDeferredDeletes();
    Drop(mApp.mSceneSelectScreen);
}

TEST(SceneSelectLabelTest, ProgressCharactersReadAsLevelsDone)
{
    struct Case {
        char progress;
        const char* label;
    };
    // The label is the character minus '0', without limits: ':' gives 10, and '/', one below '0',
    // gives -1. Where char is signed, '\x90' is -112, and -112 - 48 makes -160.
    for (const Case& c : std::vector<Case>{
             {'0', "0/10"}, {'3', "3/10"}, {':', "10/10"}, {'/', "-1/10"}, {'\x90', "-160/10"}})
        EXPECT_EQ(c.label, SceneSelectScreen::ProgressLabel(c.progress));
}

}  // namespace
