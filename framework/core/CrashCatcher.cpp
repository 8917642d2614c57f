// The crash catcher's filter and the report: exception line, module and
// logical address, stack, registers, system and session description.
#include "framework/core/CrashCatcher.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "platform/imagehlp/ImageHlp.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

// May be null, as in a crash before the application object is set; the report then leaves out the
// session, clipboard, attachment and library version parts.
VellAppBase* CrashCatcher::mApp = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER CrashCatcher::mPreviousFilter = nullptr;
std::string CrashCatcher::mErrorTitle;
std::string CrashCatcher::mErrorText;
std::string CrashCatcher::mUserText;
std::string CrashCatcher::mAttachmentPath;
bool CrashCatcher::mHasAttachment = false;
std::string CrashCatcher::mReportHost;
const char* const CrashCatcher::kHeaderText = "An unexpected error has occured!";
const char* const CrashCatcher::kDetailsPrompt =
    "Please help out by providing as much information as you can about this crash.";
const char* const CrashCatcher::kConnectFailedText = "Failed to connect to server.";
HTTPTransfer* CrashCatcher::mReportTransfer = nullptr;
std::atomic<bool> CrashCatcher::mUploadRunning{false};
std::atomic<bool> CrashCatcher::mUploadAborted{false};
// BindImageHelp fills this handle and the eight entry points below, and UnbindImageHelp clears
// them together. They are kept untyped and cast to their real signatures at each call.
HMODULE CrashCatcher::mImageHelpModule = nullptr;
void* CrashCatcher::mSymInitialize = nullptr;
void* CrashCatcher::mSymSetOptions = nullptr;
void* CrashCatcher::mSymCleanup = nullptr;
void* CrashCatcher::mUnDecorateSymbolName = nullptr;
void* CrashCatcher::mStackWalk = nullptr;
void* CrashCatcher::mSymFunctionTableAccess = nullptr;
void* CrashCatcher::mSymGetModuleBase = nullptr;
void* CrashCatcher::mSymGetSymFromAddr = nullptr;
bool CrashCatcher::mWindowDone = false;
int CrashCatcher::mProgressTicks = 0;
HFONT CrashCatcher::mSmallFont = nullptr;
HFONT CrashCatcher::mBoldFont = nullptr;
bool CrashCatcher::mNoControlFonts = false;

