// The report's parts on their own: exception lines, module and logical
// addresses, both stack walks, the report windows, the upload request and
// the crash file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "framework/core/CrashCatcher.h"
#include "framework/core/HTTPTransfer.h"
#include "framework/core/VellAppBase.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/kernel32/ModuleTableHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/TestServer.h"
#include "support/WorkingFolder.h"

using Vell::CrashCatcher;

// Outside any unnamed namespace, so the walk can name it.
namespace crashcatchertest {

// Takes its own registers with getcontext and hands them to the walk. It must stay out of line:
// inlined into the test, it would have no frame or symbol of its own, and the walk's first line
// could not name it.
__attribute__((noinline)) std::string WalkFromHere()
{
    ucontext_t here;
    getcontext(&here);
    // The braces zero the whole context; the walk gets just the instruction, stack and frame
    // pointers of the point captured above.
    CONTEXT context{};
    context.Rip = DWORD64(here.uc_mcontext.gregs[REG_RIP]);
    context.Rsp = DWORD64(here.uc_mcontext.gregs[REG_RSP]);
    context.Rbp = DWORD64(here.uc_mcontext.gregs[REG_RBP]);
    std::string text = CrashCatcher::WalkImageHelp(&context, 0);
    asm volatile("" ::: "memory");  // keeps this frame: no tail call
    return text;
}

// Walks from a caller's own context; the caller's frame is where it starts.
std::string WalkFromContext(const ucontext_t& here)
{
    CONTEXT context{};
    context.Rip = DWORD64(here.uc_mcontext.gregs[REG_RIP]);
    context.Rsp = DWORD64(here.uc_mcontext.gregs[REG_RSP]);
    context.Rbp = DWORD64(here.uc_mcontext.gregs[REG_RBP]);
    return CrashCatcher::WalkImageHelp(&context, 0);
}

// Six distinct long namespace names give a symbol of over 600 characters,
// more than the lookup's name buffer holds.
// clang-format off
#define VELL_PADDED(stem) stem##_a_namespace_name_long_enough_that_six_of_them_make_a_symbol_longer_than_any_name_buffer
namespace VELL_PADDED(first) { namespace VELL_PADDED(second) { namespace VELL_PADDED(third) {
namespace VELL_PADDED(fourth) { namespace VELL_PADDED(fifth) { namespace VELL_PADDED(sixth) {
// Calls getcontext here and not in the helper, so that the captured instruction pointer lies
// inside the function with the long name. This frame is still live while WalkFromContext runs, so
// the stack it walks is intact.
__attribute__((noinline)) std::string WalkFromALongNamedFunction() {
    ucontext_t here;
    getcontext(&here);
    std::string text = WalkFromContext(here);
    asm volatile("" ::: "memory");  // keeps this frame: no tail call
    return text;
}
}}}}}}
// clang-format on

}  // namespace crashcatchertest

