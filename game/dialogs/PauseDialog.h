// The menu of a paused game: resume, options, heroes, back to the menus.
// Escape resumes too.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class ButtonWidget;
}

namespace Tessarine {

class PauseDialog : public Vell::Dialog {
public:
    enum ButtonId {
        ResumeButton = 0,
        OptionsButton = 1,
        HeroesButton = 2,
        MenuButton = 3,
        ButtonCount = 4
    };
    static const int DialogId = kPauseDialogId;
    static const int Width = 202;
    static const int Height = 351;
    static const int ButtonWidth = 140;
    static const int ButtonHeight = 44;
    static const int FirstButtonTop = 56;
    static const int ButtonGap = 26;

    Vell::ButtonWidget* mButtons[ButtonCount];

    PauseDialog(const std::string& header, const std::string& lines);
    ~PauseDialog() override;

    // Closes the menu and lets the sprites move again.
    void Resume();

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;
    void OnKeyUp(int virtualKey) override;

private:
    void BackToMenus();
};

}  // namespace Tessarine
