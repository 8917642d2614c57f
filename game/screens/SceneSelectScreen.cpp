/*
 * Runs the scene choice as a state machine that Update advances one step per call. The panel
 * slides in first, then a pending message is shown and the buttons are switched on. ButtonReleased
 * picks one of two exits and hides the buttons; Update slides the panel out and closes the screen
 * on the call after the slide ends. The button slots are filled in OnAttached and emptied in
 * Close, and the destructor deletes whatever they still hold.
 */
#include "game/screens/SceneSelectScreen.h"

#include <string>

#include "common/IntToString.h"
#include "common/ParticleSystem.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/player/PlayerData.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/MenuButtons.h"

namespace Tessarine {
using namespace Common;

namespace {

const int kSceneButtonWidth = 180;
const int kSceneButtonHeight = 106;
// Indexed by button id, which is the scene number minus one. The last row holds two buttons,
// placed under the second and third columns.
const int kSceneButtonX[SceneSelectScreen::SceneCount] = {11,  211, 411, 611, 11,
                                                          211, 411, 611, 211, 411};
const int kSceneButtonY[SceneSelectScreen::SceneCount] = {62,  62,  62,  62,  263,
                                                          263, 263, 263, 462, 462};
const MenuButtonSpec kBackButton = {SceneSelectScreen::BackButtonId,
                                    IMAGE_BTN_BACK_UP,
                                    IMAGE_BTN_BACK_OVER,
                                    IMAGE_BTN_BACK_OVER,
                                    705,
                                    570,
                                    78,
                                    24};

// The step must divide the panel's travel exactly, because Update compares PanelY with 0 and
// kPanelTop for equality: 600 / 20 gives 30 updates. A step of 7 would jump past both ends and the
// state would not change.
const float kPanelStep = 20.0f;
const float kPanelTop = -600.0f;
// The arrow travels 110 pixels, which is 27.5 steps, so its 28th step overshoots and is clamped.
// It is therefore at rest two updates before the panel.
const float kArrowStep = 4.0f;
const float kArrowRest = 690.0f;
const float kArrowOut = 800.0f;
const int kSceneTextX = 218;

const char* const kDoneHeader = "ABC";
const char* const kDoneText = "CDEFGHIJKLM";
const char* const kDoneFooter = "AB";
const int kDoneX = 250;
const int kDoneCentreY = 225;
const int kDoneWidth = 300;
const int kDoneBaseHeight = 150;

const Vell::Color kLabelColor(216, 228, 253);
// Progress is kept as a character counted from '0', so ten levels is the character ten places
// after '0' and not a digit.
const char kAllLevelsDone = '0' + 10;

// Left edge of a scene's column, 11 pixels left of its button. Index 8 gives 0 + 200 = 200 and
// index 9 gives 200 + 200 = 400, which shifts the short last row one column right.
int SceneColumnX(int index)
{
    return 200 * (index % 4) + (index >= 8 ? 200 : 0);
}

// The middle row sits one pixel lower, matching the button tops 62, 263 and 462, which are not
// evenly spaced.
int SceneRowDrop(int index)
{
    return index >= 4 && index <= 7 ? 1 : 0;
}

}  // namespace

SceneSelectScreen::SceneSelectScreen(GameApp* app) : mApp(app) {}

SceneSelectScreen::~SceneSelectScreen()
{
    for (Vell::ButtonWidget* button : mButtons)
        delete button;
}

// Buttons are created on the first attach and reused on later ones. The scene buttons get their
// visibility from State each time, while the back button is hidden just at creation and then keeps
// its flags.
void SceneSelectScreen::OnAttached(Vell::WidgetManager* manager)
{
    Widget::OnAttached(manager);
    for (int id = 0; id < SceneCount; ++id) {
        if (!mButtons[id]) {
            // Up and over images must alternate in the resource ids, hence the stride of two: id 2
            // uses the first scene's ids plus 4.
            const MenuButtonSpec spec = {id,
                                         IMAGE_BTN_SCENE1_UP + 2 * id,
                                         IMAGE_BTN_SCENE1_OVER + 2 * id,
                                         IMAGE_BTN_SCENE1_OVER + 2 * id,
                                         kSceneButtonX[id],
                                         kSceneButtonY[id],
                                         kSceneButtonWidth,
                                         kSceneButtonHeight};
            mButtons[id] = MenuButtons::Make(spec, this);
        }
        manager->AttachChild(mButtons[id]);
    }
    if (!mButtons[BackButtonId]) {
        mButtons[BackButtonId] = MenuButtons::Make(kBackButton, this);
        MenuButtons::Show(mButtons[BackButtonId], false);
    }
    manager->AttachChild(mButtons[BackButtonId]);
    SetSceneButtons(State == SceneChoosing);
}

void SceneSelectScreen::OnDetached(Vell::WidgetManager* manager)
{
    Widget::OnDetached(manager);
    for (Vell::ButtonWidget* button : mButtons) {
        if (button)
            manager->DetachChild(button);
    }
}

void SceneSelectScreen::SetSceneButtons(bool on)
{
    for (int id = 0; id < SceneCount; ++id)
        MenuButtons::Show(mButtons[id], on);
}

void SceneSelectScreen::SelectScene(int scene)
{
    // Set at the click, before the panel slides out, so the values are in place when
    // LevelStartScreen opens.
    mApp->Scene = scene;
    mApp->Level = 1;
}

void SceneSelectScreen::OnSceneFinished(int kind)
{
    if (kind != SceneDoneKind)
        return;
    // Only remembered here. ShowSceneDone reads it when the panel arrives, so a call after that
    // moment shows no message.
    SceneDonePending = true;
    mApp->PlayEffect(GameSound(SOUND_FINISHED));
}

void SceneSelectScreen::ShowSceneDone()
{
    if (!SceneDonePending)
        return;
    // Update does nothing to the panel in this state, while Draw already includes the progress
    // labels behind the message.
    State = SceneMessageShown;
    Vell::Font* font = GameFont(FONT_CN3);
    const int extra = MessageExtraHeight(font, kDoneText);
    auto* dialog =
        new Vell::Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), kMessageDialogId, true,
                         kDoneHeader, kDoneText, kDoneFooter, Vell::DialogFooterButton);
    DialogLook::ApplyMargins(dialog, DialogLook::SideMargin);
    DialogLook::ApplyColors(dialog, {Vell::Dialog::ColorButtonText, Vell::Dialog::ColorHeader,
                                     Vell::Dialog::ColorFooter, Vell::Dialog::ColorLines});
    DialogLook::ApplyFonts(dialog, font, font, GameFont(FONT_CN1));
    // Half of the extra text height goes above and half below, so the middle stays at y 300: with
    // extra 40 the top is 205 and the height 190.
    dialog->Resize(kDoneX, kDoneCentreY - extra / 2, kDoneWidth, extra + kDoneBaseHeight);
    mApp->RegisterDialog(kMessageDialogId, dialog);
    dialog->AwaitResult(true);
    State = SceneChoosing;
}

