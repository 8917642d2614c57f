/*
 * Shows the stored profiles in a scrolling list and acts on the selected line through its name.
 * The global player data is the source: the list holds copies of the names, so it has to be
 * rebuilt with RefreshList after a change, and the selection set again afterwards. New and rename
 * hand over to PlayerNameDialog, which updates or closes this dialog when it is done. Changes made
 * here are written to disk straight away.
 */
#include "game/dialogs/PlayerSelectDialog.h"

#include "framework/core/VellAppBase.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/dialogs/PlayerNameDialog.h"
#include "game/player/PlayerData.h"

namespace Tessarine {

namespace {

// Indexed by button id, in the order of PlayerSelectDialog::ButtonId.
const char* const kLabels[PlayerSelectDialog::ButtonCount] = {"IJK", "EF", "GH", "AB", "CD"};
const int kListTop = 35;
const int kListHeight = 120;
const int kGap = 5;
const int kScrollbarWidth = 20;

}  // namespace

PlayerSelectDialog::PlayerSelectDialog(const std::string& header, const std::string& lines)
    : Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), DialogId, true, header, lines, "",
             Vell::DialogNoButtons)
{
    DialogLook::ApplyMargins(this, DialogLook::NarrowSideMargin);
    DialogLook::ApplyFonts(this, GameFont(FONT_CN2), GameFont(FONT_CN2), GameFont(FONT_CN2));
    DialogLook::ApplyColors(this, {ColorHeader, ColorLines, ColorButtonText});
    for (int id = 0; id < ButtonCount; ++id)
        mButtons[id] = DialogLook::MakeButton(id, this, kLabels[id], GameFont(FONT_CN2));
    mList = new Vell::ListWidget(ListId, GameFont(FONT_DEFAULT), this);
    mList->mJustify = Vell::ListWidget::JustifyCenter;
    mList->mDrawOutline = true;
    mList->LoadColorsRGB(DialogLook::ListColors, DialogLook::ListColorCount);
    // List and scrollbar refer to each other: the bar is given the list as its listener, and the
    // list gets the bar through mScrollbar below.
    mScrollbar = new Vell::ScrollbarWidget(ScrollbarId, mList);
    mScrollbar->SetHideWhenUnscrollable(true);
    mScrollbar->LoadColorsAll(DialogLook::ScrollbarColors, DialogLook::ScrollbarColorCount);
    mList->mScrollbar = mScrollbar;
}

PlayerSelectDialog::~PlayerSelectDialog()
{
    for (Vell::DialogButton* button : mButtons)
        delete button;
    delete mList;
    delete mScrollbar;
}

// Rebuilds the lines from nothing, in the order of the player data. Callers that want a line
// selected do so afterwards.
void PlayerSelectDialog::RefreshList()
{
    mList->ClearLines();
    for (const auto& record : gPlayerData.Players)
        mList->AppendLine(record->Name, false);
}

void PlayerSelectDialog::SelectName(const std::string& name)
{
    mList->SelectLine(mList->IndexOfLine(name));
}

// Both ends are checked because the index can be negative with no selection, and may no longer fit
// once the list has shrunk. On false, name is left untouched.
bool PlayerSelectDialog::SelectedName(std::string& name)
{
    if (mList->mSelectIdx < 0 || mList->mSelectIdx >= mList->LineCount())
        return false;
    name = mList->LineText(mList->mSelectIdx);
    return true;
}

void PlayerSelectDialog::OnAttached(Vell::WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    for (Vell::DialogButton* button : mButtons)
        manager->AttachChild(button);
    // Filling the list at each attach picks up profiles changed since it was last shown. The
    // current player's line can be selected only once the lines exist.
    RefreshList();
    if (gPlayerData.CurrentPlayer)
        SelectName(gPlayerData.CurrentPlayer->Name);
    manager->AttachChild(mList);
    manager->AttachChild(mScrollbar);
    manager->SetFocusWidget(mList);
}

