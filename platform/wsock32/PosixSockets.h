// Platform-internal: the POSIX socket calls behind the Winsock layer, with
// plain types only, so that they never meet Winsock's own declarations in
// one source. Failures give -1 (or false) and a Winsock error number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VellPosixSockets {

// A TCP/IPv4 socket, close-on-exec; its descriptor or -1.
int OpenTcp(int& wsaError);
bool Close(int fd, int& wsaError);
bool SetNonBlocking(int fd, bool on, int& wsaError);
// Address and port in network byte order. A non-blocking connect still
// under way fails with WSAEWOULDBLOCK, as Winsock's does.
int Connect(int fd, uint32_t address, uint16_t port, int& wsaError);
int Send(int fd, const char* bytes, int length, int flags, int& wsaError);
int Recv(int fd, char* bytes, int length, int flags, int& wsaError);
// Takes (and so clears) the socket's pending error: 0 when there is none.
int TakePendingError(int fd);

// A dotted IPv4 address (with the classic short and hex/octal forms) in
// network byte order.
bool ParseDottedAddress(const char* text, uint32_t& address);

// IPv4 addresses of a host name in network byte order, and its canonical
// name.
bool Resolve(const char* name, std::vector<uint32_t>& addresses, std::string& canonicalName,
             int& wsaError);

struct PollEntry {
    int fd;
    bool wantRead;
    bool wantWrite;
    bool wantExcept;
    // Results.
    bool readable;
    bool writable;
    bool priority;
    bool failed;   // error or hang-up reported
    bool invalid;  // not an open descriptor
};
// Waits until one entry is ready or the time is up (-1: no limit); the
// number of entries with any result, or -1.
int Poll(std::vector<PollEntry>& entries, int timeoutMs, int& wsaError);

// Winsock's number for an errno value.
int WsaErrorFromErrno(int error);

}  // namespace VellPosixSockets
