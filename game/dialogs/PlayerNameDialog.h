// Asks for the name of a new player, or a new name for one. While no
// profile is current a first one must be made: cancel keeps asking.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/EditWidgetListener.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class DialogButton;
class EditWidget;
}  // namespace Vell

namespace Tessarine {

class PlayerNameDialog : public Vell::Dialog, public Vell::EditWidgetListener {
public:
    enum Mode { NewPlayerMode = 1, RenameMode = 2 };
    enum ButtonId { OkButton = 0, CancelButton = 1 };
    static const int DialogId = kPlayerNameDialogId;
    static const int EditId = 2;
    static const int Width = 420;
    static const int Height = 150;
    static const int MaxNameLength = 14;

    Vell::EditWidget* mEdit;
    std::string mOldName;
    Vell::DialogButton* mOkButton;
    Vell::DialogButton* mCancelButton;
    int mMode = NewPlayerMode;

    PlayerNameDialog(const std::string& header, const std::string& lines);
    ~PlayerNameDialog() override;

    // Opens the question in its usual place, as dialog 4.
    static PlayerNameDialog* Open(int mode);

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;

private:
    void Accept();
};

}  // namespace Tessarine
