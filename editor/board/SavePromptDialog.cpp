/*
 * Asks a question with a row of three buttons and turns the released one into an answer for the
 * application. Header and text go to the framework's dialog, while this class creates, places and
 * deletes the buttons itself. A button's id is its index, which ties together its caption, its
 * place in the row and its answer. The widget manager gets the buttons as separate children, so
 * attaching and detaching the dialog must carry them along.
 */
#include "editor/board/SavePromptDialog.h"

#include "editor/app/EditorApp.h"
#include "editor/app/EditorResources.h"
#include "framework/media/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"

namespace Corvenal {

namespace {

// Captions are glyph codes of the image font FONT_CN.
const char* const kCaptions[SavePromptDialog::kButtonCount] = {"ab", "hab", "ij"};
// Must stay in the order of kCaptions, since the same id picks from both arrays.
const int kAnswers[SavePromptDialog::kButtonCount] = {
    EditorApp::SaveFirst, EditorApp::SwitchWithoutSaving, EditorApp::KeepCurrentSet};
const Vell::Color kTextColor(151, 188, 251);
const Vell::Margins kTextMargins(13, 1, 13, 20);
const int kSpaceAfterHeader = 15;
const int kButtonGap = 10;
// Without the button image (a broken data tree) the buttons keep a size.
const int kFallbackButtonHeight = 30;

}  // namespace

SavePromptDialog::SavePromptDialog(EditorApp* app, const std::string& header,
                                   const std::string& lines)
    : Vell::Dialog(ImageByIndex(IMAGE_DIALOG_BOX), ImageByIndex(IMAGE_DIALOG_BUTTON), kDialogId,
                   true, header, lines, "", Vell::DialogNoButtons),
      mApp(app)
{
    mContentInsets = kTextMargins;
    mSpaceAfterHeader = kSpaceAfterHeader;
    Vell::Font* font = FontByIndex(FONT_CN);
    if (font != nullptr) {
        UseHeaderFont(font);
        UseBodyFont(font);
    }
    SetColorAt(ColorHeader, kTextColor);
    SetColorAt(ColorLines, kTextColor);
    SetColorAt(ColorButtonText, kTextColor);
    SetColorAt(ColorButtonTextHilite, Vell::Color::White);
    for (int i = 0; i < kButtonCount; ++i) {
        // Passing the dialog as listener brings the release back to ButtonReleased with this index
        // as the id. The button has no place yet; Resize gives it one.
        Vell::ButtonWidget* button = new Vell::ButtonWidget(i, this);
        button->mButtonImage = ImageByIndex(IMAGE_DIALOG_BUTTON);
        button->mLabel = kCaptions[i];
        if (font != nullptr)
            button->SetFont(font);
        button->ShowHandCursor(true);
        button->SetColorAt(Vell::ButtonWidget::ColorLabel, kTextColor);
        button->SetColorAt(Vell::ButtonWidget::ColorLabelHilite, Vell::Color::White);
        mAnswerButtons[i] = button;
    }
}

SavePromptDialog::~SavePromptDialog()
{
    // The loop takes each pointer by reference so that the member itself is cleared, not a copy.
    for (Vell::ButtonWidget*& button : mAnswerButtons) {
        delete button;
        button = nullptr;
    }
}

void SavePromptDialog::OnAttached(Vell::WidgetManager* manager)
{
    Vell::Dialog::OnAttached(manager);
    if (manager == nullptr)
        return;
    for (Vell::ButtonWidget* button : mAnswerButtons)
        manager->AttachChild(button);
}

// Mirrors OnAttached, so that the manager does not keep pointers to buttons the destructor
// deletes.
void SavePromptDialog::OnDetached(Vell::WidgetManager* manager)
{
    Vell::Dialog::OnDetached(manager);
    if (manager == nullptr)
        return;
    for (Vell::ButtonWidget* button : mAnswerButtons)
        manager->DetachChild(button);
}

void SavePromptDialog::Update()
{
    Vell::Dialog::Update();
}

void SavePromptDialog::Draw(Vell::Graphics* g)
{
    Vell::Dialog::Draw(g);
}

void SavePromptDialog::Resize(int x, int y, int width, int height)
{
    Vell::Dialog::Resize(x, y, width, height);
    Vell::Image* buttonImage = ImageByIndex(IMAGE_DIALOG_BUTTON);
    const int buttonHeight =
        buttonImage != nullptr ? buttonImage->GetHeight() : kFallbackButtonHeight;
    // Two gaps separate three buttons. With a width of 400 and side insets of 13, (400 - 26 - 20)
    // / 3 gives 118, and the buttons start 13, 141 and 269 pixels from the dialog's left edge. The
    // division drops up to two pixels, which stay free at the right.
    const int buttonWidth =
        (width - mContentInsets.mLeft - mContentInsets.mRight - 2 * kButtonGap) / kButtonCount;
    const int buttonY = y + height - mContentInsets.mBottom - buttonHeight;
    int buttonX = x + mContentInsets.mLeft;
    for (Vell::ButtonWidget* button : mAnswerButtons) {
        if (button != nullptr)
            button->Resize(buttonX, buttonY, buttonWidth, buttonHeight);
        buttonX += buttonWidth + kButtonGap;
    }
}

void SavePromptDialog::ButtonReleased(int id)
{
    Vell::Dialog::ButtonReleased(id);
    // Guards the index into kAnswers: another id sets no answer and asks for no dismissal here.
    if (id < 0 || id >= kButtonCount)
        return;
    // Stored before the dismissal, so that the answer is in place by the time the dialog goes
    // away.
    mApp->PromptAnswer = kAnswers[id];
    mApp->DismissDialog(this);
}

}  // namespace Corvenal
