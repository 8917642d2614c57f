/*
 * Runs the chooser window from the caller's structure to the answer written back into it.
 * RunFileDialog checks the structure, builds a FileDialog and calls Run, which blocks while
 * Procedure passes notifications to Command. Folder changes and name checks go to the FileChooser,
 * and Refill copies its state to the controls. An accepted path reaches the caller's buffer
 * through Finish, which also ends the dialog. The extended error is kept apart from the objects,
 * so it can be read after the dialog is gone.
 */
#include "platform/comdlg32/FileDialog.h"

#include <algorithm>
#include <cstring>

#include "platform/dialogs/DialogTemplateReader.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace {

// Kept for each thread, so a dialog on one thread does not disturb the code another thread reads.
thread_local DWORD tLastError = 0;

const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
const DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
// LBS_NOTIFY makes the lists report selections and double clicks, which Command depends on. There
// is no LBS_SORT, because the chooser's order, with ".." first, must be kept.
const DWORD kListStyle = kChildStyle | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
const DWORD kEditStyle = kChildStyle | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The folder line keeps the end of a long path, which says where one is.
const size_t kMostFolderChars = 72;

DialogItemDescription Item(int classOrdinal, int id, DWORD style, LONG x, LONG y, LONG cx, LONG cy,
                           const std::string& text)
{
    DialogItemDescription item;
    item.style = style;
    item.units = RECT{x, y, cx, cy};
    item.id = id;
    item.classOrdinal = classOrdinal;
    item.text = text;
    return item;
}

// In dialog units. The name field comes first so that it has the focus.
DialogDescription Layout(const std::string& caption, bool save)
{
    DialogDescription d;
    d.style = kDialogStyle;
    d.units = RECT{0, 0, 290, 196};
    d.caption = caption;
    const int S = VELL_DLG_CLASS_STATIC, L = VELL_DLG_CLASS_LISTBOX, E = VELL_DLG_CLASS_EDIT,
              B = VELL_DLG_CLASS_BUTTON;
    d.items = {
        Item(E, VELL_FILEDLG_NAME, kEditStyle, 60, 148, 223, 13, ""),
        Item(S, -1, kChildStyle, 7, 7, 40, 9, "Folder:"),
        Item(S, VELL_FILEDLG_FOLDER_TEXT, kChildStyle, 47, 7, 236, 18, ""),
        Item(S, -1, kChildStyle, 7, 27, 100, 9, "Folders:"),
        Item(L, VELL_FILEDLG_FOLDERS, kListStyle, 7, 37, 134, 104, ""),
        Item(S, -1, kChildStyle, 149, 27, 100, 9, "Files:"),
        Item(L, VELL_FILEDLG_FILES, kListStyle, 149, 37, 134, 104, ""),
        Item(S, -1, kChildStyle, 7, 150, 50, 9, "File name:"),
        Item(S, -1, kChildStyle, 7, 166, 50, 9, "Files of type:"),
        Item(S, VELL_FILEDLG_FILTER_TEXT, kChildStyle, 60, 166, 223, 9, ""),
        Item(B, IDOK, kChildStyle | WS_TABSTOP | BS_DEFPUSHBUTTON, 179, 178, 50, 14,
             save ? "Save" : "Open"),
        Item(B, IDCANCEL, kChildStyle | WS_TABSTOP, 233, 178, 50, 14, "Cancel"),
    };
    return d;
}

FileChooser::Options OptionsOf(const OPENFILENAMEA* ofn, bool save)
{
    FileChooser::Options options;
    options.save = save;
    options.flags = ofn->Flags;
    if (ofn->lpstrDefExt) {
        // All leading dots go, since WithDefaultExtension puts in its own; a text of dots alone
        // ends up empty and means no default.
        options.defaultExtension = ofn->lpstrDefExt;
        // ".lvq" and "lvq" name the same extension.
        while (!options.defaultExtension.empty() && options.defaultExtension[0] == '.')
            options.defaultExtension.erase(0, 1);
    }
    options.bufferBytes = ofn->nMaxFile;
    return options;
}

