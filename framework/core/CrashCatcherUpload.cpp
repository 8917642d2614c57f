// The crash report upload: a multipart form with the program's fields, the
// user's comment, the report and the recorded demo.
#include "framework/core/Buffer.h"
#include "framework/core/CrashCatcher.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"

namespace Vell {

namespace {

const char* const kBoundary = "---------------------------7d3e1f30eec";
const char* const kAttachmentFileName = "torvane.dmo";

std::string FormField(const std::string& name, const std::string& value)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" +
           value + "\r\n";
}

} // namespace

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
    if (mHasAttachment && mApp && mApp->LoadBufferFile(mAttachmentPath, attachment, true)) {
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"" +
                kAttachmentFileName + "\"\r\n" + "Content-Type: application/octet-stream\r\n" + "\r\n";
        body.append(reinterpret_cast<const char*>(attachment.Bytes()), size_t(attachment.ByteCount()));
        body += "\r\n";
    }
    body += std::string("--") + kBoundary + "--\r\n";
    return std::string("POST /plenor_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") + kBoundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; torvane)\r\n" + "Host: " + mReportHost + "\r\n" +
           "Content-Length: " + FormatString("%d", int(body.size())) + "\r\n" + "Connection: close\r\n" + "\r\n" +
           body;
}

void CrashCatcher::ShowProgressWindow()
{
    // The report transfer is not available yet: nothing can be sent.
    mWindowDone = true;
}

INT_PTR CALLBACK CrashCatcher::ProgressWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void CrashCatcher::UploadThread(void*) {}

} // namespace Vell
