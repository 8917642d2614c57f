// One run of the open or save dialog: lays out the chooser, answers the
// dialog's notifications and fills the caller's structure on OK.
#pragma once

#include <string>

#include "platform/comdlg32/CommDlg.h"
#include "platform/comdlg32/FileChooser.h"

class FileDialog {
public:
    FileDialog(LPOPENFILENAMEA ofn, bool save);

    // 1 with the path in the caller's buffer, 0 otherwise; the extended
    // error is set either way.
    BOOL Run();
    static DWORD LastError();

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialize(HWND dialog);
    void Command(int id, int code);
    void Refill();
    void TakeSelectedFile();
    void EnterSelectedFolder();
    void TryAccept();
    void ReturnToName();
    void Finish(const std::string& path);
    std::string Caption() const;
    std::string StartFolder() const;
    std::string ProposedName() const;

    LPOPENFILENAMEA ofn_;
    bool save_;
    FileChooser chooser_;
    HWND dialog_ = nullptr;
};
