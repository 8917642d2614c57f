// ShellExecuteA "open": the desktop's opener (xdg-open) is started directly
// with posix_spawnp, the file or address as its single argument, so nothing
// in the address is ever read by a shell. The call returns once the opener
// has started; a thread of its own waits for its end, which tells whether a
// program could open the file.
#include <cerrno>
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

// An opener tells that it found no program by its exit status (xdg-open
// exits with 3 or 4 without a browser).
VellShellOpenerOutcome OutcomeOfStatus(int status)
{
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return succeeded ? VELL_SHELL_OPENER_SUCCEEDED : VELL_SHELL_OPENER_FAILED;
}

// The child is reaped in the background, however long it runs, so no zombie
// is left behind and nobody waits for it.
std::shared_ptr<OpenerEnd> ReapLater(pid_t child)
{
    auto end = std::make_shared<OpenerEnd>();
    std::thread([child, end] {
        int status = 0;
        pid_t reaped;
        while ((reaped = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        end->outcome = reaped == child ? OutcomeOfStatus(status) : VELL_SHELL_OPENER_UNKNOWN;
    }).detach();
    return end;
}

// A local file named the Windows way ("doc\\help.htm") is handed over as
// the file on disk; web addresses pass as they are.
std::string OpenerArgument(const char* file)
{
    if (std::strstr(file, "://") != nullptr || std::strchr(file, '\\') == nullptr)
        return file;
    return VellTranslatePath(file);
}

// The end of the started opener is what later questions about the file
// learn, in place of any earlier opener's.
uintptr_t Spawn(const std::string& opener, const char* file)
{
    const std::string argument = OpenerArgument(file);
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return ErrorResult(error);
    std::shared_ptr<OpenerEnd> end = ReapLater(child);
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    shell.openerEnds[file] = end;
    return kSuccessResult;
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
    return Result(Spawn(opener, file));
}

VellShellOpenerOutcome VellShellOpenerOutcomeOf(LPCSTR file)
{
    if (!file)
        return VELL_SHELL_OPENER_UNKNOWN;
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    auto found = shell.openerEnds.find(file);
    return found == shell.openerEnds.end() ? VELL_SHELL_OPENER_UNKNOWN
                                           : found->second->outcome.load();
}
