// The Winsock layer on POSIX sockets: start-up, error numbers, non-blocking
// connects and their refusal, select on any descriptor value, send to a
// peer that has gone.
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/Patience.h"
#include "support/TestServer.h"
#include "platform/wsock32/WinSock.h"

namespace {

// select's wait, in microseconds, for what comes at once when things work.
const long kPatienceUs = long(std::chrono::microseconds(kEventPatience).count());

// Holds the socket layer started for the length of one test and closes the sockets the test made
// through NewSocket. The static helpers wrap single calls, and ConnectAndWait chains them: it
// makes the socket non-blocking, connects, then uses select to learn how the connect ended. The
// start-up tests further down use no fixture, because they need the layer not yet started.
class WinSockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        // A failure here makes the test framework skip the test body, so no test runs on a layer
        // that did not start.
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    }
    void TearDown() override
    {
        // Sockets are closed before WSACleanup, while the layer still accepts calls.
        for (SOCKET s : mSockets)
            closesocket(s);
        WSACleanup();
    }

    SOCKET NewSocket()
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a SOCKET.
        EXPECT_NE(s, INVALID_SOCKET);
        mSockets.push_back(s);
        return s;
    }

    static void MakeNonBlocking(SOCKET s)
    {
        ULONG on = 1;
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    }

    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        return address;
    }

    static int Connect(SOCKET s, uint16_t port)
    {
        sockaddr_in address = Loopback(port);
        return connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    // select on one socket; which of the three sets still hold it.
    struct Ready {
        int count;
        bool read;
        bool write;
        bool except;
    };
    // Waits on one socket in whichever sets are asked for; the others are passed empty. Since
    // select takes out of the sets what is not ready, the flags are read after the call and show
    // readiness, not the request.
    static Ready SelectOne(SOCKET s, bool read, bool write, bool except, long waitUs)
    {
        fd_set readSet, writeSet, exceptSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&exceptSet);
        if (read)
            FD_SET(s, &readSet);
        if (write)
            FD_SET(s, &writeSet);
        if (except)
            FD_SET(s, &exceptSet);
        // Splits microseconds into seconds and the rest: 1500000 becomes 1 s and 500000 us.
        timeval wait{waitUs / 1000000, waitUs % 1000000};
        // Winsock ignores the first argument, so 0 serves here where POSIX would need the highest
        // descriptor plus one.
        int count = select(0, &readSet, &writeSet, &exceptSet, &wait);
        return Ready{count, FD_ISSET(s, &readSet) != 0, FD_ISSET(s, &writeSet) != 0,
                     FD_ISSET(s, &exceptSet) != 0};
    }

    // Connects s (non-blocking) to the port and waits until it is writable.
    void ConnectAndWait(SOCKET s, uint16_t port)
    {
        MakeNonBlocking(s);
        // A loopback connect may succeed at once, and then there is nothing to wait for. Otherwise
        // WSAEWOULDBLOCK means it is under way: a writable socket tells that it connected, an
        // exception that it failed.
        if (Connect(s, port) != 0) {
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            Ready ready = SelectOne(s, false, true, true, kPatienceUs);
            ASSERT_TRUE(ready.write);
            ASSERT_FALSE(ready.except);
        }
    }

    // Only sockets that are still open belong here. A test that closes one itself must create it
    // without NewSocket, or TearDown would close the same number again.
    std::vector<SOCKET> mSockets;
};

// Needs the layer not started, so it relies on the tests before it in the same process having
// matched each successful WSAStartup with a WSACleanup.
TEST(WinSockStartupTest, CallsBeforeStartupFailWithNotInitialised)
{
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WSAGetLastError(), 10093);
}

TEST(WinSockStartupTest, VersionsFromOneOneAreAccepted)
{
    struct Case {
        WORD requested;
        int result;
        WORD granted;
    };
    // MAKEWORD puts the major version in the low byte, so the words cannot be compared as plain
    // numbers: 3.0 is 0x0003 and would fall below 1.1 at 0x0101, while 0.9 is 0x0900 and would lie
    // above it. A request beyond 2.2 is granted as 2.2.
    const Case cases[] = {
        {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},     {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},     {MAKEWORD(1, 0), WSAVERNOTSUPPORTED, 0},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        WSADATA data;
        std::memset(&data, 0, sizeof data);
        EXPECT_EQ(WSAStartup(c.requested, &data), c.result);
        // Only a successful start-up is paired with a cleanup; after a refused one there is
        // nothing to undo.
        if (c.result == 0) {
            EXPECT_EQ(data.wVersion, c.granted);
            EXPECT_EQ(WSACleanup(), 0);
        }
    }
    // The error comes back as the return value, as WSAStartup does not report through
    // WSAGetLastError. No cleanup follows, so this failed call must not count as a start-up.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), WSAEFAULT);
}

