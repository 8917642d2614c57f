// Winsock 1.1 on POSIX sockets. A SOCKET is a handle of this layer's own
// table, never a raw descriptor, so 0 and stale values are never sockets and
// the table can keep what Winsock shows but POSIX does not: a connect still
// under way, and the refusal that select reports in the exception set.
#include "platform/wsock32/WinSock.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel32/Kernel32.h"
#include "platform/wsock32/PosixSockets.h"
#include "platform/wsock32/SocketFailures.h"

namespace {

// The major version is in the low byte and the minor in the high byte, as WSAStartup takes them
// apart.
constexpr WORD kHighestVersion = MAKEWORD(2, 2);
// Handles run 0x100, 0x104, 0x108 and so on. A closed handle's number is not put back into use, so
// a stale one is not found in the table.
constexpr SOCKET kFirstHandle = 0x100;
constexpr SOCKET kHandleStep = 4;

// What the table keeps for one handle. While connecting is true connectError is 0; select ends
// that state through SettleConnect, and a new connect resets both through SetConnecting.
struct SocketState {
    int fd;
    bool connecting;
    // The Winsock error of a refused or failed connect, 0 when none.
    int connectError;
};

// Startups not yet matched by a cleanup; the calls that need Winsock started fail while it is 0.
std::atomic<int> gStartupCount{0};
// Guards gSockets and gNextHandle. It is not recursive, so DescriptorOf, SetConnecting and
// SettleConnect, which lock it themselves, must not be called with it held.
std::mutex gTableMutex;
std::map<SOCKET, SocketState> gSockets;
SOCKET gNextHandle = kFirstHandle;

// The error for a socket this layer cannot make, 0 for a TCP/IPv4 one.
int SocketRequestError(int addressFamily, int type, int protocol)
{
    // Comes before the argument checks, so an armed failure is used up even by a request that
    // would have been refused anyway.
    if (SocketFailures().Consume())
        return WSAEMFILE;
    if (addressFamily != AF_INET)
        return WSAEAFNOSUPPORT;
    if (type != SOCK_STREAM)
        return WSAESOCKTNOSUPPORT;
    if (protocol != 0 && protocol != IPPROTO_TCP)
        return WSAEPROTONOSUPPORT;
    return 0;
}

// Lets a caller set the thread's error and return SOCKET_ERROR in one statement.
int Fail(int error)
{
    WSASetLastError(error);
    return SOCKET_ERROR;
}

bool Started()
{
    return gStartupCount.load() > 0;
}

// The descriptor of a socket, or -1 with WSAENOTSOCK.
int DescriptorOf(SOCKET s)
{
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto found = gSockets.find(s);
    if (found == gSockets.end()) {
        WSASetLastError(WSAENOTSOCK);
        return -1;
    }
    return found->second.fd;
}

// Started and a known socket: its descriptor; otherwise -1 with the error set.
int UsableDescriptor(SOCKET s)
{
    if (!Started()) {
        WSASetLastError(WSANOTINITIALISED);
        return -1;
    }
    return DescriptorOf(s);
}

// The descriptor for a send or receive of `length` bytes at `bytes`; -1,
// with the error set, when the socket or the buffer is unusable.
int UsableTransfer(SOCKET s, const void* bytes, int length)
{
    int fd = UsableDescriptor(s);
    if (fd < 0)
        return -1;
    // A null buffer is accepted with length 0, as nothing is then read or written. A negative
    // length is reported ahead of a null buffer.
    if (length < 0 || (!bytes && length > 0)) {
        Fail(length < 0 ? WSAEINVAL : WSAEFAULT);
        return -1;
    }
    return fd;
}

void SetConnecting(SOCKET s, bool connecting)
{
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto found = gSockets.find(s);
    // The handle may have been closed by another thread since the connect began; there is nothing
    // to record then. Either outcome wipes the error of an earlier attempt.
    if (found != gSockets.end()) {
        found->second.connecting = connecting;
        found->second.connectError = 0;
    }
}

bool IsBigEndianHost()
{
    return __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
}

bool Contains(const fd_set* set, SOCKET s)
{
    if (!set)
        return false;
    // The second bound keeps the scan inside fd_array even if the caller's count is too large.
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == s)
            return true;
    return false;
}

