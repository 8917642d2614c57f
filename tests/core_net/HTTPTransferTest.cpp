// HTTP transfers against a server the test starts on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "support/Patience.h"
#include "support/TestServer.h"
#include "framework/core/HTTPTransfer.h"
#include "platform/kernel32/ThreadHooks.h"
#include "platform/wsock32/WinSockHooks.h"

using Vell::HTTPTransfer;

namespace {

// Drives HTTPTransfer through whole requests, usually against a TestServer that plays a scripted
// answer on the loopback interface. Such a test fills in the script, starts the server, hands its
// port through LocalAddress to StartRequest and polls with WaitForResult until the result leaves
// RESULT_BUSY, before it looks at Content. What the server noted (its request, its connection
// count, whether the client closed) shows what really went over the wire. Other tests need no
// server: they check address splitting, ids and the idle state, or force failures through the
// socket and thread hooks.
const char kRequest[] = "GET /probe HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";

// The host is numeric, so the tests that use it do not depend on how the machine resolves
// "localhost".
std::string LocalAddress(uint16_t port, const std::string& path = "/probe")
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Polls as the caller does, once per "update", until the transfer ends.
int WaitForResult(HTTPTransfer& transfer)
{
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    int result = transfer.ResultCode();
    while (result == HTTPTransfer::RESULT_BUSY && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = transfer.ResultCode();
    }
    // This is still RESULT_BUSY when the patience ran out, so a transfer that hangs fails the
    // caller's comparison instead of blocking the whole run.
    return result;
}

// Waits until the server holds the whole request.
bool WaitForRequest(const TestServer& server)
{
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    while (server.Request().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After a timeout the request is still empty and compares unequal, so the caller gets false.
    return server.Request() == kRequest;
}

// One scripted answer with the outcome it must lead to. The pieces, the pause and keepOpen go into
// the server's script unchanged. Where keepOpen is true, the transfer has to find the end from the
// answer itself, because no close will mark it.
struct ResponseCase {
    const char* name;
    std::vector<std::string> pieces;
    int pauseMs;
    bool keepOpen;
    // Written as plain numbers: 0 goes with the answers that are accepted, 3 with the 404, and 4
    // with the redirect and with status lines that lack a three-digit code.
    int result;
    std::string content;
};

std::string Repeated(char c, size_t count)
{
    return std::string(count, c);
}

std::vector<ResponseCase> ResponseCases()
{
    // Holds the status line alone. A row adds its header lines and must also supply the empty line
    // that ends the header.
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // 700 characters in three distinct runs, so a lost or swapped part changes the text. The row
    // that uses it cuts at 350, inside the run of b.
    const std::string big = Repeated('a', 300) + Repeated('b', 300) + Repeated('c', 100);
    // In the chunked rows the sizes 4 and 6 give "abcd" and "efghij", ten characters in all; the
    // split row cuts inside a header name, between CR and LF and inside the data. The size
    // ffffffff is 2^32 - 1, or -1 in a signed 32-bit int, and must end the body rather than be
    // used as a length. In the identity row the length 4 covers "4", CR, LF and "a", so the "b" is
    // left out. An answer that is refused for its status leaves the content empty.
    return {
        {"BodyUntilClose",
         {"HTTP/1.0 200 OK\r\nServer: t\r\n\r\nhello world"},
         0,
         false,
         0,
         "hello world"},
        {"ContentLengthKeepsExactlyThatManyWithoutWaitingForClose",
         {ok + "Content-Length: 5\r\n\r\n0123456789"},
         0,
         true,
         0,
         "01234"},
        {"ChunkedBodyInOrder",
         {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n6\r\nefghij\r\n0\r\n\r\n"},
         0,
         true,
         0,
         "abcdefghij"},
        {"ChunkedPiecesSplitAnywhere",
         {ok + "Transfer-Encoding: chu", "nked\r\n\r\n4\r", "\nab", "cd\r\n6\r\nefghij\r",
          "\n0\r\n\r\n"},
         15,
         true,
         0,
         "abcdefghij"},
        {"ChunkSizeOfAllOnesEndsTheBody",
         {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\nffffffff\r\nmore data that must not "
               "count"},
         0,
         true,
         0,
         "abcd"},
        {"UnreadableChunkSizeEndsTheBody",
         {ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nxyz\r\nzz\r\nrest"},
         0,
         true,
         0,
         "xyz"},
        {"BodyLongerThanOneReceive",
         {ok + "\r\n" + big.substr(0, 350), big.substr(350)},
         10,
         false,
         0,
         big},
        {"NotFound", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"}, 0, true, 3, ""},
        {"Redirect", {"HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"}, 0, true, 4, ""},
        {"StatusLineWithoutCode", {"HTTP/1.1\r\n\r\nbody"}, 0, true, 4, ""},
        {"StatusLineWithShortCode", {"HTTP/1.0 20\r\n\r\nbody"}, 0, true, 4, ""},
        {"NoStatusLine", {"Server: t\r\nX-Other: 1\r\n\r\nplain body"}, 0, false, 0, "plain body"},
        {"ClosedBeforeHeaderEnded", {"HTTP/1.1 200 OK\r\nContent-"}, 0, false, 0, ""},
        {"ClosedWithoutAnyAnswer", {}, 0, false, 0, ""},
        {"ContentLengthTooLargeForAnIntReadsUntilClose",
         {ok + "Content-Length: 99999999999999999999\r\n\r\nshort"},
         0,
         false,
         0,
         "short"},
        {"IdentityEncodingIsNotChunked",
         {ok + "Transfer-Encoding: identity\r\nContent-Length: 4\r\n\r\n4\r\nab"},
         0,
         true,
         0,
         "4\r\na"},
    };
}

class ResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ResponseTest, EndsWithTheExpectedResultAndContent)
{
    const ResponseCase& c = GetParam();
    TestServer::Script script;
    script.pieces = c.pieces;
    script.pauseMs = c.pauseMs;
    script.keepOpen = c.keepOpen;
    TestServer server(script);

    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(server.Port()), kRequest);
    // The wait has to come first: the content is complete once the result has left RESULT_BUSY.
    EXPECT_EQ(WaitForResult(transfer), c.result);
    EXPECT_EQ(transfer.Content(), c.content);
    // The request goes out unchanged.
    EXPECT_EQ(server.Request(), kRequest);
}

INSTANTIATE_TEST_SUITE_P(Responses, ResponseTest, ::testing::ValuesIn(ResponseCases()),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits or underscores.
                             return info.param.name;
                         });

// An address and the parts SplitAddress must make of it. Port 0 is expected where the port text is
// no number or lies outside the 16-bit range.
struct AddressCase {
    const char* address;
    const char* scheme;
    const char* host;
    uint16_t port;
    const char* path;
};

TEST(HTTPTransferTest, SplitsAddressesIntoSchemeHostPortAndPath)
{
    // Missing parts are filled in: an empty scheme, port 80 and the path "/". The range rows guard
    // against cutting the port to 16 bits, where 70000 would pass as 4464, 99999 as 34463 and -1
    // as 65535; the last row shows that a real 65535 is kept, and that the scheme keeps its case.
    const AddressCase cases[] = {
        {"http://server/a/b.php", "http", "server", 80, "/a/b.php"},
        {"http://host:8080/x", "http", "host", 8080, "/x"},
        {"https://secure:443", "https", "secure", 443, "/"},
        {"server", "", "server", 80, "/"},
        {"server/p?q=1", "", "server", 80, "/p?q=1"},
        {"//bare/path", "", "bare", 80, "/path"},
        {"http://h:notaport/", "http", "h", 0, "/"},
        {"http://h:70000/", "http", "h", 0, "/"},
        {"http://h:99999/", "http", "h", 0, "/"},
        {"http://h:-1/", "http", "h", 0, "/"},
        {"HTTP://h:65535/", "HTTP", "h", 65535, "/"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        HTTPTransfer transfer;
        transfer.SplitAddress(c.address);
        EXPECT_EQ(transfer.Address(), c.address);
        EXPECT_EQ(transfer.Scheme(), c.scheme);
        EXPECT_EQ(transfer.Host(), c.host);
        EXPECT_EQ(transfer.Port(), c.port);
        EXPECT_EQ(transfer.Path(), c.path);
        // Splitting alone already moves the transfer to RESULT_BUSY, although no request was
        // started.
        EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_BUSY);
    }
}

TEST(HTTPTransferTest, EveryRequestTakesTwoTransferIds)
{
    HTTPTransfer first;
    HTTPTransfer second;
    EXPECT_EQ(second.TransferId(), first.TransferId() + 1);
    // If the id is n here, SplitAddress leaves n + 2 and Reset n + 3, so a split takes two ids and
    // a reset one. Demo playback matches events to a transfer by its id, so a change in these
    // steps would keep existing recordings from matching.
    int before = second.TransferId();
    second.SplitAddress("http://x/");
    EXPECT_EQ(second.TransferId(), before + 2);
    second.Reset();
    EXPECT_EQ(second.TransferId(), before + 3);
}

TEST(HTTPTransferTest, NewTransferIsIdle)
{
    HTTPTransfer transfer;
    EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_IDLE);
    EXPECT_FALSE(transfer.IsStarted());
    EXPECT_FALSE(transfer.IsRunning());
}

TEST(HTTPTransferTest, RefusedPortFailsToConnect)
{
    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(TestServer::UnusedPort()), kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_CONNECT_FAILED);
    EXPECT_EQ(transfer.Content(), "");
}