// Emptying each slot keeps the destructor and OnDetached away from buttons that were passed to
// CloseScreen. The app's pointer to this screen is cleared last.
void SceneSelectScreen::Close()
{
    mApp->CloseScreen(this);
    for (Vell::ButtonWidget*& button : mButtons) {
        mApp->CloseScreen(button);
        button = nullptr;
    }
    mApp->mSceneSelectScreen = nullptr;
}

void SceneSelectScreen::SlideOut()
{
    ArrowX += kArrowStep;
    if (ArrowX >= kArrowOut)
        ArrowX = kArrowOut;
    PanelY -= kPanelStep;
}

void SceneSelectScreen::Update()
{
    Widget::Update();
    gParticleSystem.Update();
    switch (State) {
    case SceneSlidingIn:
        ArrowX -= kArrowStep;
        if (ArrowX <= kArrowRest)
            ArrowX = kArrowRest;
        PanelY += kPanelStep;
        // Reached on the 30th update. The buttons stay hidden until the message has been dealt
        // with, since ShowSceneDone runs first.
        if (PanelY == 0.0f) {
            ShowSceneDone();
            State = SceneChoosing;
            MenuButtons::Show(mButtons[BackButtonId], true);
            SetSceneButtons(true);
        }
        break;
    case SceneSlidingOutBack:
        SlideOut();
        if (PanelY == kPanelTop)
            State = SceneBackDone;
        break;
    case SceneBackDone:
        // The state moves on before Close, so another Update would not close the screen twice.
        // Returning at once also skips the redraw request for a closed screen.
        State = SceneClosed;
        Close();
        return;
    case SceneSlidingOutToLevel:
        SlideOut();
        if (PanelY == kPanelTop)
            State = SceneLevelChosen;
        break;
    case SceneLevelChosen:
        State = SceneLevelOpened;
        // The level start screen is opened before this one is closed.
        LevelStartScreen::Open(mApp);
        Close();
        return;
    default:
        break;
    }
    RequestRedraw();
}