namespace {

// These signatures must match the library's exports exactly, calling convention included, since
// the cast from an untyped address gives the compiler nothing to check.
typedef BOOL(WINAPI* SymInitializeFn)(HANDLE, LPCSTR, BOOL);
typedef DWORD(WINAPI* SymSetOptionsFn)(DWORD);
typedef BOOL(WINAPI* SymCleanupFn)(HANDLE);
typedef DWORD(WINAPI* UnDecorateSymbolNameFn)(LPCSTR, LPSTR, DWORD, DWORD);
typedef BOOL(WINAPI* StackWalkFn)(DWORD, HANDLE, HANDLE, LPSTACKFRAME, PVOID,
                                  PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
                                  PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE);
typedef PVOID(WINAPI* SymFunctionTableAccessFn)(HANDLE, DWORD_PTR);
typedef DWORD_PTR(WINAPI* SymGetModuleBaseFn)(HANDLE, DWORD_PTR);
typedef BOOL(WINAPI* SymGetSymFromAddrFn)(HANDLE, DWORD_PTR, DWORD_PTR*, PIMAGEHLP_SYMBOL);

const char* const kImageHelpLibrary = "IMAGEHLP.DLL";
const char* const kCrashFileName = "crash.txt";
const DWORD kModulePathCapacity = 2048;
const DWORD kProgramPathCapacity = 260;
const DWORD kLibraryPathCapacity = 256;
const int kSymbolNameCapacity = 512;
// 536 bytes hold the header and the 512 name characters only with 32-bit
// addresses; the wider header here needs more room.
const size_t kSymbolBufferBytes =
    std::max<size_t>(536, offsetof(IMAGEHLP_SYMBOL, Name) + kSymbolNameCapacity);
const int kUndecoratedCapacity = 256;
const DWORD kUndecorateFlags = 0x47F8;
// Frame-pointer walks stop here even on a corrupt chain.
const int kMaxFrames = 256;
// One frame slot pair is the saved frame pointer plus the return address, 16 bytes with 64-bit
// addresses.
const size_t kFrameSlotBytes = 2 * sizeof(uintptr_t);

struct ExceptionNameEntry {
    DWORD code;
    const char* name;
};

// Searched from the top by ExceptionName. A code that is not listed is still reported, as an
// unknown exception with its number.
const ExceptionNameEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x0, "Wait 0"},
    {0x80, "Abandoned Wait 0"},
    {0xC0, "User APC"},
    {0x102, "Timeout"},
    {0x103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// The %llX formats need a 64-bit argument whatever the size of an address, so addresses and
// registers pass through here first.
unsigned long long Wide(DWORD_PTR value)
{
    return (unsigned long long)value;
}

// A plain cast with no null check; the caller must already know that the entry point was found.
template <class Function>
Function Bound(void* address)
{
    return reinterpret_cast<Function>(address);
}

void* Lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

// The section of a module holding an address, as a 1-based index and offset.
bool FindSection(PIMAGE_NT_HEADERS headers, DWORD_PTR rva, DWORD& section, DWORD_PTR& offset)
{
    PIMAGE_SECTION_HEADER sections = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i) {
        const DWORD start = sections[i].VirtualAddress;
        // The larger of the two sizes is used, because a section can take more room in memory than
        // in the file, as with zero-filled data, or less when the file data is padded.
        const DWORD length = sections[i].Misc.VirtualSize > sections[i].SizeOfRawData
                                 ? sections[i].Misc.VirtualSize
                                 : sections[i].SizeOfRawData;
        if (rva >= start && rva <= DWORD_PTR(start) + length) {
            // With a section starting at 0x1000 as the first entry, an rva of 0x1234 gives section
            // 1 and offset 0x234. Both outputs stay untouched when no section matches, so callers
            // set them to zero first.
            section = i + 1;
            offset = rva - start;
            return true;
        }
    }
    return false;
}

// The version line of one of the system's libraries; empty when it cannot
// be loaded.
std::string LibraryVersionLine(VellAppBase* app, const char* library, const char* label)
{
    // The library is loaded only to learn its full path, which the version lookup takes, and is
    // released once the line is built. The app pointer must not be null.
    HMODULE module = LoadLibraryA(library);
    if (!module)
        return std::string();
    char path[kLibraryPathCapacity] = {};
    GetModuleFileNameA(module, path, kLibraryPathCapacity);
    std::string line = std::string(label) + app->ReadProductVersion(path) + "\r\n";
    FreeLibrary(module);
    return line;
}

// Puts the previous filter back when static objects are destroyed.
struct CrashCatcherInstaller {
    CrashCatcherInstaller() { CrashCatcher::Install(); }
    ~CrashCatcherInstaller() { CrashCatcher::Uninstall(); }
};

// Defined after the static members above, so it is constructed after them and destroyed before
// them. Uninstall therefore still finds the members intact at exit.
CrashCatcherInstaller gInstaller;

}  // namespace

void CrashCatcher::Install()
{
    // The call returns the filter that was active before, which Uninstall needs. A second Install
    // without an Uninstall between would save this class's own filter as the previous one.
    mPreviousFilter = SetUnhandledExceptionFilter(&CrashCatcher::ExceptionFilter);
}

void CrashCatcher::Uninstall()
{
    SetUnhandledExceptionFilter(mPreviousFilter);
    mPreviousFilter = nullptr;
    DeleteReportTransfer();
}

// The system calls this on the thread that raised the exception, once no handler has taken it.
// Everything the report needs must be gathered here, while the saved registers and the stack are
// still there to read.
LONG WINAPI CrashCatcher::ExceptionFilter(EXCEPTION_POINTERS* exceptionInfo)
{
    if (mApp)
        mApp->HideApp();
    BuildReport(exceptionInfo);
    // Turns off the system's own fault box, as the report window has been shown by now. Returning
    // EXCEPTION_CONTINUE_SEARCH then lets the default handling go on, which normally ends the
    // process.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    return EXCEPTION_CONTINUE_SEARCH;
}