bool SetIsEmpty(const fd_set* set)
{
    return !set || set->fd_count == 0;
}

// What select found for one socket.
struct Readiness {
    SOCKET socket;
    // A copy of the table entry, taken under the lock, so the entry itself may change or vanish
    // while select waits.
    SocketState state;
    VellPosixSockets::PollEntry entry;
    bool readable;
    bool writable;
    bool exception;
};

// Milliseconds for poll, -1 without limit; false for a negative time.
bool TimeoutToMs(const timeval* timeout, int& ms)
{
    if (!timeout) {
        ms = -1;
        return true;
    }
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
        return false;
    // Microseconds are rounded up so that a short wait does not turn into no wait: 1 us gives 1
    // ms, and 2 s with 1500 us gives 2000 + 2 = 2002 ms.
    long long total =
        (long long)timeout->tv_sec * 1000 + ((long long)timeout->tv_usec + 999) / 1000;
    // poll takes an int, so a longer time is cut to INT_MAX instead of wrapping to a negative,
    // unlimited wait.
    ms = int(std::min<long long>(total, INT_MAX));
    return true;
}

void CollectSockets(const fd_set* set, std::vector<SOCKET>& sockets)
{
    if (!set)
        return;
    // A socket in several sets is collected once, so that it gets one poll entry and its pending
    // error is taken once.
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (std::find(sockets.begin(), sockets.end(), set->fd_array[i]) == sockets.end())
            sockets.push_back(set->fd_array[i]);
}

// Settles a connect that poll reports done: connected, or refused with the
// socket's own error, which the table then keeps.
void SettleConnect(Readiness& item)
{
    const VellPosixSockets::PollEntry& entry = item.entry;
    // Neither writable nor failed means the connect is still under way; the state stays as it is.
    if (!(entry.writable || entry.failed))
        return;
    // Reading the error clears it on the socket, so it has to be stored in the table for later
    // select calls to see.
    int error = VellPosixSockets::TakePendingError(entry.fd);
    // A hang-up without a pending error and without writability is still no connection, so it is
    // given an error that marks it as failed.
    if (error == 0 && !entry.writable)
        error = WSAECONNREFUSED;
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto found = gSockets.find(item.socket);
    // Closed by another thread meanwhile. The item's copy still says connecting, so Classify
    // reports nothing for it.
    if (found == gSockets.end())
        return;
    found->second.connecting = false;
    found->second.connectError = error;
    // Refreshes the copy, because Classify goes on to read the outcome from it.
    item.state = found->second;
}

void Classify(Readiness& item, bool wantRead, bool wantWrite, bool wantExcept)
{
    const VellPosixSockets::PollEntry& entry = item.entry;
    // Tested twice on purpose: SettleConnect may clear the flag, and only a connect still
    // unfinished leaves at the second test with all results false.
    if (item.state.connecting)
        SettleConnect(item);
    if (item.state.connecting)
        return;
    // A failed connect shows in the exception set alone, never as readable or writable, and keeps
    // doing so until connect is called again.
    if (item.state.connectError != 0) {
        item.exception = wantExcept;
        return;
    }
    // An error or hang-up counts as readable and writable, so that the caller goes on to recv or
    // send and learns the outcome there.
    item.readable = wantRead && (entry.readable || entry.failed);
    item.writable = wantWrite && (entry.writable || entry.failed);
    item.exception = wantExcept && entry.priority;
}

// Compacts the set in place, keeping its order: A, B, C with A and C ready becomes A, C with a
// count of 2. Writing is within bounds of what was read, since kept never passes i. The flag
// argument selects which of the three results to test.
void KeepReady(fd_set* set, const std::vector<Readiness>& items, bool Readiness::*flag)
{
    if (!set)
        return;
    UINT kept = 0;
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        SOCKET s = set->fd_array[i];
        for (const Readiness& item : items)
            if (item.socket == s && item.*flag) {
                set->fd_array[kept++] = s;
                break;
            }
    }
    set->fd_count = kept;
}

}  // namespace

