// A single-line text field with caret, selection, clipboard, one-step
// undo, character and width limits, a password character and horizontal
// scrolling that keeps the caret in view.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/Widget.h"

namespace Vell {

class EditWidgetListener;

class EditWidget : public Widget {
public:
    enum ColorRole {
        ColorBkg = 0,
        ColorOutline = 1,
        ColorText = 2,
        ColorHilite = 3,
        ColorHiliteText = 4,
        NumColors = 5,
    };
    static const int kDefaultFontPoints = 10;
    static const int kTextInset = 4;

    using WidthCheck = std::pair<Font*, int>;

    int mId;
    std::string mString;
    std::string mPasswordDisplayString;
    // Owned by the field: a clone made by SetFont or the default from EnsureFont.
    Font* mFont = nullptr;
    // Owned font clones, each with its limit in pixels; a limit of 0 or less stands for
    // mMaxPixels.
    std::vector<WidthCheck> mWidthCheckList;
    // May be null, in which case all keys, characters and texts are accepted.
    EditWidgetListener* mListener;
    bool mShowingCursor = false;
    // Shows the selection highlight even without focus.
    bool mDrawSelOverride = false;
    int mCursorPos = 0;
    // The end of the selection opposite the caret, on either side of it, or -1 for no selection.
    int mHilitePos = -1;
    int mBlinkAcc = 0;
    int mBlinkDelay = 40;
    // Index of the first character drawn.
    int mLeftPos = 0;
    // Negative means no limit, while 0 leaves no text at all.
    int mMaxChars = -1;
    // Applies only when above 0.
    int mMaxPixels = -1;
    // 0 shows the text itself.
    char mPasswordChar = 0;
    // This and the next two fields hold the single undo state, which HandleUndo swaps with the
    // current one.
    std::string mUndoString;
    int mUndoCursor = 0;
    int mUndoHilitePos = 0;
    // Where the last edit took place; the key handlers compare it with the caret to tell whether
    // an edit continues the same undo step.
    int mLastModifyIdx = 0;

    EditWidget(int id, EditWidgetListener* listener);
    ~EditWidget() override;

    // Both key events and character events come through here; the argument that does not apply is
    // 0.
    virtual void HandleKey(int virtualKey, char character);
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    virtual void AssignText(const std::string& text, bool showFromStart = true);
    virtual bool IsWordCharacter(char character);
    virtual int CharIndexAtX(int x, int y);
    virtual void KeepCaretInView(bool fast);

    void RequestRedraw() override;
    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    bool AcceptsFocus() override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void OnKeyChar(char character) override;
    void OnKeyDown(int virtualKey) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;
    void OnMouseDrag(int x, int y) override;

    std::string DisplayText();
    void EnforceWidthLimits();
    void AddWidthCheckFont(Font* font, int limit);
    void ClearWidthCheckFonts();

    // Creates the default font when none was set; measuring needs it.
    Font* EnsureFont();

private:
    // Lives for one HandleKey call and is passed by reference through the handlers to FinishKey.
    struct KeyState;

    bool HasSelection() const;
    int TextWidthOf(Font* font, const std::string& text, int from, int to);
    void EraseSelection(KeyState& state);
    void HandleCopyOrCut(KeyState& state, bool cut);
    void HandlePaste(KeyState& state);
    void HandleUndo(KeyState& state);
    void HandleBackspace(KeyState& state);
    void HandleDelete(KeyState& state);
    void HandleLeft(KeyState& state);
    void HandleRight(KeyState& state);
    void HandleInsert(KeyState& state, char character);
    void FinishKey(KeyState& state);
    int ClampIndex(int index) const;
    int CaretX(const std::string& display, int index);
};

}  // namespace Vell
