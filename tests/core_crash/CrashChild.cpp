#include "CrashChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono;

CrashChild::CrashChild() {
    char pattern[] = "/tmp/vell_crash_XXXXXX";
    const char* made = mkdtemp(pattern);
    mFolder = made ? made : "/tmp";
}

CrashChild::~CrashChild() {
    std::error_code ignored;
    if (mFolder.rfind("/tmp/vell_crash_", 0) == 0)
        std::filesystem::remove_all(mFolder, ignored);
}

CrashChildResult CrashChild::Run(const std::vector<std::string>& switches, const std::vector<std::string>& env,
                                 milliseconds timeout) {
    CrashChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(mFolder.c_str()) != 0)
            _exit(126);
        for (const std::string& setting : env)
            putenv(strdup(setting.c_str()));
        std::vector<std::string> args = {VELL_CRASH_TESTAPP};
        args.insert(args.end(), switches.begin(), switches.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    const int fd = pipeFds[0];
    fcntl(fd, F_SETFL, O_NONBLOCK);
    const auto end = steady_clock::now() + timeout;
    int status = 0;
    auto drain = [&](int waitMs) {
        pollfd poller = {fd, POLLIN, 0};
        poll(&poller, 1, waitMs);
        char buffer[4096];
        ssize_t count;
        while ((count = read(fd, buffer, sizeof(buffer))) > 0)
            result.output.append(buffer, size_t(count));
    };
    while (steady_clock::now() < end) {
        drain(20);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.ended = true;
            break;
        }
    }
    if (!result.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    drain(0);
    close(fd);
    if (result.ended) {
        result.bySignal = WIFSIGNALED(status);
        result.signal = result.bySignal ? WTERMSIG(status) : 0;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

std::string CrashChild::ReadFile(const std::string& name) const {
    std::ifstream file(mFolder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool CrashChild::HasFile(const std::string& name) const {
    struct stat info {};
    return stat((mFolder + "/" + name).c_str(), &info) == 0;
}
