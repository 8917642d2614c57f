/*
 * Takes a typed player name, checks it and stores it as a new profile or as the new name of an old
 * one, depending on mMode. Open builds and places the dialog, the caller registers it, and the OK
 * button leads to Accept, which changes the global player data and writes it to disk before
 * closing anything. A refused name shows a message and leaves the dialog open for another try. The
 * edit field and both buttons are owned here.
 */
#include "game/dialogs/PlayerNameDialog.h"

#include "framework/core/VellAppBase.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/dialogs/PlayerSelectDialog.h"
#include "game/player/PlayerData.h"

namespace Tessarine {

namespace {

const char* const kHeader = "NOPQRST";
const char* const kEmptyNameMessage = "NOPWXYZRST";
const char* const kNameTakenMessage = "OPRJKSTabcd";
const char* const kNameRequiredMessage = "efOPWXJKST";
const int kDialogX = 90;
const int kRaise = 50;
const int kEditExtraTop = 6;
const int kEditHeight = 25;
const int kButtonGap = 10;
const int kButtonsBelowEdit = 20;
const Vell::Color kEditBackground(113, 116, 134);

// Shows a message with no parent dialog given and leaves the name dialog as it is.
void Message(const char* text)
{
    ShowMessage(Vell::gVellApp, nullptr, text, 0);
}

}  // namespace

PlayerNameDialog::PlayerNameDialog(const std::string& header, const std::string& lines)
    : Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), DialogId, true, header, lines, "",
             Vell::DialogNoButtons)
{
    DialogLook::ApplyMargins(this, DialogLook::SideMargin);
    UseHeaderFont(GameFont(FONT_CN2));
    UseBodyFont(GameFont(FONT_DEFAULT));
    UseButtonFont(GameFont(FONT_CN2));
    SetColorAt(ColorHeader, kCaptionColor);
    SetColorAt(ColorLines, Vell::Color::White);
    mEdit = new Vell::EditWidget(EditId, this);
    mEdit->SetFont(GameFont(FONT_DEFAULT));
    mEdit->SetColorAt(Vell::EditWidget::ColorBkg, kEditBackground);
    mEdit->SetColorAt(Vell::EditWidget::ColorText, Vell::Color::White);
    // Caps typing at 14 characters; Accept makes no length check of its own.
    mEdit->mMaxChars = MaxNameLength;
    mOkButton = DialogLook::MakeButton(OkButton, this, "AB", GameFont(FONT_CN2));
    mCancelButton = DialogLook::MakeButton(CancelButton, this, "CD", GameFont(FONT_CN2));
}

PlayerNameDialog::~PlayerNameDialog()
{
    delete mEdit;
    delete mOkButton;
    delete mCancelButton;
}

// Needs a running app, whose height sets the position: at 600, y is (600 - 150) / 2 - 50 = 175.
// The result isn't registered yet, so the caller must do that, and for a rename must also fill in
// mEdit and mOldName.
PlayerNameDialog* PlayerNameDialog::Open(int mode)
{
    Vell::VellAppBase* app = Vell::gVellApp;
    auto* dialog = new PlayerNameDialog(kHeader, "");
    dialog->Resize(kDialogX, (app->mHeight - Height) / 2 - kRaise, Width, Height);
    dialog->mMode = mode;
    return dialog;
}

void PlayerNameDialog::OnAttached(Vell::WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AttachChild(mOkButton);
    manager->AttachChild(mCancelButton);
    manager->AttachChild(mEdit);
    // Focus goes to the field once it is attached, so the player can type without clicking it
    // first.
    manager->SetFocusWidget(mEdit);
}

void PlayerNameDialog::OnDetached(Vell::WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->DetachChild(mOkButton);
    manager->DetachChild(mCancelButton);
    manager->DetachChild(mEdit);
}

void PlayerNameDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int left = mContentInsets.mLeft;
    mEdit->Resize(x + left, y + mSpaceAfterHeader + mContentInsets.mTop + kEditExtraTop,
                  width - left - mContentInsets.mRight, kEditHeight);
    // The buttons share the field's width less the gap between them. A 360 pixel field gives two
    // of 175, the second starting 185 from the left.
    const int buttonWidth = (width - mContentInsets.mRight - left - kButtonGap) / 2;
    const int buttonTop = mEdit->mY + mEdit->mHeight + kButtonsBelowEdit;
    mOkButton->Resize(mEdit->mX, buttonTop, buttonWidth, mButtonHeight);
    mCancelButton->Resize(mEdit->mX + buttonWidth + kButtonGap, buttonTop, buttonWidth,
                          mButtonHeight);
}

// The empty and duplicate checks cover both modes and return before any data is touched.
void PlayerNameDialog::Accept()
{
    Vell::VellAppBase* app = Vell::gVellApp;
    const std::string name = mEdit->mString;
    if (name.empty()) {
        Message(kEmptyNameMessage);
        return;
    }
    if (gPlayerData.HasPlayer(name)) {
        Message(kNameTakenMessage);
        return;
    }
    // A new profile also closes the player list beneath, as there is nothing left to choose there.
    if (mMode == NewPlayerMode) {
        gPlayerData.AddPlayer(name);
        gPlayerData.WritePlayers(kPlayersPath);
        app->DismissDialog(this);
        app->DismissDialog(PlayerSelectDialog::DialogId);
    } else if (mMode == RenameMode) {
        gPlayerData.RenamePlayer(mOldName, name);
        gPlayerData.WritePlayers(kPlayersPath);
        // The cast gives null when no player list is open, and the rename still goes through.
        // Otherwise the lines are rebuilt first, since the new name can't be found until they are.
        if (auto* select =
                dynamic_cast<PlayerSelectDialog*>(app->FindDialog(PlayerSelectDialog::DialogId))) {
            select->RefreshList();
            select->SelectName(name);
        }
        app->DismissDialog(this);
    }
}

void PlayerNameDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return;
    if (id == OkButton) {
        Accept();
    } else if (id == CancelButton) {
        // Cancelling a new player is refused while no profile is current, which keeps the game
        // from going on without one. A rename can be cancelled at any time.
        if (mMode == NewPlayerMode && !gPlayerData.CurrentPlayer)
            Message(kNameRequiredMessage);
        else
            app->DismissDialog(this);
    }
}

}  // namespace Tessarine
