// One modal dialog: its controls, its procedure, focus and keyboard
// handling, and its painting. The host (a real window or the scripted
// responder) feeds it input and asks it to paint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/DialogCanvas.h"
#include "platform/dialogs/DialogControl.h"
#include "platform/dialogs/DialogNode.h"
#include "platform/dialogs/DialogTemplateReader.h"

// Told of every dialog whose window gains the keyboard, by caption; null in
// the programs. Tests set it to wait until a real dialog can take typing.
extern void (*gDialogActivationObserver)(const std::string& caption);

class DialogWindow : public DialogNode {
public:
    DialogWindow(const DialogDescription& description, DLGPROC procedure, LPARAM initParam,
                 HWND owner);
    ~DialogWindow() override;

    DialogWindow& Dialog() override { return *this; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends WM_SETFONT and WM_INITDIALOG and sets the first focus.
    void Initialize();
    // WM_DESTROY to the procedure, once; the dialog's timers stop.
    void Destroy();
    // WM_TIMER for each of the dialog's timers that is due.
    void DeliverDueTimers();

    void End(INT_PTR result);
    bool Ended() const { return ended_; }
    INT_PTR Result() const { return result_; }
    const std::string& Caption() const { return Text(); }
    HWND Owner() const { return owner_; }

    // Where the template places the dialog, in pixels from the owner's
    // client area (from the screen without an owner).
    POINT Placement() const { return placement_; }
    bool Centred() const { return (Style() & DS_CENTER) != 0; }
    int ClientWidth() const { return Rect().right; }
    int ClientHeight() const { return Rect().bottom; }
    HFONT Font() const { return font_; }
    // Dialog units to pixels, from the dialog font's base units.
    RECT MapUnits(const RECT& units) const;

    DialogControl* Find(int id);
    DialogControl* ControlAt(int x, int y);
    const std::vector<std::unique_ptr<DialogControl>>& Controls() const { return controls_; }

    DialogControl* Focus() const { return focus_; }
    void SetFocus(DialogControl* control);

    // WM_COMMAND to the procedure.
    void Command(int id, int code, HWND control);
    // Enter: the focused push button, else the default button's id.
    void PressDefault();
    // Escape: IDCANCEL.
    void PressCancel();
    // The close button of the caption: WM_CLOSE, then the default handling.
    void RequestClose();
    // The dialog's window gained or lost the keyboard: WM_ACTIVATE.
    void Activate(bool active);

    void KeyDown(int virtualKey, bool shift, bool control);
    void Char(char character);
    void MouseDown(int x, int y, int clicks);
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
    void Wheel(int x, int y, int notches);

    void Invalidate() override { dirty_ = true; }
    bool Dirty() const { return dirty_; }
    void Paint(DialogCanvas& canvas);

private:
    void ComputeBaseUnits();
    void CreateControls(const DialogDescription& description);
    void MoveFocus(bool backward);
    int DefaultId();
    INT_PTR CallProcedure(UINT message, WPARAM wParam, LPARAM lParam);

    DLGPROC procedure_;
    LPARAM initParam_;
    HWND owner_;
    HFONT font_ = nullptr;
    int baseX_ = 1;
    int baseY_ = 1;
    std::vector<std::unique_ptr<DialogControl>> controls_;
    DialogControl* focus_ = nullptr;
    DialogControl* capture_ = nullptr;
    int defaultId_ = 0;
    bool ended_ = false;
    bool destroyed_ = false;
    INT_PTR result_ = 0;
    bool dirty_ = true;
    POINT placement_{0, 0};
};
