// One scripted run through the game under a private X server, on the
// generated data tree: the player name, a scene, a level played to its end,
// the next level, pause and options, back to the menus, a lost game, the
// heroes table; then a second run that finds what the first one stored.
// Apart from those, a player finishes a scene. Each run is a process of its
// own; screenshots of every screen are kept under the build folder and
// checked for the pictures the layout puts in known places.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/media/ResourceManager.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/dialogs/CustomLevelDialog.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/PauseDialog.h"
#include "game/dialogs/PlayerNameDialog.h"
#include "game/dialogs/PlayerSelectDialog.h"
#include "game/play/GameLogic.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/player/PlayerData.h"
#include "game/screens/Board.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/LevelCompleteScreen.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/SceneSelectScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/text/FileListWidget.h"
#include "game/text/UnicodeFont.h"
#include "platform/user32/User32.h"
#include "support/ChildProcess.h"
#include "support/QuitWatchdog.h"
#include "support/ScreenshotCheck.h"
#include "support/XvfbServer.h"

using namespace Tessarine;

namespace {

const char* const kFolderVariable = "VELL_MENUS_RUN_FOLDER";
const char* const kPlayerName = "Tess";
const int kLostGameScore = 4321;
const int kSettleUpdates = 12;
const int kStepLimitUpdates = 3000;
const int kEscape = 27;
const int kBlasts = 6;
const int kCapsules = 3;
const int kScreenWidth = 800;
const int kScreenHeight = 600;
// The loading shot is taken with the bar between these shares of its length.
const double kLoadingShotFrom = 0.15;
const double kLoadingShotTo = 0.8;

std::string ShotDir()
{
    return VELL_MENUS_SHOT_DIR;
}

// One step of the script: when its condition has held for `settle`
// updates, its action runs once and the next step begins.
struct Step {
    std::string name;
    std::function<bool(GameApp&)> ready;
    std::function<void(GameApp&)> act;
    int settle = kSettleUpdates;
};

// Where the loading thread stands towards the loading shot. The shot is
// taken only while the loading thread is held with the bar part-way, so it
// never depends on the main thread getting a core before the loading thread
// has gone past the shot's shares.
class LoadingShotMark {
public:
    // The loading thread waits at the mark for a shot.
    void Arm()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mState = State::Armed;
    }

    // On the loading thread between two resources: at the first progress
    // inside the shot's shares it waits until the shot is taken or given up.
    void Pass(double progress)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mState != State::Armed || progress < kLoadingShotFrom || progress > kLoadingShotTo)
            return;
        mState = State::Held;
        mChanged.wait(lock, [this] { return mState == State::Released; });
    }

    // On the main thread: runs the shot while the loading thread is held at
    // the mark, then lets it go on; false while it is not there.
    bool ShootWhileHeld(const std::function<void()>& shoot)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mState != State::Held)
            return false;
        shoot();
        ReleaseLocked();
        return true;
    }

    // Lets the loading thread go on without a shot: the program is ending.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ReleaseLocked();
    }

private:
    enum class State { Unarmed, Armed, Held, Released };

    void ReleaseLocked()
    {
        mState = State::Released;
        mChanged.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    State mState = State::Unarmed;
};

// The real manager, with the loading shot's mark between two resources.
class MarkedResourceManager : public Vell::ResourceManager {
public:
    explicit MarkedResourceManager(Vell::VellAppBase* app) : Vell::ResourceManager(app), mApp(app)
    {
    }

    bool LoadPendingResource() override
    {
        Mark.Pass(mApp->LoadingProgress());
        return Vell::ResourceManager::LoadPendingResource();
    }

    LoadingShotMark Mark;

private:
    Vell::VellAppBase* mApp;
};

class ScriptedGameApp : public GameApp {
public:
    std::vector<Step> Steps;
    size_t Next = 0;
    int Held = 0;
    int Waited = 0;
    std::string Failure;
    std::vector<std::string> Shots;
    MarkedResourceManager* Resources;

    ScriptedGameApp()
    {
        mCommandLineRead = true;
        delete mResourceManager;
        Resources = new MarkedResourceManager(this);
        mResourceManager = Resources;
    }

    bool KeepFolderHook(const std::string&) override { return true; }

    bool ShootLoading = false;

    void WantLoadingShot()
    {
        ShootLoading = true;
        Resources->Mark.Arm();
    }

    bool RunUpdate() override
    {
        bool updated = GameApp::RunUpdate();
        if (!mShuttingDown && !mLoadingDone)
            ShootLoadingPartWay();
        if (!mShuttingDown && mLoadingDone)
            Tick();
        return updated;
    }

