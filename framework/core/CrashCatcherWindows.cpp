// The report windows: the fatal error window with the report, the details
// window where the user describes the crash before an upload, and the
// progress window while it is sent. Each is a modal dialog built from an
// in-memory template; the controls are then placed at their exact pixel
// positions.
#include <cstring>
#include <vector>

#include "framework/core/CrashCatcher.h"
#include "framework/core/HTTPTransfer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gdi32/Gdi32.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// DS_SETFONT promises that a point size and a face name follow the caption, so ReportTemplate must
// write both.
const DWORD kReportWindowStyle = 0x82CA0000 | DS_SETFONT;
const DWORD kReadOnlyText = 0x50000804;
const DWORD kReadOnlyScrolledText = 0x50A00804;
const DWORD kEditableScrolledText = 0x50A00004;
const DWORD kReadOnlyLine = 0x50000800;
const DWORD kButton = 0x50000001;
const DWORD kDisabledButton = 0x58000001;
const char* const kDialogFontName = "Tahoma";
const WORD kDialogFontPoints = 8;
const int kLogicalDpi = 96;
const int kPointsPerInch = 72;
// The 52 letters whose average width gives the horizontal dialog base unit.
const char* const kBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Counts the terminating zero, so the user can send up to 8191 characters.
const int kUserTextCapacity = 8192;
// Screen positions of the report windows.
const POINT kFatalErrorPlace{64, 64};
const POINT kDetailsPlace{80, 80};
const POINT kProgressPlace{64, 64};
const UINT_PTR kPollTimer = 0;
const UINT kPollPeriodMs = 20;
const UINT_PTR kTickTimer = 1;
const UINT kTickPeriodMs = 1000;
const char* const kPleaseWait = "Please Wait";
const char* const kConnectFailedCaption = "Connection Failed";
const int kDotsCycle = 10;

// Fonts of the report windows, made per window and deleted with it.
struct ReportFonts {
    HFONT header = nullptr;   // "Arial" 9 bold
    HFONT report = nullptr;   // "Courier New" 8
    HFONT details = nullptr;  // CrashCatcher::mSmallFont, "Tahoma" 8

    void Create()
    {
        header = MakeFont("Arial", 9, FW_BOLD);
        report = MakeFont("Courier New", 8, FW_NORMAL);
    }
    void Delete()
    {
        if (header)
            DeleteObject(header);
        if (report)
            DeleteObject(report);
        // Cleared so that a second Delete finds nothing to free.
        header = report = nullptr;
    }
    // A negative height asks for the character height without internal leading. Points are
    // converted at a fixed 96 dpi, so 9 points give 9 * 96 / 72 = 12 pixels and 8 points give
    // 10.67, which MulDiv rounds to 11.
    static HFONT MakeFont(const char* face, int points, int weight)
    {
        return CreateFontA(-MulDiv(points, kLogicalDpi, kPointsPerInch), 0, 0, 0, weight, 0, 0, 0,
                           0, 0, 0, 0, 0, face);
    }
};

// Global because the control plans keep the addresses of its members and the dialog procedures
// read the handles through them.
ReportFonts gFonts;

// One control of a report window. The same pixel rectangle is used twice: converted to dialog
// units for the template, then applied exactly by PlaceControls. The font is a pointer to a
// handle, so the handle is read only when the window is being set up, and a null handle leaves the
// dialog's own font in place.
struct ControlPlan {
    WORD classOrdinal;
    int id;
    DWORD style;
    RECT pixels;  // left, top, width, height
    std::string text;
    HFONT* font;
};

