/*
 * Runs Xvfb as a child process on a display the server picks itself, and points this process's
 * environment at it until it is stopped. Start forks the server with the write end of a pipe,
 * reads the display number from the other end, and only then records the pid and replaces the two
 * variables, so a failed start leaves them as they were. Stop goes backwards: SDL's video closes
 * while its server still answers, then the process ends, then the variables return. The connection
 * log is the server's stderr, so its path has to be set before Start.
 */
#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/user32/VideoHooks.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowTyping.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace {

// SDL loads the X and GL libraries itself and unloads them when video stops;
// what they leave allocated is then reported from an address no suppression
// can name. Real-window tests therefore leave this thread's allocations
// unchecked once the server is up; every other test keeps the leak check.
void StopLeakTrackingForSystemVideo()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

// Collects the bytes before the newline, so "99\n" gives "99". One deadline covers the whole line;
// a poll that times out or is interrupted just checks it again.
bool ReadDisplayNumber(int fd, std::string& number)
{
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, int(kPollPause.count())) <= 0)
            continue;
        char c;
        ssize_t got = read(fd, &c, 1);
        // End of file means the server exited without a number. It shows only because Start has
        // closed its own copy of the write end; otherwise a dead server would cost the full
        // patience.
        if (got <= 0)
            return false;
        if (c == '\n')
            return !number.empty();
        number += c;
    }
    return false;
}

// The server must never outlive a test program that dies, nor hold its
// output open: ctest waits for that output to close.
int SpawnServer(const std::string& program, std::vector<char*>& argv, const std::string& log,
                pid_t& pid)
{
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0)
        return errno;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; one that died between fork
        // and prctl is noticed by its changed pid.
        if (getppid() != parent)
            _exit(127);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        // The log is truncated at each start, so connection counts begin again at zero.
        int errors = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0)
            dup2(errors, STDERR_FILENO);
        execve(program.c_str(), argv.data(), environ);
        // A failed exec is not in the return value, which reports only fork errors; the caller
        // sees it as a pipe closed without a number.
        _exit(127);
    }
    return 0;
}

// The audit level at which the server writes a line for each client that
// connects, naming its process.
const char* const kConnectionAuditLevel = "2";

// Asks first, then kills once the patience is over. Either way the child is reaped, so no zombie
// stays behind.
void StopProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(kPollPause);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

XvfbServer::~XvfbServer()
{
    Stop();
}

std::string XvfbServer::FindProgram(const char* name)
{
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With "/usr/bin:/bin", start goes 0, 9, 14, and 14 is past the length of 13, which ends the
    // search.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

bool XvfbServer::Start(std::string* whyNot, int width, int height, int depth)
{
    auto fail = [&](const std::string& reason) {
        if (whyNot)
            *whyNot = reason;
        return false;
    };
    // A running server is kept as it is, even if another size is asked for.
    if (Running())
        return true;
    std::string program = FindProgram("Xvfb");
    if (program.empty())
        return fail("Xvfb is not installed (Debian package xvfb); real-window test skipped");
    StopLeakTrackingForSystemVideo();
    if (!VellShutdownSdlVideo())
        return fail("windows of the layer are still open on another video driver");
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return fail(std::string("pipe: ") + strerror(errno));
    // Only the read end closes on exec; the server must inherit the write end under the number
    // passed in its arguments.
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    std::string fdText = std::to_string(pipeFds[1]);
    std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> arguments = {program, "-displayfd", fdText, "-screen",  "0",
                                          screen,  "-nolisten",  "tcp",  "-noreset", "-r"};
    if (!mConnectionLog.empty())
        arguments.insert(arguments.end(), {"-audit", kConnectionAuditLevel});
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // fork.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = SpawnServer(program, argv, mConnectionLog, pid);
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        return fail(std::string("Xvfb did not start: ") + strerror(error));
    }
    std::string number;
    bool started = ReadDisplayNumber(pipeFds[0], number);
    close(pipeFds[0]);
    if (!started) {
        // The server may still be running here, having only been too slow.
        StopProcess(pid);
        return fail("Xvfb started but reported no display");
    }
    mPid = pid;
    mDisplay = ":" + number;
    mWidth = width;
    mHeight = height;
    SaveEnvironment();
    setenv("DISPLAY", mDisplay.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

void XvfbServer::Stop()
{
    if (!Running())
        return;
    VellShutdownSdlVideo();
    StopProcess(mPid);
    // Makes a second Stop, such as the destructor's, do nothing.
    mPid = -1;
    RestoreEnvironment();
}

bool XvfbServer::RepeatHeldKeys(bool repeat) const
{
    Display* display = Running() ? XOpenDisplay(mDisplay.c_str()) : nullptr;
    if (!display)
        return false;
    XKeyboardControl control{};
    control.auto_repeat_mode = repeat ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
    // Waits until the server has handled the change, so keys sent after the return meet the new
    // setting.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

void XvfbServer::LogConnections(const std::string& path)
{
    mConnectionLog = path;
}

int XvfbServer::ConnectionsFrom(pid_t pid) const
{
    std::ifstream log(mConnectionLog);
    // The closing " )" keeps pid 12 from matching a line for pid 123.
    const std::string client = "pid=" + std::to_string(pid) + " )";
    int connections = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.find(" connected from ") != std::string::npos &&
            line.find(client) != std::string::npos)
            ++connections;
    }
    return connections;
}

bool XvfbServer::Screenshot(std::vector<unsigned char>* rgb) const
{
    const std::string import = FindProgram("import");
    TestFolder folder("vell_xscreen");
    if (!Running() || import.empty() || !folder.Made())
        return false;
    const std::string path = folder.Path("screen.rgb");
    if (!RunTool({import, "-display", mDisplay, "-window", "root", "-depth", "8", "rgb:" + path}))
        return false;
    std::ifstream in(path, std::ios::binary);
    // At 1024x768 this is 2359296 bytes; a shorter file makes the read, and so the result, false.
    rgb->assign(size_t(mWidth) * mHeight * 3, 0);
    return bool(in.read(reinterpret_cast<char*>(rgb->data()), std::streamsize(rgb->size())));
}

void XvfbServer::SaveEnvironment()
{
    const char* display = getenv("DISPLAY");
    // Kept apart from the value, since a variable set to nothing must return as empty, not unset.
    mHadDisplay = display != nullptr;
    mSavedDisplay = display ? display : "";
    const char* driver = getenv("SDL_VIDEODRIVER");
    mHadDriver = driver != nullptr;
    mSavedDriver = driver ? driver : "";
}

void XvfbServer::RestoreEnvironment()
{
    if (mHadDisplay)
        setenv("DISPLAY", mSavedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (mHadDriver)
        setenv("SDL_VIDEODRIVER", mSavedDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}