std::string SceneSelectScreen::ProgressLabel(char progress)
{
    // The signed cast gives the same number whether plain char is signed or not. '7' becomes
    // "7/10", and the character ten after '0' becomes "10/10".
    return IntToString(static_cast<signed char>(progress) - '0') + "/10";
}

void SceneSelectScreen::DrawProgress(Vell::Graphics* g)
{
    const PlayerRecord* player = gPlayerData.CurrentPlayer;
    Vell::Font* font = GameFont(FONT_LEVELTEXT);
    g->SetFont(font);
    g->SetColor(kLabelColor);
    for (int i = 0; i < SceneCount; ++i) {
        // Without a current player each scene is labelled as having no level done. ProgressOf
        // counts scenes from 1.
        const char progress =
            player ? PlayerData::ProgressOf(*player, i + 1) : PlayerData::NoLevelDone;
        const int x = SceneColumnX(i);
        const int rowY = 200 * (i / 4) + SceneRowDrop(i);
        if (progress == kAllLevelsDone)
            g->DrawImage(GameImage(IMAGE_HIBAR), x + 9, rowY + 173);
        const std::string label = ProgressLabel(progress);
        const int width = font ? font->TextWidth(label) : 0;
        // Centres the label on x + 110. For index 5 the column is 200 and the row 201, so a label
        // 40 wide is drawn at 290, 391.
        g->DrawString(label, x + 110 - width / 2, rowY + 190);
    }
}

void SceneSelectScreen::Draw(Vell::Graphics* g)
{
    g->SetColor(Vell::Color::Black);
    g->FillRect(0, 0, mWidth, mHeight);
    g->DrawImage(GameImage(IMAGE_BACK), 0, 0);
    gParticleSystem.Draw(g);
    g->DrawImage(GameImage(IMAGE_SELECTSCENE), int(PanelX), int(PanelY));
    g->DrawImage(GameImage(IMAGE_PREV), int(ArrowX), int(ArrowY));
    g->DrawImage(GameImage(IMAGE_HINTBAR), 0, 0);
    g->DrawImage(GameImage(IMAGE_SCENETEXT), kSceneTextX, 0);
    // The labels have fixed positions and do not follow PanelY, so they are left out while the
    // panel is moving.
    if (State == SceneMessageShown || State == SceneChoosing)
        DrawProgress(g);
}

void SceneSelectScreen::ButtonReleased(int id)
{
    mApp->PlayEffect(GameSound(SOUND_BTNSLIDE));
    if (id == BackButtonId) {
        State = SceneSlidingOutBack;
    } else if (id >= 0 && id < SceneCount) {
        State = SceneSlidingOutToLevel;
        SelectScene(id + 1);
    } else {
        return;
    }
    // Hiding the buttons at once keeps a second click from changing the exit or the scene during
    // the slide.
    MenuButtons::Show(mButtons[BackButtonId], false);
    SetSceneButtons(false);
}

}  // namespace Tessarine