namespace {

// One row of the table: an exception code and the complete line expected for it, line break
// included.
struct ExceptionLineCase {
    DWORD code;
    const char* expected;
};

class ExceptionLineTest : public ::testing::TestWithParam<ExceptionLineCase> {};

TEST_P(ExceptionLineTest, FirstLineNamesTheExceptionAndCode)
{
    const ExceptionLineCase& c = GetParam();
    // Address and thread are the same for each row. The address comes out as eight upper-case hex
    // digits and 0x2A as "2A", while the code is printed in lower case after "0x".
    EXPECT_EQ(c.expected,
              CrashCatcher::DescribeException(c.code, reinterpret_cast<PVOID>(0x1234ABCD), 0x2A));
}

// The rows cover both forms of the line. A code with a known name gives "Exception: name (code
// ...)", and one without gives "Unknown exception: (code ...)". The row for 0x0 shows that zero
// counts as a known code and is printed without padding.
INSTANTIATE_TEST_SUITE_P(
    Table, ExceptionLineTest,
    ::testing::Values(
        ExceptionLineCase{0xC0000094,
                          "Exception: Integer Divide by Zero (code 0xc0000094) at address 1234ABCD "
                          "in thread 2A\r\n"},
        ExceptionLineCase{
            0xC0000005,
            "Exception: Access Violation (code 0xc0000005) at address 1234ABCD in thread 2A\r\n"},
        ExceptionLineCase{0x0, "Exception: Wait 0 (code 0x0) at address 1234ABCD in thread 2A\r\n"},
        ExceptionLineCase{
            0xC00000FD,
            "Exception: Stack Overflow (code 0xc00000fd) at address 1234ABCD in thread 2A\r\n"},
        ExceptionLineCase{
            0xE06D7363,
            "Unknown exception: (code 0xe06d7363) at address 1234ABCD in thread 2A\r\n"}));

TEST(CrashCatcherTest, StripFolderKeepsThePartAfterTheLastSeparator)
{
    // Both kinds of slash separate, and the later one wins: "mixed\\dir/name" is cut at the '/'
    // and gives "name". A path ending in a separator gives an empty string, and one without any
    // comes back whole.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {{"/usr/bin/game", "game"}, {"C:\\Games\\game.exe", "game.exe"},
                 {"plain", "plain"},        {"mixed\\dir/name", "name"},
                 {"folder/", ""},           {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CrashCatcher::StripFolder(c.path)) << c.path;
}

TEST(CrashCatcherTest, LogicalAddressOfCodeNamesTheProgramAndASection)
{
    char path[2048] = {};
    DWORD section = 0;
    DWORD_PTR offset = 0;
    // A function linked into this program serves as an address that surely lies in its code.
    PVOID code = reinterpret_cast<PVOID>(&CrashCatcher::StripFolder);
    // Path, section and offset are outputs, so the checks below mean something only when the call
    // succeeds; hence the ASSERT.
    ASSERT_TRUE(CrashCatcher::LogicalAddress(code, path, sizeof(path), section, offset));
    // This is the file name of the module that holds StripFolder, so the expected text has to
    // follow if the test program is renamed.
    EXPECT_EQ("test_core_crash", CrashCatcher::StripFolder(path));
    // The section started at 0, so this also shows that the call filled it in.
    EXPECT_GE(section, 1u);
    // The same address gives the same place every time.
    DWORD again = 0;
    DWORD_PTR againOffset = 0;
    ASSERT_TRUE(CrashCatcher::LogicalAddress(code, path, sizeof(path), again, againOffset));
    EXPECT_EQ(section, again);
    EXPECT_EQ(offset, againOffset);
}

TEST(CrashCatcherTest, LogicalAddressOutsideAnyModuleFails)
{
    // The heap address is valid, readable memory that belongs to no loaded module. It shows that
    // the lookup asks for a module and not just for mapped memory, which null and 0x10 alone would
    // not show.
    std::unique_ptr<int> heap(new int(5));
    char path[2048] = {};
    DWORD section = 0;
    DWORD_PTR offset = 0;
    EXPECT_FALSE(CrashCatcher::LogicalAddress(nullptr, path, sizeof(path), section, offset));
    EXPECT_FALSE(CrashCatcher::LogicalAddress(heap.get(), path, sizeof(path), section, offset));
    EXPECT_FALSE(CrashCatcher::LogicalAddress(reinterpret_cast<PVOID>(0x10), path, sizeof(path),
                                              section, offset));
}

TEST(CrashCatcherTest, ImageHelpWalkNamesTheFunctionsOnTheStack)
{
    // The walk needs the library's functions bound first. Its result is an ordinary string, so the
    // library can be released before the text is checked.
    ASSERT_TRUE(CrashCatcher::BindImageHelp());
    const std::string text = crashcatchertest::WalkFromHere();
    CrashCatcher::UnbindImageHelp();
    // The expression is anchored at the start, so the very first frame must be WalkFromHere. The
    // gap before "()" leaves room for anything the symbol lookup adds to the name, such as an ABI
    // tag.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("^[0-9A-F]{8,} [0-9A-F]{8,} "
                         "crashcatchertest::WalkFromHere[^\r\n]*\\(\\)\\+[0-9A-F]+\r\n")))
        << text;
    EXPECT_NE(std::string::npos, text.find("\r\nParams: 00000000 00000000 00000000 00000000\r\n"))
        << text;
    // The failure line is what a broken walk prints, so its absence means that the walk came to a
    // normal end.
    EXPECT_EQ(std::string::npos, text.find("StackWalk failed")) << text;
}