const char* CrashCatcher::ExceptionName(DWORD code)
{
    for (const ExceptionNameEntry& entry : kExceptionNames) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

// An access violation at 0x401000 in thread 0x1A4 reads "Exception: Access Violation (code
// 0xc0000005) at address 00401000 in thread 1A4". Addresses are padded to eight digits, and longer
// ones are printed in full.
std::string CrashCatcher::DescribeException(DWORD code, PVOID address, DWORD threadId)
{
    const char* name = ExceptionName(code);
    const unsigned long long where = Wide(reinterpret_cast<DWORD_PTR>(address));
    if (name)
        return FormatString("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name,
                            code, where, threadId);
    return FormatString("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", code,
                        where, threadId);
}

// Prints the x64 register set from the saved context, not the registers of the running handler.
// The blank line at the end separates it from the system section that BuildReport adds next.
std::string CrashCatcher::DescribeRegisters(const CONTEXT* c)
{
    std::string text;
    text += FormatString(
        "RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n", Wide(c->Rax),
        Wide(c->Rbx), Wide(c->Rcx), Wide(c->Rdx), Wide(c->Rsi), Wide(c->Rdi));
    text += FormatString("R8:%016llX R9:%016llX R10:%016llX R11:%016llX\r\n", Wide(c->R8),
                         Wide(c->R9), Wide(c->R10), Wide(c->R11));
    text += FormatString("R12:%016llX R13:%016llX R14:%016llX R15:%016llX\r\n", Wide(c->R12),
                         Wide(c->R13), Wide(c->R14), Wide(c->R15));
    text += FormatString("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", Wide(c->Rip), Wide(c->Rsp),
                         Wide(c->Rbp));
    text += FormatString("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", c->SegCs, c->SegSs,
                         c->SegDs, c->SegEs, c->SegFs, c->SegGs);
    text += FormatString("Flags:%08X\r\n", c->EFlags);
    text += "\r\n";
    return text;
}

// Assembles the text in a fixed order: exception, module and logical address, stack, registers,
// system, session. It copies and saves that text before it touches the demo recording or opens the
// window, so the report is already out if a later step fails.
void CrashCatcher::BuildReport(EXCEPTION_POINTERS* exceptionInfo)
{
    const EXCEPTION_RECORD* record = exceptionInfo->ExceptionRecord;
    const CONTEXT* context = exceptionInfo->ContextRecord;
    // False means the symbol walk is skipped, not that the report stops; the frame-pointer walk
    // needs no library.
    const bool imageHelp = BindImageHelp();

    std::string report =
        DescribeException(record->ExceptionCode, record->ExceptionAddress, GetCurrentThreadId());
    // Zeroed because LogicalAddress may fail before filling them. The report then shows an empty
    // module name and 0000:00000000.
    char modulePath[kModulePathCapacity] = {};
    DWORD section = 0;
    DWORD_PTR offset = 0;
    LogicalAddress(record->ExceptionAddress, modulePath, kModulePathCapacity, section, offset);
    report += "Module: " + StripFolder(modulePath) + "\r\n";
    report += FormatString("Logical Address: %04X:%08llX\r\n", section, Wide(offset));
    report += "\r\n";
    const std::string title = FormatString("Exception at %04X:%08llX", section, Wide(offset));

    std::string stack;
    // The symbol walk is preferred and the frame-pointer walk is used only when it gave no text. A
    // line saying that StackWalk failed counts as text.
    if (imageHelp)
        stack = WalkImageHelp(context, 0);
    if (stack.empty())
        stack = WalkFrames(context);
    report += stack + "\r\n";
    report += DescribeRegisters(context);
    report += DescribeSystem();

    if (mApp) {
        const std::string session = mApp->DescribeSession();
        if (!session.empty())
            report += "\r\n" + session;
        // The clipboard gets the same text as the file, with the session part already added.
        mApp->SetClipboardText(report);
    }
    // Linker map files do not exist for these programs: no annotation.
    WriteCrashText(report);

    if (mApp) {
        // Every recorder stops first: other threads keep running meanwhile.
        const bool recording = mApp->mRecording;
        if (recording) {
            mApp->FreezeAndSaveDemo();
            mAttachmentPath = mApp->mDemoFileName;
        }
        mHasAttachment = recording;
        // A name given by the application takes the place of the demo file, so at most one file is
        // attached. An empty name leaves the demo choice as it was.
        const std::string attachment = mApp->GetCrashAttachmentName();
        if (!attachment.empty()) {
            mAttachmentPath = attachment;
            mHasAttachment = true;
        }
        mApp->mRecording = false;
        mApp->mPlaying = false;
    }
    // Comes after the attachment fields and the recording flags are settled, so the window opens
    // on their final values.
    ShowFatalErrorWindow(title, report);
    UnbindImageHelp();
}

// Fails when the library is absent, when one of the eight entry points is missing, or when
// SymInitialize refuses. In the last case the library stays loaded until BuildReport calls
// UnbindImageHelp.
bool CrashCatcher::BindImageHelp()
{
    mImageHelpModule = LoadLibraryA(kImageHelpLibrary);
    if (!mImageHelpModule)
        return false;
    mSymInitialize = Lookup(mImageHelpModule, "SymInitialize");
    mSymSetOptions = Lookup(mImageHelpModule, "SymSetOptions");
    mSymCleanup = Lookup(mImageHelpModule, "SymCleanup");
    mUnDecorateSymbolName = Lookup(mImageHelpModule, "UnDecorateSymbolName");
    mStackWalk = Lookup(mImageHelpModule, "StackWalk");
    mSymFunctionTableAccess = Lookup(mImageHelpModule, "SymFunctionTableAccess");
    mSymGetModuleBase = Lookup(mImageHelpModule, "SymGetModuleBase");
    mSymGetSymFromAddr = Lookup(mImageHelpModule, "SymGetSymFromAddr");
    // All eight are required, so WalkImageHelp can call through them without checking each one.
    if (!mSymInitialize || !mSymSetOptions || !mSymCleanup || !mUnDecorateSymbolName ||
        !mStackWalk || !mSymFunctionTableAccess || !mSymGetModuleBase || !mSymGetSymFromAddr) {
        UnbindImageHelp();
        return false;
    }
    // Set before SymInitialize, which takes in the modules of the process: with deferred loads, a
    // module's symbols are read only when an address in it is looked up.
    Bound<SymSetOptionsFn>(mSymSetOptions)(SYMOPT_DEFERRED_LOADS);
    char programPath[kProgramPathCapacity] = {};
    GetModuleFileNameA(nullptr, programPath, kProgramPathCapacity);
    // Symbols are searched for in the program's own folder: C:\game\app.exe gives C:\game. With no
    // separator in the path the text becomes empty, and the null passed below selects the
    // library's default search path.
    std::string searchPath(programPath);
    size_t cut = searchPath.find_last_of('/');
    if (cut == std::string::npos)
        cut = searchPath.find_last_of('\\');
    searchPath = cut == std::string::npos ? std::string() : searchPath.substr(0, cut);
    return Bound<SymInitializeFn>(mSymInitialize)(GetCurrentProcess(),
                                                  searchPath.empty() ? nullptr : searchPath.c_str(),
                                                  TRUE) != FALSE;
}

// A repeated call finds a null handle and does no more than clear the pointers again.
void CrashCatcher::UnbindImageHelp()
{
    if (mImageHelpModule) {
        // The cleanup function lives inside the library, so it has to run before FreeLibrary
        // unmaps it.
        if (mSymCleanup)
            Bound<SymCleanupFn>(mSymCleanup)(GetCurrentProcess());
        FreeLibrary(mImageHelpModule);
    }
    mImageHelpModule = nullptr;
    mSymInitialize = mSymSetOptions = mSymCleanup = mUnDecorateSymbolName = nullptr;
    mStackWalk = mSymFunctionTableAccess = mSymGetModuleBase = mSymGetSymFromAddr = nullptr;
}

// Needs a successful BindImageHelp first. It writes one entry for each frame: a line with the
// frame, the code address and the symbol or module position, then a line of parameters.
std::string CrashCatcher::WalkImageHelp(const CONTEXT* context, int framesToSkip)
{
    STACKFRAME frame{};
    // The walk starts from the registers saved at the exception, so the first frame is the
    // faulting code and not this handler.
    frame.AddrPC.Offset = context->Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context->Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context->Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    StackWalkFn stackWalk = Bound<StackWalkFn>(mStackWalk);
    SymGetSymFromAddrFn symbolFor = Bound<SymGetSymFromAddrFn>(mSymGetSymFromAddr);
    UnDecorateSymbolNameFn undecorate = Bound<UnDecorateSymbolNameFn>(mUnDecorateSymbolName);
    std::string text;
    for (int index = 0;; ++index) {
        if (!stackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame,
                       nullptr, nullptr,
                       Bound<PFUNCTION_TABLE_ACCESS_ROUTINE>(mSymFunctionTableAccess),
                       Bound<PGET_MODULE_BASE_ROUTINE>(mSymGetModuleBase), nullptr)) {
            // Frames gathered before the failure are kept, and this line closes the list.
            text += FormatString("StackWalk failed (error %d)\r\n", int(GetLastError()));
            break;
        }
        // A zero frame or code address marks the end of the stack.
        if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0)
            break;
        // Skipped frames still have to be walked, because each StackWalk call continues from the
        // state the last one left in frame.
        if (index < framesToSkip)
            continue;
        // The symbol record ends in a variable-length name, so it is laid over a larger byte
        // buffer, aligned for the structure. Its size and name capacity must be filled in before
        // the lookup, which uses them to limit what it writes.
        alignas(IMAGEHLP_SYMBOL) BYTE buffer[kSymbolBufferBytes] = {};
        PIMAGEHLP_SYMBOL symbol = reinterpret_cast<PIMAGEHLP_SYMBOL>(buffer);
        symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
        symbol->MaxNameLength = kSymbolNameCapacity;
        DWORD_PTR displacement = 0;
        if (symbolFor(GetCurrentProcess(), frame.AddrPC.Offset, &displacement, symbol)) {
            // The name is turned into readable form and followed by the distance from the symbol's
            // start in hex, such as Update+1C for an address 28 bytes into Update.
            char name[kUndecoratedCapacity] = {};
            undecorate(symbol->Name, name, kUndecoratedCapacity, kUndecorateFlags);
            text += FormatString("%08llX %08llX %s+%llX\r\n", Wide(frame.AddrFrame.Offset),
                                 Wide(frame.AddrPC.Offset), name, Wide(displacement));
        } else {
            // With no symbol, the section, offset and module file name still let the address be
            // located in that module.
            char modulePath[kModulePathCapacity] = {};
            DWORD section = 0;
            DWORD_PTR offset = 0;
            LogicalAddress(reinterpret_cast<PVOID>(frame.AddrPC.Offset), modulePath,
                           kModulePathCapacity, section, offset);
            text += FormatString("%08llX %08llX %04X:%08llX %s\r\n", Wide(frame.AddrFrame.Offset),
                                 Wide(frame.AddrPC.Offset), section, Wide(offset),
                                 StripFolder(modulePath).c_str());
        }
        text += FormatString("Params: %08llX %08llX %08llX %08llX\r\n", Wide(frame.Params[0]),
                             Wide(frame.Params[1]), Wide(frame.Params[2]), Wide(frame.Params[3]));
        text += "\r\n";
    }
    return text;
}