TEST_F(WinSockTest, ErrorNumbersAreWinsocks)
{
    // The numbers demo files and callers compare against.
    EXPECT_EQ(WSAEWOULDBLOCK, 10035);
    EXPECT_EQ(WSAENOTSOCK, 10038);
    EXPECT_EQ(WSAECONNREFUSED, 10061);
    EXPECT_EQ(WSAHOST_NOT_FOUND, 11001);

    struct Case {
        const char* name;
        int family;
        int type;
        int protocol;
        int error;
    };
    // The rows follow the order of the arguments: a bad family, then a bad type, then a bad
    // protocol, each with valid arguments before it, so the error tells which one was refused.
    const Case cases[] = {
        {"IPv6", 23, SOCK_STREAM, IPPROTO_TCP, WSAEAFNOSUPPORT},
        {"Datagram", AF_INET, 2, 0, WSAESOCKTNOSUPPORT},
        {"UdpProtocol", AF_INET, SOCK_STREAM, 17, WSAEPROTONOSUPPORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(socket(c.family, c.type, c.protocol), INVALID_SOCKET);
        EXPECT_EQ(WSAGetLastError(), c.error);
    }
    EXPECT_NE(NewSocket(), INVALID_SOCKET);
}

TEST_F(WinSockTest, UnknownAndClosedSocketsAreNotSockets)
{
    // Made directly and not through NewSocket, because the test closes it itself.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_NE(s, SOCKET(0));
    EXPECT_EQ(closesocket(s), 0);
    // Besides the closed socket there are 0 and 1, which in a POSIX process are standard input and
    // output: the layer must refuse them and not close them. No socket may be opened between the
    // close above and the loop, as it could be given the same number again.
    const SOCKET notSockets[] = {s, 0, 1, 12345};
    char byte = 0;
    ULONG on = 1;
    for (SOCKET bad : notSockets) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(closesocket(bad), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        EXPECT_EQ(send(bad, &byte, 1, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        EXPECT_EQ(recv(bad, &byte, 1, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        EXPECT_EQ(ioctlsocket(bad, FIONBIO, &on), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        EXPECT_EQ(SelectOne(bad, true, false, false, 0).count, SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    }
}

TEST_F(WinSockTest, AddressesConvertBetweenTextAndNetworkOrder)
{
    // The expected values are those of a little-endian machine, where network order reverses the
    // bytes.
    EXPECT_EQ(htons(0x1234), 0x3412);
    EXPECT_EQ(ntohs(htons(8080)), 8080);
    EXPECT_EQ(htonl(0x7F000001UL), 0x0100007FUL);
    struct Case {
        const char* text;
        ULONG address;
    };
    const Case cases[] = {
        {"127.0.0.1", htonl(0x7F000001UL)},
        {"10.1.2.3", htonl(0x0A010203UL)},
        {"server", INADDR_NONE},
        {"", INADDR_NONE},
        {"1.2.3.4.5", INADDR_NONE},
        {"300.1.1.1", INADDR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(inet_addr(c.text), c.address);
    }
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST_F(WinSockTest, HostNamesResolveToIPv4Addresses)
{
    hostent* local = gethostbyname("localhost");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->h_addrtype, AF_INET);
    EXPECT_EQ(local->h_length, 4);
    ASSERT_NE(local->h_addr_list[0], nullptr);
    ULONG address = 0;
    // Copied out before the next lookup, which may reuse the storage behind the returned pointer.
    // memcpy also avoids reading a ULONG through a char pointer that may not be aligned for it.
    std::memcpy(&address, local->h_addr, sizeof address);
    EXPECT_EQ(address, inet_addr("127.0.0.1"));

    hostent* literal = gethostbyname("127.0.0.2");
    ASSERT_NE(literal, nullptr);
    std::memcpy(&address, literal->h_addr_list[0], sizeof address);
    EXPECT_EQ(address, inet_addr("127.0.0.2"));

    EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(gethostbyname(nullptr), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(WinSockTest, RefusedNonBlockingConnectShowsAsAnException)
{
    SOCKET s = NewSocket();
    MakeNonBlocking(s);
    // On some systems the refusal arrives within the connect call itself. There is then no pending
    // connect to wait for, so the test is skipped rather than failed.
    if (Connect(s, TestServer::UnusedPort()) == SOCKET_ERROR &&
        WSAGetLastError() == WSAECONNREFUSED)
        GTEST_SKIP() << "the system refused the connect at once";
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    Ready ready = SelectOne(s, false, true, true, kPatienceUs);
    // Exactly one set may still hold the socket: the refusal shows in the exception set, and the
    // write set must be cleared.
    EXPECT_EQ(ready.count, 1);
    EXPECT_FALSE(ready.write);
    EXPECT_TRUE(ready.except);
    // It stays refused for later waits too.
    ready = SelectOne(s, false, true, true, kPatienceUs);
    // POSIX clears a socket's pending error once it has been read, so a second wait passes only if
    // the refusal is remembered.
    EXPECT_TRUE(ready.except);
}

TEST_F(WinSockTest, ConnectedSocketExchangesBytes)
{
    TestServer::Script script;
    script.pieces = {"answer"};
    TestServer server(script);
    SOCKET s = NewSocket();
    ConnectAndWait(s, server.Port());

    const std::string request = "ask\r\n\r\n";
    EXPECT_EQ(send(s, request.data(), int(request.size()), 0), int(request.size()));
    Ready ready = SelectOne(s, true, false, true, kPatienceUs);
    EXPECT_TRUE(ready.read);
    EXPECT_FALSE(ready.except);
    std::string received;
    char bytes[64];
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    // The answer may arrive in parts, so bytes are gathered until recv returns 0. A negative count
    // means nothing has come yet and leads to another round, each waiting up to 100 ms in select;
    // the deadline ends the loop if the close never comes.
    for (;;) {
        SelectOne(s, true, false, false, 100000);
        int count = recv(s, bytes, sizeof bytes, 0);
        if (count == 0 || std::chrono::steady_clock::now() > deadline)
            break;  // the server closed after its answer
        if (count > 0)
            received.append(bytes, size_t(count));
    }
    EXPECT_EQ(received, "answer");
    EXPECT_EQ(server.Request(), request);
}

TEST_F(WinSockTest, RecvWithoutDataWouldBlock)
{
    TestServer::Script script;
    script.stall = true;
    TestServer server(script);
    SOCKET s = NewSocket();
    ConnectAndWait(s, server.Port());
    char byte;
    EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    // The wait is expected to run out in full, so it is kept to 50 ms. A count of 0 is select's
    // timeout, not an error.
    Ready ready = SelectOne(s, true, false, true, 50000);
    EXPECT_EQ(ready.count, 0);
    EXPECT_FALSE(ready.read);
}

TEST_F(WinSockTest, SendToAPeerThatHasGoneFailsWithoutASignal)
{
    TestServer::Script script;
    script.closeAtOnce = true;
    TestServer server(script);
    SOCKET s = NewSocket();
    ConnectAndWait(s, server.Port());
    // The first sends may still be taken; soon the reset comes back.
    std::string block(4096, 'x');
    int result = 0;
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    // On POSIX a write to a closed connection raises SIGPIPE by default, which would end the whole
    // test process, so reaching the checks below is part of the test. The select before each send
    // waits for room: without it a full buffer could end the loop with WSAEWOULDBLOCK instead of
    // the reset.
    while (result != SOCKET_ERROR && std::chrono::steady_clock::now() < deadline) {
        SelectOne(s, false, true, false, 100000);
        result = send(s, block.data(), int(block.size()), 0);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(WinSockTest, SelectWorksForDescriptorsAbove64)
{
    // Push the next descriptors past 64, where a fixed-size select breaks.
    std::vector<int> fillers;
    // dup returns the lowest free number, so 80 copies fill the low ones and the sockets made
    // afterwards lie above 64.
    while (fillers.size() < 80)
        fillers.push_back(dup(0));
    TestServer::Script script;
    script.stall = true;
    TestServer server(script);
    SOCKET s = NewSocket();
    ConnectAndWait(s, server.Port());
    Ready ready = SelectOne(s, false, true, true, kPatienceUs);
    EXPECT_TRUE(ready.write);
    EXPECT_FALSE(ready.except);
    for (int fd : fillers)
        close(fd);
}

TEST_F(WinSockTest, FdSetHoldsEachSocketOnceAndAtMost64)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(SOCKET(7), &set);
    FD_SET(SOCKET(7), &set);
    EXPECT_EQ(set.fd_count, 1u);
    // One entry is already present, so only 63 of these 100 sockets fit; adding to a full set
    // changes nothing and reports no error.
    for (SOCKET s = 100; s < 200; ++s)
        FD_SET(s, &set);
    EXPECT_EQ(set.fd_count, UINT(FD_SETSIZE));
    EXPECT_TRUE(FD_ISSET(SOCKET(7), &set));
    FD_CLR(SOCKET(7), &set);
    EXPECT_FALSE(FD_ISSET(SOCKET(7), &set));
    EXPECT_EQ(set.fd_count, UINT(FD_SETSIZE - 1));
}

TEST_F(WinSockTest, SelectRejectsEmptySetsAndNegativeTimes)
{
    fd_set empty;
    FD_ZERO(&empty);
    // A valid wait, so the error can come only from the empty sets. The second half turns this
    // round, with a real socket and a negative time.
    timeval wait{0, 1000};
    EXPECT_EQ(select(0, &empty, nullptr, nullptr, &wait), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    SOCKET s = NewSocket();
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(s, &readSet);
    timeval negative{-1, 0};
    EXPECT_EQ(select(0, &readSet, nullptr, nullptr, &negative), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST_F(WinSockTest, UnknownIoctlIsInvalid)
{
    SOCKET s = NewSocket();
    ULONG value = 0;
    EXPECT_EQ(ioctlsocket(s, 0x4004667F, &value), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // The command is valid this time and its argument is null, which gives WSAEFAULT instead of
    // the WSAEINVAL of an unknown command.
    EXPECT_EQ(ioctlsocket(s, FIONBIO, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

}  // namespace