    // An ending program never leaves its loading thread at the mark.
    void BeginShutdown() override
    {
        Resources->Mark.Release();
        GameApp::BeginShutdown();
    }

    // The loading screen once, with its bar well under way and well short
    // of the end.
    void ShootLoadingPartWay()
    {
        if (ShootLoading && Resources->Mark.ShootWhileHeld([this] { Shot("00_loading_bar"); }))
            ShootLoading = false;
    }

    void Tick()
    {
        if (Next >= Steps.size())
            return;
        Step& step = Steps[Next];
        // Said as each step begins, so a run that hangs shows where it stood.
        if (Waited == 0) {
            printf("waiting for: %s\n", step.name.c_str());
            fflush(stdout);
        }
        if (++Waited > kStepLimitUpdates) {
            Failure = "timed out waiting for: " + step.name;
            BeginShutdown();
            return;
        }
        Held = step.ready(*this) ? Held + 1 : 0;
        if (Held < step.settle)
            return;
        Held = 0;
        Waited = 0;
        ++Next;
        if (step.act)
            step.act(*this);
    }

    void Shot(const std::string& name)
    {
        // On a busy machine updates may run ahead of the last painted frame:
        // paint the whole screen as it stands now.
        mWidgetManager->DirtyWholeTree();
        mWidgetManager->PaintScreen();
        SaveScreenshot();
        // The newest file of the screenshot folder is the one just written.
        std::string newest;
        int highest = 0;
        if (DIR* dir = opendir("_screenshots")) {
            while (dirent* entry = readdir(dir)) {
                int number = 0;
                if (sscanf(entry->d_name, "image%d.png", &number) == 1 && number > highest) {
                    highest = number;
                    newest = entry->d_name;
                }
            }
            closedir(dir);
        }
        mkdir(ShotDir().c_str(), 0755);
        const std::string target = ShotDir() + "/" + name + ".png";
        if (newest.empty() || rename(("_screenshots/" + newest).c_str(), target.c_str()) != 0)
            Failure = "no screenshot for " + name;
        Shots.push_back(target);
    }

    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        PostMessageA(mHWnd, message, wParam, lParam);
    }

    void Click(int x, int y)
    {
        Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    void ClickWidget(const Vell::Widget* widget)
    {
        if (!widget) {
            Failure = "nothing to click at step " + Steps[Next - 1].name;
            return;
        }
        Click(widget->mX + widget->mWidth / 2, widget->mY + widget->mHeight / 2);
    }

    void Type(const std::string& text)
    {
        for (char c : text)
            Post(WM_CHAR, WPARAM((unsigned char)c), 0);
    }

    void PressEscape()
    {
        Post(WM_KEYDOWN, kEscape, 0);
        Post(WM_KEYUP, kEscape, 0);
    }
};

template <class T>
T* DialogAs(GameApp& app, int id)
{
    return dynamic_cast<T*>(app.FindDialog(id));
}

bool BoardInPlay(GameApp& app)
{
    return app.mBoard && (app.mBoard->State == StateAiming || app.mBoard->State == StatePlaying);
}

void KillEvery(int kind)
{
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == kind)
            sprite->Live = 0;
    }
}

int CountLive(int kind)
{
    int count = 0;
    for (Sprite* sprite : gSpriteManager.AllSprites)
        count += sprite->Kind == kind && sprite->Live ? 1 : 0;
    return count;
}

// Blasts over some bricks and power-up capsules falling, as hits make them.
void SpawnEffects()
{
    std::vector<Sprite*> bricks;
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (sprite->Kind == KindBrick && sprite->Live && int(bricks.size()) < kBlasts)
            bricks.push_back(sprite);
    }
    for (Sprite* brick : bricks)
        gGameLogic.SpawnEffect(brick, "explodename");
    for (int i = 1; i <= kCapsules; ++i)
        gGameLogic.DropPowerUp(GameLogic::PowerUpNameOfNumber(i), 100.0f + 150.0f * i, 260.0f);
}

// Steps from the title to a level of scene 1 in play.
void AddStartScene1(std::vector<Step>& steps, const std::string& shotPrefix)
{
    steps.push_back({"title shows",
                     [](GameApp& app) { return app.mTitleScreen && !app.FindDialog(4); },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.ClickWidget(app.mTitleScreen->mButtons[TitleScreen::StartButton]);
                     }});
    steps.push_back({"scene select",
                     [](GameApp& app) {
                         return app.mSceneSelectScreen &&
                                app.mSceneSelectScreen->State == SceneChoosing;
                     },
                     [shotPrefix](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         if (!shotPrefix.empty())
                             scripted.Shot(shotPrefix + "_scene_select");
                         scripted.ClickWidget(app.mSceneSelectScreen->mButtons[0]);
                     }});
}

