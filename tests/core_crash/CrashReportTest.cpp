// The crash report of a real fault: the test program faults in the ways the
// table lists, and each run must leave a "crash.txt" naming the exception,
// its module, logical address, a symbolic stack and the registers, show the
// report window, and end by the fault's own signal without hanging.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "CrashChild.h"
#include "support/Patience.h"

namespace {

// Each run names the program apart from every other run (test programs run
// in parallel), or it would take itself for a second copy and quit.
std::string UniqueProduct()
{
    static int runs = 0;
    return "CrashTestApp" + std::to_string(getpid()) + "x" + std::to_string(++runs);
}

std::vector<std::string> ChildEnv(const std::string& mode)
{
    return {
        "VELL_CRASH_MODE=" + mode, "VELL_CRASH_PRODUCT=" + UniqueProduct(),
        "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
        // The sanitizers must leave the faults to the program's own
        // handler, and an ended child has no leak report worth reading.
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0:"
        "allow_user_segv_handler=1:detect_stack_use_after_return=0",
        "UBSAN_OPTIONS=halt_on_error=1"};
}

struct FaultCase {
    const char* name;
    std::vector<std::string> switches;
    const char* mode;
    const char* firstLine;  // the exception and its code
    int signal;
    const char* symbol;  // a function the stack must name
};

class CrashReportTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrashReportTest, FaultWritesTheReportAndEndsByItsSignal)
{
    const FaultCase& c = GetParam();
    CrashChild child;
    CrashChildResult result = child.Run(c.switches, ChildEnv(c.mode), kStartPatience);
    ASSERT_TRUE(result.ended) << "still running at the timeout\n" << result.output;
    EXPECT_TRUE(result.bySignal) << "exit code " << result.exitCode << "\n" << result.output;
    EXPECT_EQ(c.signal, result.signal) << result.output;

    const std::string report = child.ReadFile("crash.txt");
    ASSERT_FALSE(report.empty()) << result.output;
    EXPECT_EQ(0u, report.find(c.firstLine)) << report;
    EXPECT_TRUE(
        std::regex_search(report, std::regex("at address [0-9A-F]{8,} in thread [0-9A-F]+\r\n")))
        << report;
    EXPECT_NE(std::string::npos, report.find("\r\nModule: crash_testapp\r\n")) << report;
    EXPECT_TRUE(std::regex_search(
        report, std::regex("\r\nLogical Address: 0*[1-9A-F][0-9A-F]*:[0-9A-F]{8}\r\n")))
        << report;
    // A symbolic stack line: frame, program counter, name + displacement.
    EXPECT_TRUE(std::regex_search(report, std::regex(std::string("\n[0-9A-F]{8,} [0-9A-F]{8,} ") +
                                                     c.symbol + "[^\r\n]*\\+[0-9A-F]+\r\n")))
        << c.symbol << "\n"
        << report;
    EXPECT_NE(std::string::npos, report.find("\r\nParams: ")) << report;
    for (const char* line : {"\r\nRAX:", "\r\nRIP:", "\r\nCS:", "\r\nFlags:", "\r\nWindows Ver: ",
                             "\r\nProduct: CrashTestApp", "\r\nPrimary ThreadId: "})
        EXPECT_NE(std::string::npos, report.find(line)) << line << "\n" << report;
    // The report window was shown and answered.
    EXPECT_NE(std::string::npos, result.output.find("Dialog [Fatal Error!]")) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrashReportTest,
    ::testing::Values(FaultCase{"CrashSwitch",
                                {"-crash"},
                                "none",
                                "Exception: Access Violation (code 0xc0000005) at address ",
                                SIGSEGV,
                                "Vell::VellAppBase::"},
                      FaultCase{"RecordAndCrashSwitch",
                                {"-record", "-crash"},
                                "none",
                                "Exception: Access Violation (code 0xc0000005) at address ",
                                SIGSEGV,
                                "Vell::VellAppBase::"},
                      FaultCase{"DivideByZero",
                                {},
                                "divide",
                                "Exception: Integer Divide by Zero (code 0xc0000094) at address ",
                                SIGFPE,
                                "crashtest::DivideByZero\\(\\)"},
                      FaultCase{"WorkerThreadWhileRecording",
                                {"-record"},
                                "worker",
                                "Exception: Access Violation (code 0xc0000005) at address ",
                                SIGSEGV,
                                "crashtest::WriteToNowhere\\(void\\*\\)"},
                      FaultCase{"StackOverflow",
                                {},
                                "overflow",
                                "Exception: Stack Overflow (code 0xc00000fd) at address ",
                                SIGSEGV,
                                "crashtest::Recurse\\(int\\)"},
                      FaultCase{"Terminate",
                                {},
                                "terminate",
                                "Unknown exception: (code 0xe06d7363) at address ",
                                SIGABRT,
                                "crashtest::CallTerminate\\(\\)"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The demo recorded up to a fault on a worker thread is saved, and playing
// it runs the program up to the update of the fault.
TEST(CrashReportRunTest, DemoRecordedUntilAWorkerFaultReplaysUpToIt)
{
    CrashChild child;
    CrashChildResult crashed =
        child.Run({"-record", "-demofile=crashed.dmo"}, ChildEnv("worker"), kStartPatience);
    ASSERT_TRUE(crashed.ended) << crashed.output;
    ASSERT_TRUE(child.HasFile("crash.txt")) << crashed.output;
    ASSERT_TRUE(child.HasFile("crashed.dmo")) << crashed.output;
    std::smatch fault;
    ASSERT_TRUE(std::regex_search(crashed.output, fault, std::regex("FAULT ([0-9]+)")))
        << crashed.output;

    std::vector<std::string> env = ChildEnv("replay");
    env.push_back("VELL_CRASH_REPLAY_UNTIL=" + fault[1].str());
    CrashChildResult replayed = child.Run({"-play", "-demofile=crashed.dmo"}, env, kStartPatience);
    ASSERT_TRUE(replayed.ended) << "the replay stopped short\n" << replayed.output;
    EXPECT_NE(std::string::npos, replayed.output.find("REPLAYED " + fault[1].str()))
        << replayed.output;
    EXPECT_FALSE(replayed.bySignal) << replayed.output;
}

TEST(CrashReportRunTest, ProgramWithoutFaultWritesNoReport)
{
    CrashChild child;
    CrashChildResult result = child.Run({}, ChildEnv("none"), kStartPatience);
    ASSERT_TRUE(result.ended) << result.output;
    EXPECT_FALSE(result.bySignal) << result.output;
    EXPECT_EQ(0, result.exitCode) << result.output;
    EXPECT_FALSE(child.HasFile("crash.txt"));
}

}  // namespace
