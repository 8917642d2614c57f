// The three-button prompt shown before a template-set switch would delete
// placed bricks: save first, switch without saving, or keep the current set.
// The answer goes to the application's PromptAnswer.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"

namespace Vell {
class ButtonWidget;
}

namespace Corvenal {

class EditorApp;

class SavePromptDialog : public Vell::Dialog {
public:
    static constexpr int kDialogId = 3;
    static constexpr int kButtonCount = 3;  // ids 0, 1, 2 give answers 1, 2, 3

    Vell::ButtonWidget* mAnswerButtons[kButtonCount] = {};  // owned

    SavePromptDialog(EditorApp* app, const std::string& header, const std::string& lines);
    ~SavePromptDialog() override;

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;

private:
    EditorApp* mApp;
};

}  // namespace Corvenal
