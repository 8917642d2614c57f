/*
 * Draws a control's text word-wrapped, with ampersands shown as they are, aligned by its low two
 * style bits and greyed while disabled.
 */
#include "platform/dialogs/StaticControl.h"

void StaticControl::Paint(DialogCanvas& canvas)
{
    UINT format = DT_WORDBREAK | DT_NOPREFIX;
    if ((Style() & 0x3) == SS_CENTER)
        format |= DT_CENTER;
    else if ((Style() & 0x3) == SS_RIGHT)
        format |= DT_RIGHT;
    canvas.SelectFont(Font());
    canvas.TextBox(Rect(), Text(), Enabled() ? DialogCanvas::kText : DialogCanvas::kGrayText,
                   format);
}