TEST(HTTPTransferTest, UnknownHostIsNotFound)
{
    HTTPTransfer transfer;
    // The top-level name "invalid" is reserved and never resolves, so the lookup fails on any
    // properly set up network.
    transfer.StartRequest("http://no-such-host.invalid/x", kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_HOST_NOT_FOUND);
}

TEST(HTTPTransferTest, EmptyHostIsNotFound)
{
    HTTPTransfer transfer;
    // Nothing stands between the slashes, so the host is empty. This has to end as a failed
    // lookup, not as a bad address.
    transfer.StartRequest("http:///x", kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_HOST_NOT_FOUND);
}

TEST(HTTPTransferTest, CancellingAStalledTransferEndsItAsCancelled)
{
    TestServer::Script script;
    script.stall = true;
    // Declared before the transfer and therefore destroyed after it, so the transfer's worker is
    // gone before its server is.
    TestServer server(script);
    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(server.Port()), kRequest);
    // Wait until the server holds the request, so the worker is in select.
    ASSERT_TRUE(WaitForRequest(server));
    EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_BUSY);

    transfer.Cancel();
    // The test polls again here, so Cancel need not have the result ready when it returns.
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_CANCELLED);
    EXPECT_FALSE(transfer.IsRunning());
}

TEST(HTTPTransferTest, DestroyingAStalledTransferWaitsForItsWorker)
{
    TestServer::Script script;
    script.stall = true;
    TestServer server(script);
    {
        // The inner block ends the transfer while the server is still stalling, so the destructor
        // itself must stop a worker whose answer will never come.
        HTTPTransfer transfer;
        transfer.StartRequest(LocalAddress(server.Port()), kRequest);
        // Connected and sent: the worker is now waiting for the answer.
        ASSERT_TRUE(WaitForRequest(server));
    }
    // The worker closed its socket before the object went.
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    // The server may notice the close slightly after the destructor has returned, hence the
    // polling.
    while (!server.ClientClosed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(server.ClientClosed());
}

TEST(HTTPTransferTest, AddressesItCannotServeAreRefusedWithoutConnecting)
{
    TestServer::Script script;
    script.pieces = {"HTTP/1.0 200 OK\r\n\r\nplain"};
    TestServer server(script);
    const std::string port = std::to_string(server.Port());
    // Two schemes other than http, a port above 65535, port 0, and a port followed by a stray
    // letter.
    for (const std::string& address :
         {"https://127.0.0.1:" + port + "/probe", "ftp://127.0.0.1:" + port + "/",
          std::string("http://127.0.0.1:99999/"), std::string("http://127.0.0.1:0/"),
          "http://127.0.0.1:" + port + "x/"}) {
        SCOPED_TRACE(address);
        HTTPTransfer transfer;
        transfer.StartRequest(address, kRequest);
        // Read once, without waiting: the refusal must already stand when StartRequest returns.
        EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_BAD_ADDRESS);
        EXPECT_FALSE(transfer.IsRunning());
    }
    // The https and ftp addresses carry the live server's port, so a connect made in spite of the
    // refusal would be counted here.
    EXPECT_EQ(0, server.Connections());
}