// A dialog template in memory: DLGTEMPLATE, then DWORD-aligned items, texts
// in UTF-16.
class ReportTemplate {
public:
    // Appends the parts in the fixed order in which the dialog manager reads them: header, menu,
    // class, caption, font, then the items. The base units come first because each coordinate is
    // converted with them. The result can be used only after Finish.
    ReportTemplate(const std::string& caption, POINT place, int width, int height,
                   const std::vector<ControlPlan>& controls)
    {
        MeasureBaseUnits();
        DLGTEMPLATE header{};
        header.style = kReportWindowStyle;
        // Must match the number of items written below, since the dialog manager reads exactly
        // this many.
        header.cdit = WORD(controls.size());
        header.x = short(UnitsX(place.x));
        header.y = short(UnitsY(place.y));
        header.cx = short(UnitsX(width));
        header.cy = short(UnitsY(height));
        Put(&header, sizeof(header));
        // Two zero words: no menu and the default dialog class.
        PutWord(0);
        PutWord(0);
        PutText(caption);
        PutWord(kDialogFontPoints);
        PutText(kDialogFontName);
        for (const ControlPlan& plan : controls) {
            // Each item must start on a DWORD boundary, and texts of varying length break that.
            // The "Continue" button takes 18 bytes of header, 4 of class, 18 of text and 2 of
            // creation data, 42 in all, so two zero bytes follow before the next item.
            while (bytes_.size() % 4 != 0)
                bytes_.push_back(0);
            DLGITEMTEMPLATE item{};
            item.style = plan.style;
            item.x = short(UnitsX(plan.pixels.left));
            item.y = short(UnitsY(plan.pixels.top));
            item.cx = short(UnitsX(plan.pixels.right));
            item.cy = short(UnitsY(plan.pixels.bottom));
            item.id = WORD(plan.id);
            Put(&item, sizeof(item));
            // 0xFFFF says that the next word is a predefined class ordinal and not the first
            // letter of a class name.
            PutWord(0xFFFF);
            PutWord(plan.classOrdinal);
            PutText(plan.text);
            // No creation data for the control.
            PutWord(0);
        }
    }

    // Valid only after Finish, and only as long as this object lives, since it points into
    // storage_.
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(storage_.data()); }

    void Finish()
    {
        // DWORD-aligned storage for the template's structures.
        storage_.assign((bytes_.size() + 3) / 4, 0);
        memcpy(storage_.data(), bytes_.data(), bytes_.size());
    }

private:
    // Measures the dialog font on the screen, because the dialog manager scales template
    // coordinates by that font's size. The old font is selected back before the deletion, as a
    // font must not be deleted while a device context holds it.
    void MeasureBaseUnits()
    {
        HFONT font = ReportFonts::MakeFont(kDialogFontName, kDialogFontPoints, FW_NORMAL);
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE sample{0, 0};
        GetTextExtentPoint32A(dc, kBaseUnitSample, int(strlen(kBaseUnitSample)), &sample);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        // Average letter width, rounded: a sample 312 pixels wide gives 312 / 26 = 12, then (12 +
        // 1) / 2 = 6. The fallback of 1 keeps UnitsX and UnitsY from dividing by zero when
        // measuring fails.
        baseX_ = sample.cx > 0 ? int((sample.cx / 26 + 1) / 2) : 1;
        baseY_ = metrics.tmHeight > 0 ? int(metrics.tmHeight) : 1;
    }
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. Rounding up keeps the window from coming out smaller than asked: with a base
    // width of 6, 400 pixels become (1600 + 5) / 6 = 267 units, which is 400 pixels again.
    int UnitsX(int pixels) const { return (pixels * 4 + baseX_ - 1) / baseX_; }
    int UnitsY(int pixels) const { return (pixels * 8 + baseY_ - 1) / baseY_; }
    void Put(const void* data, size_t size)
    {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    void PutWord(WORD value) { Put(&value, sizeof(value)); }
    void PutText(const std::string& text)
    {
        // Read as unsigned, so that bytes above 127 are not sign-extended into wrong UTF-16 units.
        for (unsigned char c : text)
            PutWord(c);
        PutWord(0);
    }

    int baseX_ = 1;
    int baseY_ = 1;
    std::vector<BYTE> bytes_;
    std::vector<DWORD> storage_;
};

// The plan of the window being shown, read back by WM_INITDIALOG.
std::vector<ControlPlan>* gCurrentPlan = nullptr;

