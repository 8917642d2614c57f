#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono;

namespace {

// A child process of the test program whose output is collected.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            dup2(pipeFds[1], 1);
            dup2(pipeFds[1], 2);
            close(pipeFds[0]);
            close(pipeFds[1]);
            for (const std::string& setting : env)
                putenv(strdup(setting.c_str()));
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        mOutputFd = pipeFds[0];
        fcntl(mOutputFd, F_SETFL, O_NONBLOCK);
    }

    ~ChildProcess() {
        if (mPid > 0 && !mExited) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOutputFd >= 0)
            close(mOutputFd);
    }

    // Waits until the output holds the text; false after the timeout.
    bool WaitForOutput(const std::string& text, milliseconds timeout) {
        auto end = steady_clock::now() + timeout;
        while (steady_clock::now() < end) {
            ReadAvailable(50);
            if (mOutput.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The exit code, or -1 when the child did not end in time.
    int WaitForExit(milliseconds timeout) {
        auto end = steady_clock::now() + timeout;
        while (steady_clock::now() < end) {
            ReadAvailable(20);
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mExited = true;
                ReadAvailable(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    const std::string& Output() const { return mOutput; }

private:
    pid_t mPid = -1;
    int mOutputFd = -1;
    bool mExited = false;
    std::string mOutput;

    void ReadAvailable(int waitMs) {
        pollfd fd = {mOutputFd, POLLIN, 0};
        poll(&fd, 1, waitMs);
        char buffer[4096];
        ssize_t count;
        while ((count = read(mOutputFd, buffer, sizeof(buffer))) > 0)
            mOutput.append(buffer, (size_t)count);
    }
};

std::string UniqueProduct(const char* base) {
    return std::string(base) + std::to_string(getpid());
}

std::vector<std::string> TestEnv(const std::string& product, const char* mode) {
    return {"VELL_SPINE_PRODUCT=" + product, std::string("VELL_SPINE_MODE=") + mode,
            "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
            // The child's windows unload system libraries whose leftovers
            // the leak check cannot attribute; its exit code is the point.
            "ASAN_OPTIONS=detect_leaks=0"};
}

const milliseconds kStartTimeout(20000);

struct SwitchCase {
    const char* name;
    std::vector<std::string> switches;
    const char* expectedText;
};

class CommandLineStartTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineStartTest, BadSwitchShowsTheFatalTextAndExitsWithZero) {
    const SwitchCase& c = GetParam();
    std::vector<std::string> args = {VELL_SPINE_TESTAPP};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ChildProcess child(args, TestEnv(UniqueProduct(c.name), "quit"));
    EXPECT_EQ(0, child.WaitForExit(kStartTimeout)) << child.Output();
    EXPECT_NE(std::string::npos,
              child.Output().find(std::string("MessageBox [FATAL ERROR] ") + c.expectedText))
        << child.Output();
    EXPECT_EQ(std::string::npos, child.Output().find("READY")) << child.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineStartTest,
    ::testing::Values(SwitchCase{"Unknown", {"-bogus"}, "Invalid Command Line Param: -bogus"},
                      SwitchCase{"UpperCase", {"-RECORD"}, "Invalid Command Line Param: -RECORD"},
                      SwitchCase{"NoDash", {"play"}, "Invalid Command Line Param: play"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(StartupTest, PlainStartRunsTheLoopAndEndsNormally) {
    ChildProcess child({VELL_SPINE_TESTAPP}, TestEnv(UniqueProduct("Plain"), "quit"));
    EXPECT_EQ(0, child.WaitForExit(kStartTimeout)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("READY")) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("ENDED")) << child.Output();
}

TEST(StartupTest, SecondInstanceExitsWithZeroAndNotifiesTheFirst) {
    std::string product = UniqueProduct("Single");
    ChildProcess first({VELL_SPINE_TESTAPP}, TestEnv(product, "wait-notify"));
    ASSERT_TRUE(first.WaitForOutput("READY", kStartTimeout)) << first.Output();

    ChildProcess second({VELL_SPINE_TESTAPP}, TestEnv(product, "quit"));
    EXPECT_EQ(0, second.WaitForExit(kStartTimeout)) << second.Output();
    EXPECT_EQ(std::string::npos, second.Output().find("READY")) << second.Output();

    EXPECT_TRUE(first.WaitForOutput("NOTIFIED", kStartTimeout)) << first.Output();
    EXPECT_EQ(0, first.WaitForExit(kStartTimeout)) << first.Output();
}

}  // namespace