std::vector<Step> FirstRunScript()
{
    std::vector<Step> steps;
    steps.push_back(
        {"name question",
         [](GameApp& app) { return app.mTitleScreen && DialogAs<PlayerNameDialog>(app, 4); },
         [](GameApp& app) {
             auto& scripted = static_cast<ScriptedGameApp&>(app);
             scripted.Shot("01_title_name_question");
             scripted.Type(kPlayerName);
         }});
    steps.push_back({"name typed",
                     [](GameApp& app) {
                         auto* dialog = DialogAs<PlayerNameDialog>(app, 4);
                         return dialog && dialog->mEdit->mString == kPlayerName;
                     },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("02_name_typed");
                         scripted.ClickWidget(DialogAs<PlayerNameDialog>(app, 4)->mOkButton);
                     }});
    steps.push_back({"new player current",
                     [](GameApp& app) { return gPlayerData.CurrentPlayer && !app.FindDialog(4); },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("03_title");
                         scripted.ClickWidget(
                             app.mTitleScreen->mButtons[TitleScreen::OptionsButton]);
                     }});
    steps.push_back({"options from the title",
                     [](GameApp& app) { return DialogAs<OptionsDialog>(app, 10) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("03a_options");
                         scripted.ClickWidget(DialogAs<OptionsDialog>(app, 10)->mYesButton);
                     }});
    steps.push_back({"options closed", [](GameApp& app) { return !app.FindDialog(10); },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             app.mTitleScreen->mButtons[TitleScreen::ChangePlayerButton]);
                     }});
    steps.push_back(
        {"player select",
         [](GameApp& app) { return DialogAs<PlayerSelectDialog>(app, 8) != nullptr; },
         [](GameApp& app) {
             auto& scripted = static_cast<ScriptedGameApp&>(app);
             scripted.Shot("03b_player_select");
             scripted.ClickWidget(
                 DialogAs<PlayerSelectDialog>(app, 8)->mButtons[PlayerSelectDialog::CloseButton]);
         }});
    steps.push_back({"player select closed", [](GameApp& app) { return !app.FindDialog(8); },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             app.mTitleScreen->mButtons[TitleScreen::QuitButton]);
                     }});
    steps.push_back({"quit question", [](GameApp& app) { return app.FindDialog(237) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("03c_quit_question");
                         scripted.ClickWidget(app.FindDialog(237)->mNoButton);
                     }});
    AddStartScene1(steps, "04");
    steps.push_back(
        {"level start", [](GameApp& app) { return app.mLevelStartScreen != nullptr; },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Shot("05_level_start"); }, 20});
    steps.push_back({"board", [](GameApp& app) { return BoardInPlay(app); },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("06_board");
                         scripted.Click(400, 300);
                     },
                     30});
    steps.push_back({"ball launched",
                     [](GameApp& app) { return app.mBoard && app.mBoard->State == StatePlaying; },
                     [](GameApp&) { SpawnEffects(); }, 5});
    steps.push_back(
        {"effects showing",
         [](GameApp&) { return CountLive(KindEffect) > 0 && CountLive(KindPowerUp) > 0; },
         [](GameApp& app) {
             static_cast<ScriptedGameApp&>(app).Shot("06b_board_effects");
             KillEvery(KindBrick);
         },
         2});
    steps.push_back({"level complete",
                     [](GameApp& app) {
                         return app.mLevelCompleteScreen &&
                                app.mLevelCompleteScreen->State == AwaitingContinue;
                     },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("07_level_complete");
                         scripted.ClickWidget(app.mLevelCompleteScreen->mContinueButton);
                     }});
    steps.push_back(
        {"next level", [](GameApp& app) { return app.mLevelStartScreen && app.Level == 2; },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Shot("08_next_level_start"); }, 20});
    steps.push_back({"board of level 2", [](GameApp& app) { return BoardInPlay(app); },
                     [](GameApp& app) { static_cast<ScriptedGameApp&>(app).PressEscape(); }, 30});
    steps.push_back({"pause", [](GameApp& app) { return DialogAs<PauseDialog>(app, 4) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("09_pause");
                         scripted.ClickWidget(
                             DialogAs<PauseDialog>(app, 4)->mButtons[PauseDialog::OptionsButton]);
                     }});
    steps.push_back({"options",
                     [](GameApp& app) { return DialogAs<OptionsDialog>(app, 10) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("10_options");
                         scripted.ClickWidget(DialogAs<OptionsDialog>(app, 10)->mYesButton);
                     }});
    steps.push_back(
        {"options closed",
         [](GameApp& app) { return !app.FindDialog(10) && DialogAs<PauseDialog>(app, 4); },
         [](GameApp& app) {
             static_cast<ScriptedGameApp&>(app).ClickWidget(
                 DialogAs<PauseDialog>(app, 4)->mButtons[PauseDialog::MenuButton]);
         }});
    steps.push_back({"back question", [](GameApp& app) { return app.FindDialog(237) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("11_back_to_menus_question");
                         scripted.ClickWidget(app.FindDialog(237)->mYesButton);
                     }});
    steps.push_back(
        {"menus again",
         [](GameApp& app) { return !app.mBoard && !app.FindDialog(4) && !app.FindDialog(237); },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Shot("12_title_after_pause"); }});
    AddStartScene1(steps, "");
    steps.push_back({"board to lose",
                     [](GameApp& app) { return app.mBoard && app.mBoard->State == StateAiming; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Click(400, 300);
                     },
                     30});
    steps.push_back({"ball in play",
                     [](GameApp& app) { return app.mBoard && app.mBoard->State == StatePlaying; },
                     [](GameApp& app) {
                         app.Lives = 1;
                         app.Score = kLostGameScore;
                         KillEvery(KindBall);
                     },
                     5});
    steps.push_back(
        {"game over",
         [](GameApp& app) {
             return app.mGameOverScreen && app.mGameOverScreen->State == GameOverTextShown;
         },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Shot("13_game_over"); }, 30});
    steps.push_back({"heroes after the game",
                     [](GameApp& app) { return DialogAs<HeroesDialog>(app, 2) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("14_heroes_new_score");
                         if (gPlayerData.NewHeroRank != 1)
                             scripted.Failure = "the new score is not ranked first";
                         scripted.ClickWidget(DialogAs<HeroesDialog>(app, 2)->mYesButton);
                     }});
    steps.push_back({"title at the end",
                     [](GameApp& app) {
                         return !app.mGameOverScreen && !app.FindDialog(2) && app.mTitleScreen;
                     },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).Shot("15_title_after_game_over");
                         app.BeginShutdown();
                     }});
    return steps;
}

