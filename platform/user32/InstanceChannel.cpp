/*
 * Carries registered window messages between processes over Unix datagram sockets, one socket file
 * per process, named by its pid. VellBroadcastToOtherProcesses walks the runtime folder and sends
 * a text packet to each live peer; the polling functions drain this process's socket and post what
 * they decode to its top-level windows. Messages travel by name because their numbers can differ
 * between processes. The start function must have set the folder before a broadcast can use it, so
 * the broadcast calls it first. gMutex guards the shared descriptor and paths.
 */
#include "platform/user32/InstanceChannel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel32/NamedMutex.h"
#include "platform/kernel32/RuntimeFolder.h"
#include "platform/user32/MessageQueue.h"

namespace {

const char kSocketPrefix[] = "vell-notify-";
const char kSocketSuffix[] = ".sock";
const char kPacketMagic[] = "VELLMSG";
constexpr size_t kMaxPacket = 512;
constexpr std::chrono::milliseconds kPollInterval{20};

std::mutex gMutex;
bool gStarted = false;
int gListenFd = -1;
std::string gFolder;
std::string gOwnPath;

std::string SocketPathFor(pid_t pid)
{
    return gFolder + "/" + kSocketPrefix + std::to_string(pid) + kSocketSuffix;
}

// The path must fit with its closing zero, so a length equal to the array's size is already too
// long.
bool FillAddress(const std::string& path, sockaddr_un& address)
{
    if (path.size() >= sizeof(address.sun_path))
        return false;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Runs at normal exit. The file of a process that was killed stays behind until a broadcasting
// peer removes it.
void RemoveOwnSocket()
{
    if (!gOwnPath.empty())
        unlink(gOwnPath.c_str());
}

// The pid in a socket file name, or 0 when it is not one of ours.
pid_t PidOfSocketName(const char* name)
{
    // At least one character must remain between prefix and suffix. For "vell-notify-1234.sock"
    // that is 21 - 12 - 5 = 4 digits, giving pid 1234.
    size_t prefix = strlen(kSocketPrefix), suffix = strlen(kSocketSuffix), length = strlen(name);
    if (length <= prefix + suffix || strncmp(name, kSocketPrefix, prefix) != 0 ||
        strcmp(name + length - suffix, kSocketSuffix) != 0)
        return 0;
    std::string digits(name + prefix, length - prefix - suffix);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return pid_t(atol(digits.c_str()));
}

// Four lines of text: for name "Show", wParam 1 and lParam -2 they read VELLMSG, Show, 1 and -2.
std::string EncodePacket(const std::string& name, WPARAM wParam, LPARAM lParam)
{
    return std::string(kPacketMagic) + "\n" + name + "\n" + std::to_string(wParam) + "\n" +
           std::to_string(lParam);
}

bool DecodePacket(const std::string& packet, std::string& name, WPARAM& wParam, LPARAM& lParam)
{
    // A missing newline carries npos through to third, so one test catches a packet with too few
    // lines.
    size_t first = packet.find('\n');
    size_t second = first == std::string::npos ? first : packet.find('\n', first + 1);
    size_t third = second == std::string::npos ? second : packet.find('\n', second + 1);
    if (third == std::string::npos || packet.compare(0, first, kPacketMagic) != 0)
        return false;
    name = packet.substr(first + 1, second - first - 1);
    char* end = nullptr;
    // Parsing stops at the newline after the number; a field without digits gives 0.
    wParam = WPARAM(strtoull(packet.c_str() + second + 1, &end, 10));
    lParam = LPARAM(strtoll(packet.c_str() + third + 1, &end, 10));
    return !name.empty();
}

// True when the packet was taken.
bool SendTo(int fd, const std::string& path, const std::string& packet)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    // MSG_DONTWAIT makes a peer with a full queue count as not reached instead of stalling the
    // sender.
    ssize_t sent = sendto(fd, packet.data(), packet.size(), MSG_DONTWAIT,
                          reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Nobody listens there any more: a copy that died without cleaning up.
    if (sent < 0 && errno == ECONNREFUSED)
        unlink(path.c_str());
    return sent >= 0;
}

// The X display a process started on ("" without one), from its
// environment as it began.
std::string DisplayOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string key = "DISPLAY=";
    std::string entry;
    // Entries in this file end with a zero byte, not a newline.
    while (std::getline(file, entry, '\0')) {
        if (entry.compare(0, key.size(), key) == 0)
            return entry.substr(key.size());
    }
    return std::string();
}

// Compares the names as text, so ":0" and ":0.0" count as different displays. Two processes
// without a display match.
bool OnOurDisplay(pid_t pid)
{
    const char* ours = getenv("DISPLAY");
    return DisplayOf(pid) == (ours ? ours : "");
}

// A copy that found another copy's lock asks it to come forward; when the
// copy holding the lock could not be asked (it has no window, or it shows
// on another display), nothing on the screen tells why this one ends, so
// it says so.
void ReportCopiesNotReached(const std::set<pid_t>& reached, const std::string& folder)
{
    // One line per lock file in the life of the process, however often the program broadcasts.
    static std::set<std::string> reported;
    for (const HeldNamedMutex& held : VellNamedMutexesHeldElsewhere()) {
        // The reached test comes first, so a lock whose holder was reached is not marked as
        // reported and can still be named after a later broadcast that fails.
        if ((held.holder > 0 && reached.count(held.holder)) ||
            !reported.insert(held.lockPath).second)
            continue;
        std::string holder = held.holder > 0 ? "process " + std::to_string(held.holder) + ", " : "";
        fprintf(
            stderr,
            "%s is already running under the runtime folder %s (%slock %s), but no window of it "
            "could be brought forward on this display.\n",
            program_invocation_short_name, folder.c_str(), holder.c_str(), held.lockPath.c_str());
    }
}

}  // namespace

