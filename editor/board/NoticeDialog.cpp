/*
 * Builds a one-button message box on the framework's dialog, sizes it to its text and registers it
 * with the application, which is asked to dismiss it once OK is released.
 */
#include "editor/board/NoticeDialog.h"

#include "editor/app/EditorApp.h"
#include "editor/app/EditorResources.h"

namespace Corvenal {

namespace {

// The prompt's header glyphs, reading "Notice".
const char* const kHeader = "kl";
const char* const kOkLabel = "OK";
const Vell::Color kTextColor(151, 188, 251);
const Vell::Margins kTextMargins(13, 1, 13, 20);
const int kSpaceAfterHeader = 15;
const int kWidth = 364;
const int kMinHeight = 150;
const int kTop = 145;

}  // namespace

NoticeDialog::NoticeDialog(EditorApp* app, const std::string& text)
    : Vell::Dialog(ImageByIndex(IMAGE_DIALOG_BOX), ImageByIndex(IMAGE_DIALOG_BUTTON), kDialogId,
                   true, kHeader, text, kOkLabel, Vell::DialogFooterButton),
      mApp(app)
{
    mContentInsets = kTextMargins;
    mSpaceAfterHeader = kSpaceAfterHeader;
    if (Vell::Font* captions = FontByIndex(FONT_CN))
        UseHeaderFont(captions);
    if (Vell::Font* plain = FontByIndex(FONT_DEFAULT)) {
        UseBodyFont(plain);
        UseButtonFont(plain);
    }
    SetColorAt(ColorHeader, kTextColor);
    SetColorAt(ColorLines, kTextColor);
    SetColorAt(ColorButtonText, kTextColor);
    SetColorAt(ColorButtonTextHilite, Vell::Color::White);
}

void NoticeDialog::ButtonReleased(int id)
{
    Vell::Dialog::ButtonReleased(id);
    if (id == Vell::DialogButtonYes)
        mApp->DismissDialog(this);
}

void NoticeDialog::Show(EditorApp* app, const std::string& text)
{
    NoticeDialog* notice = new NoticeDialog(app, text);
    // Measured only after the constructor has set the insets and fonts. If the text needs 80
    // pixels and the button 40, the sum of 120 is raised to the minimum of 150.
    int height = notice->HeightForWidth(kWidth) + notice->mButtonHeight;
    if (height < kMinHeight)
        height = kMinHeight;
    // Centres the box across the application's width: at a width of 800, (800 - 364) / 2 puts the
    // left edge at 218.
    notice->Resize((app->mWidth - kWidth) / 2, kTop, kWidth, height);
    app->RegisterDialog(kDialogId, notice);
}

}  // namespace Corvenal