// Clicks a row of the folder browser.
void ClickRow(ScriptedGameApp& app, FileListWidget* list, int row)
{
    app.Click(list->mX + list->mWidth / 2,
              list->mY + FileListWidget::Inset + row * list->mLineHeight + 8);
}

// Plays one custom level to its end and continues.
void AddCustomLevel(std::vector<Step>& steps, const std::string& shotPrefix)
{
    steps.push_back({"custom board",
                     [](GameApp& app) {
                         return app.CustomMode && app.mBoard && app.mBoard->State == StateAiming;
                     },
                     [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Click(400, 300); }, 30});
    steps.push_back({"custom ball launched",
                     [](GameApp& app) { return app.mBoard && app.mBoard->State == StatePlaying; },
                     [](GameApp&) { KillEvery(KindBrick); }, 5});
    steps.push_back({"custom level complete",
                     [](GameApp& app) {
                         return app.mLevelCompleteScreen &&
                                app.mLevelCompleteScreen->State == AwaitingContinue;
                     },
                     [shotPrefix](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         if (!shotPrefix.empty())
                             scripted.Shot(shotPrefix + "_custom_level_complete");
                         scripted.ClickWidget(app.mLevelCompleteScreen->mContinueButton);
                     }});
}

// Two custom levels with non-ASCII names, chosen in the folder browser.
void AddCustomRun(std::vector<Step>& steps)
{
    steps.push_back({"heroes closed", [](GameApp& app) { return !app.FindDialog(2); },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             app.mTitleScreen->mButtons[TitleScreen::CustomButton]);
                     }});
    steps.push_back({"custom levels",
                     [](GameApp& app) { return DialogAs<CustomLevelDialog>(app, 5) != nullptr; },
                     [](GameApp& app) {
                         FileListWidget* list = DialogAs<CustomLevelDialog>(app, 5)->mFileList;
                         // The player's own folder of levels, as if browsed to.
                         list->mFolder.clear();
                         list->EnterFolder(UnicodeFont::ToWide(
                             std::string(std::getenv(kFolderVariable)) + "/Niveaux"));
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         ClickRow(scripted, list, 2);
                         ClickRow(scripted, list, 3);
                     }});
    steps.push_back({"two ticked",
                     [](GameApp& app) {
                         auto* dialog = DialogAs<CustomLevelDialog>(app, 5);
                         return dialog && dialog->mFileList->IsChecked(2) &&
                                dialog->mFileList->IsChecked(3);
                     },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         auto* dialog = DialogAs<CustomLevelDialog>(app, 5);
                         if (dialog->mFileList->ItemText(2) != u"Caf\u00e9.lvq" ||
                             dialog->mFileList->ItemText(3) != u"\u00dcbung.lvq")
                             scripted.Failure = "the level names did not list as expected";
                         scripted.Shot("18_custom_levels_ticked");
                         scripted.ClickWidget(dialog->mPlayButton);
                     }});
    steps.push_back(
        {"custom level start", [](GameApp& app) { return app.CustomMode && app.mLevelStartScreen; },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Shot("19_custom_level_start"); },
         20});
    AddCustomLevel(steps, "20");
    AddCustomLevel(steps, "");
    steps.push_back({"title after the custom run",
                     [](GameApp& app) {
                         return !app.mLevelCompleteScreen && !app.mLevelStartScreen &&
                                !app.mBoard && app.CustomLevelQueue.empty();
                     },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).Shot("21_title_after_custom_run");
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             app.mTitleScreen->mButtons[TitleScreen::StartButton]);
                     }});
}