std::string Shortened(const std::string& folder)
{
    if (folder.size() <= kMostFolderChars)
        return folder;
    // The three dots count towards the limit: of a 100-character folder the last 69 are kept,
    // giving 72 in all.
    return "..." + folder.substr(folder.size() - (kMostFolderChars - 3));
}

std::string TextOf(HWND dialog, int id)
{
    const LRESULT length = SendDlgItemMessageA(dialog, id, WM_GETTEXTLENGTH, 0, 0);
    // One byte more than the reported length for the terminator; a negative answer counts as 0.
    // The later resize drops the terminator and whatever lies after it.
    std::string text(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, '\0');
    GetDlgItemTextA(dialog, id, &text[0], static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ListLine(HWND dialog, int id, int index)
{
    const LRESULT length = SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, index, 0);
    // The list box answers a bad index with a negative value, which must not be turned into a
    // buffer size.
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void FillList(HWND dialog, int id, const std::vector<std::string>& lines)
{
    // Emptied first, as the lines are appended and a refill would otherwise add to the previous
    // folder's.
    SendDlgItemMessageA(dialog, id, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

bool StructureSizeValid(DWORD size)
{
    return size == OPENFILENAME_SIZE_VERSION_400A || size == sizeof(OPENFILENAMEA);
}

}  // namespace

// The structure is kept by pointer, so it must outlive this object. StartFolder reads ofn_ while
// chooser_ is being built, which works only because ofn_ is declared before chooser_ in the class.
FileDialog::FileDialog(LPOPENFILENAMEA ofn, bool save)
    : ofn_(ofn),
      save_(save),
      chooser_(OptionsOf(ofn, save), FileFilter(ofn->lpstrFilter, ofn->nFilterIndex), StartFolder())
{
}

DWORD FileDialog::LastError()
{
    return tLastError;
}

// Also the caption of the message boxes, so a refusal or question carries the same title as the
// dialog.
std::string FileDialog::Caption() const
{
    if (ofn_->lpstrTitle && *ofn_->lpstrTitle)
        return ofn_->lpstrTitle;
    return save_ ? "Save As" : "Open";
}

// The proposed name, cut at the buffer's end should it lack a terminator.
std::string FileDialog::ProposedName() const
{
    if (!ofn_->lpstrFile || ofn_->nMaxFile == 0)
        return std::string();
    const char* start = ofn_->lpstrFile;
    // Searches no further than the buffer's stated size.
    const char* end = static_cast<const char*>(std::memchr(start, 0, ofn_->nMaxFile));
    return std::string(start, end ? end : start + ofn_->nMaxFile);
}

// An initial folder given by the caller wins over one in the proposed name. Without it,
// "levels\one.lvq" gives "levels" and "/one.lvq" gives "/"; a bare name gives an empty text, which
// the chooser takes as the current folder.
std::string FileDialog::StartFolder() const
{
    if (ofn_->lpstrInitialDir && *ofn_->lpstrInitialDir)
        return ofn_->lpstrInitialDir;
    std::string proposed = ProposedName();
    std::replace(proposed.begin(), proposed.end(), '\\', '/');
    const size_t slash = proposed.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : proposed.substr(0, slash);
}

BOOL FileDialog::Run()
{
    // Returns only when the dialog has closed, with the value given to EndDialog. A negative
    // result means that it could not be run, and neither Finish nor the cancel branch has then set
    // the error.
    const INT_PTR result = VellDialogBoxFromDescription(Layout(Caption(), save_), ofn_->hwndOwner,
                                                        Procedure, reinterpret_cast<LPARAM>(this));
    if (result < 0)
        tLastError = CDERR_INITIALIZATION;
    return result == IDOK ? TRUE : FALSE;
}

// A plain callback has no object of its own, so the FileDialog arrives as the parameter of
// WM_INITDIALOG and is remembered for the later messages.
INT_PTR CALLBACK FileDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // One chooser is open at a time: it is modal, and nothing it calls opens
    // another.
    static FileDialog* current = nullptr;
    if (message == WM_INITDIALOG) {
        current = reinterpret_cast<FileDialog*>(lParam);
        current->Initialize(dialog);
        return TRUE;
    }
    // Messages that come before WM_INITDIALOG, or for another window, are left to the default
    // handling.
    if (!current || current->dialog_ != dialog)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        current->Command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // The FileDialog is a local of RunFileDialog and ends soon after the window, so the
        // pointer must not outlast it.
        current = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

void FileDialog::Initialize(HWND dialog)
{
    // Set before any control is touched: Refill sends through dialog_, and Procedure turns away
    // notifications until it matches.
    dialog_ = dialog;
    // Leaves room for the terminator. RunFileDialog has ensured at least 2 bytes, so the limit is
    // at least 1; an edit control takes 0 as a request for its largest limit.
    SendDlgItemMessageA(dialog, VELL_FILEDLG_NAME, EM_LIMITTEXT, ofn_->nMaxFile - 1, 0);
    std::string proposed = ProposedName();
    std::replace(proposed.begin(), proposed.end(), '\\', '/');
    const size_t slash = proposed.rfind('/');
    // Only the last part is shown, so "levels\one.lvq" puts "one.lvq" in the field.
    if (slash != std::string::npos)
        proposed.erase(0, slash + 1);
    SetDlgItemTextA(dialog, VELL_FILEDLG_NAME, proposed.c_str());
    // Selects the whole name, so that typing replaces it.
    SendDlgItemMessageA(dialog, VELL_FILEDLG_NAME, EM_SETSEL, 0, -1);
    SetDlgItemTextA(dialog, VELL_FILEDLG_FILTER_TEXT, chooser_.Filter().Description().c_str());
    Refill();
}

// To be called after each change of the chooser's folder, since the controls hold copies. The name
// field is left to the callers.
void FileDialog::Refill()
{
    SetDlgItemTextA(dialog_, VELL_FILEDLG_FOLDER_TEXT, Shortened(chooser_.Folder()).c_str());
    FillList(dialog_, VELL_FILEDLG_FOLDERS, chooser_.Folders());
    FillList(dialog_, VELL_FILEDLG_FILES, chooser_.Files());
}

void FileDialog::Command(int id, int code)
{
    switch (id) {
    case IDOK:
        TryAccept();
        return;
    case IDCANCEL:
        // A cancel is not an error, so callers can tell it from a failure by the 0.
        tLastError = 0;
        EndDialog(dialog_, IDCANCEL);
        return;
    case VELL_FILEDLG_FILES:
        if (code == LBN_SELCHANGE)
            TakeSelectedFile();
        // A double click acts as picking the file and pressing OK, with the same checks and
        // questions.
        if (code == LBN_DBLCLK) {
            TakeSelectedFile();
            TryAccept();
        }
        return;
    case VELL_FILEDLG_FOLDERS:
        // A single click on a folder only selects it.
        if (code == LBN_DBLCLK)
            EnterSelectedFolder();
        return;
    default:
        return;
    }
}

void FileDialog::TakeSelectedFile()
{
    const int index =
        static_cast<int>(SendDlgItemMessageA(dialog_, VELL_FILEDLG_FILES, LB_GETCURSEL, 0, 0));
    // Negative when no line is selected.
    if (index < 0)
        return;
    SetDlgItemTextA(dialog_, VELL_FILEDLG_NAME,
                    ListLine(dialog_, VELL_FILEDLG_FILES, index).c_str());
}

void FileDialog::EnterSelectedFolder()
{
    const int index =
        static_cast<int>(SendDlgItemMessageA(dialog_, VELL_FILEDLG_FOLDERS, LB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    // ".." needs no case of its own, as Normalise resolves it to the parent. If the folder has
    // vanished since it was listed, Enter fails and the view stays.
    if (chooser_.Enter(ListLine(dialog_, VELL_FILEDLG_FOLDERS, index)))
        Refill();
}

// Both OK and a double click on a file come here. Only acceptance, or a yes to the overwrite
// question, closes the dialog.
void FileDialog::TryAccept()
{
    const FileChooser::Outcome outcome = chooser_.Resolve(TextOf(dialog_, VELL_FILEDLG_NAME));
    const std::string caption = Caption();
    switch (outcome.verdict) {
    case FileChooser::Stay:
        return;
    case FileChooser::EnteredFolder:
        // The typed folder is now the one shown; left in the field, its name would be resolved
        // again inside itself.
        SetDlgItemTextA(dialog_, VELL_FILEDLG_NAME, "");
        Refill();
        return;
    case FileChooser::Refused:
        MessageBoxA(dialog_, outcome.message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
        ReturnToName();
        return;
    case FileChooser::AskOverwrite:
        if (MessageBoxA(dialog_, outcome.message.c_str(), caption.c_str(),
                        MB_YESNO | MB_ICONWARNING) == IDYES)
            Finish(outcome.path);
        else
            ReturnToName();
        return;
    case FileChooser::Accepted:
        Finish(outcome.path);
        return;
    }
}

// A name the dialog did not take is given back to be typed over.
void FileDialog::ReturnToName()
{
    SetFocus(GetDlgItem(dialog_, VELL_FILEDLG_NAME));
    SendDlgItemMessageA(dialog_, VELL_FILEDLG_NAME, EM_SETSEL, 0, -1);
}

// Fills the caller's structure, then closes the window. It relies on Resolve having accepted the
// path, or having offered it for overwriting, because both come after the length check.
void FileDialog::Finish(const std::string& path)
{
    // The chooser has checked that the path and its terminator fit.
    std::memcpy(ofn_->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    // For "/levels/one.lvq" the name starts at 8 and the extension, after its dot, at 12.
    ofn_->nFileOffset = static_cast<WORD>(nameStart);
    // Without a dot the extension offset points at the terminator: 11 for "/levels/one". A name
    // that ends in a dot gives 0.
    if (dot == std::string::npos)
        ofn_->nFileExtension = static_cast<WORD>(path.size());
    else if (dot + 1 == name.size())
        ofn_->nFileExtension = 0;
    else
        ofn_->nFileExtension = static_cast<WORD>(nameStart + dot + 1);
    if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) {
        // The title is cut to fit and not refused: "one.lvq" in a 5-byte field becomes "one." and
        // its terminator.
        const size_t count = std::min<size_t>(name.size(), ofn_->nMaxFileTitle - 1);
        std::memcpy(ofn_->lpstrFileTitle, name.data(), count);
        ofn_->lpstrFileTitle[count] = '\0';
    }
    // As Windows does, the folder browsed to becomes the current one.
    if (!(ofn_->Flags & OFN_NOCHANGEDIR)) {
        const std::string folder =
            slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
        SetCurrentDirectoryA(folder.c_str());
    }
    tLastError = 0;
    EndDialog(dialog_, IDOK);
}

namespace {

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    // Clears the code of an earlier call, so that a stale error is not taken for this one's.
    tLastError = 0;
    // Comes before the other fields are read, because the size is what shows that the caller uses
    // a known layout.
    if (!ofn || !StructureSizeValid(ofn->lStructSize)) {
        tLastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The smallest useful buffer holds one character and the terminator. Initialize also depends
    // on this bound for its edit limit.
    if (!ofn->lpstrFile || ofn->nMaxFile < 2) {
        tLastError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    FileDialog dialog(ofn, save);
    return dialog.Run();
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, false);
}

// Saving differs in the default caption, the button's text and the overwrite question; the other
// checks follow the caller's flags in both dialogs.
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, true);
}

DWORD CommDlgExtendedError()
{
    return FileDialog::LastError();
}
