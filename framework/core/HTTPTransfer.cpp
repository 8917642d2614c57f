/*
 * Runs one HTTP request on a worker thread over a non-blocking socket. StartRequest splits the
 * address and starts the worker, which connects, sends, receives and closes in that order; once
 * mStop is set, the remaining network steps are skipped. The owner and the worker share atomic
 * flags, an atomic result and a body guarded by a mutex. The owner polls for the outcome, and the
 * same poll writes result changes to a demo recording or takes them from a playback, where no
 * worker is started. Transfer ids link the two runs, so transfers must be created and started in
 * the same order in both.
 */
#include "framework/core/HTTPTransfer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/wsock32/WinSock.h"

namespace Vell {

namespace {

const char kLineEnd[] = "\r\n";
const size_t kLineEndLength = 2;
const char kStatusPrefix[] = "HTTP/1.";
// The prefix fills indexes 0 to 6, the minor version and a space 7 and 8, so the code starts at 9:
// "HTTP/1.1 404 Not Found" gives "404".
const size_t kStatusCodeIndex = 9;
const size_t kStatusCodeLength = 3;
const char kTransferEncoding[] = "Transfer-Encoding: ";
const char kContentLength[] = "Content-Length: ";
const ULONG kAllOnesAddress = 0xFFFFFFFFUL;
const char kOnlyScheme[] = "http";
const long kHighestPort = 65535;
const size_t kMostPortDigits = 5;

// "80" to 80; 0 for anything that is not a port number.
uint16_t PortNumber(const std::string& text)
{
    // Five digits keep the value at 99999 or less, so strtol cannot overflow, and the digit check
    // turns away the signs and spaces strtol would accept.
    if (text.empty() || text.size() > kMostPortDigits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // "65536" passes the digit check but becomes 0 here; a plain cast would wrap it to port 0 and
    // "65616" to port 80.
    return value <= kHighestPort ? uint16_t(value) : 0;
}

std::atomic<int> gNextTransferId{1};
std::function<void(HTTPTransfer&)> gBetweenPollAndRead;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The C library's integer conversion, kept inside int instead of overflowing.
long ClampedInteger(const std::string& text, long low, long high)
{
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol itself stops at the limits of long, and this narrows the value further: "3000000000"
    // gives INT_MAX. Text without a leading number gives 0.
    return std::max(low, std::min(high, value));
}

size_t BytesFrom(const std::string& text, size_t position)
{
    return text.size() > position ? text.size() - position : 0;
}

}  // namespace

// Parsing progress of one response. The raw bytes stay in received to the end, and position marks
// the first one not yet parsed. contentLength counts down the body bytes still due, and
// chunkRemainder is 0 between chunks.
struct HTTPTransfer::ReceiveState {
    std::string received;
    size_t position = 0;
    bool headerDone = false;
    bool chunked = false;
    int contentLength = 0;
    int chunkRemainder = 0;
};

int HTTPTransfer::NextTransferId()
{
    return gNextTransferId++;
}

void HTTPTransfer::SetNextTransferId(int id)
{
    gNextTransferId = id;
}

void HTTPTransfer::SetBetweenPollAndRead(std::function<void(HTTPTransfer&)> hook)
{
    gBetweenPollAndRead = std::move(hook);
}

HTTPTransfer::HTTPTransfer()
    : mTransferId(NextTransferId()),
      mSocket(0),
      mPort(kDefaultPort),
      mStarted(false),
      mRunning(false),
      mStop(false),
      mCancelled(false),
      mResult(RESULT_IDLE),
      mLastSyncResult(RESULT_IDLE),
      mAddressRefused(false),
      mConnectTimeoutMs(kConnectTimeoutMs),
      mReadTimeoutMs(kReadTimeoutMs),
      mMaxResponseBytes(kMaxResponseBytes)
{
}

HTTPTransfer::~HTTPTransfer()
{
    // Cancel only raises flags, and the worker holds a bare pointer to this object, so it must
    // finish first. Socket waits notice the stop within about 100 ms, but a host lookup has to
    // return by itself.
    Cancel();
    while (mRunning.load())
        Sleep(kPollSleepMs);
}

void HTTPTransfer::StartRequest(const std::string& address, const std::string& request)
{
    // SplitAddress resets the object and clears mRequest, so the request text must be stored after
    // it.
    SplitAddress(address);
    mRequest = request;
    StartThread();
}

void HTTPTransfer::SplitAddress(const std::string& address)
{
    // This waits for a worker still running, which reads the host and the request without a lock;
    // change no strings before it.
    Reset();
    // Reset has drawn an id already, so a start uses two: the first transfer of a process has id 1
    // when built and 3 after StartRequest. Drawing more or fewer would break the match with
    // existing recordings.
    mTransferId = NextTransferId();
    mAddress = address;
    mStop = false;
    mCancelled = false;
    // Busy must be set before the worker starts, since FinishTransfer turns only RESULT_BUSY into
    // RESULT_DONE.
    mResult = RESULT_BUSY;
    {
        std::lock_guard<std::mutex> lock(mContentMutex);
        mContent.clear();
    }
    mPort = kDefaultPort;
    mScheme.clear();

    size_t hostStart = 0;
    size_t slashes = address.find("//");
    if (slashes != std::string::npos) {
        mScheme = address.substr(0, slashes > 0 ? slashes - 1 : 0);
        hostStart = slashes + 2;
    }
    size_t pathStart = address.find('/', hostStart);
    if (pathStart == std::string::npos) {
        mHost = address.substr(hostStart);
        mPath = "/";
    } else {
        mHost = address.substr(hostStart, pathStart - hostStart);
        mPath = address.substr(pathStart);
    }
    size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        // A colon with nothing after it gives port 0, so the address is refused and does not fall
        // back to the default port.
        mPort = PortNumber(mHost.substr(colon + 1));
        mHost.erase(colon);
    }
    // Only plain HTTP is spoken: an "https" address sent as plain text to
    // port 80 would fail in a worse way, and a wrapped-around port would
    // reach a server nobody named.
    mAddressRefused = mPort == 0 || (!mScheme.empty() && ToLowerText(mScheme) != kOnlyScheme);
}

void HTTPTransfer::SetLimits(DWORD connectTimeoutMs, DWORD readTimeoutMs, size_t maxResponseBytes)
{
    // The worker reads these limits without a lock, so set them while no transfer is running.
    mConnectTimeoutMs = connectTimeoutMs;
    mReadTimeoutMs = readTimeoutMs;
    mMaxResponseBytes = maxResponseBytes;
}

void HTTPTransfer::StartThread()
{
    if (mAddressRefused) {
        SetResult(RESULT_BAD_ADDRESS);
        return;
    }
    mStarted = true;
    if (gVellApp && gVellApp->mPlaying)
        return;  // the result comes from the recording
    // Both flags are raised before the thread exists, because a quick worker could clear them
    // before _beginthread returns.
    mRunning = true;
    if (_beginthread(&HTTPTransfer::TransferThread, 0, this) == uintptr_t(-1)) {
        // No worker will ever clear the flags, so do it here.
        SetResult(RESULT_SOCKET_ERROR);
        mStarted = false;
        mRunning = false;
    }
}

void HTTPTransfer::Cancel()
{
    // mCancelled goes first: a worker that saw mStop alone could finish and report RESULT_DONE for
    // a cancelled transfer.
    mCancelled = true;
    mStop = true;
}

void HTTPTransfer::SetResult(int code)
{
    // Setting a result also stops the transfer. A later call overwrites an earlier result, which
    // is how FinishTransfer puts RESULT_CANCELLED over an error.
    mStop = true;
    mResult = code;
}

void HTTPTransfer::Reset()
{
    if (mRunning.load()) {
        Cancel();
        WaitFinished();
        // The worker clears started before running; wait for the last.
        while (mRunning.load())
            Sleep(kPollSleepMs);
    }
    mResult = RESULT_IDLE;
    // Must match mResult, or the next poll while recording would write the idle state as a change.
    mLastSyncResult = RESULT_IDLE;
    mTransferId = NextTransferId();
    {
        std::lock_guard<std::mutex> lock(mContentMutex);
        mContent.clear();
    }
    mAddress.clear();
    mRequest.clear();
    mStop = false;
    mCancelled = false;
    mPath.clear();
}

void HTTPTransfer::WaitFinished()
{
    // mStarted clears before mRunning, so the worker may still be touching the object when this
    // loop ends.
    while (mStarted.load()) {
        PollStatus();
        Sleep(kPollSleepMs);
    }
}

int HTTPTransfer::ResultCode()
{
    PollStatus();
    if (gBetweenPollAndRead)
        gBetweenPollAndRead(*this);
    // The worker may move on after the poll; a recording caller acts on the
    // result the demo holds, or its playback would take another path.
    VellAppBase* app = gVellApp;
    // If the poll recorded RESULT_BUSY and the worker finishes right after it, the caller still
    // gets 2 here and sees 0 on its next call, just after that call has recorded it.
    if (app && !app->mPlaying && app->mRecording)
        return mLastSyncResult;
    return mResult.load();
}

std::string HTTPTransfer::Content() const
{
    // The lock covers the copy, as the worker may be appending to the body at this moment.
    std::lock_guard<std::mutex> lock(mContentMutex);
    return mContent;
}

// ---------------------------------------------------------------- demo

void HTTPTransfer::PollStatus()
{
    VellAppBase* app = gVellApp;
    if (!app)
        return;
    if (app->mPlaying)
        ReadResultFromDemo(*app);
    else if (app->mRecording)
        WriteResultToDemo(*app);
}

void HTTPTransfer::ReadResultFromDemo(VellAppBase& app)
{
    int result = RESULT_BUSY;
    std::string content;
    // When nothing is taken, the result and the body stay as they were.
    if (!app.DemoTakeHttpResult(mTransferId, result, content))
        return;
    {
        std::lock_guard<std::mutex> lock(mContentMutex);
        mContent = content;
    }
    mResult = result;
    mLastSyncResult = result;
}

void HTTPTransfer::WriteResultToDemo(VellAppBase& app)
{
    // The worker writes the body before it leaves the busy result, so a
    // result read first comes with its whole body.
    int result = mResult.load();
    // Only changes are recorded, so many polls of a busy transfer add one entry. The body goes
    // with the final result, since it is still growing while busy.
    if (result == mLastSyncResult)
        return;
    app.DemoRecordHttpResult(mTransferId, result,
                             result == RESULT_BUSY ? std::string() : Content());
    mLastSyncResult = result;
}

// ---------------------------------------------------------------- the worker

void HTTPTransfer::TransferThread(void* argument)
{
    static_cast<HTTPTransfer*>(argument)->RunTransfer();
}

void HTTPTransfer::RunTransfer()
{
    WSADATA data;
    bool socketsStarted = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    // Each step runs only while no result has ended the transfer, so the
    // first failure is the one reported.
    if (OpenSocket())
        ConnectToHost();
    if (!mStop.load())
        SendRequest();
    if (!mStop.load())
        ReceiveResponse();
    // Closing and finishing happen on every path, also after a failure or a cancel. FinishTransfer
    // must stay last because it gives the object up.
    CloseSocket();
    if (socketsStarted)
        WSACleanup();
    FinishTransfer();
}

bool HTTPTransfer::OpenSocket()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        SetResult(RESULT_SOCKET_ERROR);
        return false;
    }
    mSocket = s;
    // Without this, connect, send and recv could block past the timeouts and miss a stop; waiting
    // is left to WaitSocket.
    ULONG nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return !mStop.load();
}