// A level of scene 1 played as its tenth: the scene is finished, and the
// scene select screen comes back with the message.
void AddLastLevelOfScene1(std::vector<Step>& steps)
{
    steps.push_back({"board of the last level",
                     [](GameApp& app) {
                         return !app.CustomMode && app.mBoard && app.mBoard->State == StateAiming;
                     },
                     [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Click(400, 300); }, 30});
    steps.push_back({"last level launched",
                     [](GameApp& app) { return app.mBoard && app.mBoard->State == StatePlaying; },
                     [](GameApp& app) {
                         app.Level = 10;
                         KillEvery(KindBrick);
                     },
                     5});
    steps.push_back({"last level complete",
                     [](GameApp& app) {
                         return app.mLevelCompleteScreen &&
                                app.mLevelCompleteScreen->State == AwaitingContinue;
                     },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             app.mLevelCompleteScreen->mContinueButton);
                     }});
    steps.push_back({"scene finished message",
                     [](GameApp& app) {
                         return app.mSceneSelectScreen &&
                                app.mSceneSelectScreen->State == SceneMessageShown &&
                                app.FindDialog(237);
                     },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("31_scene_finished");
                         scripted.ClickWidget(app.FindDialog(237)->mYesButton);
                     }});
    steps.push_back({"scene select after the message",
                     [](GameApp& app) {
                         return app.mSceneSelectScreen &&
                                app.mSceneSelectScreen->State == SceneChoosing &&
                                !app.FindDialog(237);
                     },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).Shot("32_scene_select_finished");
                         app.BeginShutdown();
                     }});
}

// A new player goes straight to scene 1 and finishes it.
std::vector<Step> FinishedSceneScript()
{
    std::vector<Step> steps;
    steps.push_back(
        {"name question",
         [](GameApp& app) { return app.mTitleScreen && DialogAs<PlayerNameDialog>(app, 4); },
         [](GameApp& app) { static_cast<ScriptedGameApp&>(app).Type(kPlayerName); }});
    steps.push_back({"name typed",
                     [](GameApp& app) {
                         auto* dialog = DialogAs<PlayerNameDialog>(app, 4);
                         return dialog && dialog->mEdit->mString == kPlayerName;
                     },
                     [](GameApp& app) {
                         static_cast<ScriptedGameApp&>(app).ClickWidget(
                             DialogAs<PlayerNameDialog>(app, 4)->mOkButton);
                     }});
    AddStartScene1(steps, "30");
    AddLastLevelOfScene1(steps);
    return steps;
}

