/*
 * Runs a message box whose buttons are separate widgets placed next to it in the same manager, so
 * attaching, stacking and resizing the dialog must each be repeated for them. A button release
 * arrives in ButtonReleased, which stores the id as the result that AwaitResult polls for while it
 * steps the application. HeightForWidth and Draw go through the same stack of header, lines and
 * footer, so a change of spacing in one must be made in the other.
 */
#include "framework/widgets/Dialog.h"

#include <algorithm>

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/SysFont.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

// CreateButtons copies these into the buttons, so a changed label reaches just the dialogs made
// afterwards.
std::string DialogYesLabel = "AB";
std::string DialogNoLabel = "CD";
std::string DialogOkLabel = "OK";
std::string DialogCancelLabel = "CANCEL";

namespace {

const char* const kDefaultFontFace = "SansSerif";
const int kDefaultButtonHeight = 24;
const int kDefaultTextMargin = 24;
const int kGapAroundButtons = 8;
const int kGapBeforeFooter = 8;
// The slack is twice the wrap inset: text starts 2 pixels in and is 4 narrower, which leaves 2
// free on each side. Measuring and drawing must subtract the same slack or lines would break
// differently.
const int kWrapSlack = 4;
const int kWrapInset = 2;
const int kDragOverhang = 8;
const int kLeftClick = 1;

// Drawn box (without a component image): outline and fill insets and the
// half-transparent shadow along the right and bottom edges.
const int kBoxInset = 12;
const int kShadowSize = 12;
const int kShadowStart = 24;
const Color kShadowColor(0, 0, 0, 128);

// Rows follow the order of Dialog::ColorRole, with red, green and blue in each.
const int kDefaultColors[Dialog::NumColors][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
    {255, 255, 255}, {80, 80, 80},  {255, 255, 255},
};

// The lower bound is applied last, so it wins when the bounds cross. A dialog much larger than its
// area is thus held at the low edge: ClampInt(5, -8, -20) gives -8.
int ClampInt(int value, int low, int high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

}  // namespace

// Watches one running AwaitResult: the destructor reports here when the
// dialog is deleted inside the wait, so the wait never reads freed memory.
struct Dialog::AwaitWatch {
    bool mAlive = true;
    int mResult = kDialogNoResult;
};

Dialog::Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool modal,
               const std::string& header, const std::string& lines, const std::string& footer,
               int buttonMode)
    : mDialogListener(gVellApp),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mContentInsets(kDefaultTextMargin, kDefaultTextMargin, kDefaultTextMargin,
                     kDefaultTextMargin),
      mId(dialogId),
      mIsModal(modal)
{
    mTranslucent = true;
    mHasTransparentParts = true;
    mButtonHeight = buttonImage != nullptr ? buttonImage->GetHeight() : kDefaultButtonHeight;
    // The buttons must exist before the colour loop below, because SetColorAt hands the two button
    // text colours on to them.
    CreateButtons(buttonImage);
    for (int role = 0; role < NumColors; ++role) {
        const int* rgb = kDefaultColors[role];
        Color color(rgb[0], rgb[1], rgb[2]);
        // Buttons without an image get black labels in place of the table's colours.
        bool drawnButtons =
            buttonImage == nullptr && (role == ColorButtonText || role == ColorButtonTextHilite);
        SetColorAt(role, drawnButtons ? Color(0, 0, 0) : color);
    }
}