TEST(CrashCatcherTest, ImageHelpWalkCutsASymbolLongerThanItsBuffersToTheNameCapacity)
{
    ASSERT_TRUE(CrashCatcher::BindImageHelp());
    // The macro spells the namespaces just as the definition does; a stem changed in one place
    // must be changed in the other.
    const std::string text =
        crashcatchertest::VELL_PADDED(first)::VELL_PADDED(second)::VELL_PADDED(third)::VELL_PADDED(
            fourth)::VELL_PADDED(fifth)::VELL_PADDED(sixth)::WalkFromALongNamedFunction();
    CrashCatcher::UnbindImageHelp();
    // The first line names the function, cut to 255 characters; a symbol
    // cut short cannot be undecorated, so it shows as found.
    std::smatch line;
    // The group captures what stands between the two addresses and the "+offset". That is the name
    // alone, so its length can be compared with the limit.
    ASSERT_TRUE(std::regex_search(
        text, line,
        std::regex("^[0-9A-F]{8,} [0-9A-F]{8,} ([^ "
                   "\r\n]*crashcatchertest[^\r\n]*first_[^\r\n]*)\\+[0-9A-F]+\r\n")))
        << text;
    EXPECT_EQ(255u, line[1].str().size()) << line[1];
    EXPECT_EQ(std::string::npos, text.find("StackWalk failed")) << text;
}

TEST(CrashCatcherTest, ImageHelpWalkOfAForeignContextReportsTheFailure)
{
    ASSERT_TRUE(CrashCatcher::BindImageHelp());
    // Neither 0x10 nor 0x20 points at usable code or stack, so the walk fails at its first step.
    CONTEXT context{};
    context.Rip = 0x10;
    context.Rsp = 0x20;
    const std::string text = CrashCatcher::WalkImageHelp(&context, 0);
    CrashCatcher::UnbindImageHelp();
    // regex_match has to cover the whole text, so no frame line may come before the failure line.
    // The error number is left open.
    EXPECT_TRUE(std::regex_match(text, std::regex("StackWalk failed \\(error [0-9]+\\)\r\n")))
        << text;
}

TEST(CrashCatcherTest, ImageHelpIsNotBoundWhenTheLibraryOrAFunctionIsMissing)
{
    // First the library is present but lacks one function, then the library itself is gone. The
    // modules are restored in between so that each cause is tested alone.
    VellRemoveModuleExport("IMAGEHLP.DLL", "StackWalk");
    EXPECT_FALSE(CrashCatcher::BindImageHelp());
    VellRestoreModules();
    VellRemoveModule("IMAGEHLP.DLL");
    EXPECT_FALSE(CrashCatcher::BindImageHelp());
    VellRestoreModules();
    // Binding now succeeds, which shows that the two failed attempts left nothing behind that
    // blocks a later one.
    EXPECT_TRUE(CrashCatcher::BindImageHelp());
    CrashCatcher::UnbindImageHelp();
}

