/*
 * Plays a scripted server on the loopback address, for one client at a time, on a thread of its
 * own. The constructor listens before it starts the thread, so clients can connect as soon as the
 * object exists. Serve accepts a connection, Answer reads the request and follows the script, and
 * Serve closes the connection before taking the next. Waits for a client go through WaitReadable,
 * which looks at the stop flag between short polls.
 */
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kStepMs = 20;
const char kRequestEnd[] = "\r\n\r\n";
// The leading line end ties the match to the start of a header line, so "X-Content-Length: 5" does
// not count.
const char kContentLengthHeader[] = "\r\nContent-Length: ";

// A request without the header has no body to wait for.
size_t DeclaredBodyLength(const std::string& headers)
{
    const size_t at = headers.find(kContentLengthHeader);
    if (at == std::string::npos)
        return 0;
    return size_t(strtoul(headers.c_str() + at + strlen(kContentLengthHeader), nullptr, 10));
}

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // After a bind to port 0 this is how the port the kernel picked becomes known.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

int BoundSocket()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("test server: no socket");
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 lets the kernel choose a free port, so tests running in parallel do not collide.
    sockaddr_in address = Loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("test server: bind failed");
    }
    return fd;
}

}  // namespace

// mListener must be declared before mPort, because members are initialised in that order and
// BoundPort needs the open socket.
TestServer::TestServer(const Script& script)
    : mScript(script),
      mListener(BoundSocket()),
      mPort(BoundPort(mListener)),
      mStopping(false),
      mConnections(0),
      mClientClosed(false)
{
    if (listen(mListener, 8) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        close(mListener);
        throw std::runtime_error("test server: listen failed");
    }
    mThread = std::thread([this] { Serve(); });
}

TestServer::~TestServer()
{
    // The thread must have ended before the listener closes, or it could poll a descriptor that is
    // closed or already reused.
    Stop();
    close(mListener);
}

void TestServer::Stop()
{
    mStopping = true;
    if (mThread.joinable())
        mThread.join();
}

std::string TestServer::Request() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mRequest;
}

uint16_t TestServer::UnusedPort()
{
    // This socket never listens, so connecting to the port afterwards is refused unless something
    // else has taken it.
    int fd = BoundSocket();
    uint16_t port = BoundPort(fd);
    close(fd);
    return port;
}

bool TestServer::WaitReadable(int fd, int stepMs)
{
    pollfd entry{fd, POLLIN, 0};
    while (!mStopping.load()) {
        // 0 means the step passed without an event, and an interrupted poll is retried. A hang-up
        // also counts as ready; the following recv then reports it.
        int ready = poll(&entry, 1, stepMs);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

void TestServer::Serve()
{
    while (WaitReadable(mListener, kStepMs)) {
        int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        mConnections++;
        if (!mScript.closeAtOnce)
            Answer(connection);
        close(connection);
    }
}

bool TestServer::ReadRequest(int connection)
{
    std::string request;
    char bytes[512];
    // The largest size_t keeps the loop reading until the end of the headers gives the real
    // length.
    size_t expected = std::string::npos;
    while (request.size() < expected) {
        if (!WaitReadable(connection, kStepMs))
            return false;
        ssize_t count = recv(connection, bytes, sizeof bytes, 0);
        if (count <= 0)
            return false;
        request.append(bytes, size_t(count));
        const size_t headerEnd = request.find(kRequestEnd);
        // With the headers' end at 80 and a declared body of 10, the loop reads until it has 80 +
        // 4 + 10 = 94 bytes.
        if (headerEnd != std::string::npos)
            expected =
                headerEnd + strlen(kRequestEnd) + DeclaredBodyLength(request.substr(0, headerEnd));
    }
    // Only a complete request is stored, so Request() never returns half of one.
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequest = request;
    return true;
}

void TestServer::WaitUntilClosedOrStopped(int connection)
{
    char bytes[256];
    while (WaitReadable(connection, kStepMs)) {
        // What the client still sends is dropped. Only an end or an error sets mClientClosed; a
        // wait ended by Stop does not.
        if (recv(connection, bytes, sizeof bytes, 0) <= 0) {
            mClientClosed = true;
            return;
        }
    }
}

void TestServer::Answer(int connection)
{
    if (!ReadRequest(connection))
        return;
    if (mScript.stall) {
        WaitUntilClosedOrStopped(connection);
        return;
    }
    for (size_t i = 0; i < mScript.pieces.size(); ++i) {
        // The pause falls between pieces: three pieces with 50 ms take at least 100 ms. Stop waits
        // for it to pass.
        if (i > 0 && mScript.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(mScript.pauseMs));
        const std::string& piece = mScript.pieces[i];
        // MSG_NOSIGNAL turns a vanished client into an error return; otherwise SIGPIPE could end
        // the whole test process.
        if (send(connection, piece.data(), piece.size(), MSG_NOSIGNAL) < 0)
            return;
    }
    if (mScript.keepOpen)
        WaitUntilClosedOrStopped(connection);
}