std::vector<Step> SecondRunScript()
{
    std::vector<Step> steps;
    steps.push_back(
        {"title without a question", [](GameApp& app) { return app.mTitleScreen != nullptr; },
         [](GameApp& app) {
             auto& scripted = static_cast<ScriptedGameApp&>(app);
             scripted.Shot("16_title_after_restart");
             if (app.FindDialog(4))
                 scripted.Failure = "the name question came back";
             scripted.ClickWidget(app.mTitleScreen->mButtons[TitleScreen::HeroesButton]);
         },
         30});
    steps.push_back({"heroes",
                     [](GameApp& app) { return DialogAs<HeroesDialog>(app, 2) != nullptr; },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("17_heroes_after_restart");
                         scripted.ClickWidget(DialogAs<HeroesDialog>(app, 2)->mYesButton);
                     }});
    AddCustomRun(steps);
    steps.push_back({"scene select after restart",
                     [](GameApp& app) {
                         return app.mSceneSelectScreen &&
                                app.mSceneSelectScreen->State == SceneChoosing;
                     },
                     [](GameApp& app) {
                         auto& scripted = static_cast<ScriptedGameApp&>(app);
                         scripted.Shot("22_scene_select_progress");
                         app.BeginShutdown();
                     }});
    return steps;
}

// Runs the game in the folder with the script; false with the reason.
void RunGame(std::vector<Step> steps, bool shootLoading)
{
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(nullptr, folder);
    ASSERT_EQ(0, chdir(folder));
    ScriptedGameApp app;
    app.Steps = std::move(steps);
    if (shootLoading)
        app.WantLoadingShot();
    app.Initialize();
    ASSERT_TRUE(app.mInitialized);
    app.Run();
    EXPECT_EQ("", app.Failure);
    EXPECT_EQ(app.Steps.size(), app.Next)
        << "stopped before: " << (app.Next < app.Steps.size() ? app.Steps[app.Next].name : "");
    EXPECT_FALSE(app.ShootLoading) << "the loading bar was never seen part-way";
    for (const std::string& shot : app.Shots)
        printf("screenshot %s\n", shot.c_str());
}

// A folder that looks like the program's: the data tree linked in, the
// player files its own.
std::string MakeRunFolder(const std::string& root)
{
    const std::string data = VELL_GAME_DATA_DIR;
    if (DIR* dir = opendir(data.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == "userdata" || name == "_screenshots")
                continue;
            symlink((data + "/" + name).c_str(), (root + "/" + name).c_str());
        }
        closedir(dir);
    }
    // A folder of levels with names in the code page and beyond it.
    const std::string levels = root + "/Niveaux";
    mkdir(levels.c_str(), 0755);
    const std::pair<const char*, const char*> copies[] = {
        {"Sampler.lvq", "Caf\xC3\xA9.lvq"},
        {"Crossfire.lvq",
         "\xC3\x9C"
         "bung.lvq"},
        {"Vortex Garden.lvq", "\xE5\x85\xB3\xE5\x8D\xA1.lvq"},
    };
    for (const auto& copy : copies) {
        std::ifstream in(data + "/custom/" + copy.first, std::ios::binary);
        std::ofstream out(levels + "/" + copy.second, std::ios::binary);
        out << in.rdbuf();
    }
    return root;
}

int RunPhase(const std::string& filter, const std::string& folder)
{
    // The single-instance lock in a folder of the run's own, so a game
    // started by a parallel test does not make this one quit.
    const std::string runtime = folder + "/runtime";
    mkdir(runtime.c_str(), 0700);
    ChildProcess child(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter},
        {std::string(kFolderVariable) + "=" + folder, "VELL_SETTINGS_DIR=" + folder + "/settings",
         "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + runtime},
        folder);
    // Generous: under a sanitizer on a slow machine a phase takes minutes.
    const std::chrono::minutes patience(7);
    int code = child.WaitForExit(patience);
    if (code == -1)
        ADD_FAILURE() << filter << " did not end within " << patience.count()
                      << " minutes; its last \"waiting for\" is where it stood:\n"
                      << child.Output();
    else if (code != 0)
        ADD_FAILURE() << filter << " ended with " << code << ":\n" << child.Output();
    else
        printf("%s", child.Output().c_str());
    return code;
}