// A chain of three saved frames, each above the one before, ended by a
// saved frame pointer of 0.
TEST(CrashCatcherTest, FramePointerWalkPrintsOneLinePerFrameAndStopsAtTheChainEnd)
{
    // A made-up stack of 16 words. In each frame, word 0 holds the caller's frame pointer and word
    // 1 the return address. The frames sit at indexes 2, 6 and 10 because a caller's frame lies at
    // a higher address.
    std::vector<uintptr_t> stack(16, 0);
    uintptr_t* frames[3] = {&stack[2], &stack[6], &stack[10]};
    frames[0][0] = uintptr_t(frames[1]);
    frames[0][1] = 0xAAAA0001;
    frames[1][0] = uintptr_t(frames[2]);
    frames[1][1] = 0xAAAA0002;
    frames[2][0] = 0;  // not above: the walk ends
    // This return address is never printed. The first line shows Rip (AAAA0000) with the first
    // frame, the second AAAA0001 with the second frame, and the third AAAA0002 with the third
    // frame, where the saved pointer of 0 ends the walk.
    frames[2][1] = 0xAAAA0003;
    CONTEXT context{};
    context.Rip = 0xAAAA0000;
    context.Rbp = DWORD64(uintptr_t(frames[0]));
    const std::string text = CrashCatcher::WalkFrames(&context);

    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    // getline splits at the line feed and leaves the carriage return on each line, which is why
    // the pattern below ends in one.
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_EQ(3u, all.size()) << text;
    const char* pcs[3] = {"AAAA0000", "AAAA0001", "AAAA0002"};
    for (int i = 0; i < 3; ++i) {
        // The leading "0*" accepts an address padded to any width. After it come the frame
        // address, then section and offset as four and eight digits, then the module's place in
        // the line, which may hold anything.
        EXPECT_TRUE(std::regex_match(
            all[i], std::regex(std::string("0*") + pcs[i] +
                               "  [0-9A-F]{8,}  [0-9A-F]{4}:[0-9A-F]{8} [^\r]*\r")))
            << all[i];
    }
    EXPECT_EQ(std::string::npos, text.find("Params:"));
}

TEST(CrashCatcherTest, FramePointerWalkOfABadFramePrintsOnlyTheFaultingLine)
{
    CONTEXT context{};
    context.Rip = 0x1234;
    // A frame pointer of 7 is not aligned for a pointer and 0 means no frame. In both cases the
    // walk must print the line for Rip and stop without reading through the frame pointer.
    for (DWORD64 frame : {DWORD64(0x7) /* misaligned */, DWORD64(0) /* none */}) {
        context.Rbp = frame;
        const std::string text = CrashCatcher::WalkFrames(&context);
        EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
    }
}

TEST(CrashCatcherTest, RegisterLinesUseTheX64Names)
{
    // Registers not set here stay zero and must still be printed at full width: 16 digits for the
    // general ones, 4 for segments (0x33 gives 0033) and 8 for the flags (0x246 gives 00000246).
    CONTEXT context{};
    context.Rax = 0x1122334455667788ull;
    context.Rip = 0xABC;
    context.Rbp = 0xDEF;
    context.SegCs = 0x33;
    context.EFlags = 0x246;
    const std::string text = CrashCatcher::DescribeRegisters(&context);
    EXPECT_EQ(0u, text.find("RAX:1122334455667788 RBX:0000000000000000 ")) << text;
    EXPECT_NE(std::string::npos,
              text.find("\r\nRIP:0000000000000ABC RSP:0000000000000000  RBP:0000000000000DEF\r\n"));
    EXPECT_NE(
        std::string::npos,
        text.find("\r\nCS:0033 SS:0000 DS:0000 ES:0000 FS:0000 GS:0000\r\nFlags:00000246\r\n\r\n"));
}

// WriteCrashText takes no path and writes to the current folder, so each test runs inside a
// temporary one. If that folder was not entered, the failed ASSERT in SetUp keeps the test body
// from running and writing elsewhere.
class CrashFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.Entered()); }
    std::string Read(const std::string& name) { return mFolder.ReadText(name); }
    WorkingFolder mFolder{"vell_crashfile"};
};

TEST_F(CrashFileTest, CrashTextIsReplacedByTheReportAndALineBreak)
{
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the report is written. At 31 characters it is longer than the 18 of the new content, so a
    // file that was not truncated would show a leftover tail.
    std::ofstream("crash.txt") << "an older and much longer report";
    CrashCatcher::WriteCrashText("Exception: one\r\n");
    EXPECT_EQ("Exception: one\r\n\r\n", Read("crash.txt"));
}