// Follows the chain of saved frame pointers without any symbol library. Code that uses the frame
// register for something else breaks the chain, and the walk then ends early.
std::string CrashCatcher::WalkFrames(const CONTEXT* context)
{
    std::string text;
    uintptr_t pc = uintptr_t(context->Rip);
    uintptr_t frame = uintptr_t(context->Rbp);
    for (int count = 0; count < kMaxFrames; ++count) {
        char modulePath[kModulePathCapacity] = {};
        DWORD section = 0;
        DWORD_PTR offset = 0;
        LogicalAddress(reinterpret_cast<PVOID>(pc), modulePath, kModulePathCapacity, section,
                       offset);
        // The line is written before the frame is tested, so the faulting address is listed even
        // when the frame pointer is useless. The code address comes first here and the frame
        // second, the reverse of WalkImageHelp.
        text += FormatString("%08llX  %08llX  %04X:%08llX %s\r\n", Wide(pc), Wide(frame), section,
                             Wide(offset), StripFolder(modulePath).c_str());
        // The saved frame pointer, then the return address.
        if (frame % sizeof(uintptr_t) != 0 ||
            IsBadWritePtr(reinterpret_cast<LPVOID>(frame), kFrameSlotBytes))
            break;
        // The pointer has been tested for alignment and access, so these two reads should not
        // raise a second fault inside the filter.
        const uintptr_t* slots = reinterpret_cast<const uintptr_t*>(frame);
        // The stack grows downwards, so a caller's frame must lie at a higher address. A next
        // value at or below the current frame ends the walk, which also stops a chain that loops
        // back on itself.
        const uintptr_t next = slots[0];
        pc = slots[1];
        if (next % sizeof(uintptr_t) != 0 || next <= frame ||
            IsBadWritePtr(reinterpret_cast<LPVOID>(next), kFrameSlotBytes))
            break;
        frame = next;
    }
    return text;
}