InjectedFailures& SocketFailures()
{
    // Built on first use, which C++ makes thread-safe, so it works whatever order other static
    // objects are constructed in.
    static InjectedFailures failures;
    return failures;
}

// ---------------------------------------------------------------- start-up

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    BYTE major = BYTE(versionRequested & 0xFF);
    BYTE minor = BYTE(versionRequested >> 8);
    // Refuses versions below 1.1. For example, 0x0001 is major 1, minor 0 and fails, while 0x0101
    // passes.
    if (major < 1 || (major == 1 && minor < 1))
        return WSAVERNOTSUPPORTED;
    if (!data)
        return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    bool aboveHighest = major > 2 || (major == 2 && minor > 2);
    // A request above 2.2 is answered with 2.2, not refused: 0x0003, version 3.0, gives 0x0202.
    // Others are echoed.
    data->wVersion = aboveHighest ? kHighestVersion : versionRequested;
    data->wHighVersion = kHighestVersion;
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 0x7FFF;
    data->iMaxUdpDg = 0xFFFF;
    // Counted only once the checks have passed, so a failed startup needs no cleanup.
    ++gStartupCount;
    return 0;
}

int WSACleanup()
{
    int count = gStartupCount.load();
    // A failed exchange reloads count, so the loop tries again with the current value and never
    // takes the counter below 0, even with cleanups racing.
    while (count > 0 && !gStartupCount.compare_exchange_weak(count, count - 1)) {
    }
    // After a successful exchange count still holds the value before the decrement, so the last
    // cleanup sees 1 and succeeds.
    if (count <= 0)
        return Fail(WSANOTINITIALISED);
    return 0;
}

int WSAGetLastError()
{
    // Winsock keeps its error in the thread's last error, as Win32 does.
    return int(GetLastError());
}

void WSASetLastError(int error)
{
    // Shares the slot with SetLastError, so another call that sets the last error replaces a
    // Winsock error not yet read.
    SetLastError(DWORD(error));
}

// ---------------------------------------------------------------- addresses

USHORT htons(USHORT hostShort)
{
    return IsBigEndianHost() ? hostShort : USHORT(__builtin_bswap16(hostShort));
}

USHORT ntohs(USHORT netShort)
{
    // Swapping two bytes undoes itself, so one function serves both ways: on a little-endian host
    // 0x1234 becomes 0x3412 and back again.
    return htons(netShort);
}

ULONG htonl(ULONG hostLong)
{
    return IsBigEndianHost() ? hostLong : ULONG(__builtin_bswap32(hostLong));
}

ULONG ntohl(ULONG netLong)
{
    return htonl(netLong);
}

ULONG inet_addr(const char* text)
{
    uint32_t address = 0;
    // The parser would receive a null pointer otherwise; null and unparsable text both give
    // INADDR_NONE. A parsed address needs no htonl.
    if (!text || !VellPosixSockets::ParseDottedAddress(text, address))
        return INADDR_NONE;
    return address;
}

