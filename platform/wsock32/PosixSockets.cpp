/*
 * Wraps the POSIX socket, resolver and poll calls so that each failure comes back as a Winsock
 * error number in place of errno or a resolver code. The functions keep no state of their own:
 * they work on raw descriptors, and the caller owns what OpenTcp returns until it passes it to
 * Close. Calls that transfer, connect or wait are repeated when a signal interrupts them. The
 * error argument is written only on failure, so it means nothing after a success.
 */
#include "platform/wsock32/PosixSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/wsock32/WinSockErrors.h"

namespace VellPosixSockets {

// Several errno values may share one Winsock number, so the mapping cannot be reversed. A value
// not listed becomes WSAEINVAL.
int WsaErrorFromErrno(int error)
{
    switch (error) {
    case EINTR:
        return WSAEINTR;
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so a case of its own would be a
    // duplicate.
    case EAGAIN:
    case EINPROGRESS:
        // Winsock reports a connect still under way as "would block".
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    // Send suppresses SIGPIPE, so writing to a closed connection arrives here as EPIPE and is
    // reported as a reset.
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return WSAEHOSTUNREACH;
    default:
        return WSAEINVAL;
    }
}

namespace {

// Call it directly after the failing call: any library call in between may overwrite errno. The -1
// lets callers return its result as their own.
int FailWithErrno(int& wsaError)
{
    wsaError = WsaErrorFromErrno(errno);
    return -1;
}

// getaddrinfo returns codes of its own, not errno values, hence the separate table.
int WsaErrorFromLookup(int code)
{
    switch (code) {
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_FAIL:
        return WSANO_RECOVERY;
    case EAI_MEMORY:
        return WSAENOBUFS;
    // The one code that means the real reason is in errno.
    case EAI_SYSTEM:
        return WsaErrorFromErrno(errno);
    default:
        return WSAHOST_NOT_FOUND;
    }
}

}  // namespace

int OpenTcp(int& wsaError)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return FailWithErrno(wsaError);
    return fd;
}

bool Close(int fd, int& wsaError)
{
    // An interrupted close counts as done: Linux has released the descriptor by then, and a second
    // close could hit a number another thread has just been given.
    if (::close(fd) != 0 && errno != EINTR) {
        FailWithErrno(wsaError);
        return false;
    }
    return true;
}

bool SetNonBlocking(int fd, bool on, int& wsaError)
{
    // The current flags are read first so that only O_NONBLOCK changes and the descriptor's other
    // status flags survive.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        FailWithErrno(wsaError);
        return false;
    }
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(fd, F_SETFL, flags) != 0) {
        FailWithErrno(wsaError);
        return false;
    }
    return true;
}

int Connect(int fd, uint32_t address, uint16_t port, int& wsaError)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Port and address arrive in network byte order already; converting them again would swap the
    // bytes on a little-endian host.
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : FailWithErrno(wsaError);
}

int Send(int fd, const char* bytes, int length, int flags, int& wsaError)
{
    // MSG_NOSIGNAL: a peer that has gone makes the call fail, never raises
    // SIGPIPE in the whole program.
    ssize_t sent;
    do {
        // The length must not be negative, since the cast would make it huge; WinSock.cpp checks
        // this beforehand. Fewer bytes than asked may be sent, and the count tells how many.
        sent = ::send(fd, bytes, size_t(length), flags | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? FailWithErrno(wsaError) : int(sent);
}

int Recv(int fd, char* bytes, int length, int flags, int& wsaError)
{
    ssize_t received;
    do {
        received = ::recv(fd, bytes, size_t(length), flags);
    } while (received < 0 && errno == EINTR);
    // A result of 0 is no failure: on a stream it means the peer has finished sending, or that 0
    // bytes were asked for.
    return received < 0 ? FailWithErrno(wsaError) : int(received);
}

int TakePendingError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return WsaErrorFromErrno(errno);
    // The call itself succeeded, so the socket's error is in the variable, not in errno.
    return error == 0 ? 0 : WsaErrorFromErrno(error);
}

bool ParseDottedAddress(const char* text, uint32_t& address)
{
    in_addr parsed{};
    if (::inet_aton(text, &parsed) == 0)
        return false;
    address = parsed.s_addr;
    return true;
}

bool Resolve(const char* name, std::vector<uint32_t>& addresses, std::string& canonicalName,
             int& wsaError)
{
    // Cleared before the lookup, so a failure leaves no results of an earlier one.
    addresses.clear();
    canonicalName.clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int code = ::getaddrinfo(name, nullptr, &hints, &found);
    if (code != 0) {
        wsaError = WsaErrorFromLookup(code);
        return false;
    }
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        // The name is copied because the list that holds it is freed after the loop.
        if (canonicalName.empty() && entry->ai_canonname)
            canonicalName = entry->ai_canonname;
        uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (uint32_t known : addresses)
            seen = seen || known == address;
        // Keeps the resolver's order and drops repeats: A, B, A gives A, B.
        if (!seen)
            addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    if (addresses.empty()) {
        // The name was found but has no IPv4 address, which Winsock tells apart from an unknown
        // host.
        wsaError = WSANO_DATA;
        return false;
    }
    if (canonicalName.empty())
        canonicalName = name;
    return true;
}

int Poll(std::vector<PollEntry>& entries, int timeoutMs, int& wsaError)
{
    std::vector<pollfd> descriptors(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        descriptors[i].fd = entries[i].fd;
        // An entry that wants nothing still belongs in the list: poll reports errors, hang-ups and
        // bad descriptors without being asked.
        descriptors[i].events =
            short((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0) |
                  (entries[i].wantExcept ? POLLPRI : 0));
    }
    int result;
    do {
        result = ::poll(descriptors.data(), nfds_t(descriptors.size()), timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return FailWithErrno(wsaError);
    int ready = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        short events = descriptors[i].revents;
        PollEntry& entry = entries[i];
        entry.readable = (events & POLLIN) != 0;
        entry.writable = (events & POLLOUT) != 0;
        entry.priority = (events & POLLPRI) != 0;
        entry.failed = (events & (POLLERR | POLLHUP)) != 0;
        entry.invalid = (events & POLLNVAL) != 0;
        // Counts entries, not events: one that is both readable and writable adds 1.
        if (events != 0)
            ++ready;
    }
    return ready;
}

}  // namespace VellPosixSockets