bool HTTPTransfer::ResolveHost(ULONG& address)
{
    address = inet_addr(mHost.c_str());
    if (address != INADDR_NONE)
        return true;
    hostent* entry = gethostbyname(mHost.c_str());
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return false;
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return address != kAllOnesAddress;
}

void HTTPTransfer::ConnectToHost()
{
    ULONG address = 0;
    if (!ResolveHost(address)) {
        SetResult(RESULT_HOST_NOT_FOUND);
        return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // The port needs converting to network byte order; the address from ResolveHost is in that
    // order already.
    target.sin_port = htons(mPort);
    target.sin_addr.s_addr = address;
    if (connect(mSocket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return;
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect that is still under way.
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
        SetResult(RESULT_CONNECT_FAILED);
        return;
    }
    // A refused connect shows as an exception on the socket.
    if (!WaitSocket(false, true, mConnectTimeoutMs) && mResult.load() != RESULT_TIMED_OUT)
        SetResult(RESULT_CONNECT_FAILED);
}

void HTTPTransfer::SendRequest()
{
    while (!mRequest.empty() && !mStop.load()) {
        // WaitSocket also returns true when the transfer is being stopped, hence the second check.
        if (!WaitSocket(false, true, mReadTimeoutMs) || mStop.load())
            return;
        int length = int(std::min<size_t>(mRequest.size(), INT_MAX));
        int sent = send(mSocket, mRequest.data(), length, 0);
        if (sent < 1) {
            SetResult(RESULT_SEND_FAILED);
            return;
        }
        // send may take only part of the text: if 600 of 1000 bytes went out, the remaining 400
        // follow in the next round.
        mRequest.erase(0, size_t(sent));
    }
}

void HTTPTransfer::ReceiveResponse()
{
    ReceiveState state;
    char chunk[kReceiveChunkBytes];
    while (!mStop.load()) {
        size_t before = state.position;
        if (!ParseStep(state))
            return;
        // A moved position means the parser made progress and may find more in the bytes at hand.
        // An unmoved one means it needs more from the server.
        if (state.position != before)
            continue;
        // The timeout starts anew for each piece, so it limits silence and not the length of the
        // whole response.
        if (!WaitSocket(true, false, mReadTimeoutMs) || mStop.load())
            return;
        int received = recv(mSocket, chunk, kReceiveChunkBytes, 0);
        // When the server closes, the result is still RESULT_BUSY and FinishTransfer makes it
        // RESULT_DONE; a body without a length ends this way.
        if (received < 1)
            return;
        // Headers and chunk size lines count too, since all raw bytes are kept. A response of
        // exactly the limit is accepted.
        if (state.received.size() + size_t(received) > mMaxResponseBytes) {
            SetResult(RESULT_TOO_LARGE);
            return;
        }
        state.received.append(chunk, size_t(received));
    }
}

bool HTTPTransfer::ParseStep(ReceiveState& state)
{
    if (!state.headerDone)
        return ParseHeaderLine(state);
    // Chunked coding takes precedence over a Content-Length.
    if (state.chunked)
        return ParseChunkedBody(state);
    return ParsePlainBody(state);
}

bool HTTPTransfer::ParseHeaderLine(ReceiveState& state)
{
    size_t lineEnd = state.received.find(kLineEnd, state.position);
    // The line is incomplete. Leaving the position unmoved makes ReceiveResponse fetch more, and
    // the search then starts again from the line's beginning.
    if (lineEnd == std::string::npos)
        return true;
    std::string line = state.received.substr(state.position, lineEnd - state.position);
    state.position = lineEnd + kLineEndLength;
    if (StartsWith(line, kStatusPrefix))
        TakeStatusLine(line);
    else if (StartsWith(line, kTransferEncoding))
        state.chunked = state.chunked || line.substr(sizeof kTransferEncoding - 1) != "identity";
    else if (StartsWith(line, kContentLength))
        state.contentLength =
            int(ClampedInteger(line.substr(sizeof kContentLength - 1), INT_MIN, INT_MAX));
    else if (line.empty())
        state.headerDone = true;
    return true;
}

void HTTPTransfer::TakeStatusLine(const std::string& line)
{
    // A line too short to hold a status code is no valid answer either.
    if (line.size() < kStatusCodeIndex + kStatusCodeLength) {
        SetResult(RESULT_BAD_STATUS);
        return;
    }
    std::string status = line.substr(kStatusCodeIndex, kStatusCodeLength);
    // A 200 sets nothing, so the transfer stays busy and the body is read. Other codes set mStop,
    // which ends the receive loop before any body is stored.
    if (status == "404")
        SetResult(RESULT_NOT_FOUND);
    else if (status != "200")
        SetResult(RESULT_BAD_STATUS);
}

bool HTTPTransfer::ParsePlainBody(ReceiveState& state)
{
    size_t available = BytesFrom(state.received, state.position);
    if (state.contentLength < 1) {
        // No length: the body runs until the server closes.
        AppendContent(state.received, state.position, available);
        state.position += available;
        return true;
    }
    // Bytes past the announced length are not stored. With 10 due and 4 at hand, 6 remain and the
    // result is true; reaching 0 returns false and ends the response.
    size_t count = std::min(available, size_t(state.contentLength));
    AppendContent(state.received, state.position, count);
    state.position += count;
    state.contentLength -= int(count);
    return state.contentLength > 0;
}

bool HTTPTransfer::ParseChunkedBody(ReceiveState& state)
{
    // At 0 a size line is due, otherwise chunk data. For "5\r\nhello\r\n" the position moves 3
    // over the size line, then 5 over the data and 2 over the closing line end.
    if (state.chunkRemainder == 0) {
        size_t lineEnd = state.received.find(kLineEnd, state.position);
        if (lineEnd == std::string::npos)
            return true;
        std::string sizeText =
            "0x" + TrimSpaces(state.received.substr(state.position, lineEnd - state.position));
        int size = 0;
        // A size that reads as negative ("ffffffff") ends the body like 0.
        if (!ParseIntText(sizeText, &size) || size <= 0)
            return false;
        state.chunkRemainder = size;
        state.position = lineEnd + kLineEndLength;
        return true;
    }
    size_t count =
        std::min(BytesFrom(state.received, state.position), size_t(state.chunkRemainder));
    AppendContent(state.received, state.position, count);
    state.position += count;
    state.chunkRemainder -= int(count);
    if (state.chunkRemainder == 0)
        state.position += kLineEndLength;  // the chunk's closing line end
    return true;
}

void HTTPTransfer::AppendContent(const std::string& text, size_t from, size_t count)
{
    if (count == 0)
        return;
    std::lock_guard<std::mutex> lock(mContentMutex);
    mContent.append(text, from, count);
}

bool HTTPTransfer::WaitSocket(bool waitRead, bool waitWrite, DWORD timeoutMs)
{
    SOCKET s = mSocket;
    const DWORD start = GetTickCount();
    while (!mStop.load()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (GetTickCount() - start >= timeoutMs) {
            SetResult(RESULT_TIMED_OUT);
            return false;
        }
        fd_set readSet;
        fd_set writeSet;
        fd_set exceptSet;
        // select overwrites the sets, so they are filled anew in each round.
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&exceptSet);
        if (waitRead)
            FD_SET(s, &readSet);
        if (waitWrite)
            FD_SET(s, &writeSet);
        FD_SET(s, &exceptSet);
        timeval wait{0, kSelectWaitUs};
        if (select(0, &readSet, &writeSet, &exceptSet, &wait) == SOCKET_ERROR ||
            FD_ISSET(s, &exceptSet)) {
            SetResult(RESULT_SOCKET_ERROR);
            return false;
        }
        if (FD_ISSET(s, &readSet) || FD_ISSET(s, &writeSet))
            return true;
    }
    return true;
}

void HTTPTransfer::CloseSocket()
{
    // 0 stands for no socket, which is the state after OpenSocket failed to get one.
    if (mSocket != 0)
        closesocket(mSocket);
    mSocket = 0;
}

void HTTPTransfer::FinishTransfer()
{
    if (mCancelled.load()) {
        SetResult(RESULT_CANCELLED);
    } else {
        int busy = RESULT_BUSY;
        // Only a transfer still busy becomes done; an error set by an earlier step, such as
        // RESULT_NOT_FOUND, stays.
        mResult.compare_exchange_strong(busy, RESULT_DONE);
    }
    // Running goes last: the destructor waits for it, so the worker must not
    // touch the object afterwards.
    mStarted = false;
    mRunning = false;
}

}  // namespace Vell
