// A small TCP server on 127.0.0.1 and an ephemeral port, on a thread of its
// own, for the socket and HTTP tests. It takes connections one after
// another; for each it reads the request up to its empty line, then answers
// with the script's pieces (or stalls until stopped). Written on POSIX
// sockets directly, so it never shares a source with the Winsock layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestServer {
public:
    struct Script {
        // Sent one after another, with the pause between them.
        std::vector<std::string> pieces;
        int pauseMs = 0;
        // Read the request, then answer nothing until stopped.
        bool stall = false;
        // Close each connection as soon as it is accepted.
        bool closeAtOnce = false;
        // After the answer, keep the connection open until the client closes.
        bool keepOpen = false;
    };

    explicit TestServer(const Script& script);
    ~TestServer();

    uint16_t Port() const { return mPort; }
    // The bytes of the last request read: up to and with its empty line,
    // then the body its Content-Length declares.
    std::string Request() const;
    int Connections() const { return mConnections.load(); }
    // Whether the client closed a kept-open connection.
    bool ClientClosed() const { return mClientClosed.load(); }
    void Stop();

    // A port on 127.0.0.1 that nothing listens on (bound, then released).
    static uint16_t UnusedPort();

private:
    void Serve();
    void Answer(int connection);
    bool ReadRequest(int connection);
    // Waits for the descriptor to be readable, up to the step; false when
    // the server is stopping.
    bool WaitReadable(int fd, int stepMs);
    void WaitUntilClosedOrStopped(int connection);

    Script mScript;
    int mListener;
    uint16_t mPort;
    std::atomic<bool> mStopping;
    std::atomic<int> mConnections;
    std::atomic<bool> mClientClosed;
    mutable std::mutex mRequestMutex;
    std::string mRequest;
    std::thread mThread;
};