TEST_F(CrashFileTest, CrashTextReplacesAnExistingFileWhateverTheCaseOfItsName)
{
    std::ofstream("Crash.TXT") << "an older report";
    CrashCatcher::WriteCrashText("Exception: two\r\n");
    // The report goes into the file that was found, under its existing spelling. The failing stat
    // below shows that no second file "crash.txt" appeared beside it.
    EXPECT_EQ("Exception: two\r\n\r\n", Read("Crash.TXT"));
    struct stat info {};
    EXPECT_NE(0, stat("crash.txt", &info));
}

TEST_F(CrashFileTest, CrashTextThatCannotBeCreatedIsSkipped)
{
    // A folder of that name makes creating the file fail whatever rights the tests run with. The
    // call must simply return and leave the folder in place.
    ASSERT_EQ(0, mkdir("crash.txt", 0755));
    CrashCatcher::WriteCrashText("Exception: one\r\n");
    struct stat info {};
    ASSERT_EQ(0, stat("crash.txt", &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// Runs the crash windows without a user: scripted responses press the buttons, and a record of
// each window is read afterwards. CrashCatcher keeps its state in static members, so SetUp and
// TearDown reset what a test may have changed.
class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VellForceScriptedDialogs(1);
        VellClearDialogResponses();
        CrashCatcher::mApp = nullptr;
    }
    void TearDown() override
    {
        CrashCatcher::mReportHost.clear();
        VellClearDialogResponses();
        VellForceScriptedDialogs(-1);
    }
    // Finds a control by its id, or gives nullptr when the window did not have it, which tests use
    // to prove a button absent. The pointer leads into the record and is valid only as long as the
    // record is.
    static const VellDialogRecord::Item* Item(const VellDialogRecord& record, int id)
    {
        for (const auto& item : record.items)
            if (item.id == id)
                return &item;
        return nullptr;
    }
};

TEST_F(ReportWindowTest, WithoutReportHostOnlyCloseNowIsOffered)
{
    // The report host is empty here, since TearDown clears it, and that is what removes the "Send
    // Report" button.
    CrashCatcher::ShowFatalErrorWindow("Exception at 0002:00001234", "the report\r\nsecond line");
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("Fatal Error!", records[0].caption);
    ASSERT_NE(nullptr, Item(records[0], CrashCatcher::ID_HEADER_TEXT));
    EXPECT_EQ("An unexpected error has occured!",
              Item(records[0], CrashCatcher::ID_HEADER_TEXT)->text);
    ASSERT_NE(nullptr, Item(records[0], CrashCatcher::ID_REPORT_TEXT));
    EXPECT_EQ("the report\r\nsecond line", Item(records[0], CrashCatcher::ID_REPORT_TEXT)->text);
    ASSERT_NE(nullptr, Item(records[0], CrashCatcher::ID_CLOSE_NOW));
    EXPECT_EQ("Close Now", Item(records[0], CrashCatcher::ID_CLOSE_NOW)->text);
    EXPECT_EQ(nullptr, Item(records[0], CrashCatcher::ID_SEND_REPORT));
    // Title and text are also kept in static members, from which an upload request is built later.
    EXPECT_EQ("Exception at 0002:00001234", CrashCatcher::mErrorTitle);
    EXPECT_EQ("the report\r\nsecond line", CrashCatcher::mErrorText);
}

TEST_F(ReportWindowTest, WithReportHostAndNoApplicationSendReportIsShownDisabled)
{
    CrashCatcher::mReportHost = "reports.example";
    VellQueueDialogResponse("Fatal Error!",
                            VellDialogResponse().Press(CrashCatcher::ID_SEND_REPORT));
    CrashCatcher::ShowFatalErrorWindow("title", "text");
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    // The press does nothing: no details window follows.
    ASSERT_EQ(1u, records.size());
    ASSERT_NE(nullptr, Item(records[0], CrashCatcher::ID_SEND_REPORT));
    EXPECT_EQ("Send Report", Item(records[0], CrashCatcher::ID_SEND_REPORT)->text);
    ASSERT_NE(nullptr, Item(records[0], CrashCatcher::ID_CLOSE_NOW));
    // The script pressed just "Send Report", yet the window ended as closed, so the disabled
    // button took no effect.
    EXPECT_EQ(CrashCatcher::ID_CLOSE_NOW, records[0].result);
}

class ReportApp : public Vell::VellAppBase {
public:
    ReportApp() { mProductName = "ReportTestApp"; }
};

// The whole path of a report sent from its windows: "Send Report", the
// details, then the progress window while a local server takes the upload.
class ReportUploadTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first because it sets CrashCatcher::mApp to null; run later, it would undo
        // the assignment below. The fixture owns the application, and CrashCatcher holds a plain
        // pointer to it.
        ReportWindowTest::SetUp();
        mApp.reset(new ReportApp());
        CrashCatcher::mApp = mApp.get();
        VellForceScriptedMessageBox(true);
        VellClearMessageBoxLog();
        CrashCatcher::mHasAttachment = false;
    }
    void TearDown() override
    {
        // The transfer goes first, while the application whose fields it may still be collecting
        // exists. CrashCatcher's pointer is then cleared before the application is destroyed, so
        // it never dangles.
        CrashCatcher::DeleteReportTransfer();
        CrashCatcher::mHasAttachment = false;
        CrashCatcher::mUserText.clear();
        VellClearMessageBoxLog();
        VellResetScriptedMessageBoxMode();
        CrashCatcher::mApp = nullptr;
        mApp.reset();
        ReportWindowTest::TearDown();
    }
    // Queues one response for each of the three windows, matched by caption. Tests differ in the
    // comment typed and in what happens in the progress window.
    void QueueSendWithComment(const std::string& comment, const VellDialogResponse& progress)
    {
        VellQueueDialogResponse("Fatal Error!",
                                VellDialogResponse().Press(CrashCatcher::ID_SEND_REPORT));
        VellQueueDialogResponse("Error Details", VellDialogResponse()
                                                     .Type(CrashCatcher::ID_DETAILS_TEXT, comment)
                                                     .Press(CrashCatcher::ID_CONTINUE));
        VellQueueDialogResponse("Submitting Report", progress);
    }
    static std::vector<std::string> Captions(const std::vector<VellDialogRecord>& records)
    {
        std::vector<std::string> captions;
        for (const auto& record : records)
            captions.push_back(record.caption);
        return captions;
    }
    std::unique_ptr<ReportApp> mApp;
};

