/*
 * Shows the menu and turns each button click into a screen, a dialog or the shutdown question.
 * OnAttached builds the buttons from a table indexed by id, and ButtonReleased switches on the
 * same ids. The particles are shared through gParticleSystem: AskForPlayer starts them, Update
 * moves them and requests redraws just around them, and Draw paints them between the backdrop and
 * the menu art. Score and lives for a new game are reset here, before a scene or custom level is
 * picked.
 */
#include "game/screens/TitleScreen.h"

#include <vector>

#include "common/AnimatedBackground.h"
#include "common/ParticleSystem.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/CustomLevelDialog.h"
#include "game/dialogs/DialogLook.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/PlayerNameDialog.h"
#include "game/dialogs/PlayerSelectDialog.h"
#include "game/player/PlayerData.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/SceneSelectScreen.h"

namespace Tessarine {
using namespace Common;

namespace {

// The rows must stay in ButtonId order, because OnAttached uses the id as the index and the Id
// field is what comes back to ButtonReleased. The five main buttons are 59 pixels apart and reuse
// the up image for hovering.
const MenuButtonSpec kButtons[TitleScreen::ButtonCount] = {
    {TitleScreen::StartButton, IMAGE_BTN_START_UP, IMAGE_BTN_START_UP, IMAGE_BTN_START_DOWN, 630,
     171, 140, 44},
    {TitleScreen::CustomButton, IMAGE_BTN_CUSTOM_UP, IMAGE_BTN_CUSTOM_UP, IMAGE_BTN_CUSTOM_DOWN,
     630, 230, 140, 44},
    {TitleScreen::OptionsButton, IMAGE_BTN_OPTION_UP, IMAGE_BTN_OPTION_UP, IMAGE_BTN_OPTION_DOWN,
     630, 289, 140, 44},
    {TitleScreen::HeroesButton, IMAGE_BTN_REGISTER_UP, IMAGE_BTN_REGISTER_UP,
     IMAGE_BTN_REGISTER_DOWN, 630, 348, 140, 44},
    {TitleScreen::QuitButton, IMAGE_BTN_QUIT_UP, IMAGE_BTN_QUIT_UP, IMAGE_BTN_QUIT_DOWN, 630, 407,
     140, 44},
    {TitleScreen::ChangePlayerButton, IMAGE_BTN_CHANGE_PLAYER_UP, IMAGE_BTN_CHANGE_PLAYER_OVER,
     IMAGE_BTN_CHANGE_PLAYER_DOWN, 620, 569, 159, 25},
};

const char* const kPlayerLabel = "UVQ";
const int kPlayerLabelX = 673;
const int kPlayerLabelY = 533;
const int kNameFieldX = 613;
const int kNameFieldWidth = 173;
const int kNameY = 552;
const int kMenuArtX = 598;
const char* const kQuitQuestion = "OQPRSTUVWX";
const int kQuitReference = 600;
// Dialogs sit above the exact middle by this much; the name dialog uses the larger raise below and
// so bypasses DialogTop.
const int kDialogRaise = 20;
const int kNameDialogRaise = 50;
const int kCustomX = 165;
const int kOptionsX = 105;
const int kHeroesX = 105;
const int kPlayersX = 165;
// ScoreLine shows one less than this, as it leaves out the life in play.
const int kNewGameLives = 3;

}  // namespace

TitleScreen::TitleScreen(GameApp* app) : mApp(app) {}

// The buttons belong to this screen; OnDetached takes them off the manager but does not delete
// them.
TitleScreen::~TitleScreen()
{
    for (Vell::ButtonWidget* button : mButtons)
        delete button;
}

// For an app height of 600 and a dialog height of 400 the result is 100 - 20 = 80.
int TitleScreen::DialogTop(int height) const
{
    return (mApp->mHeight - height) / 2 - kDialogRaise;
}

void TitleScreen::OnAttached(Vell::WidgetManager* manager)
{
    Widget::OnAttached(manager);
    for (int id = 0; id < ButtonCount; ++id) {
        // A second attach finds the slots filled and reuses the same buttons.
        if (!mButtons[id])
            mButtons[id] = MenuButtons::Make(kButtons[id], this);
        manager->AttachChild(mButtons[id]);
    }
}

void TitleScreen::OnDetached(Vell::WidgetManager* manager)
{
    Widget::OnDetached(manager);
    for (Vell::ButtonWidget* button : mButtons) {
        if (button)
            manager->DetachChild(button);
    }
}

void TitleScreen::AskForPlayer()
{
    if (!gPlayerData.CurrentPlayer) {
        auto* dialog = new PlayerNameDialog("NOPQRST", "");
        dialog->Resize(90, (mApp->mHeight - PlayerNameDialog::Height) / 2 - kNameDialogRaise,
                       PlayerNameDialog::Width, PlayerNameDialog::Height);
        // The mode is set before the dialog is registered with the app.
        dialog->mMode = PlayerNameDialog::NewPlayerMode;
        mApp->RegisterDialog(PlayerNameDialog::DialogId, dialog);
    }
    // Each call adds another MenuEmitters emitters, whether or not the dialog was needed.
    for (int i = 0; i < MenuEmitters; ++i)
        gParticleSystem.SpawnEmitter();
}

void TitleScreen::Update()
{
    Widget::Update();
    // Under the board nothing of the title shows; uncovering it redraws it.
    if (mManager != nullptr && mManager->IsHiddenFromView(this)) {
        // The particles keep moving while covered. The remembered areas are dropped, since they
        // would be out of date by the time the title shows again.
        gParticleSystem.Update();
        mParticleAreas.clear();
        return;
    }
    // Only the particles change the title: where they were drawn last and
    // where they are now is drawn again.
    for (const Vell::Rect& area : mParticleAreas)
        RequestRedrawOf(area);
    // Order matters here: the old areas must be requested before the list is cleared, and the new
    // ones can be collected only after the particles have moved. A particle going from one spot to
    // another thus has both repainted, leaving no trail.
    gParticleSystem.Update();
    mParticleAreas.clear();
    gParticleSystem.CollectAreas(mParticleAreas);
    for (const Vell::Rect& area : mParticleAreas)
        RequestRedrawOf(area);
}

void TitleScreen::Draw(Vell::Graphics* g)
{
    Vell::Image* back = GameImage(IMAGE_BACK);
    // Black shows where the backdrop, drawn at the corner, leaves pixels.
    if (!AnimatedBackground::PictureCovers(back, 0, 0, mWidth, mHeight)) {
        g->SetColor(Vell::Color::Black);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    g->DrawImage(back, 0, 0);
    gParticleSystem.Draw(g);
    // The art goes over the particles, so they are visible just where these images leave them
    // uncovered.
    g->DrawImage(GameImage(IMAGE_TITLE_CN), 0, 0);
    g->DrawImage(GameImage(IMAGE_PIPE), 0, 0);
    g->DrawImage(GameImage(IMAGE_MENU), kMenuArtX, 0);
    // With no current player both the label and the name are left out.
    if (!gPlayerData.CurrentPlayer)
        return;
    g->SetColor(kCaptionColor);
    g->SetFont(GameFont(FONT_CN2));
    g->DrawString(kPlayerLabel, kPlayerLabelX, kPlayerLabelY);
    Vell::Font* font = GameFont(FONT_DEFAULT);
    g->SetFont(font);
    const std::string& name = gPlayerData.CurrentPlayer->Name;
    const int width = font ? font->TextWidth(name) : 0;
    // A name 73 wide starts at 613 + (173 - 73) / 2 = 663. Without a font the width counts as 0
    // and the start is the middle of the field, 699.
    g->DrawString(name, kNameFieldX + (kNameFieldWidth - width) / 2, kNameY);
}

void TitleScreen::ButtonReleased(int id)
{
    switch (id) {
    case StartButton: {
        auto* screen = new SceneSelectScreen(mApp);
        // The app keeps this pointer to reach the screen; SceneSelectScreen::Close sets it back to
        // null.
        mApp->mSceneSelectScreen = screen;
        mApp->ShowScreen(screen);
        // Start is an ordinary game, so custom mode left over from earlier play is switched off.
        // Score and lives carry over from scene to scene and are reset here, not in the scene
        // choice.
        mApp->CustomMode = false;
        mApp->Score = 0;
        mApp->Lives = kNewGameLives;
        mApp->PlayEffect(GameSound(SOUND_BTNSLIDE));
        break;
    }
    case CustomButton: {
        auto* dialog = new CustomLevelDialog("NOPQ", "");
        dialog->Resize(kCustomX, DialogTop(CustomLevelDialog::Height), CustomLevelDialog::Width,
                       CustomLevelDialog::Height);
        mApp->RegisterDialog(CustomLevelDialog::DialogId, dialog);
        // Score and lives are reset as soon as the dialog is opened, whatever the player then does
        // in it. CustomMode is not touched here.
        mApp->Score = 0;
        mApp->Lives = kNewGameLives;
        mApp->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    case OptionsButton: {
        auto* dialog = new OptionsDialog("UVtu", "");
        dialog->Resize(kOptionsX, DialogTop(OptionsDialog::Height), OptionsDialog::Width,
                       OptionsDialog::Height);
        mApp->RegisterDialog(OptionsDialog::DialogId, dialog);
        mApp->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    case HeroesButton: {
        auto* dialog = new HeroesDialog("tuvwx", "");
        dialog->Resize(kHeroesX, DialogTop(HeroesDialog::Height), HeroesDialog::Width,
                       HeroesDialog::Height);
        // Init runs after the dialog has its size and before it is registered.
        dialog->Init(HeroesDialog::ViewMode);
        mApp->RegisterDialog(HeroesDialog::DialogId, dialog);
        mApp->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    case QuitButton:
        mApp->PlayEffect(GameSound(SOUND_BUTTON));
        // Shutdown begins only on a confirmed answer; otherwise the title stays as it was.
        if (AskConfirm(mApp, this, kQuitQuestion, kQuitReference, kQuitReference))
            mApp->BeginShutdown();
        break;
    case ChangePlayerButton: {
        auto* dialog = new PlayerSelectDialog("JKLM", "");
        dialog->Resize(kPlayersX, DialogTop(PlayerSelectDialog::Height), PlayerSelectDialog::Width,
                       PlayerSelectDialog::Height);
        mApp->RegisterDialog(PlayerSelectDialog::DialogId, dialog);
        mApp->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    default:
        break;
    }
}

}  // namespace Tessarine
