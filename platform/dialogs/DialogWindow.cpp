/*
 * Runs the inside of one modal dialog. The constructor makes the font, derives the base units from
 * it and builds the controls in pixels; Initialize then lets the procedure set them up. Input from
 * the host goes to the focused control, the captured one or the one under the pointer, and
 * commands reach the procedure through CallProcedure. EndDialog only marks the dialog as ended
 * through End, and Destroy sends the last message. Changes set dirty_, which Paint clears.
 */
#include "platform/dialogs/DialogWindow.h"

#include <algorithm>
#include <cstring>

#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/ListBoxControl.h"
#include "platform/dialogs/StaticControl.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/Timers.h"

namespace {

const int kDefaultFontPoints = 8;
const char* const kDefaultFontName = "MS Shell Dlg";
const int kPointsPerInch = 72;
const int kLogicalDpi = 96;
const char* const kBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A dialog unit is a quarter of the average character width across and an eighth of the character
// height down.
const int kHorizontalUnitsPerBase = 4;
const int kVerticalUnitsPerBase = 8;
// A slow procedure must not keep the loop delivering timers forever.
const int kMostTimersPerDelivery = 16;

// Tests the class alone and accepts null. CreateControls makes a ButtonControl for this class,
// which the cast in PressDefault relies on.
bool IsPushButton(const DialogControl* c)
{
    return c && c->ClassOrdinal() == VELL_DLG_CLASS_BUTTON;
}

}  // namespace

void (*gDialogActivationObserver)(const std::string& caption) = nullptr;

DialogWindow::DialogWindow(const DialogDescription& description, DLGPROC procedure,
                           LPARAM initParam, HWND owner)
    : DialogNode(0, description.style, RECT{0, 0, 0, 0}, description.caption),
      procedure_(procedure),
      initParam_(initParam),
      owner_(owner)
{
    const int points = description.fontPoints > 0 ? description.fontPoints : kDefaultFontPoints;
    const std::string face = description.fontName.empty() ? kDefaultFontName : description.fontName;
    // The negative height asks for character height rather than cell height: 8 points give
    // -MulDiv(8, 96, 72) = -11.
    font_ = CreateFontA(-MulDiv(points, kLogicalDpi, kPointsPerInch), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                        DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                        face.c_str());
    // Must follow the font and precede each MapUnits call, which would otherwise scale with the
    // initial base units of 1.
    ComputeBaseUnits();
    const RECT size = MapUnits(description.units);
    // The template position is kept apart, because rect_ describes the client area and starts at
    // 0, 0. Its size is at least one pixel each way.
    placement_ = POINT{size.left, size.top};
    rect_ = RECT{0, 0, std::max<LONG>(1, size.right - size.left),
                 std::max<LONG>(1, size.bottom - size.top)};
    CreateControls(description);
}

DialogWindow::~DialogWindow()
{
    // The controls go first, while the font and the dialog's other members still exist.
    controls_.clear();
    DeleteObject(font_);
}

void DialogWindow::ComputeBaseUnits()
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font_);
    SIZE sample{0, 0};
    GetTextExtentPoint32A(dc, kBaseUnitSample, static_cast<int>(std::strlen(kBaseUnitSample)),
                          &sample);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(nullptr, dc);
    // Averages the 52 letters and rounds to the nearest pixel: a width of 338 gives 338 / 26 = 13,
    // then (13 + 1) / 2 = 7.
    baseX_ = std::max(1, static_cast<int>((sample.cx / 26 + 1) / 2));
    baseY_ = std::max<int>(1, tm.tmHeight);
}

RECT DialogWindow::MapUnits(const RECT& units) const
{
    // `units` holds left, top, width and height.
    const int left = MulDiv(units.left, baseX_, kHorizontalUnitsPerBase);
    const int top = MulDiv(units.top, baseY_, kVerticalUnitsPerBase);
    // Sizes are scaled on their own and then added to the position. With baseX_ 6, a width of 50
    // units becomes 50 * 6 / 4 = 75 pixels.
    const int width = MulDiv(units.right, baseX_, kHorizontalUnitsPerBase);
    const int height = MulDiv(units.bottom, baseY_, kVerticalUnitsPerBase);
    return RECT{left, top, left + width, top + height};
}