// Shows one window and blocks until it ends. Returns the id its procedure gave to EndDialog, or -1
// when the window could not be created. The template and the plan need to live only for the length
// of this call.
INT_PTR RunReportWindow(const std::string& caption, POINT place, int width, int height,
                        std::vector<ControlPlan>& controls, DLGPROC procedure)
{
    ReportTemplate windowTemplate(caption, place, width, height, controls);
    windowTemplate.Finish();
    // Set before the dialog call, because WM_INITDIALOG arrives inside it and PlaceControls works
    // from this pointer.
    gCurrentPlan = &controls;
    INT_PTR result = DialogBoxIndirectParamA(nullptr, windowTemplate.Get(), nullptr, procedure, 0);
    gCurrentPlan = nullptr;
    return result;
}

// Exact pixel places and fonts of the controls.
void PlaceControls(HWND window)
{
    if (!gCurrentPlan)
        return;
    for (const ControlPlan& plan : *gCurrentPlan) {
        HWND control = GetDlgItem(window, plan.id);
        if (!control)
            continue;
        // Replaces the rounded template position with exact pixels. The rectangle's right and
        // bottom hold width and height, which is what MoveWindow takes.
        MoveWindow(control, plan.pixels.left, plan.pixels.top, plan.pixels.right,
                   plan.pixels.bottom, FALSE);
        if (!CrashCatcher::mNoControlFonts && plan.font && *plan.font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(*plan.font), FALSE);
    }
}

// Looks only at the control id in the low word; the notification code in the high word is ignored.
bool IsCommand(UINT message, WPARAM wParam, int id)
{
    return message == WM_COMMAND && LOWORD(wParam) == id;
}

}  // namespace

// Blocks until the user is done with the report. The title and text are also kept in members, from
// which the request thread later builds the upload.
void CrashCatcher::ShowFatalErrorWindow(const std::string& title, const std::string& text)
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // Control fonts are held back only when Windows says it is not of the NT family. If the
    // version query fails, they are sent as usual.
    mNoControlFonts = GetVersionExA(&version) && version.dwPlatformId != VER_PLATFORM_WIN32_NT;
    mSmallFont = ReportFonts::MakeFont("Tahoma", 8, FW_NORMAL);
    mBoldFont = ReportFonts::MakeFont("Tahoma", 10, FW_BOLD);
    gFonts.Create();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Raises the pointer's display count by one, which brings back a pointer that was hidden once.
    ShowCursor(TRUE);
    mErrorTitle = title;
    mErrorText = text;
    mWindowDone = false;

    std::vector<ControlPlan> controls = {
        {VELL_DLG_CLASS_EDIT,
         ID_HEADER_TEXT,
         kReadOnlyText,
         {8, 8, 384, 84},
         kHeaderText,
         &gFonts.header},
        {VELL_DLG_CLASS_EDIT,
         ID_REPORT_TEXT,
         kReadOnlyScrolledText,
         {8, 92, 384, 168},
         text,
         &gFonts.report},
    };
    // With a report host the two buttons share the row; without one, "Close Now" takes the full
    // 384 pixels. "Send Report" stays visible but disabled when there is no application object.
    if (!mReportHost.empty()) {
        controls.push_back({VELL_DLG_CLASS_BUTTON,
                            ID_SEND_REPORT,
                            mApp ? kButton : kDisabledButton,
                            {8, 268, 188, 24},
                            "Send Report",
                            &gFonts.header});
        controls.push_back({VELL_DLG_CLASS_BUTTON,
                            ID_CLOSE_NOW,
                            kButton,
                            {204, 268, 188, 24},
                            "Close Now",
                            &gFonts.header});
    } else {
        controls.push_back({VELL_DLG_CLASS_BUTTON,
                            ID_CLOSE_NOW,
                            kButton,
                            {8, 268, 384, 24},
                            "Close Now",
                            &gFonts.header});
    }
    // ShowDetailsWindow sets mWindowDone itself, so the loop ends after it too. A window that
    // could not be created returns -1 and takes the else branch, so failure does not loop forever.
    while (!mWindowDone) {
        const INT_PTR result = RunReportWindow("Fatal Error!", kFatalErrorPlace, 400, 300, controls,
                                               &CrashCatcher::FatalErrorWindowProc);
        if (result == ID_SEND_REPORT)
            ShowDetailsWindow();
        else
            mWindowDone = true;
    }
    // The fonts go only after the last window has closed, because controls use a font set by
    // WM_SETFONT without owning it.
    gFonts.Delete();
    DeleteObject(mSmallFont);
    DeleteObject(mBoldFont);
    mSmallFont = mBoldFont = nullptr;
}

