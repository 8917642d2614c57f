// The message box: header, word-wrapped lines, footer and up to two buttons;
// draggable, and modal while registered when so made.
#pragma once

#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {

class DialogButton;
class DialogListener;

// Button ids of a dialog's two buttons.
enum DialogButtonIds {
    // ButtonReleased stores these ids as the dialog's result and ignores other ids, so they must
    // stay different from kDialogNoResult.
    DialogButtonYes = 1000,
    DialogButtonNo = 1001,
};

// What buttons a dialog makes.
enum DialogButtonModes {
    DialogNoButtons = 0,
    DialogYesNoButtons = 1,
    DialogOkCancelButtons = 2,
    // Makes one button labelled with the footer text, which is then not drawn as a line.
    DialogFooterButton = 3,
};

// The result of a dialog whose buttons were not released yet.
const int kDialogNoResult = 0x7FFFFFFF;

// Program-wide button labels, set at start-up.
extern std::string DialogYesLabel;
extern std::string DialogNoLabel;
extern std::string DialogOkLabel;
extern std::string DialogCancelLabel;

// Listens to its own buttons and forwards their events, with its dialog id, to a DialogListener.
// It owns the buttons and fonts and deletes them, but not the images or the listener.
class Dialog : public Widget, public ButtonListener {
public:
    // The default colour table is indexed by these values, so a new role needs a row there and a
    // higher NumColors.
    enum ColorRole {
        ColorHeader = 0,
        ColorLines = 1,
        ColorFooter = 2,
        ColorButtonText = 3,
        ColorButtonTextHilite = 4,
        ColorBkg = 5,
        ColorOutline = 6,
        NumColors = 7,
    };
    static const int kHeaderFontPoints = 14;
    static const int kLinesFontPoints = 12;

    // Starts as the application object; when null, a release still sets the result.
    DialogListener* mDialogListener;
    Image* mComponentImage;
    // Null depends on the button mode; a single button is stored here, with mNoButton left null.
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    std::string mDialogHeader;
    std::string mDialogFooter;
    std::string mDialogLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr;
    Font* mLinesFont = nullptr;
    // Added to the font's line spacing both when measuring and when drawing.
    int mLineSpacingOffset = 0;
    // The constructor replaces this with the image's height when the buttons have one.
    int mButtonHeight = 24;
    Margins mBackgroundInsets;
    Margins mContentInsets;
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    // Stays at kDialogNoResult until a button is released, which is what ends AwaitResult.
    int mResult = kDialogNoResult;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

    Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool modal,
           const std::string& header, const std::string& lines, const std::string& footer,
           int buttonMode);
    ~Dialog() override;

    virtual void UseButtonFont(Font* font);
    virtual void UseHeaderFont(Font* font);
    virtual void UseBodyFont(Font* font);
    virtual int HeightForWidth(int width);
    virtual bool BlocksInput();
    // Pass dismiss as true to have the application dismiss the dialog once the wait ends.
    virtual int AwaitResult(bool dismiss);

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void OnZOrderChanged() override;
    void SetColorAt(int index, const Color& color) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Widget::OnMouseUp;
    void OnMouseUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    using ButtonListener::ButtonPressed;
    void ButtonPressed(int id) override;
    void ButtonReleased(int id) override;

    void EnsureFonts();

private:
    struct AwaitWatch;
    // Points to the stack objects of waits in progress; each wait removes its own entry unless the
    // dialog was deleted first.
    std::vector<AwaitWatch*> mAwaitWatches;

    void CreateButtons(Image* buttonImage);
    void DrawBox(Graphics* g);
};

}  // namespace Vell