TEST_F(ReportUploadTest, ContinueSendsTheCommentReportAndDemoAndEndsWhenTheServerAnswers)
{
    TestServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    CrashCatcher::mReportHost = "127.0.0.1:" + std::to_string(server.Port());
    TestFolder folder("vell_crash_upload");
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The 13 bytes are the 12 written ones and the literal's closing zero; zeros and line breaks
    // must reach the server unchanged.
    const std::string demo("DEMO\0bytes\r\n", 13);
    const std::string demoPath = folder.WriteText("crash.dmo", demo);
    CrashCatcher::mAttachmentPath = demoPath;
    CrashCatcher::mHasAttachment = true;
    QueueSendWithComment("froze on the third level", VellDialogResponse().Wait(kEventPatienceMs));

    CrashCatcher::ShowFatalErrorWindow("Exception at 0001:00000010", "the report");

    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    EXPECT_EQ((std::vector<std::string>{"Fatal Error!", "Error Details", "Submitting Report"}),
              Captions(records));
    ASSERT_EQ(3u, records.size());
    // The script presses nothing in the progress window, so this result comes from the finished
    // transfer and not from a button.
    EXPECT_EQ(CrashCatcher::ID_PROGRESS_DONE, records[2].result);
    ASSERT_NE(nullptr, Item(records[2], CrashCatcher::ID_PROGRESS_TEXT));
    EXPECT_EQ(0u, Item(records[2], CrashCatcher::ID_PROGRESS_TEXT)->text.find("Please Wait"));
    EXPECT_EQ("froze on the third level", CrashCatcher::mUserText);
    EXPECT_TRUE(VellMessageBoxLog().empty());

    const std::string request = server.Request();
    EXPECT_EQ(0u, request.find("POST /plenor_error.php HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\nHost: " + CrashCatcher::mReportHost + "\r\n"));
    EXPECT_NE(std::string::npos, request.find("name=\"prod\"\r\n\r\nReportTestApp\r\n"));
    EXPECT_NE(std::string::npos,
              request.find("name=\"usertext\"\r\n\r\nfroze on the third level\r\n"));
    EXPECT_NE(std::string::npos,
              request.find("name=\"errortitle\"\r\n\r\nException at 0001:00000010\r\n"));
    // The demo is sent under a fixed name, not under that of the local file, "crash.dmo".
    EXPECT_NE(
        std::string::npos,
        request.find("filename=\"torvane.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     demo + "\r\n"));
    // The server read exactly the declared body, up to the closing boundary.
    const std::string closing = "-----------------------------7d3e1f30eec--\r\n";
    // The last match must begin exactly its own length before the end, so nothing follows the
    // closing boundary.
    EXPECT_EQ(request.size() - closing.size(), request.rfind(closing));
}

TEST_F(ReportUploadTest, AFailedUploadOffersRetryAndCancelEndsTheReport)
{
    // Nothing listens on this port, so each connection attempt fails. The first box is answered
    // with Retry, which starts a second attempt, and the second with Cancel.
    CrashCatcher::mReportHost = "127.0.0.1:" + std::to_string(TestServer::UnusedPort());
    VellQueueMessageBoxAnswer("Connection Failed", IDRETRY);
    VellQueueMessageBoxAnswer("Connection Failed", IDCANCEL);
    QueueSendWithComment("", VellDialogResponse().Wait(kEventPatienceMs));

    CrashCatcher::ShowFatalErrorWindow("title", "text");

    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    // Still three windows: the retry runs under the same progress window and does not open
    // another.
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(CrashCatcher::ID_PROGRESS_DONE, records[2].result);
    const std::vector<VellMessageBoxRecord> boxes = VellMessageBoxLog();
    ASSERT_EQ(2u, boxes.size()) << "one box per attempt: the first and the retry";
    for (const auto& box : boxes) {
        EXPECT_EQ("Connection Failed", box.caption);
        EXPECT_EQ("Failed to connect to server.", box.text);
        EXPECT_EQ(UINT(MB_RETRYCANCEL), box.type);
    }
}

TEST_F(ReportUploadTest, AbortStopsAStalledUploadAndTheWindowEndsWhenTheTransferReports)
{
    TestServer::Script stall;
    stall.stall = true;
    TestServer server(stall);
    CrashCatcher::mReportHost = "127.0.0.1:" + std::to_string(server.Port());
    // The 300 ms let the upload get under way before the abort; the second wait gives the window
    // time to end by itself.
    QueueSendWithComment(
        "", VellDialogResponse().Wait(300).Press(CrashCatcher::ID_ABORT).Wait(kEventPatienceMs));

    CrashCatcher::ShowFatalErrorWindow("title", "text");

    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(3u, records.size());
    // The result is "done" and not the abort button's id: pressing Abort cancels the transfer, and
    // the window ends once the transfer has reported back.
    EXPECT_EQ(CrashCatcher::ID_PROGRESS_DONE, records[2].result);
    EXPECT_EQ(Vell::HTTPTransfer::RESULT_CANCELLED, CrashCatcher::mReportTransfer->ResultCode());
    EXPECT_TRUE(VellMessageBoxLog().empty());
}

// An application whose report fields take a while, so the request is still
// being built when the user aborts.
class SlowFieldsApp : public ReportApp {
public:
    // The half second keeps the request unfinished long enough for a press of Abort to arrive
    // first.
    void AddCrashReportFields(Vell::FormFieldMap& fields) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        fields["slow"] = "yes";
    }
};

TEST_F(ReportUploadTest, AbortWhileTheRequestIsBuiltSendsNothingAndEndsTheWindow)
{
    // SetUp has already registered a ReportApp. It is detached before being replaced, so
    // CrashCatcher does not point at a destroyed object in between.
    CrashCatcher::mApp = nullptr;
    mApp.reset(new SlowFieldsApp());
    CrashCatcher::mApp = mApp.get();
    TestServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    CrashCatcher::mReportHost = "127.0.0.1:" + std::to_string(server.Port());
    // Abort is pressed without a wait before it, so it falls into the half second that the fields
    // take.
    QueueSendWithComment("",
                         VellDialogResponse().Press(CrashCatcher::ID_ABORT).Wait(kEventPatienceMs));

    CrashCatcher::ShowFatalErrorWindow("title", "text");

    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(CrashCatcher::ID_PROGRESS_DONE, records[2].result);
    EXPECT_EQ(Vell::HTTPTransfer::RESULT_CANCELLED, CrashCatcher::mReportTransfer->ResultCode());
    // The transfer is deleted before the connections are counted, so that it cannot connect after
    // the check. TearDown deletes it again, so DeleteReportTransfer must accept being called
    // twice.
    CrashCatcher::DeleteReportTransfer();
    EXPECT_EQ(0, server.Connections());
}

TEST_F(ReportUploadTest, AbortInTheDetailsWindowSendsNothing)
{
    CrashCatcher::mReportHost = "127.0.0.1:" + std::to_string(TestServer::UnusedPort());
    VellQueueDialogResponse("Fatal Error!",
                            VellDialogResponse().Press(CrashCatcher::ID_SEND_REPORT));
    VellQueueDialogResponse("Error Details", VellDialogResponse().Press(CrashCatcher::ID_ABORT));

    CrashCatcher::ShowFatalErrorWindow("title", "text");

    EXPECT_EQ((std::vector<std::string>{"Fatal Error!", "Error Details"}),
              Captions(VellTakeDialogRecords()));
    // No transfer was even created. This also relies on the TearDown of earlier tests having
    // deleted theirs.
    EXPECT_EQ(nullptr, CrashCatcher::mReportTransfer);
}

TEST(CrashUploadTest, RequestCarriesTheFormFieldsAndItsExactLength)
{
    // No fixture prepares the static members here, so the test sets each input itself. Without an
    // application the "prod" and "version" fields must still be sent.
    CrashCatcher::mApp = nullptr;
    CrashCatcher::mReportHost = "reports.example";
    CrashCatcher::mUserText = "it broke";
    CrashCatcher::mErrorTitle = "Exception at 0002:00000010";
    CrashCatcher::mErrorText = "report body";
    CrashCatcher::mHasAttachment = false;
    const std::string request = CrashCatcher::BuildUploadRequest();
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the values
    // would carry over into later ones.
    CrashCatcher::mReportHost.clear();
    CrashCatcher::mUserText.clear();

    const size_t split = request.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, split);
    // Keeps the line break of the last header, so that the patterns below, which end in one, can
    // match that header too. The body starts after all four characters of the blank line.
    const std::string headers = request.substr(0, split + 2);
    const std::string body = request.substr(split + 4);
    EXPECT_EQ(0u, headers.find("POST /plenor_error.php HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, headers.find("\r\nHost: reports.example\r\n"));
    EXPECT_NE(std::string::npos,
              headers.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
    const std::string boundary = "---------------------------7d3e1f30eec";
    size_t at = 0;
    for (const char* field : {"prod", "version", "usertext", "errortitle", "errortext"}) {
        const size_t found = body.find(
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"\r\n\r\n",
            at);
        ASSERT_NE(std::string::npos, found) << field;
        // Each search starts after the previous match, so the fields must also appear in this
        // order.
        at = found + 1;
    }
    EXPECT_NE(std::string::npos, body.find("name=\"usertext\"\r\n\r\nit broke\r\n"));
    EXPECT_EQ(std::string::npos, body.find("demofile"));
    // The 6 counts the two dashes before the boundary and the two dashes and line break after it,
    // so the closing boundary must be the very end of the body.
    EXPECT_EQ(body.size() - boundary.size() - 6, body.rfind("--" + boundary + "--\r\n"));
}

}  // namespace