void DialogWindow::CreateControls(const DialogDescription& description)
{
    for (const DialogItemDescription& item : description.items) {
        const RECT pixels = MapUnits(item.units);
        std::unique_ptr<DialogControl> control;
        switch (item.classOrdinal) {
        case VELL_DLG_CLASS_BUTTON:
            control.reset(new ButtonControl(*this, item, pixels));
            // The low four bits hold the button type. The first default button in template order
            // wins, and an id of 0 counts as none.
            if ((item.style & 0xF) == BS_DEFPUSHBUTTON && !defaultId_)
                defaultId_ = item.id;
            break;
        case VELL_DLG_CLASS_EDIT:
            control.reset(new EditControl(*this, item, pixels));
            break;
        case VELL_DLG_CLASS_LISTBOX:
            control.reset(new ListBoxControl(*this, item, pixels));
            break;
        default:
            // Static text, and classes we do not draw, show as text.
            control.reset(new StaticControl(*this, item, pixels));
            break;
        }
        controls_.push_back(std::move(control));
    }
}

INT_PTR DialogWindow::CallProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a procedure each message counts as unhandled, so the default handling in Send
    // applies.
    return procedure_ ? procedure_(Handle(), message, wParam, lParam) : FALSE;
}

LRESULT DialogWindow::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These queries are answered here and do not reach the procedure. Other messages go to it
    // first, and a nonzero answer suppresses the defaults below.
    switch (message) {
    case WM_GETTEXT:
        return CopyTextOut(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case DM_GETDEFID:
        // DefaultId falls back to IDOK, so there is an id to report even when the template names
        // no default button.
        return MAKELONG(DefaultId(), DC_HASDEFID);
    case DM_SETDEFID:
        defaultId_ = static_cast<int>(wParam);
        return TRUE;
    default:
        break;
    }
    const INT_PTR handled = CallProcedure(message, wParam, lParam);
    // The text changes after the procedure has declined the message; a null pointer clears it.
    if (!handled && message == WM_SETTEXT)
        SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
    if (!handled && message == WM_CLOSE) {
        // The default answer to a close request is Cancel.
        DialogControl* cancel = Find(IDCANCEL);
        Command(IDCANCEL, BN_CLICKED, cancel ? cancel->Handle() : nullptr);
    }
    return handled;
}

void DialogWindow::Initialize()
{
    if (Style() & DS_SETFONT)
        CallProcedure(WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Picks the first focusable control with WS_TABSTOP, or failing that the first focusable one.
    // It stays null when nothing can take focus.
    DialogControl* first = nullptr;
    for (auto& c : controls_) {
        if (c->Focusable() && (c->Style() & WS_TABSTOP)) {
            first = c.get();
            break;
        }
    }
    if (!first) {
        for (auto& c : controls_) {
            if (c->Focusable()) {
                first = c.get();
                break;
            }
        }
    }
    const INT_PTR setFocus = CallProcedure(
        WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->Handle() : nullptr), initParam_);
    // A nonzero answer accepts the proposed control. If the procedure has already set a focus or
    // ended the dialog during WM_INITDIALOG, that stands.
    if (setFocus && first && !ended_ && !focus_)
        SetFocus(first);
    dirty_ = true;
}

void DialogWindow::Destroy()
{
    if (destroyed_)
        return;
    // Set before the procedure runs, so a nested call during WM_DESTROY returns at once.
    destroyed_ = true;
    VellKillTimersOf(Handle());
    CallProcedure(WM_DESTROY, 0, 0);
}

void DialogWindow::DeliverDueTimers()
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    TIMERPROC proc = nullptr;
    // The ended_ flag is tested before each timer because the previous one may have ended the
    // dialog. Timers beyond the limit wait for the next call.
    for (int delivered = 0; delivered < kMostTimersPerDelivery && !ended_; ++delivered) {
        if (!VellTakeDueTimer(Handle(), true, window, id, proc))
            return;
        // A timer with its own callback bypasses the dialog procedure.
        if (proc)
            proc(Handle(), WM_TIMER, id, GetTickCount());
        else
            CallProcedure(WM_TIMER, id, 0);
        dirty_ = true;
    }
}

void DialogWindow::End(INT_PTR result)
{
    // The first result stands; later calls change nothing.
    if (ended_)
        return;
    ended_ = true;
    result_ = result;
}

DialogControl* DialogWindow::Find(int id)
{
    for (auto& c : controls_) {
        // Compares the low 16 bits, the width of an id in the template. Find(-1) therefore matches
        // an item stored as 0xFFFF. Among duplicates the first in template order is returned.
        if (static_cast<WORD>(c->Id()) == static_cast<WORD>(id))
            return c.get();
    }
    return nullptr;
}

DialogControl* DialogWindow::ControlAt(int x, int y)
{
    // Searches backwards because Paint draws later controls over earlier ones. The right and
    // bottom edges are outside, so touching controls do not both match.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const RECT& r = (*it)->Rect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return it->get();
    }
    return nullptr;
}