Dialog::~Dialog()
{
    // The watches live on the stacks of running AwaitResult calls. The result is copied out too,
    // since the dialog's own field is gone once the wait resumes.
    for (AwaitWatch* watch : mAwaitWatches) {
        watch->mAlive = false;
        watch->mResult = mResult;
    }
    // A button may still be attached when the dialog is deleted, so it is taken from its parent
    // first; otherwise the parent would keep a pointer to freed memory.
    for (DialogButton* button : {mYesButton, mNoButton}) {
        if (button != nullptr && button->mParent != nullptr)
            button->mParent->DetachChild(button);
        delete button;
    }
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::CreateButtons(Image* buttonImage)
{
    switch (mButtonMode) {
    case DialogYesNoButtons:
    case DialogOkCancelButtons: {
        bool yesNo = mButtonMode == DialogYesNoButtons;
        mYesButton = new DialogButton(buttonImage, DialogButtonYes, this);
        mYesButton->mLabel = yesNo ? DialogYesLabel : DialogOkLabel;
        mNoButton = new DialogButton(buttonImage, DialogButtonNo, this);
        mNoButton->mLabel = yesNo ? DialogNoLabel : DialogCancelLabel;
        break;
    }
    // The single button carries the footer text and answers with the yes id. HeightForWidth and
    // Draw leave out the footer line in this mode, so the text does not appear twice.
    case DialogFooterButton:
        mYesButton = new DialogButton(buttonImage, DialogButtonYes, this);
        mYesButton->mLabel = mDialogFooter;
        break;
    default:
        break;
    }
}

// Also keeps the buttons in step: the two button text roles are translated to the button's own
// colour indexes, and the other roles stop after the dialog's own table.
void Dialog::SetColorAt(int index, const Color& color)
{
    Widget::SetColorAt(index, color);
    int buttonRole = -1;
    if (index == ColorButtonText)
        buttonRole = ButtonWidget::ColorLabel;
    else if (index == ColorButtonTextHilite)
        buttonRole = ButtonWidget::ColorLabelHilite;
    if (buttonRole < 0)
        return;
    if (mYesButton != nullptr)
        mYesButton->SetColorAt(buttonRole, color);
    if (mNoButton != nullptr)
        mNoButton->SetColorAt(buttonRole, color);
}

void Dialog::UseButtonFont(Font* font)
{
    if (mYesButton != nullptr)
        mYesButton->SetFont(font);
    if (mNoButton != nullptr)
        mNoButton->SetFont(font);
}

// The dialog owns a clone, so the caller's font is not deleted with it. Null drops the current
// font, and EnsureFonts creates the default at the next measuring or drawing.
void Dialog::UseHeaderFont(Font* font)
{
    delete mHeaderFont;
    mHeaderFont = font != nullptr ? font->Clone() : nullptr;
}

void Dialog::UseBodyFont(Font* font)
{
    delete mLinesFont;
    mLinesFont = font != nullptr ? font->Clone() : nullptr;
}

void Dialog::EnsureFonts()
{
    if (mHeaderFont == nullptr)
        mHeaderFont =
            new SysFont(gVellApp, kDefaultFontFace, kHeaderFontPoints, 0, false, false, false);
    if (mLinesFont == nullptr)
        mLinesFont =
            new SysFont(gVellApp, kDefaultFontFace, kLinesFontPoints, 0, false, false, false);
}

// Adds up the parts that are present, with gaps only where something stands above. With zero
// background insets and default settings, a dialog with just two drawn buttons needs 24 + 24 for
// the margins and 24 + 8 for the buttons, so 80. A header would add its own height and another 8
// above the buttons.
int Dialog::HeightForWidth(int width)
{
    EnsureFonts();
    if (mHeaderFont == nullptr || mLinesFont == nullptr)
        return 0;
    bool somethingAbove = false;
    int h = mBackgroundInsets.mTop + mBackgroundInsets.mBottom + mContentInsets.mTop +
            mContentInsets.mBottom;
    if (!mDialogHeader.empty()) {
        // The blank space above the glyphs is left out so that it does not enlarge the top margin;
        // Draw makes the same correction.
        h += mHeaderFont->Height() - mHeaderFont->AscentPadding();
        somethingAbove = true;
    }
    if (!mDialogLines.empty()) {
        if (somethingAbove)
            h += mSpaceAfterHeader;
        Graphics measure;
        measure.SetFont(mLinesFont);
        int wrapWidth = width - mContentInsets.mLeft - mContentInsets.mRight -
                        mBackgroundInsets.mLeft - mBackgroundInsets.mRight - kWrapSlack;
        h += MeasureWrappedHeight(&measure, wrapWidth, mDialogLines,
                                  mLinesFont->LineSpacing() + mLineSpacingOffset);
        somethingAbove = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != DialogFooterButton) {
        if (somethingAbove)
            h += kGapBeforeFooter;
        h += mHeaderFont->LineSpacing();
        somethingAbove = true;
    }
    if (mYesButton != nullptr) {
        if (somethingAbove)
            h += kGapAroundButtons;
        h += mButtonHeight + kGapAroundButtons;
    }
    return h;
}

bool Dialog::BlocksInput()
{
    return mIsModal;
}

// Blocks the caller but keeps the application running, one step at a time, until a button is
// released, the dialog is detached or deleted, or the application stops. With no application there
// is nothing to step, so it comes back at once.
int Dialog::AwaitResult(bool dismiss)
{
    VellAppBase* app = gVellApp;
    if (app == nullptr)
        return mResult;
    // Each call has its own watch, because a step can lead to another wait on the same dialog.
    AwaitWatch watch;
    mAwaitWatches.push_back(&watch);
    bool running = app->StepOnce(nullptr);
    // At least one step has run before the manager and the result are tested. The watch must be
    // tested before both, since they are members of a dialog that the step may have deleted.
    while (running && watch.mAlive && mManager != nullptr && mResult == kDialogNoResult)
        running = app->StepOnce(nullptr);
    // No member may be touched before this test, not even the list of watches.
    if (!watch.mAlive)
        return watch.mResult;  // dismissed and deleted inside the wait
    mAwaitWatches.erase(std::find(mAwaitWatches.begin(), mAwaitWatches.end(), &watch));
    // Dismiss by id only while the id still names this dialog: another
    // dialog may have been registered under it meanwhile.
    if (dismiss && app->FindDialog(mId) == this)
        app->DismissDialog(mId);
    return mResult;
}

// The buttons become children of the manager, not of the dialog, so OnDetached has to take them
// out again.
void Dialog::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    if (manager == nullptr)
        return;
    if (mYesButton != nullptr)
        manager->AttachChild(mYesButton);
    if (mNoButton != nullptr)
        manager->AttachChild(mNoButton);
}

