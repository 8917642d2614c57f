// The dialog entry points: template reading, the modal run (a real window or
// the scripted responder), and the calls on dialogs and their controls.
#include "platform/dialogs/Dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/ScriptedDialogResponder.h"
#include "platform/dialogs/SdlDialogHost.h"
#include "platform/user32/SdlWindow.h"

namespace {

// A procedure may also end its dialog with -1, so this value alone does not prove that the
// template was refused.
const INT_PTR kDialogFailed = -1;

// Accepts a control's handle too and then yields the dialog around it; null for a handle that
// names no live node.
DialogWindow* DialogOf(HWND handle)
{
    DialogNode* node = DialogNode::FromHandle(handle);
    return node ? &node->Dialog() : nullptr;
}

// Given a control's handle, searches among that control's siblings, since the lookup starts from
// its dialog.
DialogControl* ItemOf(HWND dialog, int id)
{
    DialogNode* node = DialogNode::FromHandle(dialog);
    return node ? node->Dialog().Find(id) : nullptr;
}

VellDialogResponse& Append(VellDialogResponse& r, VellDialogAction::Kind kind, int id,
                           const std::string& text, int index)
{
    // The action goes at the end, so a chain of calls builds the script in the order written.
    r.actions.push_back(VellDialogAction{kind, id, text, index});
    return r;
}

}  // namespace

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    DialogDescription description;
    std::string error;
    if (!DialogTemplateReader::Read(dialogTemplate, description, error)) {
        // The procedure has not been called at this point; the reason goes to stderr because the
        // return value cannot carry it.
        std::fprintf(stderr, "DialogBoxIndirectParamA: %s\n", error.c_str());
        return kDialogFailed;
    }
    return VellDialogBoxFromDescription(description, owner, dialogProc, initParam);
}

INT_PTR VellDialogBoxFromDescription(const DialogDescription& description, HWND owner,
                                     DLGPROC dialogProc, LPARAM initParam)
{
    // Lives on this stack frame, so the handles of the dialog and its controls stop being valid
    // when the function returns.
    DialogWindow dialog(description, dialogProc, initParam, owner);
    ScriptedDialogResponder& responder = ScriptedDialogResponder::Instance();
    const bool scripted = responder.Active();
    // Declared after the dialog it refers to, and therefore destroyed before it.
    std::unique_ptr<SdlDialogHost> host;
    // The layer's video start keeps track of the connection, so it can
    // close it again; a window opened without it would leave SDL on its own.
    if (!scripted && VellEnsureSdlVideo()) {
        host.reset(new SdlDialogHost(dialog));
        // When no window can be opened the host is dropped, and the scripted responder answers the
        // dialog instead.
        if (!host->Open())
            host.reset();
    }
    // Comes after the window has been opened, so a procedure can already reach it during
    // WM_INITDIALOG, and before any input is delivered.
    dialog.Initialize();
    if (host)
        host->Run();
    else
        responder.Answer(dialog);
    // Sends WM_DESTROY while the controls still exist, so the procedure can read them a last time.
    // The result is read afterwards.
    dialog.Destroy();
    return dialog.Result();
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogNode* node = DialogNode::FromHandle(dialog);
    if (!node)
        return FALSE;
    // Just records the result and returns to the caller, normally the procedure itself; the dialog
    // object stays alive until the modal run is over. A second call also returns TRUE, but the
    // first result is kept.
    node->Dialog().End(result);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    DialogControl* control = ItemOf(dialog, id);
    return control ? control->Handle() : nullptr;
}

