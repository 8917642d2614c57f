// One HTTP/1.x request on a worker thread. The caller writes the whole
// request text (request line, headers, body) and polls ResultCode once per
// update until it is no longer RESULT_BUSY; the response body is then in
// Content. Results and bodies pass through a demo recording, so a playback
// gets the same outcome without touching the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/win32/WinTypes.h"

namespace Vell {

class VellAppBase;

class HTTPTransfer {
public:
    enum Result {
        RESULT_DONE = 0,        // response received, or the server closed
        RESULT_IDLE = 1,        // no request started
        RESULT_BUSY = 2,        // request under way
        RESULT_NOT_FOUND = 3,   // status 404
        RESULT_BAD_STATUS = 4,  // a status other than 200 and 404, or a malformed one
        RESULT_CANCELLED = 5,
        RESULT_SOCKET_ERROR = 6,  // no socket, select failed, or the socket reported an exception
        RESULT_HOST_NOT_FOUND = 7,
        RESULT_CONNECT_FAILED = 8,
        RESULT_SEND_FAILED = 9,
        // Refused before any connection: a scheme other than http (https
        // would go out as plain text) or a port outside 1..65535.
        RESULT_BAD_ADDRESS = 10,
        // The server took longer than the connect or read timeout.
        RESULT_TIMED_OUT = 11,
        // The response grew past the largest one accepted.
        RESULT_TOO_LARGE = 12
    };

    HTTPTransfer();
    // Cancels, and waits until the worker has let go of the object.
    virtual ~HTTPTransfer();

    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Sends the request text unchanged to the host and port of the address,
    // on a worker thread; returns at once.
    void StartRequest(const std::string& address, const std::string& request);
    void SplitAddress(const std::string& address);
    void StartThread();
    void Cancel();
    void SetResult(int code);
    void Reset();
    void WaitFinished();
    // Exchanges the result with a demo recording or playback.
    void PollStatus();
    int ResultCode();
    // Waits in steps of kSelectWaitUs until the socket is ready; false (and
    // RESULT_SOCKET_ERROR) when select fails or reports an exception, or
    // RESULT_TIMED_OUT after timeoutMs. True at once when the transfer is
    // being stopped.
    bool WaitSocket(bool waitRead, bool waitWrite, DWORD timeoutMs);
    // How long a connect and each wait for the server's next bytes may take,
    // and the most response bytes kept; for later requests.
    void SetLimits(DWORD connectTimeoutMs, DWORD readTimeoutMs, size_t maxResponseBytes);

    int TransferId() const { return mTransferId; }
    // Ids tie a transfer to its recorded results; a fresh process starts at
    // 1. Tests that record and replay in one process set it back.
    static void SetNextTransferId(int id);
    // Runs in ResultCode between the poll and the read of the result, where
    // the worker may change it; tests change it there. Empty for none.
    static void SetBetweenPollAndRead(std::function<void(HTTPTransfer&)> hook);
    const std::string& Address() const { return mAddress; }
    const std::string& Scheme() const { return mScheme; }
    const std::string& Host() const { return mHost; }
    uint16_t Port() const { return mPort; }
    const std::string& Path() const { return mPath; }
    // The response body received so far.
    std::string Content() const;
    bool IsStarted() const { return mStarted.load(); }
    bool IsRunning() const { return mRunning.load(); }

    static const uint16_t kDefaultPort = 80;
    static const int kSelectWaitUs = 100000;
    static const int kReceiveChunkBytes = 256;
    static const DWORD kPollSleepMs = 20;
    static const DWORD kConnectTimeoutMs = 15000;
    static const DWORD kReadTimeoutMs = 30000;
    // Far beyond any answer a report host gives; a hostile server cannot
    // make the program hold more.
    static const size_t kMaxResponseBytes = 4 * 1024 * 1024;

private:
    static void TransferThread(void* argument);
    void RunTransfer();
    bool OpenSocket();
    void ConnectToHost();
    bool ResolveHost(ULONG& address);
    void SendRequest();
    void ReceiveResponse();
    void CloseSocket();
    void FinishTransfer();

    struct ReceiveState;
    // One parse step over the received text; false ends the response.
    bool ParseStep(ReceiveState& state);
    bool ParseHeaderLine(ReceiveState& state);
    void TakeStatusLine(const std::string& line);
    bool ParsePlainBody(ReceiveState& state);
    bool ParseChunkedBody(ReceiveState& state);
    void AppendContent(const std::string& text, size_t from, size_t count);

    void ReadResultFromDemo(VellAppBase& app);
    void WriteResultToDemo(VellAppBase& app);

    static int NextTransferId();

    std::atomic<int> mTransferId;
    UINT_PTR mSocket;
    std::string mRequest;
    std::string mAddress;
    std::string mScheme;
    std::string mHost;
    uint16_t mPort;
    std::string mPath;
    mutable std::mutex mContentMutex;
    std::string mContent;
    std::atomic<bool> mStarted;
    std::atomic<bool> mRunning;
    std::atomic<bool> mStop;
    std::atomic<bool> mCancelled;
    std::atomic<int> mResult;
    int mLastSyncResult;
    bool mAddressRefused;
    DWORD mConnectTimeoutMs;
    DWORD mReadTimeoutMs;
    size_t mMaxResponseBytes;
};

}  // namespace Vell