// The known pictures of the run's screens; controls are shots of the same run.
const KnownPart kKnownParts[] = {
    // The loading screen's logo, its bar begun at the left and not yet at the right.
    {"00_loading_bar", "loader_logo", 0, 0, 800, 270, 0, 0, 0, "03_title"},
    {"00_loading_bar", "loader_bar", 0, 0, 40, 24, 199, 279, 0, "03_title"},
    {"00_loading_bar", "loader_logo", 560, 279, 40, 24, 560, 279, 0, "03_title"},
    // The player name question (90, 175, 420 x 150), the title's menu column.
    {"01_title_name_question", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 90, 175, 0,
     "03_title"},
    {"01_title_name_question", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner,
     kDialogCorner, 490, 305, 0, "03_title"},
    {"03_title", "menu", 0, 0, 202, 90, 598, 0, 0, "04_scene_select"},
    // Options from the title (105, 120, 390 x 320).
    {"03a_options", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 105, 120, 0, "03_title"},
    {"03a_options", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner, kDialogCorner,
     475, 420, 0, "03_title"},
    // Player select (165, 138, 270 x 283).
    {"03b_player_select", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 165, 138, 0,
     "03_title"},
    {"03b_player_select", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner,
     kDialogCorner, 415, 401, 0, "03_title"},
    // The quit question at x 150, as high as its text.
    {"03c_quit_question", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 150, 100, 200,
     "03_title"},
    // Scene select: the header plate, the panel between the rows, scene 1's
    // button, the back plate and button in the corner.
    {"04_scene_select", "scenetext", 0, 0, 364, 22, 218, 0, 0, "03_title"},
    {"04_scene_select", "selectscene", 0, 22, 800, 25, 0, 22, 0, "03_title"},

    {"04_scene_select", "btn_scene1_up", 0, 0, 180, 106, 11, 62, 0, "03_title"},
    {"04_scene_select", "prev", 0, 0, 110, 30, 690, 538, 0, "03_title"},
    {"04_scene_select", "btn_back_up", 0, 0, 78, 24, 705, 570, 0, "03_title"},
    // The 22-row score bar over the play field, clear of the score line's text.
    {"05_level_start", "hintbar", 0, 0, 90, 22, 0, 0, 0, "03_title"},
    {"06_board", "hintbar", 0, 0, 90, 22, 0, 0, 0, "03_title"},
    {"06_board", "hintbar", 720, 0, 80, 22, 720, 0, 0, "03_title"},
    {"06b_board_effects", "hintbar", 0, 0, 90, 22, 0, 0, 0, "03_title"},
    // Level complete: the panel at rest in the corner with its button.
    {"07_level_complete", "nextlevel", 0, 0, 110, 30, 690, 538, 0, "06_board"},
    {"07_level_complete", "btn_nextlevel_up", 0, 0, 78, 24, 705, 570, 0, "06_board"},
    {"07_level_complete", "hintbar", 0, 0, 90, 22, 0, 0, 0, "03_title"},
    // Pause (299, 104, 202 x 351) on its own frame.
    {"09_pause", "dialogm_box", 0, 0, kDialogCorner, kDialogCorner, 299, 104, 0,
     "08_next_level_start"},
    {"09_pause", "dialogm_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner, kDialogCorner,
     481, 435, 0, "08_next_level_start"},
    // Options from the pause menu (205, 120, 390 x 320).
    {"10_options", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 205, 120, 0, "09_pause"},
    {"10_options", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner, kDialogCorner,
     575, 420, 0, "09_pause"},
    // The back-to-menus question at x 250, as high as its text.
    {"11_back_to_menus_question", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 250, 100, 200,
     "09_pause"},
    // Game over: the text and the left base where they stop.
    {"13_game_over", "gameover_text", 0, 0, 172, 74, 314, 263, 0, "06_board"},
    {"13_game_over", "gameover_base", 0, 0, 42, 102, 0, 249, 0, "06_board"},
    // Heroes after the game (205, 165, 390 x 230) and from the title (105, 165).
    {"14_heroes_new_score", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 205, 165, 0,
     "13_game_over"},
    {"14_heroes_new_score", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner,
     kDialogCorner, 575, 375, 0, "13_game_over"},
    {"17_heroes_after_restart", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 105, 165, 0,
     "16_title_after_restart"},
    {"17_heroes_after_restart", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner,
     kDialogCorner, 475, 375, 0, "16_title_after_restart"},
    // Custom levels (165, 138, 270 x 283).
    {"18_custom_levels_ticked", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 165, 138, 0,
     "16_title_after_restart"},
    {"18_custom_levels_ticked", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner,
     kDialogCorner, 415, 401, 0, "16_title_after_restart"},
    {"20_custom_level_complete", "nextlevel", 0, 0, 110, 30, 690, 538, 0, "19_custom_level_start"},
    {"20_custom_level_complete", "btn_nextlevel_up", 0, 0, 78, 24, 705, 570, 0,
     "19_custom_level_start"},
};

// The scene-finished message at x 250, as high as its text, and the finished
// scene's bar under its button.
const KnownPart kFinishedSceneParts[] = {
    {"31_scene_finished", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 250, 100, 225,
     "30_scene_select"},
    {"32_scene_select_finished", "hibar", 0, 0, 184, 2, 9, 173, 0, "30_scene_select"},
};

