// The crash report upload: a multipart form with the program's fields, the
// user's comment, the report and the recorded demo.
#include "framework/core/Buffer.h"
#include "framework/core/CrashCatcher.h"
#include "framework/core/HTTPTransfer.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

// Used bare in the Content-Type header. In the body two dashes go before it for each part, and two
// more follow it at the very end.
const char* const kBoundary = "---------------------------7d3e1f30eec";
const char* const kAttachmentFileName = "torvane.dmo";
// The request thread only builds the request and hands it over; a report
// window that ends waits this long for it before giving up the transfer.
const int kUploadStartWaitMs = 2000;
const int kUploadPollMs = 10;

std::string FormField(const std::string& name, const std::string& value)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n" + "\r\n" + value + "\r\n";
}

}  // namespace

// Runs on the request thread and reads the texts that the windows stored earlier. The body is put
// together first because the Content-Length header needs its size.
std::string CrashCatcher::BuildUploadRequest()
{
    FormFieldMap extraFields;
    if (mApp)
        mApp->AddCrashReportFields(extraFields);
    std::string body;
    for (const auto& field : extraFields)
        body += FormField(field.first, field.second);
    body += FormField("prod", mApp ? mApp->mProductName : std::string());
    body += FormField("version", mApp ? mApp->mProductVersion : std::string());
    body += FormField("usertext", mUserText);
    body += FormField("errortitle", mErrorTitle);
    body += FormField("errortext", mErrorText);
    Buffer attachment;
    // A demo that is not flagged, or whose file does not load, is left out and the report goes
    // without it.
    if (mHasAttachment && mApp && mApp->LoadBufferFile(mAttachmentPath, attachment, true)) {
        body += std::string("--") + kBoundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"" +
                kAttachmentFileName + "\"\r\n" + "Content-Type: application/octet-stream\r\n" +
                "\r\n";
        // Appended by length, because a binary demo can hold zero bytes that would end a C string.
        body.append(reinterpret_cast<const char*>(attachment.Bytes()),
                    size_t(attachment.ByteCount()));
        body += "\r\n";
    }
    body += std::string("--") + kBoundary + "--\r\n";
    return std::string(
               "POST /plenor_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") +
           kBoundary + "\r\nUser-Agent: Mozilla/4.0 (compatible; torvane)\r\n" +
           "Host: " + mReportHost + "\r\n" +
           "Content-Length: " + FormatString("%d", int(body.size())) + "\r\n" +
           "Connection: close\r\n" + "\r\n" + body;
}

void CrashCatcher::UploadThread(void*)
{
    const std::string request = BuildUploadRequest();
    // Starting a request resets the transfer, which would forget an abort
    // pressed while the request was being built.
    bool started = false;
    if (!mUploadAborted) {
        mReportTransfer->StartRequest(mReportHost, request);
        started = true;
    }
    // The flag is read again because an abort pressed during StartRequest may have had its Cancel
    // wiped by the reset. If nothing was started, the result is set by hand, as the progress
    // window waits for as long as the transfer is idle or busy.
    if (mUploadAborted) {
        if (started)
            mReportTransfer->Cancel();
        else
            mReportTransfer->SetResult(HTTPTransfer::RESULT_CANCELLED);
    }
    // Cleared after this thread's last use of mReportTransfer, since FinishUpload watches the flag
    // before the transfer is deleted.
    mUploadRunning = false;
}

bool CrashCatcher::StartUpload()
{
    if (!mReportTransfer)
        mReportTransfer = new HTTPTransfer();
    // Both flags are set before the thread starts. Set afterwards, they could overwrite the
    // thread's own clearing of mUploadRunning and leave it true for good.
    mUploadRunning = true;
    mUploadAborted = false;
    if (_beginthread(&CrashCatcher::UploadThread, 0, nullptr) != uintptr_t(-1))
        return true;
    mUploadRunning = false;
    return false;
}

void CrashCatcher::FinishUpload()
{
    // Polls at most 2000 / 10 = 200 times.
    for (int waited = 0; mUploadRunning && waited < kUploadStartWaitMs; waited += kUploadPollMs)
        Sleep(kUploadPollMs);
    // Only a busy transfer is cancelled, so a result already reached stays as it is.
    if (mReportTransfer && mReportTransfer->ResultCode() == HTTPTransfer::RESULT_BUSY)
        mReportTransfer->Cancel();
}

void CrashCatcher::DeleteReportTransfer()
{
    FinishUpload();
    delete mReportTransfer;
    mReportTransfer = nullptr;
}

}  // namespace Vell
