// Plays level files made with the editor: the folder "custom" beside the
// program in a folder browser; play queues the ticked files and starts a
// custom game, close leaves everything as it was.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/ListWidgetListener.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class DialogButton;
class ScrollbarWidget;
}  // namespace Vell

namespace Tessarine {

class FileListWidget;

class CustomLevelDialog : public Vell::Dialog, public Vell::ListWidgetListener {
public:
    enum ButtonId { PlayButton = 0, CloseButton = 1 };
    static const int DialogId = kCustomLevelDialogId;
    static const int FileListId = 2;
    static const int ScrollbarId = 3;
    static const int Width = 270;
    static const int Height = 283;
    static const int ListTop = 35;
    static const int ListHeight = 190;
    static const int ScrollbarWidth = 20;
    static const int Gap = 5;
    // The longest queued path, in narrow bytes, and start folder, in UTF-16
    // code units.
    static const int MaxPathBytes = 1023;

    Vell::DialogButton* mPlayButton;
    Vell::DialogButton* mCloseButton;
    FileListWidget* mFileList;
    Vell::ScrollbarWidget* mScrollbar;

    CustomLevelDialog(const std::string& header, const std::string& lines);
    ~CustomLevelDialog() override;

    // Replaces the application's queue by the ticked files in list order.
    void QueueTickedFiles();
    // Queues the ticked files; starts the custom game when there is one.
    void StartCustomGame();

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int id) override;
};

}  // namespace Tessarine
