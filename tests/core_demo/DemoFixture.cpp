/*
 * Drives an application through recorded or hand-made demo streams and turns what happens into
 * lines of text that tests can compare. DemoApp owns one LoggingWidget, which writes each input
 * hook, prefixed with the update count, into a vector owned by the test. Certain characters make
 * the widget ask the app for files, clipboard, registry or browser, so the answers given by the
 * demo layer reach the log too. DemoBits and DemoFileBytes build streams and whole files for
 * playback, and the log must outlive its use by the widget or be muted first.
 */
#include "DemoFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/widgets/WidgetManager.h"

const char* const kDemoProductVersion = "1.0";
const char* const kDemoRegistryKey = "Demo Test";
// Shared by all logging widgets, so a test sets it before sending the 'w', 'r' or 'e' character.
std::string LoggingWidget::sDataFile;
const char* const LoggingWidget::kWebAddress = "https://example.org/help";

void LoggingWidget::Note(const std::string& text)
{
    if (mLog == nullptr)
        return;
    // Lines read "update text", as in "1 move 5,7". The count is -1 when there is no application.
    int update = Vell::gVellApp != nullptr ? Vell::gVellApp->mUpdateCount : -1;
    mLog->push_back(std::to_string(update) + " " + text);
}

void LoggingWidget::NotePosition(const char* what, int x, int y)
{
    // Moves and drags share one last position, so a drag to the point of the last move is not
    // logged either. mHavePosition lets a first move to 0,0 through, which would otherwise equal
    // the initial values.
    if (mHavePosition && x == mLastX && y == mLastY)
        return;
    mHavePosition = true;
    mLastX = x;
    mLastY = y;
    Note(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
}

void LoggingWidget::OnMouseDown(int x, int y, int code)
{
    Note("down " + std::to_string(code) + " at " + std::to_string(x) + "," + std::to_string(y));
}

void LoggingWidget::OnMouseUp(int x, int y, int code)
{
    Note("up " + std::to_string(code) + " at " + std::to_string(x) + "," + std::to_string(y));
}

// Some characters make the widget take outside results, as program code
// would: the log then shows what the demo layer handed back.
void LoggingWidget::OnKeyChar(char character)
{
    // The cast to unsigned char keeps characters above 127 from being logged as negative numbers.
    Note(std::string("char ") + std::to_string((int)(unsigned char)character));
    Vell::VellAppBase* app = Vell::gVellApp;
    switch (character) {
    case 'w': {
        Vell::Buffer data;
        // The update count in the text tells which write a later 'r' read back.
        data.PutString("saved at " + std::to_string(app->mUpdateCount));
        Note(std::string("write ") + (app->SaveBufferFile(sDataFile, data) ? "ok" : "failed"));
        break;
    }
    case 'r': {
        Vell::Buffer data;
        bool read = app->LoadBufferFile(sDataFile, data);
        Note(std::string("read ") + (read ? data.GetString() : "failed"));
        break;
    }
    case 'e':
        Note(std::string("present ") + (app->FileIsPresent(sDataFile) ? "yes" : "no"));
        break;
    case 'c':
        Note("clipboard '" + app->GetClipboardText() + "'");
        break;
    case 'g': {
        int value = 0;
        bool found = app->RegReadInt("Counter", value);
        Note("registry " + (found ? std::to_string(value) : std::string("missing")));
        break;
    }
    case 's':
        // Stores the update count under the same name that 'g' reads.
        Note(std::string("stored ") +
             (app->RegWriteInt("Counter", app->mUpdateCount) ? "ok" : "failed"));
        break;
    case 'o':
        Note(std::string("open ") + (app->OpenWebAddress(kWebAddress, false) ? "yes" : "no"));
        break;
    default:
        break;
    }
}

DemoApp::DemoApp()
{
    // Must equal the version text in a demo file, or LoadDemoFile refuses it as made for another
    // version.
    mProductVersion = kDemoProductVersion;
    mRegKey = kDemoRegistryKey;
    mLoadingThreadWanted = false;
}

DemoApp::~DemoApp()
{
    if (mLogger != nullptr) {
        // Tests often declare their log after the app, so the vector is already gone here. Muting
        // first keeps a hook run by the detach from writing to it.
        mLogger->Mute();
        mWidgetManager->DetachChild(mLogger);
    }
    delete mLogger;
}

void DemoApp::OnBrowseFailed(const std::string& address)
{
    VellAppBase::OnBrowseFailed(address);
    Note("browse failed " + address);
}

void DemoApp::OnBrowseRefused(const std::string& address)
{
    VellAppBase::OnBrowseRefused(address);
    Note("browse refused " + address);
}

void DemoApp::Note(const std::string& text)
{
    // Browses can end before AttachLogger was called, and are then not logged.
    if (mLogger != nullptr)
        mLogger->Note(text);
}

void DemoApp::AttachLogger(std::vector<std::string>* log)
{
    // The app keeps this one pointer and deletes the widget in its destructor, so call this once
    // per app.
    mLogger = new LoggingWidget(log);
    mLogger->Resize(0, 0, 800, 600);
    mWidgetManager->SetSize(800, 600);
    mWidgetManager->AttachChild(mLogger);
    // Comes last, and makes "got-focus" the first line of the log.
    mWidgetManager->SetFocusWidget(mLogger);
}

void DemoBits::Header(int delta, bool shortForm, int command)
{
    // A short header takes 4 + 1 + 1 = 6 bits and a long one 4 + 1 + 5 = 10. The delta must lie in
    // 0..15, and a short command must be 0 or 1.
    stream.PutBits((uint32_t)delta, 4);
    stream.PutBits(shortForm ? 1 : 0, 1);
    stream.PutBits((uint32_t)command, shortForm ? 1 : 5);
}

std::string DemoFileBytes(const std::string& version, const Vell::Buffer& stream, int totalUpdates,
                          uint32_t fileVersion,
                          const std::vector<std::pair<std::string, int>>& markers)
{
    Vell::Buffer file;
    file.PutInt32(0x42BEEF78);
    file.PutInt32(fileVersion);
    file.PutInt32(1234);
    file.PutString(version);
    if (fileVersion >= 2) {
        // Built apart because its byte length goes in front of it. One marker "end" makes 4 + 2 +
        // 3 + 4 = 13 bytes: count, text length, text and update.
        Vell::Buffer block;
        block.PutInt32((uint32_t)markers.size());
        for (const auto& marker : markers) {
            block.PutString(marker.first);
            block.PutInt32((uint32_t)marker.second);
        }
        file.PutInt32((uint32_t)block.ByteCount());
        file.PutBytes(block.Bytes(), block.ByteCount());
    }
    file.PutInt32((uint32_t)totalUpdates);
    // With an empty stream the file ends after the total updates, which the loader refuses.
    if (stream.ByteCount() > 0)
        file.PutBytes(stream.Bytes(), stream.ByteCount());
    return std::string((const char*)file.Bytes(), (size_t)file.ByteCount());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string ReadBytes(const std::string& path)
{
    // A missing file gives the same empty string as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
