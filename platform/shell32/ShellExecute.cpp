// ShellExecuteA "open": the desktop's opener (xdg-open) is started directly
// with posix_spawnp, the file or address as its single argument, so nothing
// in the address is ever read by a shell. An opener that fails at once
// (no program can open the file) makes the call fail.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/kernel32/Files.h"
#include "platform/shell32/Shell32.h"
#include "platform/shell32/ShellOpener.h"

extern char** environ;

namespace {

const char* const kDefaultOpener = "xdg-open";
// Any value above 32 means success; Windows returns a fake instance handle.
const uintptr_t kSuccessResult = 42;
// An opener that finds no program for the file says so by its exit status
// at once (xdg-open with no browser); one still running after this long has
// handed the file to a program that stays open.
const std::chrono::seconds kOpenerVerdictWait(2);

// How the opener ended, told by the thread that reaps it.
struct OpenerEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool exited = false;
    int status = 0;
};

HINSTANCE Result(uintptr_t code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsOpenVerb(LPCSTR operation)
{
    return !operation || !*operation || strcasecmp(operation, "open") == 0;
}

uintptr_t ErrorResult(int error)
{
    switch (error) {
    case ENOENT:
        return SE_ERR_FNF;
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
        return SE_ERR_OOM;
    default:
        return SE_ERR_NOASSOC;
    }
}

// The child is reaped in the background so no zombie is left behind; its
// end is told to whoever still waits for it.
std::shared_ptr<OpenerEnd> ReapLater(pid_t child)
{
    auto end = std::make_shared<OpenerEnd>();
    std::thread([child, end] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(end->mutex);
        end->exited = true;
        end->status = status;
        end->ended.notify_all();
    }).detach();
    return end;
}

// Success unless the opener ends with a failure within the short wait.
uintptr_t OpenerVerdict(OpenerEnd& end)
{
    std::unique_lock<std::mutex> lock(end.mutex);
    if (!end.ended.wait_for(lock, kOpenerVerdictWait, [&end] { return end.exited; }))
        return kSuccessResult;
    const bool succeeded = WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0;
    return succeeded ? kSuccessResult : SE_ERR_NOASSOC;
}

// A local file named the Windows way ("doc\\help.htm") is handed over as
// the file on disk; web addresses pass as they are.
std::string OpenerArgument(const char* file)
{
    if (std::strstr(file, "://") != nullptr || std::strchr(file, '\\') == nullptr)
        return file;
    return VellTranslatePath(file);
}

uintptr_t Spawn(const std::string& opener, const std::string& file)
{
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(file.c_str()),
                               nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return ErrorResult(error);
    return OpenerVerdict(*ReapLater(child));
}

}  // namespace

ShellOpener& ShellOpener::Get()
{
    static ShellOpener shell;
    return shell;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    if (!file || !*file)
        return Result(SE_ERR_FNF);
    if (!IsOpenVerb(operation))
        return Result(SE_ERR_NOASSOC);
    std::string opener;
    {
        ShellOpener& shell = ShellOpener::Get();
        std::lock_guard<std::mutex> lock(shell.mutex);
        if (shell.recording) {
            shell.recordedFiles.push_back(OpenerArgument(file));
            return Result(kSuccessResult);
        }
        opener = shell.program.empty() ? kDefaultOpener : shell.program;
    }
    return Result(Spawn(opener, OpenerArgument(file)));
}