// Turns an address into module path, section number and offset, a form that does not depend on
// where the module was loaded. A false result may still leave the path filled in, when the module
// is known but no section holds the address.
bool CrashCatcher::LogicalAddress(PVOID address, char* modulePath, DWORD pathCapacity,
                                  DWORD& section, DWORD_PTR& offset)
{
    // For memory that belongs to a loaded module, AllocationBase is the module's base address,
    // which is also its handle.
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(address, &region, sizeof(region)))
        return false;
    // Nothing is loaded at a null base, and memory outside any module has no
    // headers: no module is named for either.
    HMODULE module = reinterpret_cast<HMODULE>(region.AllocationBase);
    PIMAGE_NT_HEADERS headers = module ? ImageNtHeader(module) : nullptr;
    if (!headers)
        return false;
    if (!GetModuleFileNameA(module, modulePath, pathCapacity))
        return false;
    // With a module loaded at 0x140000000, address 0x140001234 becomes 0x1234. If the first
    // section starts at 0x1000, the report shows 0001:00000234.
    const DWORD_PTR rva =
        reinterpret_cast<DWORD_PTR>(address) - reinterpret_cast<DWORD_PTR>(module);
    return FindSection(headers, rva, section, offset);
}

std::string CrashCatcher::StripFolder(const std::string& path)
{
    // Either kind of slash ends the folder part. A bare file name comes back unchanged, and so
    // does the empty path left by a failed LogicalAddress.
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void CrashCatcher::WriteCrashText(const std::string& text)
{
    // Binary mode keeps the \r\n pairs in the text as they are; text mode on Windows would add
    // another \r to each. An earlier report is overwritten, and if the file cannot be opened the
    // rest of the crash handling carries on.
    FILE* file = VellFileOpen(kCrashFileName, "wb");
    if (!file)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputs("\r\n", file);
    std::fclose(file);
}

std::string CrashCatcher::DescribeSystem()
{
    OSVERSIONINFOA version{};
    // GetVersionExA uses this size to tell which structure it was given and fails when it is not
    // set.
    version.dwOSVersionInfoSize = sizeof(version);
    std::string text = "Windows Ver: ";
    if (GetVersionExA(&version)) {
        // A result reads like "Windows Ver: NT 6.1 Service Pack 1 Build 7601". If the call fails,
        // the label stands alone on its line.
        text += version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "NT " : "9x ";
        text += FormatString("%d.%d", int(version.dwMajorVersion), int(version.dwMinorVersion));
        text += std::string(" ") + version.szCSDVersion + " " + "Build " +
                FormatString("%d", int(version.dwBuildNumber));
    }
    text += "\r\n";
    // The version lookup is a method of the application, so these lines need mApp. A library that
    // cannot be loaded adds no line at all.
    if (mApp) {
        text += LibraryVersionLine(mApp, "ddraw.dll", "DDraw Ver: ");
        text += LibraryVersionLine(mApp, "dsound.dll", "DSound Ver: ");
    }
    return text;
}

}  // namespace Vell