TEST(HTTPTransferTest, ASilentServerTimesOut)
{
    TestServer::Script script;
    script.stall = true;
    TestServer server(script);
    HTTPTransfer transfer;
    // The limits are the connect wait, the read wait and the response size, in that order. Only
    // the read wait is cut, to 300 ms, so the timeout has to come from waiting for the answer; the
    // last check confirms that the request had gone out by then.
    transfer.SetLimits(HTTPTransfer::kConnectTimeoutMs, 300, HTTPTransfer::kMaxResponseBytes);
    transfer.StartRequest(LocalAddress(server.Port()), kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_TIMED_OUT);
    EXPECT_EQ(server.Request(), kRequest);
}

TEST(HTTPTransferTest, AServerThatNeverAcceptsTimesOutConnecting)
{
    // A listener whose one-place queue is already taken: the next connect
    // is never answered.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one and getsockname writes it back for the connects
    // below.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local));
    ASSERT_EQ(0, listen(listener, 0));
    ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length));
    // These sockets must stay open until the transfer has ended, since they are what keeps the
    // queue full.
    std::vector<int> queued;
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, as a blocking connect to the full queue could hold up the test itself.
        queued.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(queued.back(), reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    HTTPTransfer transfer;
    transfer.SetLimits(300, HTTPTransfer::kReadTimeoutMs, HTTPTransfer::kMaxResponseBytes);
    transfer.StartRequest(LocalAddress(ntohs(local.sin_port)), kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_TIMED_OUT);
    for (int fd : queued)
        close(fd);
    close(listener);
}