INT_PTR CALLBACK CrashCatcher::FatalErrorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        PlaceControls(hwnd);
        return TRUE;
    }
    // IDCANCEL is what the dialog manager sends for the Escape key, so Escape closes the window as
    // the button does.
    if (message == WM_CLOSE || IsCommand(message, wParam, ID_CLOSE_NOW) ||
        IsCommand(message, wParam, IDCANCEL)) {
        mWindowDone = true;
        EndDialog(hwnd, ID_CLOSE_NOW);
        return TRUE;
    }
    if (IsCommand(message, wParam, ID_SEND_REPORT)) {
        EndDialog(hwnd, ID_SEND_REPORT);
        return TRUE;
    }
    return FALSE;
}

// Asks for the user's comment and goes on to the upload only on "Continue". By then
// DetailsWindowProc has already stored the comment in mUserText. It uses the fonts made by
// ShowFatalErrorWindow, so it must run inside that call.
void CrashCatcher::ShowDetailsWindow()
{
    std::vector<ControlPlan> controls = {
        {VELL_DLG_CLASS_EDIT,
         ID_DETAILS_PROMPT,
         kReadOnlyText,
         {8, 8, 384, 84},
         kDetailsPrompt,
         &gFonts.header},
        {VELL_DLG_CLASS_EDIT,
         ID_DETAILS_TEXT,
         kEditableScrolledText,
         {8, 92, 384, 168},
         "",
         &mSmallFont},
        {VELL_DLG_CLASS_BUTTON,
         ID_CONTINUE,
         mApp ? kButton : kDisabledButton,
         {8, 268, 188, 24},
         "Continue",
         &gFonts.header},
        {VELL_DLG_CLASS_BUTTON, ID_ABORT, kButton, {204, 268, 188, 24}, "Abort", &gFonts.header},
    };
    const INT_PTR result = RunReportWindow("Error Details", kDetailsPlace, 400, 300, controls,
                                           &CrashCatcher::DetailsWindowProc);
    if (result == ID_CONTINUE)
        ShowProgressWindow();
    // The report ends with the upload, whether it was sent or given up.
    mWindowDone = true;
}

INT_PTR CALLBACK CrashCatcher::DetailsWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        PlaceControls(hwnd);
        SetFocus(GetDlgItem(hwnd, ID_DETAILS_TEXT));
        // FALSE because the focus was set by hand; TRUE would let the dialog manager move it to
        // its own choice of control.
        return FALSE;
    }
    if (message == WM_CLOSE || IsCommand(message, wParam, ID_ABORT) ||
        IsCommand(message, wParam, IDCANCEL)) {
        EndDialog(hwnd, ID_ABORT);
        return TRUE;
    }
    if (IsCommand(message, wParam, ID_CONTINUE)) {
        // Zero-filled, so an empty or failed read yields an empty comment. The text is copied
        // before EndDialog, as the edit control is gone once the window has closed.
        std::vector<char> text(kUserTextCapacity, '\0');
        GetDlgItemTextA(hwnd, ID_DETAILS_TEXT, text.data(), kUserTextCapacity);
        mUserText = text.data();
        EndDialog(hwnd, ID_CONTINUE);
        return TRUE;
    }
    return FALSE;
}