// Every screen the two runs photograph.
const char* const kShots[] = {
    "00_loading_bar",
    "01_title_name_question",
    "02_name_typed",
    "03_title",
    "03a_options",
    "03b_player_select",
    "03c_quit_question",
    "04_scene_select",
    "05_level_start",
    "06_board",
    "06b_board_effects",
    "07_level_complete",
    "08_next_level_start",
    "09_pause",
    "10_options",
    "11_back_to_menus_question",
    "12_title_after_pause",
    "13_game_over",
    "14_heroes_new_score",
    "15_title_after_game_over",
    "16_title_after_restart",
    "17_heroes_after_restart",
    "18_custom_levels_ticked",
    "19_custom_level_start",
    "20_custom_level_complete",
    "21_title_after_custom_run",
    "22_scene_select_progress",
};

const char* const kFinishedSceneShots[] = {"30_scene_select", "31_scene_finished",
                                           "32_scene_select_finished"};

std::string ShotPath(const char* name)
{
    return ShotDir() + "/" + name + ".png";
}

bool HaveGameData()
{
    struct stat info {};
    return stat((std::string(VELL_GAME_DATA_DIR) + "/properties/resources.xml").c_str(), &info) ==
           0;
}

// A new folder for a run; the shots of an earlier run are removed, so each
// one checked is this run's.
template <size_t Count>
std::string NewRunFolder(const char* const (&shots)[Count])
{
    for (const char* shot : shots)
        std::remove(ShotPath(shot).c_str());
    char pattern[] = "/tmp/game_menus_run_XXXXXX";
    return MakeRunFolder(mkdtemp(pattern));
}

// Each shot is there and shows a drawn picture of the field's size, with
// the known pictures where the layout puts them.
template <size_t Shots, size_t Parts>
void CheckShots(const char* const (&shots)[Shots], const KnownPart (&parts)[Parts])
{
    for (const char* shot : shots)
        EXPECT_EQ("", ScreenshotFault(ShotPath(shot), kScreenWidth, kScreenHeight));
    EXPECT_EQ(
        "", KnownPartFaults(ShotDir(), std::string(VELL_GAME_DATA_DIR) + "/images", parts, Parts));
}

TEST(GameMenusRun, DISABLED_FirstRun)
{
    RunGame(FirstRunScript(), true);
}

TEST(GameMenusRun, DISABLED_SecondRun)
{
    RunGame(SecondRunScript(), false);
}

TEST(GameMenusRun, DISABLED_FinishedScene)
{
    RunGame(FinishedSceneScript(), false);
}

TEST(GameMenusRun, APlayerPlaysLosesAndFindsEverythingAfterARestart)
{
    if (!HaveGameData())
        GTEST_SKIP() << "no generated data tree in " << VELL_GAME_DATA_DIR << " (target game-data)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    const std::string folder = NewRunFolder(kShots);

    ASSERT_EQ(0, RunPhase("GameMenusRun.DISABLED_FirstRun", folder));
    PlayerData stored;
    {
        Vell::VellAppBase files;
        ASSERT_EQ(0, chdir(folder.c_str()));
        stored.ReadPlayers(kPlayersPath);
        stored.ReadHeroes(kHeroesPath);
    }
    ASSERT_NE(nullptr, stored.CurrentPlayer);
    EXPECT_EQ(kPlayerName, stored.CurrentPlayer->Name);
    EXPECT_EQ('1', PlayerData::ProgressOf(*stored.CurrentPlayer, 1))
        << "level 1 of scene 1 is done";
    ASSERT_FALSE(stored.Heroes.empty());
    EXPECT_EQ(kPlayerName, stored.Heroes.front()->Name);
    EXPECT_EQ(kLostGameScore, stored.Heroes.front()->Score);

    ASSERT_EQ(0, RunPhase("GameMenusRun.DISABLED_SecondRun", folder));

    CheckShots(kShots, kKnownParts);
}

// Kept apart from the long run above so each stays well inside the time a
// test may take under a sanitizer on a loaded machine.
TEST(GameMenusRun, FinishingTheTenthLevelOfASceneShowsTheMessageAndTheSceneDone)
{
    if (!HaveGameData())
        GTEST_SKIP() << "no generated data tree in " << VELL_GAME_DATA_DIR << " (target game-data)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    const std::string folder = NewRunFolder(kFinishedSceneShots);
    ASSERT_EQ(0, RunPhase("GameMenusRun.DISABLED_FinishedScene", folder));
    CheckShots(kFinishedSceneShots, kFinishedSceneParts);
}

}  // namespace
