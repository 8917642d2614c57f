#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

const int kOutputPollMs = 20;
const int kCannotEnterFolder = 126;
const int kCannotRun = 127;

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& folder)
{
    int pipeFds[2];
    if (args.empty() || pipe(pipeFds) != 0)
        return;
    mPid = fork();
    if (mPid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(kCannotEnterFolder);
        for (const std::string& setting : env)
            putenv(strdup(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(kCannotRun);
    }
    close(pipeFds[1]);
    mOutputFd = pipeFds[0];
    fcntl(mOutputFd, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    Kill();
    if (mOutputFd >= 0)
        close(mOutputFd);
}

bool ChildProcess::WaitForOutput(const std::string& text, milliseconds timeout, std::size_t from)
{
    const auto end = steady_clock::now() + timeout;
    while (steady_clock::now() < end) {
        ReadAvailable(kOutputPollMs);
        if (mOutput.size() >= from && mOutput.find(text, from) != std::string::npos)
            return true;
    }
    return false;
}

int ChildProcess::WaitForExit(milliseconds timeout)
{
    const auto end = steady_clock::now() + timeout;
    while (!mExited && mPid > 0 && steady_clock::now() < end) {
        ReadAvailable(kOutputPollMs);
        if (waitpid(mPid, &mStatus, WNOHANG) == mPid) {
            mExited = true;
            ReadAvailable(0);
        }
    }
    if (!mExited)
        return -1;
    return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : 128 + WTERMSIG(mStatus);
}

void ChildProcess::Kill()
{
    if (mPid <= 0 || mExited)
        return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
    ReadAvailable(0);
}

bool ChildProcess::Signal(int signal)
{
    return mPid > 0 && !mExited && kill(mPid, signal) == 0;
}

bool ChildProcess::EndedBySignal() const
{
    return mExited && WIFSIGNALED(mStatus);
}

int ChildProcess::EndSignal() const
{
    return EndedBySignal() ? WTERMSIG(mStatus) : 0;
}

void ChildProcess::ReadAvailable(int waitMs)
{
    if (mOutputFd < 0)
        return;
    pollfd fd = {mOutputFd, POLLIN, 0};
    poll(&fd, 1, waitMs);
    char buffer[4096];
    ssize_t count;
    while ((count = read(mOutputFd, buffer, sizeof(buffer))) > 0)
        mOutput.append(buffer, size_t(count));
}
