/*
 * Slides a panel in, waits for its continue button, slides the panel out and hands the game on to
 * whatever follows the cleared level. Update drives the states, except for the one step that waits
 * for the player's button release. The hand-over takes place in a later update than the end of the
 * slide: Advance picks and opens what comes next, then Finish closes this screen and its button.
 */
#include "game/screens/LevelCompleteScreen.h"

#include "common/AnimatedBackground.h"
#include "common/ParticleSystem.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/player/PlayerData.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/SceneSelectScreen.h"
#include "game/screens/ScoreLine.h"

namespace Tessarine {
using namespace Common;

namespace {

const MenuButtonSpec kContinueButton = {LevelCompleteScreen::ContinueButtonId,
                                        IMAGE_BTN_NEXTLEVEL_UP,
                                        IMAGE_BTN_NEXTLEVEL_OVER,
                                        IMAGE_BTN_NEXTLEVEL_OVER,
                                        705,
                                        570,
                                        78,
                                        24};

}  // namespace

LevelCompleteScreen::LevelCompleteScreen(GameApp* app) : mApp(app) {}

LevelCompleteScreen::~LevelCompleteScreen()
{
    // Finish clears this pointer after closing the button, so the delete only acts when the screen
    // goes away without having finished.
    delete mContinueButton;
}

void LevelCompleteScreen::OnAttached(Vell::WidgetManager* manager)
{
    Widget::OnAttached(manager);
    if (!mContinueButton) {
        mContinueButton = MenuButtons::Make(kContinueButton, this);
        MenuButtons::Show(mContinueButton, false);
    }
    // The button is attached to the manager beside this screen, not inside it, so it has to be
    // detached and closed separately. It is made once and stays hidden until the panel has
    // arrived.
    manager->AttachChild(mContinueButton);
}

void LevelCompleteScreen::OnDetached(Vell::WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (mContinueButton)
        manager->DetachChild(mContinueButton);
}

void LevelCompleteScreen::ButtonReleased(int id)
{
    // A release in any other state is ignored, so a second click cannot start the slide again.
    if (id != ContinueButtonId || State != AwaitingContinue)
        return;
    State = PanelSlidingOut;
    MenuButtons::Show(mContinueButton, false);
    mApp->PlayEffect(GameSound(SOUND_BTNSLIDE));
}

void LevelCompleteScreen::RecordProgress()
{
    PlayerRecord* player = gPlayerData.CurrentPlayer;
    // The players file is written only when RaiseProgress returns true; without a current player
    // nothing is recorded.
    if (player && PlayerData::RaiseProgress(*player, mApp->Scene, mApp->Level))
        gPlayerData.WritePlayers(kPlayersPath);
}

void LevelCompleteScreen::Advance()
{
    if (!mApp->CustomMode) {
        // Progress is recorded before Level is raised, so it names the level just cleared.
        // Clearing level 9 leads on to level 10; clearing level 10 makes Level 11, which opens the
        // scene selection instead.
        RecordProgress();
        ++mApp->Level;
        if (mApp->Level == LastLevel + 1) {
            auto* screen = new SceneSelectScreen(mApp);
            mApp->mSceneSelectScreen = screen;
            mApp->ShowScreen(screen);
            screen->OnSceneFinished(SceneSelectScreen::SceneDoneKind);
            mApp->SwitchSong(SONG_MENU);
        } else {
            LevelStartScreen::Open(mApp);
        }
        return;
    }
    if (mApp->CustomLevelQueue.empty())
        mApp->SwitchSong(SONG_MENU);
    else
        LevelStartScreen::Open(mApp);
}

void LevelCompleteScreen::Finish()
{
    // Members are still used after this call, which relies on the screen's deletion being queued
    // and not immediate.
    mApp->CloseScreen(this);
    if (mContinueButton)
        mApp->CloseScreen(mContinueButton);
    mContinueButton = nullptr;
    mApp->mLevelCompleteScreen = nullptr;
}

void LevelCompleteScreen::Update()
{
    Widget::Update();
    gParticleSystem.Update();
    gAnimatedBackground.Update();
    switch (State) {
    case PanelSlidingIn:
        PanelX -= PanelStep;
        // The equality test needs the distance to be a multiple of the step: 800 to 690 is 110, or
        // 22 updates of 5. With a step that does not divide it, the panel would run past its end
        // and never stop.
        if (PanelX == PanelIn) {
            State = AwaitingContinue;
            MenuButtons::Show(mContinueButton, true);
        }
        break;
    case PanelSlidingOut:
        PanelX += PanelStep;
        if (PanelX == PanelOut)
            State = AdvancePending;
        break;
    case AdvancePending:
        // The state changes before the hand-over, so a further Update falls into the default case
        // and cannot advance the game twice.
        State = Advanced;
        Advance();
        Finish();
        return;
    default:
        break;
    }
    RequestRedraw();
}

void LevelCompleteScreen::Draw(Vell::Graphics* g)
{
    g->SetColor(Vell::Color::Black);
    g->FillRect(0, 0, mWidth, mHeight);
    gAnimatedBackground.Draw(g);
    g->DrawImage(GameImage(IMAGE_NEXTLEVEL), PanelX, PanelY);
    g->DrawImage(GameImage(IMAGE_HINTBAR), 0, 0);
    DrawScoreLine(g, false);
}

}  // namespace Tessarine