// Runs the upload under a small window. ProgressWindowProc starts the request thread when the
// window opens, and the poll timer decides when it closes.
void CrashCatcher::ShowProgressWindow()
{
    mProgressTicks = 0;
    std::vector<ControlPlan> controls = {
        {VELL_DLG_CLASS_EDIT,
         ID_PROGRESS_TEXT,
         kReadOnlyLine,
         {24, 10, 224, 24},
         kPleaseWait,
         &mBoldFont},
        {VELL_DLG_CLASS_BUTTON, ID_ABORT, kButton, {72, 36, 96, 22}, "Abort", &mSmallFont},
    };
    RunReportWindow("Submitting Report", kProgressPlace, 240, 64, controls,
                    &CrashCatcher::ProgressWindowProc);
    // Gives the request thread time to finish with the transfer after the window has gone, and
    // cancels a transfer still busy.
    FinishUpload();
}

namespace {

// Timer 0: the transfer's state decides whether the window ends, waits, or
// offers to try again.
void PollUpload(HWND hwnd)
{
    // Idle counts as waiting, because the request thread may still be building the request. Any
    // result not listed here is a failure.
    switch (CrashCatcher::mReportTransfer->ResultCode()) {
    case HTTPTransfer::RESULT_IDLE:
    case HTTPTransfer::RESULT_BUSY:
        return;
    case HTTPTransfer::RESULT_DONE:
    case HTTPTransfer::RESULT_CANCELLED:
        EndDialog(hwnd, CrashCatcher::ID_PROGRESS_DONE);
        return;
    default:
        break;
    }
    // Done before the message box opens, because the box runs its own message loop and the 20 ms
    // poll timer keeps firing behind it. A failure left in place would open another box on each
    // poll.
    CrashCatcher::mReportTransfer->Reset();
    // Retry starts a new request thread, which also clears the abort flag. Cancel, or a thread
    // that cannot be started, ends the window.
    if (MessageBoxA(hwnd, CrashCatcher::kConnectFailedText, kConnectFailedCaption,
                    MB_RETRYCANCEL) == IDRETRY &&
        CrashCatcher::StartUpload())
        return;
    EndDialog(hwnd, CrashCatcher::ID_PROGRESS_DONE);
}

// Timer 1: "Please Wait" and a growing row of dots.
void ShowProgressTick(HWND hwnd)
{
    ++CrashCatcher::mProgressTicks;
    std::string text = kPleaseWait;
    // The count wraps at ten: tick 9 shows nine dots, tick 10 none and tick 11 one again.
    for (int dot = 0; dot < CrashCatcher::mProgressTicks % kDotsCycle; ++dot)
        text += " .";
    SetDlgItemTextA(hwnd, CrashCatcher::ID_PROGRESS_TEXT, text.c_str());
}

}  // namespace

INT_PTR CALLBACK CrashCatcher::ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        PlaceControls(hwnd);
        SetTimer(hwnd, kPollTimer, kPollPeriodMs, nullptr);
        SetTimer(hwnd, kTickTimer, kTickPeriodMs, nullptr);
        // StartUpload creates the transfer before it tries the thread, so the pointer is valid
        // even on failure. Setting an error result makes the next poll offer a retry instead of
        // waiting for a thread that never ran.
        if (!StartUpload())
            mReportTransfer->SetResult(HTTPTransfer::RESULT_SOCKET_ERROR);
        return TRUE;
    }
    // Closing only asks the transfer to stop; the window stays until the
    // transfer reports.
    if (message == WM_CLOSE || IsCommand(message, wParam, ID_ABORT) ||
        IsCommand(message, wParam, IDCANCEL)) {
        // The flag is set before Cancel. If the request thread is just starting the transfer and
        // the reset undoes this Cancel, its second look at the flag still finds the abort.
        mUploadAborted = true;
        mReportTransfer->Cancel();
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kPollTimer) {
        PollUpload(hwnd);
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kTickTimer) {
        ShowProgressTick(hwnd);
        return TRUE;
    }
    return FALSE;
}

}  // namespace Vell