int GetDlgCtrlID(HWND control)
{
    DialogNode* node = DialogNode::FromHandle(control);
    return node ? node->Id() : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    DialogControl* control = ItemOf(dialog, id);
    if (!control)
        return FALSE;
    // Sent as a message rather than set directly, so the control can react to the new text in its
    // own way.
    control->Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity)
{
    DialogControl* control = ItemOf(dialog, id);
    if (!control || !text || capacity <= 0) {
        // Leaves an empty string for callers that ignore the return value, provided there is room
        // for the terminator.
        if (text && capacity > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(
        control->Send(WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    const std::string text =
        isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Cleared first, so each early return below reports failure. This is how a caller tells a real
    // 0 from an unreadable field.
    if (translated)
        *translated = FALSE;
    DialogControl* control = ItemOf(dialog, id);
    if (!control)
        return 0;
    const std::string& text = control->Text();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it, so an old error would spoil the test
    // below.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Some digits must have been read and nothing may follow them: "12a" and an empty field are
    // refused. Leading blanks pass, as strtoll skips them.
    const bool whole = end && end != text.c_str() && *end == '\0' && errno == 0;
    // The wider type lets both ranges be tested: "-1" fits only when signed, "4294967295" only
    // when not.
    const bool fits =
        isSigned ? (value >= INT32_MIN && value <= INT32_MAX) : (value >= 0 && value <= UINT32_MAX);
    if (!whole || !fits)
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number returns as its bit pattern, -1 as 0xFFFFFFFF, for the caller to cast back.
    return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogControl* control = ItemOf(dialog, id);
    return control ? control->Send(message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogWindow* window = DialogOf(dialog);
    if (!window || !rect)
        return FALSE;
    // The caller passes corners, while MapUnits expects width and height.
    const RECT units{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    const RECT mapped = window->MapUnits(units);
    // The far corner is mapped as a position so that rectangles sharing an edge still share it
    // after rounding. With 7 pixels per four units, 1 to 3 gives 2 to 5; adding the rounded width
    // of 4 would give 6.
    const RECT corner = window->MapUnits(RECT{rect->right, rect->bottom, 0, 0});
    *rect = RECT{mapped.left, mapped.top, corner.left, corner.top};
    return TRUE;
}

BOOL VellIsDialogWindow(HWND window)
{
    // True for controls as well as for dialogs, as both are nodes.
    return DialogNode::FromHandle(window) != nullptr;
}

SDL_Window* VellDialogSdlWindow(HWND window)
{
    DialogNode* node = DialogNode::FromHandle(window);
    return node ? SdlDialogHost::WindowOf(node->Dialog()) : nullptr;
}

LRESULT VellDialogSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogNode* node = DialogNode::FromHandle(window);
    return node ? node->Send(message, wParam, lParam) : 0;
}

BOOL VellDialogMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node || width < 0 || height < 0)
        return FALSE;
    // Reported as success although nothing moves. The size check comes first, so a negative size
    // fails even for the dialog.
    if (node == DialogOf(window))
        return TRUE;  // the dialog's own window keeps its place
    node->Move(RECT{x, y, x + width, y + height});
    return TRUE;
}

BOOL VellDialogGetClientRect(HWND window, LPRECT rect)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node || !rect)
        return FALSE;
    // Shifted to the origin: a control at 10, 20 to 60, 34 yields 0, 0, 50, 14.
    const RECT& r = node->Rect();
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL VellDialogGetWindowRect(HWND window, LPRECT rect)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node || !rect)
        return FALSE;
    *rect = node->Rect();
    return TRUE;
}

BOOL VellDialogSetWindowText(HWND window, LPCSTR text)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node)
        return FALSE;
    // For a dialog this passes through its procedure, which may handle WM_SETTEXT itself and keep
    // the old text. TRUE means that the handle was valid.
    node->Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

int VellDialogGetWindowText(HWND window, LPSTR text, int capacity)
{
    DialogNode* node = DialogNode::FromHandle(window);
    // The buffer is left untouched here, unlike in GetDlgItemTextA.
    if (!node || !text || capacity <= 0)
        return 0;
    return static_cast<int>(
        node->Send(WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

BOOL VellDialogEnableWindow(HWND window, BOOL enable)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node)
        return FALSE;
    // Read before the change, because the return value tells whether the window was disabled, not
    // whether the call worked. An unknown handle gives FALSE too.
    const bool wasDisabled = !node->Enabled();
    node->SetEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

HWND VellDialogSetFocus(HWND window)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node)
        return nullptr;
    DialogWindow& dialog = node->Dialog();
    // Taken before the change so that it can be returned; null when nothing had the focus.
    DialogControl* previous = dialog.Focus();
    // A node other than its own dialog is a control, which makes the cast valid. The dialog's own
    // handle leaves the focus as it is.
    if (node != &dialog)
        dialog.SetFocus(static_cast<DialogControl*>(node));
    return previous ? previous->Handle() : nullptr;
}

HWND VellDialogGetParent(HWND window)
{
    DialogNode* node = DialogNode::FromHandle(window);
    if (!node)
        return nullptr;
    DialogWindow& dialog = node->Dialog();
    // A control's parent is its dialog, and a dialog's parent is the owner it was opened with,
    // which may be null.
    return node == &dialog ? dialog.Owner() : dialog.Handle();
}

VellDialogResponse& VellDialogResponse::Type(int id, const std::string& text)
{
    return Append(*this, VellDialogAction::SetText, id, text, 0);
}

VellDialogResponse& VellDialogResponse::Select(int id, int index)
{
    return Append(*this, VellDialogAction::SelectItem, id, "", index);
}

VellDialogResponse& VellDialogResponse::DoubleClick(int id, int index)
{
    return Append(*this, VellDialogAction::DoubleClickItem, id, "", index);
}

VellDialogResponse& VellDialogResponse::Press(int id)
{
    return Append(*this, VellDialogAction::Press, id, "", 0);
}

VellDialogResponse& VellDialogResponse::Close()
{
    return Append(*this, VellDialogAction::Close, 0, "", 0);
}

VellDialogResponse& VellDialogResponse::Wait(int ms)
{
    // The wait has no field of its own: the milliseconds travel in the one that holds the item
    // index for Select and DoubleClick.
    return Append(*this, VellDialogAction::Wait, 0, "", ms);
}
