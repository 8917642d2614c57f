// A notice in the look of the editor's save prompt: the header "Notice" in
// the caption font, the text in the editor's plain font, and one OK button
// that closes it. Modal while shown; nothing waits for it.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"

namespace Corvenal {

class EditorApp;

class NoticeDialog : public Vell::Dialog {
public:
    static constexpr int kDialogId = 4;

    NoticeDialog(EditorApp* app, const std::string& text);

    void ButtonReleased(int id) override;

    // Shows the text centred on the field above everything else.
    static void Show(EditorApp* app, const std::string& text);

private:
    EditorApp* mApp;
};

}  // namespace Corvenal