void DialogWindow::SetFocus(DialogControl* control)
{
    // Null is allowed and clears the focus; a control that cannot take focus leaves it where it
    // was.
    if (control == focus_ || (control && !control->Focusable()))
        return;
    DialogControl* previous = focus_;
    // Changed before either control is told, so a handler that asks for the focus sees the new
    // one.
    focus_ = control;
    if (previous)
        previous->OnFocus(false);
    if (focus_)
        focus_->OnFocus(true);
    dirty_ = true;
}

void DialogWindow::MoveFocus(bool backward)
{
    // Collected afresh on each call, since which controls can take focus may change while the
    // dialog runs.
    std::vector<DialogControl*> order;
    for (auto& c : controls_) {
        if (c->Focusable())
            order.push_back(c.get());
    }
    if (order.empty())
        return;
    auto it = std::find(order.begin(), order.end(), focus_);
    size_t index = it == order.end() ? 0 : static_cast<size_t>(it - order.begin());
    // Wraps at both ends; adding the size first keeps the unsigned index from going below zero.
    // Going back from 0 among three gives (0 + 3 - 1) % 3 = 2. When the focus is not in the list,
    // the first entry is taken in either direction.
    if (it != order.end())
        index = backward ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    SetFocus(order[index]);
}

void DialogWindow::Command(int id, int code, HWND control)
{
    CallProcedure(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    // The procedure may have changed anything on show, so the dialog is repainted.
    dirty_ = true;
}

int DialogWindow::DefaultId()
{
    return defaultId_ ? defaultId_ : IDOK;
}

void DialogWindow::PressDefault()
{
    if (IsPushButton(focus_)) {
        static_cast<ButtonControl*>(focus_)->Click();
        return;
    }
    const int id = DefaultId();
    DialogControl* button = Find(id);
    // A disabled default button blocks Enter. A missing one does not: the command is still sent,
    // with a null handle.
    if (button && !button->Enabled())
        return;
    Command(id, BN_CLICKED, button ? button->Handle() : nullptr);
}

void DialogWindow::PressCancel()
{
    DialogControl* cancel = Find(IDCANCEL);
    if (cancel && !cancel->Enabled())
        return;
    Command(IDCANCEL, BN_CLICKED, cancel ? cancel->Handle() : nullptr);
}

void DialogWindow::RequestClose()
{
    // Goes through Send so that the procedure can refuse WM_CLOSE before it turns into Cancel.
    Send(WM_CLOSE, 0, 0);
}

void DialogWindow::Activate(bool active)
{
    CallProcedure(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, 0), 0);
    // The observer runs after the procedure, and receives the caption as the procedure left it.
    if (active && gDialogActivationObserver)
        gDialogActivationObserver(Caption());
}

void DialogWindow::KeyDown(int virtualKey, bool shift, bool control)
{
    // Tab, Enter and Escape are taken here and do not reach the focused control.
    switch (virtualKey) {
    case VK_TAB:
        MoveFocus(shift);
        return;
    case VK_RETURN:
        PressDefault();
        return;
    case VK_ESCAPE:
        PressCancel();
        return;
    default:
        if (focus_)
            focus_->OnKeyDown(virtualKey, shift, control);
    }
}

void DialogWindow::Char(char character)
{
    if (focus_)
        focus_->OnChar(character);
}

void DialogWindow::MouseDown(int x, int y, int clicks)
{
    DialogControl* target = ControlAt(x, y);
    // A disabled control absorbs the click: focus stays put and nothing is captured.
    if (!target || !target->Enabled())
        return;
    if (target->Focusable())
        SetFocus(target);
    // The captured control gets moves and the release even when the pointer has left it.
    capture_ = target;
    target->OnMouseDown(x, y, clicks);
}

void DialogWindow::MouseUp(int x, int y)
{
    DialogControl* target = capture_;
    // Cleared before the control is told, so whatever its handler sets off finds no capture left
    // over.
    capture_ = nullptr;
    if (target)
        target->OnMouseUp(x, y);
}

void DialogWindow::MouseMove(int x, int y)
{
    if (capture_)
        capture_->OnMouseMove(x, y);
}

void DialogWindow::Wheel(int x, int y, int notches)
{
    DialogControl* target = ControlAt(x, y);
    // Away from all controls, the wheel turns the focused one.
    if (!target)
        target = focus_;
    if (target)
        target->OnWheel(notches);
}

void DialogWindow::Paint(DialogCanvas& canvas)
{
    canvas.Fill(RECT{0, 0, canvas.Width(), canvas.Height()}, DialogCanvas::kFace);
    for (auto& c : controls_)
        c->Paint(canvas);
    dirty_ = false;
}
