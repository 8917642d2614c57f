/*
 * Lets the player tick level files in a folder list and start a custom game with them. The
 * constructor builds the two buttons, the list and its scroll bar, Resize lays them out, and
 * attaching or detaching the dialog does the same for these children. The play button copies the
 * ticked paths into the application's CustomLevelQueue, and a queue that is not empty turns on
 * CustomMode and opens the level start screen. The dialog owns its child widgets throughout, while
 * the queue belongs to the application and outlives the dialog.
 */
#include "game/dialogs/CustomLevelDialog.h"

#include "common/AppFolder.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/screens/LevelStartScreen.h"
#include "game/text/FileListWidget.h"
#include "game/text/UnicodeFont.h"

namespace Tessarine {
using namespace Common;

namespace {

const char* const kCustomFolder = "custom";
const char16_t* const kLevelExtension = u"lvq";

}  // namespace

CustomLevelDialog::CustomLevelDialog(const std::string& header, const std::string& lines)
    : Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), DialogId, true, header, lines, "",
             Vell::DialogNoButtons)
{
    DialogLook::ApplyMargins(this, DialogLook::NarrowSideMargin);
    DialogLook::ApplyFonts(this, GameFont(FONT_CN3), GameFont(FONT_CN3), GameFont(FONT_CN3));
    DialogLook::ApplyColors(this, {ColorHeader, ColorLines, ColorButtonText});
    mPlayButton = DialogLook::MakeButton(PlayButton, this, "RS", GameFont(FONT_CN3));
    mCloseButton = DialogLook::MakeButton(CloseButton, this, "TU", GameFont(FONT_CN3));
    mFileList = new FileListWidget(FileListId, this, &gUnicodeFont);
    mFileList->mFrame = true;
    mFileList->LoadColorsRGB(DialogLook::ListColors, DialogLook::ListColorCount);
    // The list and its scroll bar point at each other, so the list is made first, passed to the
    // bar as its listener, and given the bar's address afterwards.
    mScrollbar = new Vell::ScrollbarWidget(ScrollbarId, mFileList);
    mScrollbar->SetHideWhenUnscrollable(true);
    mScrollbar->LoadColorsAll(DialogLook::ScrollbarColors, DialogLook::ScrollbarColorCount);
    mFileList->mScrollbar = mScrollbar;
    mFileList->SetIconImage(GameImage(IMAGE_ALLICON));
    mFileList->mExtension = kLevelExtension;
    const std::u16string start = UnicodeFont::ToWide(AppFolder() + kCustomFolder);
    // A start path over the limit is not entered at all rather than shortened, since a cut path
    // could name a different folder.
    if (int(start.size()) <= MaxPathBytes)
        mFileList->EnterFolder(start);
}

CustomLevelDialog::~CustomLevelDialog()
{
    // The children are freed here and nowhere else in this class; OnDetached only takes them off
    // the manager.
    delete mPlayButton;
    delete mCloseButton;
    delete mFileList;
    delete mScrollbar;
}

void CustomLevelDialog::OnAttached(Vell::WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AttachChild(mPlayButton);
    manager->AttachChild(mCloseButton);
    manager->AttachChild(mFileList);
    manager->AttachChild(mScrollbar);
    // Focus goes to the list only after it has been attached to the same manager.
    manager->SetFocusWidget(mFileList);
}

void CustomLevelDialog::OnDetached(Vell::WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->DetachChild(mPlayButton);
    manager->DetachChild(mCloseButton);
    manager->DetachChild(mFileList);
    manager->DetachChild(mScrollbar);
}

void CustomLevelDialog::Update()
{
    mScrollbar->RequestRedraw();
    Dialog::Update();
}

void CustomLevelDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // With side insets of 15, a dialog 270 wide leaves a list 240 wide.
    const int listX = x + mContentInsets.mLeft;
    const int listWidth = width - mContentInsets.mLeft - mContentInsets.mRight;
    mFileList->Resize(listX, y + ListTop, listWidth, ListHeight);
    // The bar sits inside the list's frame: for a list 240 wide it starts at 219 and ends at 239,
    // one pixel short of the right edge, and its height of 188 leaves one pixel above and below.
    // It reads the list's mY, so the list has to be resized first.
    mScrollbar->ResizeWithArrows(listX + listWidth - (ScrollbarWidth + 1), mFileList->mY + 1,
                                 ScrollbarWidth, ListHeight - 2);
    // Integer division drops the odd pixel: (240 - 5) / 2 = 117, so both buttons and the gap cover
    // 239 of 240.
    const int buttonWidth = (listWidth - Gap) / 2;
    const int buttonTop = mFileList->mY + ListHeight + Gap;
    mPlayButton->Resize(listX, buttonTop, buttonWidth, mButtonHeight);
    mCloseButton->Resize(listX + buttonWidth + Gap, buttonTop, buttonWidth, mButtonHeight);
    mScrollbar->RequestRedraw();
}

void CustomLevelDialog::QueueTickedFiles()
{
    GameApp* app = TheGameApp();
    if (!app)
        return;
    // The old queue goes even if no row is ticked, so an empty queue afterwards means there is
    // nothing to play.
    app->CustomLevelQueue.clear();
    for (int row = 0; row < mFileList->ItemCount(); ++row) {
        // A ticked row that is not a file, such as a folder, is passed over.
        if (mFileList->ItemKind(row) != FileListFile || !mFileList->IsChecked(row))
            continue;
        const std::string path = UnicodeFont::ToNarrow(mFileList->ItemPath(row));
        // A path too long for the level loader is left out, never cut.
        if (int(path.size()) <= MaxPathBytes)
            app->CustomLevelQueue.push_back(path);
    }
}

void CustomLevelDialog::StartCustomGame()
{
    GameApp* app = TheGameApp();
    if (!app)
        return;
    QueueTickedFiles();
    if (app->CustomLevelQueue.empty())
        return;
    // Reached only with at least one queued path; CustomMode is already set when the start screen
    // opens.
    app->CustomMode = true;
    LevelStartScreen::Open(app);
}

void CustomLevelDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    GameApp* app = TheGameApp();
    if (id == PlayButton) {
        // The ticks are read from mFileList, so this runs before the dialog is dismissed. The
        // dialog closes even when nothing was ticked and no game started.
        StartCustomGame();
        if (app)
            app->DismissDialog(this);
    } else if (id == CloseButton && app) {
        app->DismissDialog(this);
    }
}

}  // namespace Tessarine