void Dialog::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (manager == nullptr)
        return;
    if (mYesButton != nullptr)
        manager->DetachChild(mYesButton);
    if (mNoButton != nullptr)
        manager->DetachChild(mNoButton);
}

void Dialog::Update()
{
    Widget::Update();
}

// As siblings of the dialog the buttons do not move with it in the stacking order. They are put
// back above it, yes button first and then the no button over that, or the dialog would cover
// them.
void Dialog::OnZOrderChanged()
{
    if (mParent == nullptr)
        return;
    if (mYesButton != nullptr)
        mParent->PlaceAbove(mYesButton, this);
    if (mNoButton != nullptr)
        mParent->PlaceAbove(mNoButton,
                            mYesButton != nullptr ? static_cast<Widget*>(mYesButton) : this);
}

void Dialog::DrawBox(Graphics* g)
{
    // The image box fills the area inside the background insets; the drawn box below ignores them
    // and uses its fixed inset.
    if (mComponentImage != nullptr) {
        Rect box(mBackgroundInsets.mLeft, mBackgroundInsets.mTop,
                 mWidth - mBackgroundInsets.mLeft - mBackgroundInsets.mRight,
                 mHeight - mBackgroundInsets.mTop - mBackgroundInsets.mBottom);
        g->DrawNinePartBox(box, mComponentImage);
        return;
    }
    g->SetColor(ColorAt(ColorOutline));
    g->DrawRect(kBoxInset, kBoxInset, mWidth - 2 * kBoxInset - 1, mHeight - 2 * kBoxInset - 1);
    g->SetColor(ColorAt(ColorBkg));
    g->FillRect(kBoxInset + 1, kBoxInset + 1, mWidth - 2 * kBoxInset - 2,
                mHeight - 2 * kBoxInset - 2);
    // The two strips meet without overlapping, as the half-transparent corner would otherwise turn
    // darker. At 200 by 100 the right strip covers y 24 to 87 and the bottom strip starts at y 88.
    g->SetColor(kShadowColor);
    g->FillRect(mWidth - kShadowSize, kShadowStart, kShadowSize,
                mHeight - kShadowStart - kShadowSize);
    g->FillRect(kShadowStart, mHeight - kShadowSize, mWidth - kShadowStart, kShadowSize);
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    DrawBox(g);
    if (mHeaderFont == nullptr || mLinesFont == nullptr)
        return;
    int y = mBackgroundInsets.mTop + mContentInsets.mTop;
    if (!mDialogHeader.empty()) {
        // From here y is the header's baseline; the step after the header moves it on to the top
        // of the wrapped lines.
        y += mHeaderFont->Ascent() - mHeaderFont->AscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(ColorAt(ColorHeader));
        DrawCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->Height() - mHeaderFont->Ascent() + mSpaceAfterHeader;
    }
    g->SetFont(mLinesFont);
    g->SetColor(ColorAt(ColorLines));
    Rect textRect(mContentInsets.mLeft + mBackgroundInsets.mLeft + kWrapInset, y,
                  mWidth - mContentInsets.mRight - mContentInsets.mLeft - mBackgroundInsets.mRight -
                      mBackgroundInsets.mLeft - kWrapSlack,
                  0);
    y += DrawWordWrapped(g, textRect, mDialogLines, mLinesFont->LineSpacing() + mLineSpacingOffset,
                         -1);
    if (!mDialogFooter.empty() && mButtonMode != DialogFooterButton) {
        y += mHeaderFont->LineSpacing() + kGapBeforeFooter;
        g->SetFont(mHeaderFont);
        g->SetColor(ColorAt(ColorFooter));
        DrawCenteredLine(g, y, mDialogFooter);
    }
}