hostent* gethostbyname(const char* name)
{
    // Winsock keeps the answer per thread until the thread's next lookup.
    struct Entry {
        // Points into the members below, so they must stay unchanged for as long as the caller
        // uses the result.
        hostent host;
        std::string name;
        std::vector<uint32_t> addresses;
        std::vector<char*> addressPointers;
        char* noAliases[1];
    };
    thread_local Entry entry;
    if (!Started()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    int error = 0;
    // Resolve clears the stored name and addresses first, so even a failed lookup ends the life of
    // this thread's previous answer.
    if (!VellPosixSockets::Resolve(name, entry.addresses, entry.name, error)) {
        WSASetLastError(error);
        return nullptr;
    }
    // Built only after the address vector is complete: growing it could move the elements and
    // leave these pointers dangling.
    entry.addressPointers.clear();
    for (uint32_t& address : entry.addresses)
        entry.addressPointers.push_back(reinterpret_cast<char*>(&address));
    // Callers find the end of the address list by this null pointer.
    entry.addressPointers.push_back(nullptr);
    entry.noAliases[0] = nullptr;
    entry.host.h_name = &entry.name[0];
    entry.host.h_aliases = entry.noAliases;
    entry.host.h_addrtype = AF_INET;
    entry.host.h_length = sizeof(uint32_t);
    entry.host.h_addr_list = entry.addressPointers.data();
    return &entry.host;
}

// ---------------------------------------------------------------- sockets

SOCKET socket(int addressFamily, int type, int protocol)
{
    if (!Started()) {
        WSASetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    int error = SocketRequestError(addressFamily, type, protocol);
    // A refused request skips OpenTcp and keeps its error; otherwise error is 0 here and OpenTcp
    // sets it if it fails.
    int fd = error ? -1 : VellPosixSockets::OpenTcp(error);
    if (fd < 0) {
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    std::lock_guard<std::mutex> lock(gTableMutex);
    SOCKET handle = gNextHandle;
    gNextHandle += kHandleStep;
    gSockets[handle] = SocketState{fd, false, 0};
    return handle;
}

int closesocket(SOCKET s)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    int fd;
    {
        std::lock_guard<std::mutex> lock(gTableMutex);
        auto found = gSockets.find(s);
        if (found == gSockets.end())
            return Fail(WSAENOTSOCK);
        fd = found->second.fd;
        // The handle leaves the table before the descriptor is closed. In the other order another
        // thread could look it up and use a number the system had already given to something else.
        gSockets.erase(found);
    }
    int error = 0;
    // A failure here is reported, but the handle is gone all the same and cannot be closed again.
    if (!VellPosixSockets::Close(fd, error))
        return Fail(error);
    return 0;
}

int ioctlsocket(SOCKET s, LONG command, ULONG* argument)
{
    int fd = UsableDescriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!argument)
        return Fail(WSAEFAULT);
    // Switching blocking mode is the one command supported; any non-zero argument turns
    // non-blocking on.
    if (command != FIONBIO)
        return Fail(WSAEINVAL);
    int error = 0;
    if (!VellPosixSockets::SetNonBlocking(fd, *argument != 0, error))
        return Fail(error);
    return 0;
}

int connect(SOCKET s, const sockaddr* name, int nameLength)
{
    int fd = UsableDescriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!name || nameLength < int(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    sockaddr_in target;
    // Copied instead of cast, so the caller's buffer need not be aligned for sockaddr_in.
    std::memcpy(&target, name, sizeof target);
    if (target.sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    int error = 0;
    if (VellPosixSockets::Connect(fd, target.sin_addr.s_addr, target.sin_port, error) == 0) {
        SetConnecting(s, false);
        return 0;
    }
    // Only a connect still under way is recorded. Other immediate failures are reported by this
    // return alone and leave the table entry as it was.
    if (error == WSAEWOULDBLOCK)
        SetConnecting(s, true);
    return Fail(error);
}

int send(SOCKET s, const char* bytes, int length, int flags)
{
    int fd = UsableTransfer(s, bytes, length);
    if (fd < 0)
        return SOCKET_ERROR;
    int error = 0;
    int sent = VellPosixSockets::Send(fd, bytes, length, flags, error);
    // May be less than length; the caller sends the rest.
    return sent < 0 ? Fail(error) : sent;
}

int recv(SOCKET s, char* bytes, int length, int flags)
{
    int fd = UsableTransfer(s, bytes, length);
    if (fd < 0)
        return SOCKET_ERROR;
    int error = 0;
    int received = VellPosixSockets::Recv(fd, bytes, length, flags, error);
    return received < 0 ? Fail(error) : received;
}

// ---------------------------------------------------------------- select

int VellWinsockFdIsSet(SOCKET s, fd_set* set)
{
    return Contains(set, s) ? 1 : 0;
}

void VellWinsockFdAdd(SOCKET s, fd_set* set)
{
    // A duplicate, or a socket that no longer fits, is dropped silently.
    if (!set || Contains(set, s) || set->fd_count >= FD_SETSIZE)
        return;
    set->fd_array[set->fd_count++] = s;
}

void VellWinsockFdRemove(SOCKET s, fd_set* set)
{
    if (!set)
        return;
    UINT kept = 0;
    // Closes the gap by moving later entries down, which keeps their order.
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] != s)
            set->fd_array[kept++] = set->fd_array[i];
    set->fd_count = kept;
}

int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet,
           const timeval* timeout)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    // With no socket at all this is an error, not a plain wait for the timeout.
    if (SetIsEmpty(readSet) && SetIsEmpty(writeSet) && SetIsEmpty(exceptSet))
        return Fail(WSAEINVAL);
    int timeoutMs = 0;
    if (!TimeoutToMs(timeout, timeoutMs))
        return Fail(WSAEINVAL);

    std::vector<SOCKET> sockets;
    CollectSockets(readSet, sockets);
    CollectSockets(writeSet, sockets);
    CollectSockets(exceptSet, sockets);

    // Runs parallel to entries: the same index means the same socket in both, which the loop after
    // Poll relies on.
    std::vector<Readiness> items;
    std::vector<VellPosixSockets::PollEntry> entries;
    bool alreadyReady = false;
    {
        std::lock_guard<std::mutex> lock(gTableMutex);
        for (SOCKET s : sockets) {
            auto found = gSockets.find(s);
            // One unknown handle fails the whole call before any waiting, with the caller's sets
            // unchanged.
            if (found == gSockets.end())
                return Fail(WSAENOTSOCK);
            Readiness item{};
            item.socket = s;
            item.state = found->second;
            bool wantRead = Contains(readSet, s);
            bool wantWrite = Contains(writeSet, s);
            bool wantExcept = Contains(exceptSet, s);
            // A connect under way is watched for its end whichever set asks.
            bool connecting = item.state.connecting;
            // While connecting, only writability is requested, and only for the write or exception
            // set, because that is how poll announces the end of a connect. The five false values
            // are the results that Poll fills in.
            item.entry = VellPosixSockets::PollEntry{item.state.fd,
                                                     wantRead && !connecting,
                                                     wantWrite || (connecting && wantExcept),
                                                     wantExcept && !connecting,
                                                     false,
                                                     false,
                                                     false,
                                                     false,
                                                     false};
            // The stored error was already taken from the socket, so poll need not report it
            // again; without this flag the call could wait out its timeout on a failure it knows
            // of.
            alreadyReady = alreadyReady || (item.state.connectError != 0 && wantExcept);
            items.push_back(item);
            entries.push_back(item.entry);
        }
    }

    int error = 0;
    // The table lock has been released by now, so other threads can open, use and close sockets
    // during the wait.
    if (VellPosixSockets::Poll(entries, alreadyReady ? 0 : timeoutMs, error) < 0)
        return Fail(error);

    int total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Readiness& item = items[i];
        item.entry = entries[i];
        if (item.entry.invalid)
            return Fail(WSAENOTSOCK);
        Classify(item, Contains(readSet, item.socket), Contains(writeSet, item.socket),
                 Contains(exceptSet, item.socket));
        // Counts set entries, as Winsock does: a socket both readable and writable adds 2, though
        // Poll counted it once.
        total += int(item.readable) + int(item.writable) + int(item.exception);
    }
    // The sets are rewritten only now, because the loop above still reads the caller's requests
    // from them. If nothing was ready, they end up empty and the total is 0.
    KeepReady(readSet, items, &Readiness::readable);
    KeepReady(writeSet, items, &Readiness::writable);
    KeepReady(exceptSet, items, &Readiness::exception);
    return total;
}