void PlayerSelectDialog::OnDetached(Vell::WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    for (Vell::DialogButton* button : mButtons)
        manager->DetachChild(button);
    manager->DetachChild(mList);
    manager->DetachChild(mScrollbar);
}

void PlayerSelectDialog::Update()
{
    // Asks for a redraw of the scrollbar on each update, whether or not the list has moved.
    mScrollbar->RequestRedraw();
    Dialog::Update();
}

// Places the list, a full width New button below it, then two rows of paired buttons. With 30
// pixel buttons the tops are 35 for the list, then 160, 195 and 230.
void PlayerSelectDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int listX = x + mContentInsets.mLeft;
    const int listWidth = width - mContentInsets.mLeft - mContentInsets.mRight;
    mList->Resize(listX, y + kListTop, listWidth, kListHeight);
    // The bar lies inside the list's right edge. Its x leaves one pixel free on the right, and
    // starting one lower with a height of 118 leaves one at top and bottom, so the list's outline
    // isn't covered.
    mScrollbar->ResizeWithArrows(listX + listWidth - (kScrollbarWidth + 1), mList->mY + 1,
                                 kScrollbarWidth, kListHeight - 2);
    const int buttonHeight = mButtonHeight;
    int top = mList->mY + kListHeight + kGap;
    mButtons[NewButton]->Resize(listX, top, listWidth, buttonHeight);
    // Whole number division: a list width of 240 gives (240 - 5) / 2 = 117, leaving one spare
    // pixel at the right.
    const int halfWidth = (listWidth - kGap) / 2;
    for (int row = 0; row < 2; ++row) {
        top += buttonHeight + kGap;
        // Steps through the ids two at a time: row 0 holds rename and delete (1 and 2), row 1
        // select and close (3 and 4). Reordering ButtonId would move the buttons.
        mButtons[RenameButton + 2 * row]->Resize(listX, top, halfWidth, buttonHeight);
        mButtons[DeleteButton + 2 * row]->Resize(listX + halfWidth + kGap, top, halfWidth,
                                                 buttonHeight);
    }
    mScrollbar->RequestRedraw();
}

// A click only selects the line; it takes the select button to make that player current.
void PlayerSelectDialog::ListItemClicked(int listId, int row, int)
{
    if (listId == ListId)
        mList->SelectLine(row);
}

void PlayerSelectDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return;
    std::string name;
    switch (id) {
    case NewButton:
        app->RegisterDialog(PlayerNameDialog::DialogId,
                            PlayerNameDialog::Open(PlayerNameDialog::NewPlayerMode));
        break;
    case RenameButton:
        // Rename, delete and select do nothing without a selected line.
        if (SelectedName(name)) {
            PlayerNameDialog* dialog = PlayerNameDialog::Open(PlayerNameDialog::RenameMode);
            // The field starts with the old name for editing, and mOldName keeps it so that Accept
            // knows which profile to rename. Both are set before the dialog is registered.
            dialog->mEdit->AssignText(name);
            dialog->mOldName = name;
            app->RegisterDialog(PlayerNameDialog::DialogId, dialog);
        }
        break;
    case DeleteButton:
        if (SelectedName(name)) {
            gPlayerData.DeletePlayer(name);
            gPlayerData.WritePlayers(kPlayersPath);
            RefreshList();
            // If the deletion leaves no current player, the new player question opens at once;
            // otherwise the rebuilt list selects the current one again.
            if (!gPlayerData.CurrentPlayer)
                app->RegisterDialog(PlayerNameDialog::DialogId,
                                    PlayerNameDialog::Open(PlayerNameDialog::NewPlayerMode));
            else
                SelectName(gPlayerData.CurrentPlayer->Name);
        }
        break;
    case SelectButton:
        if (SelectedName(name)) {
            // The choice is saved before closing. The close button dismisses the dialog without
            // changing the current player.
            gPlayerData.SelectPlayer(name);
            gPlayerData.WritePlayers(kPlayersPath);
            app->DismissDialog(this);
        }
        break;
    case CloseButton:
        app->DismissDialog(this);
        break;
    default:
        break;
    }
}

}  // namespace Tessarine
