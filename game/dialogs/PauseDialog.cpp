/*
 * Runs the pause menu: four image buttons in a column, whose ids lead ButtonReleased to resume
 * play, open another dialog on top or leave for the menus. Resume is the common way out, shared by
 * the resume button, Escape and BackToMenus; it dismisses the dialog and sets the sprite manager's
 * RunSwitch. Options and heroes leave this menu registered beneath the dialog they open. The
 * buttons belong to the dialog and follow it through attach, detach and deletion.
 */
#include "game/dialogs/PauseDialog.h"

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"

namespace Tessarine {

namespace {

const int kEscapeKey = 27;
const char* const kBackQuestion = "OQPRvwxyzWX";
const int kQuestionWidth = 800;
const int kQuestionHeight = 600;
const int kDialogX = 205;

struct ButtonFaces {
    int up;
    int down;
};

// Indexed by button id, so the rows must keep the order of PauseDialog::ButtonId.
const ButtonFaces kFaces[PauseDialog::ButtonCount] = {
    {IMAGE_BTN_RESUME_UP, IMAGE_BTN_RESUME_DOWN},
    {IMAGE_BTN_OPTION_UP, IMAGE_BTN_OPTION_DOWN},
    {IMAGE_BTN_REGISTER_UP, IMAGE_BTN_REGISTER_DOWN},
    {IMAGE_BTN_MENU_UP, IMAGE_BTN_MENU_DOWN},
};

}  // namespace

// The base dialog is told to make no buttons of its own; these four take their place. The up face
// also serves while the mouse is over a button.
PauseDialog::PauseDialog(const std::string& header, const std::string& lines)
    : Dialog(GameImage(IMAGE_DIALOGM_BOX), DialogLook::ButtonImage(), DialogId, true, header, lines,
             "", Vell::DialogNoButtons)
{
    DialogLook::ApplyMargins(this, DialogLook::SideMargin);
    for (int id = 0; id < ButtonCount; ++id) {
        auto* button = new Vell::ButtonWidget(id, this);
        button->mButtonImage = GameImage(kFaces[id].up);
        button->mOverImage = GameImage(kFaces[id].up);
        button->mDownImage = GameImage(kFaces[id].down);
        button->ShowHandCursor(true);
        mButtons[id] = button;
    }
}

PauseDialog::~PauseDialog()
{
    for (Vell::ButtonWidget* button : mButtons)
        delete button;
}

void PauseDialog::OnAttached(Vell::WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    for (Vell::ButtonWidget* button : mButtons)
        manager->AttachChild(button);
}

void PauseDialog::OnDetached(Vell::WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    for (Vell::ButtonWidget* button : mButtons)
        manager->DetachChild(button);
}

// Centres the column across the dialog. At the declared width of 202, each button starts (202 -
// 140) / 2 = 31 pixels in; the tops fall at 56, 126, 196 and 266, so the last ends at 310 of 351.
void PauseDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    int top = y + FirstButtonTop;
    for (Vell::ButtonWidget* button : mButtons) {
        button->Resize(x + (width - ButtonWidth) / 2, top, ButtonWidth, ButtonHeight);
        top += ButtonHeight + ButtonGap;
    }
}

void PauseDialog::Resume()
{
    if (GameApp* app = TheGameApp())
        app->DismissDialog(this);
    // Set even when there is no app, and after the dismissal; being a global, it doesn't depend on
    // this dialog.
    gSpriteManager.RunSwitch = 1;
}

// Ends the current game once the player has confirmed. The app is fetched before Resume dismisses
// the dialog, and the rest works through that pointer alone.
void PauseDialog::BackToMenus()
{
    GameApp* app = TheGameApp();
    Resume();
    if (app->mBoard) {
        // The board leaves the widget manager before its deletion is queued, and the pointer is
        // cleared so that the app no longer refers to it.
        app->mWidgetManager->DetachChild(app->mBoard);
        app->DeferWidgetDelete(app->mBoard);
        app->mBoard = nullptr;
    }
    app->SwitchSong(SONG_MENU);
}

void PauseDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    GameApp* app = TheGameApp();
    if (!app)
        return;
    switch (id) {
    case ResumeButton:
        Resume();
        app->SetCursorMode(Vell::CURSOR_NONE);
        app->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    case OptionsButton: {
        auto* options = new OptionsDialog("UVtu", "");
        // Placed a little above the middle: for an app height of 600, y is (600 - 320) / 2 - 20 =
        // 120. The size is set before the dialog is registered.
        options->Resize(kDialogX, (app->mHeight - OptionsDialog::Height) / 2 - 20,
                        OptionsDialog::Width, OptionsDialog::Height);
        app->RegisterDialog(OptionsDialog::DialogId, options);
        app->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    case HeroesButton: {
        auto* heroes = new HeroesDialog("tuvwx", "");
        heroes->Resize(kDialogX, (app->mHeight - HeroesDialog::Height) / 2 - 20,
                       HeroesDialog::Width, HeroesDialog::Height);
        heroes->Init(HeroesDialog::ViewMode);
        app->RegisterDialog(HeroesDialog::DialogId, heroes);
        app->PlayEffect(GameSound(SOUND_BUTTON));
        break;
    }
    case MenuButton:
        app->PlayEffect(GameSound(SOUND_BUTTON));
        // Nothing is torn down unless the question is answered with a yes; otherwise the pause
        // menu stays open.
        if (AskConfirm(app, nullptr, kBackQuestion, kQuestionWidth, kQuestionHeight))
            BackToMenus();
        break;
    default:
        break;
    }
}

// Does the same as the resume button, cursor included, but without the button sound.
void PauseDialog::OnKeyUp(int virtualKey)
{
    if (virtualKey != kEscapeKey)
        return;
    Resume();
    if (GameApp* app = TheGameApp())
        app->SetCursorMode(Vell::CURSOR_NONE);
}

}  // namespace Tessarine