void VellStartInstanceChannel()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gStarted)
        return;
    // Set before the work starts, so a failed setup is not tried again; the descriptor then stays
    // -1 and polling does nothing.
    gStarted = true;
    gFolder = VellRuntimeFolder();
    if (gFolder.empty())
        return;
    std::string path = SocketPathFor(getpid());
    sockaddr_un address;
    if (!FillAddress(path, address))
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A dead process with the same pid may have left its file, and bind fails on a path that
    // exists.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    gListenFd = fd;
    // Recorded only once bind has succeeded, so RemoveOwnSocket deletes nothing this process did
    // not create.
    gOwnPath = path;
    atexit(RemoveOwnSocket);
}

// Reads until the socket has nothing more, skipping packets that don't decode and names this
// process has not registered.
void VellPollInstanceChannel()
{
    int fd;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        fd = gListenFd;
    }
    if (fd < 0)
        return;
    char buffer[kMaxPacket];
    for (;;) {
        ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0)
            return;
        std::string name;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        if (!DecodePacket(std::string(buffer, size_t(got)), name, wParam, lParam))
            continue;
        if (UINT message = VellFindRegisteredMessage(name))
            VellPostToTopLevelWindows(message, wParam, lParam);
    }
}

// The time slot is claimed under the lock and the polling done after it, so of several threads
// arriving within 20 ms just one polls.
void VellPollInstanceChannelWhenDue()
{
    static std::mutex pollMutex;
    static std::chrono::steady_clock::time_point lastPoll;
    static bool polled = false;
    {
        std::lock_guard<std::mutex> lock(pollMutex);
        const auto now = std::chrono::steady_clock::now();
        if (polled && now - lastPoll < kPollInterval)
            return;
        polled = true;
        lastPoll = now;
    }
    VellPollInstanceChannel();
}

void VellBroadcastToOtherProcesses(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::string name = VellRegisteredMessageName(message);
    // Half the packet leaves ample room for the rest: 8 bytes of magic line, 257 of name line, at
    // most 21 for wParam and 20 for lParam make 306 of 512.
    if (name.empty() || name.size() > kMaxPacket / 2)
        return;
    VellStartInstanceChannel();
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        folder = gFolder;
    }
    if (folder.empty())
        return;
    std::set<pid_t> reached;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        ReportCopiesNotReached(reached, folder);
        return;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::string packet = EncodePacket(name, wParam, lParam);
    while (dirent* entry = readdir(dir)) {
        pid_t pid = PidOfSocketName(entry->d_name);
        // Skips foreign files and this process itself. Without a socket nothing is sent, but the
        // report below is still made.
        if (pid <= 0 || pid == getpid() || fd < 0)
            continue;
        std::string path = folder + "/" + entry->d_name;
        // Signal 0 only tests for existence. Just ESRCH means the process is gone; a permission
        // error means it is alive, and its file must stay.
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            unlink(path.c_str());
            continue;
        }
        // The packet goes to peers on other displays too, but they don't count as reached, since
        // their window can't appear on this one.
        if (SendTo(fd, path, packet) && OnOurDisplay(pid))
            reached.insert(pid);
    }
    closedir(dir);
    if (fd >= 0)
        close(fd);
    ReportCopiesNotReached(reached, folder);
}
