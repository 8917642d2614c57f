/*
 * Starts a program with fork and execve and gathers its output through one pipe. The waiting
 * methods alternate between reading that pipe and checking their condition, which also keeps a
 * talkative child from blocking on a full pipe. mPid, mExited and mStatus record how far the child
 * has got: once it has been waited for, its id is not signalled or waited for again.
 */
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

// The longest a single read waits for output, and so roughly how far a wait can overrun its
// timeout.
const int kOutputPollMs = 20;
const int kCannotEnterFolder = 126;
const int kCannotRun = 127;

// This process's environment with each NAME=value of `settings` in place
// of the variable of that name; a bare NAME removes it, as putenv does.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    for (const std::string& setting : settings) {
        const bool removes = setting.find('=') == std::string::npos;
        // The name keeps its "=", so the setting "A=1" replaces "A=0" but leaves "AB=2" alone.
        const std::string name = removes ? setting + "=" : setting.substr(0, setting.find('=') + 1);
        std::vector<std::string> kept;
        for (const std::string& variable : environment) {
            if (variable.compare(0, name.size(), name) != 0)
                kept.push_back(variable);
        }
        if (!removes)
            kept.push_back(setting);
        environment.swap(kept);
    }
    return environment;
}

// The strings as an array for exec, ended by a null pointer.
std::vector<char*> Pointers(const std::vector<std::string>& strings)
{
    // The pointers refer into the given strings, which must stay alive and unchanged while the
    // array is used.
    std::vector<char*> pointers;
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& folder)
{
    int pipeFds[2];
    // On this return mPid and mOutputFd stay -1, which the other methods take as no child and no
    // output.
    if (args.empty() || pipe(pipeFds) != 0)
        return;
    // Everything the child needs is made before the fork: a test forks from
    // one thread while others run, and an allocation in the child could wait
    // for good on a lock another thread held at the fork.
    const std::vector<std::string> environment = EnvironmentWith(env);
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(environment);
    const char* const where = folder.empty() ? nullptr : folder.c_str();
    mPid = fork();
    if (mPid == 0) {
        // Output and error share one pipe, so Output() holds both in the order they were written.
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (where != nullptr && chdir(where) != 0)
            _exit(kCannotEnterFolder);
        // execve does not search PATH, so args[0] must be a path; a relative one is resolved after
        // the change of folder.
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be written twice.
        _exit(kCannotRun);
    }
    // While the parent kept a write end open, the pipe would never report its end.
    close(pipeFds[1]);
    mOutputFd = pipeFds[0];
    // Lets ReadAvailable read until nothing is left without blocking on a child that is still
    // running.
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
        // WNOHANG returns 0 while the child runs. Once it returns the id the child is reaped, and
        // mStatus is valid from then on.
        if (waitpid(mPid, &mStatus, WNOHANG) == mPid) {
            mExited = true;
            // Picks up what the child wrote between the last read and its end.
            ReadAvailable(0);
        }
    }
    // A timeout does not kill the child, so the caller may wait again.
    if (!mExited)
        return -1;
    // A child ended by SIGKILL, signal 9, gives 137.
    return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : 128 + WTERMSIG(mStatus);
}

void ChildProcess::Kill()
{
    if (mPid <= 0 || mExited)
        return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    // The id may be reused after the wait, so it is forgotten. mExited stays false: after Kill()
    // ended a child, WaitForExit() returns -1 and EndedBySignal() false.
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
    // Waits up to waitMs for the first bytes only; the loop below then takes whatever is there and
    // stops at end of file or when a read would block.
    poll(&fd, 1, waitMs);
    char buffer[4096];
    ssize_t count;
    while ((count = read(mOutputFd, buffer, sizeof(buffer))) > 0)
        mOutput.append(buffer, size_t(count));
}
