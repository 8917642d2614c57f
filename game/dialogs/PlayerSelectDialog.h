// The list of player profiles with new, rename, delete, select and close.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/ListWidgetListener.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class DialogButton;
class ListWidget;
class ScrollbarWidget;
}  // namespace Vell

namespace Tessarine {

class PlayerSelectDialog : public Vell::Dialog, public Vell::ListWidgetListener {
public:
    enum ButtonId {
        NewButton = 0,
        RenameButton = 1,
        DeleteButton = 2,
        SelectButton = 3,
        CloseButton = 4,
        ButtonCount = 5,
    };
    static const int DialogId = kPlayerSelectDialogId;
    static const int ListId = 5;
    static const int ScrollbarId = 6;
    static const int Width = 270;
    static const int Height = 283;

    Vell::DialogButton* mButtons[ButtonCount];
    Vell::ListWidget* mList;
    Vell::ScrollbarWidget* mScrollbar;

    PlayerSelectDialog(const std::string& header, const std::string& lines);
    ~PlayerSelectDialog() override;

    void RefreshList();
    // Selects the line holding the name (none when no line does).
    void SelectName(const std::string& name);
    // The text of the selected line; false when no line is selected.
    bool SelectedName(std::string& name);

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;
    void ListItemClicked(int listId, int row, int clickCode) override;
};

}  // namespace Tessarine