// Buttons are placed in the dialog's own coordinate space, hence the added x and y. For a width of
// 300 with margins of 24 and no background insets, 252 remain; two buttons with a gap of 8 get
// (252 - 8) / 2 = 122 each, at x + 24 and x + 154.
void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    int left = x + mBackgroundInsets.mLeft + mContentInsets.mLeft;
    int top = y + height - mContentInsets.mBottom - mBackgroundInsets.mBottom - mButtonHeight;
    int innerWidth = width - mContentInsets.mRight - mBackgroundInsets.mRight -
                     mBackgroundInsets.mLeft - mContentInsets.mLeft;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        int buttonWidth = (innerWidth - 2 * mButtonSidePadding - mButtonHorzSpacing) / 2;
        int yesLeft = left + mButtonSidePadding;
        mYesButton->Resize(yesLeft, top, buttonWidth, mButtonHeight);
        mNoButton->Resize(yesLeft + buttonWidth + mButtonHorzSpacing, top, buttonWidth,
                          mButtonHeight);
    } else if (mYesButton != nullptr) {
        // A lone button takes the whole inner width and ignores the side padding.
        mYesButton->Resize(left, top, innerWidth, mButtonHeight);
    }
}

void Dialog::OnMouseDown(int x, int y, int clickCode)
{
    if (clickCode == kLeftClick) {
        ApplyCursorMode(CURSOR_DRAGGING);
        mDragging = true;
        // The grab point is relative to the dialog, which is why OnMouseDrag adds mX and mY to it.
        mDragMouseX = x;
        mDragMouseY = y;
    }
    Widget::OnMouseDown(x, y, clickCode);
}

void Dialog::OnMouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    int areaWidth = mManager != nullptr ? mManager->mWidth : mWidth;
    int areaHeight = mManager != nullptr ? mManager->mHeight : mHeight;
    // Up to 8 pixels may hang over each edge: a dialog 300 wide in an area of 640 can have its
    // left edge from -8 to 348.
    int newLeft =
        ClampInt(mX + x - mDragMouseX, -kDragOverhang, areaWidth - mWidth + kDragOverhang);
    int newTop =
        ClampInt(mY + y - mDragMouseY, -kDragOverhang, areaHeight - mHeight + kDragOverhang);
    // Moves the grab point by whatever the clamp held back, so the dialog follows at once when the
    // mouse turns round. From mX 345, grabbed at 50 with the mouse at 60, the wanted 355 becomes
    // 348 and the grab point 60 - 3 = 57. This must come before Move, as it needs the old
    // position.
    mDragMouseX = ClampInt(x - (newLeft - mX), kDragOverhang, mWidth - kDragOverhang - 1);
    mDragMouseY = ClampInt(y - (newTop - mY), kDragOverhang, mHeight - kDragOverhang - 1);
    Move(newLeft, newTop);
}

void Dialog::OnMouseUp(int x, int y)
{
    if (!mDragging)
        return;
    ApplyCursorMode(CURSOR_POINTER);
    mDragging = false;
}

// A press is just passed on; the result waits for the release.
void Dialog::ButtonPressed(int id)
{
    if ((id == DialogButtonYes || id == DialogButtonNo) && mDialogListener != nullptr)
        mDialogListener->DialogButtonPressed(mId, id);
}

void Dialog::ButtonReleased(int id)
{
    if (id != DialogButtonYes && id != DialogButtonNo)
        return;
    // The result is stored before the listener is called, so a listener that deletes the dialog
    // still lets a running AwaitResult receive it. No member is used after that call.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonReleased(mId, id);
}

}  // namespace Vell