TEST(HTTPTransferTest, AnAnswerPastTheLimitIsRefusedAndNotKept)
{
    TestServer::Script script;
    // Ten times the limit of 10000 set below, so the refusal cannot hinge on how the header is
    // counted.
    script.pieces = {"HTTP/1.0 200 OK\r\n\r\n" + Repeated('x', 100000)};
    TestServer server(script);
    HTTPTransfer transfer;
    transfer.SetLimits(HTTPTransfer::kConnectTimeoutMs, HTTPTransfer::kReadTimeoutMs, 10000);
    transfer.StartRequest(LocalAddress(server.Port()), kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_TOO_LARGE);
    // The check allows a part up to the limit to remain; it does not demand empty content.
    EXPECT_LE(transfer.Content().size(), 10000u);
}

TEST(HTTPTransferTest, SecondRequestCancelsAndReplacesABusyOne)
{
    TestServer::Script stallScript;
    stallScript.stall = true;
    TestServer stalling(stallScript);
    TestServer::Script okScript;
    okScript.pieces = {"HTTP/1.0 200 OK\r\n\r\nsecond"};
    TestServer answering(okScript);

    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(stalling.Port()), kRequest);
    int firstId = transfer.TransferId();
    // Started on the same object with no Cancel in between. The stalled worker must be ended
    // first, or its late result could replace the one that belongs to "second".
    transfer.StartRequest(LocalAddress(answering.Port()), kRequest);
    EXPECT_GT(transfer.TransferId(), firstId);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(transfer.Content(), "second");
}

TEST(HTTPTransferTest, ResetReturnsAFinishedTransferToIdle)
{
    TestServer::Script script;
    script.pieces = {"HTTP/1.0 200 OK\r\n\r\nbody"};
    TestServer server(script);
    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(server.Port()), kRequest);
    ASSERT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_DONE);
    transfer.Reset();
    EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_IDLE);
    EXPECT_EQ(transfer.Content(), "");
    EXPECT_EQ(transfer.Address(), "");
}

TEST(HTTPTransferTest, NoSocketIsASocketErrorNotAConnectFailure)
{
    // The transfer must stop at the failed socket() instead of going on to
    // connect (which would report a connect failure over it).
    VellFailNextSockets(1);
    HTTPTransfer transfer;
    transfer.StartRequest(LocalAddress(TestServer::UnusedPort()), kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_SOCKET_ERROR);
    // Sets the count back to 0, so that no forced failure is left for a later test if this
    // transfer never asked for a socket.
    VellFailNextSockets(0);
}

TEST(HTTPTransferTest, WorkerThatCannotStartEndsWithASocketError)
{
    VellFailNextThreadStarts(1);
    {
        HTTPTransfer transfer;
        transfer.StartRequest("http://127.0.0.1:1/", kRequest);
        // Read without polling: no worker exists to report later, so StartRequest itself has to
        // leave the error behind.
        EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_SOCKET_ERROR);
        EXPECT_FALSE(transfer.IsStarted());
        EXPECT_FALSE(transfer.IsRunning());
    }  // and its destructor does not wait for a worker that never ran
    VellFailNextThreadStarts(0);
}

}  // namespace
