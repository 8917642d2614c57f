// The crash catcher: turns an unhandled fault on any thread into a readable
// report (what happened and where, the stack, the registers, the system and
// the application's own description of its run), writes it to "crash.txt",
// copies it to the clipboard and shows it in a window. When a report host is
// set the window offers to send it, with the user's comment and the demo
// being recorded, as an HTTP form upload. A demo being recorded is saved
// first so that the crash can be replayed.
#pragma once

#include <atomic>
#include <string>

#include "platform/kernel32/Exceptions.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class VellAppBase;
class HTTPTransfer;

class CrashCatcher {
public:
    // Window control ids; the scripted responder presses them by id.
    enum ControlId {
        ID_HEADER_TEXT = 100,
        ID_REPORT_TEXT = 101,
        ID_SEND_REPORT = 102,
        ID_CLOSE_NOW = 103,
        ID_DETAILS_PROMPT = 104,
        ID_DETAILS_TEXT = 105,
        ID_CONTINUE = 106,
        ID_ABORT = 107,
        ID_PROGRESS_TEXT = 108,
        // The progress window's end: the report is done.
        ID_PROGRESS_DONE = 109,
    };

    static void Install();
    static void Uninstall();
    static LONG WINAPI ExceptionFilter(EXCEPTION_POINTERS* exceptionInfo);
    static void BuildReport(EXCEPTION_POINTERS* exceptionInfo);

    static bool BindImageHelp();
    static void UnbindImageHelp();
    static std::string WalkImageHelp(const CONTEXT* context, int framesToSkip);
    static std::string WalkFrames(const CONTEXT* context);
    static bool LogicalAddress(PVOID address, char* modulePath, DWORD pathCapacity, DWORD& section,
                               DWORD_PTR& offset);
    static std::string StripFolder(const std::string& path);
    static void WriteCrashText(const std::string& text);
    static std::string DescribeSystem();
    // The report's first line for an exception code, address and thread.
    static std::string DescribeException(DWORD code, PVOID address, DWORD threadId);
    // The register lines of a context.
    static std::string DescribeRegisters(const CONTEXT* context);
    // The name of a known exception code; null for others.
    static const char* ExceptionName(DWORD code);

    static void ShowFatalErrorWindow(const std::string& title, const std::string& text);
    static void ShowDetailsWindow();
    static void ShowProgressWindow();
    static INT_PTR CALLBACK FatalErrorWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
    static INT_PTR CALLBACK DetailsWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
    static INT_PTR CALLBACK ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam);
    static void UploadThread(void* unused);
    // Starts the request thread; false when it cannot be started.
    static bool StartUpload();
    // Waits briefly for the request thread, then cancels a transfer still
    // under way.
    static void FinishUpload();
    static void DeleteReportTransfer();
    // The upload's request text (headers and form body).
    static std::string BuildUploadRequest();

    // ---- State ----
    static VellAppBase* mApp;
    static LPTOP_LEVEL_EXCEPTION_FILTER mPreviousFilter;
    static std::string mErrorTitle;
    static std::string mErrorText;
    static std::string mUserText;
    static std::string mAttachmentPath;
    static bool mHasAttachment;
    // Empty: the upload is not offered.
    static std::string mReportHost;
    static const char* const kHeaderText;
    static const char* const kDetailsPrompt;
    static const char* const kConnectFailedText;
    static HTTPTransfer* mReportTransfer;
    static std::atomic<bool> mUploadRunning;
    // Abort pressed in the progress window; the request thread reads it too.
    static std::atomic<bool> mUploadAborted;

    // Image help, bound by name.
    static HMODULE mImageHelpModule;
    static void* mSymInitialize;
    static void* mSymSetOptions;
    static void* mSymCleanup;
    static void* mUnDecorateSymbolName;
    static void* mStackWalk;
    static void* mSymFunctionTableAccess;
    static void* mSymGetModuleBase;
    static void* mSymGetSymFromAddr;

    // Windows.
    static bool mWindowDone;
    static int mProgressTicks;
    static HFONT mSmallFont;
    static HFONT mBoldFont;
    static bool mNoControlFonts;
};

}  // namespace Vell
