/*
 * Gives dialog controls their shared message handling and their link to the owning dialog. Send
 * offers each message to the control's own HandleMessage first and handles the common text and
 * font messages only when that declines. Focus, notifications and repainting are passed on to the
 * dialog.
 */
#include "platform/dialogs/DialogControl.h"

#include "platform/dialogs/DialogWindow.h"

DialogControl::DialogControl(DialogWindow& dialog, const DialogItemDescription& item,
                             const RECT& pixels)
    : DialogNode(item.id, item.style, pixels, item.text),
      dialog_(dialog),
      classOrdinal_(item.classOrdinal),
      font_(dialog.Font())
{
}

LRESULT DialogControl::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SETTEXT:
        // A null pointer sets an empty text.
        SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // A null font means the dialog's own, so WM_GETFONT then reports that one.
        if (!font_)
            font_ = dialog_.Font();
        Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    default:
        return 0;
    }
}

void DialogControl::SetText(const std::string& text)
{
    // The text is stored first so that OnTextChanged already sees the new one.
    DialogNode::SetText(text);
    OnTextChanged();
}

bool DialogControl::HasFocus() const
{
    return dialog_.Focus() == this;
}

void DialogControl::Notify(int code)
{
    dialog_.Command(Id(), code, Handle());
}

void DialogControl::Invalidate()
{
    dialog_.Invalidate();
}

RECT DialogControl::Inner(int inset) const
{
    const RECT& r = Rect();
    return RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}
