// Pieces the demo tests share: a widget that logs what reaches it, and an
// application whose demo state the tests drive directly. Each test keeps its
// files in a SettingsFolder, which is also its settings folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Buffer.h"
#include "framework/core/VellAppBase.h"
#include "framework/widgets/Widget.h"
#include "support/SettingsFolder.h"

// Logs every input hook with the update count at which it ran. Repeated
// moves to the same point carry nothing and are logged once.
class LoggingWidget : public Vell::Widget {
public:
    explicit LoggingWidget(std::vector<std::string>* log) : mLog(log) {}

    bool AcceptsFocus() override { return true; }
    void OnGotFocus() override { Note("got-focus"); }
    void OnLostFocus() override { Note("lost-focus"); }
    void OnKeyChar(char character) override;
    void OnKeyDown(int key) override { Note("key-down " + std::to_string(key)); }
    void OnKeyUp(int key) override { Note("key-up " + std::to_string(key)); }
    void OnMouseEnter() override { Note("enter"); }
    void OnMouseLeave() override { Note("leave"); }
    void OnMouseMove(int x, int y) override { NotePosition("move", x, y); }
    void OnMouseDrag(int x, int y) override { NotePosition("drag", x, y); }
    void OnMouseDown(int x, int y, int code) override;
    void OnMouseUp(int x, int y, int code) override;
    void OnMouseWheel(int notches) override { Note("wheel " + std::to_string(notches)); }

    // Where the character keys of the sessions read and write their files.
    static std::string sDataFile;
    // The web address the 'o' key opens.
    static const char* const kWebAddress;
    // Stops logging, for a log that ends before the widget does.
    void Mute() { mLog = nullptr; }
    // Logs a line with the update count.
    void Note(const std::string& text);

private:
    void NotePosition(const char* what, int x, int y);
    std::vector<std::string>* mLog;
    bool mHavePosition = false;
    int mLastX = 0;
    int mLastY = 0;
};

class DemoApp : public Vell::VellAppBase {
public:
    DemoApp();
    ~DemoApp() override;

    // Attaches a full-size logging widget with the keyboard focus.
    void AttachLogger(std::vector<std::string>* log);
    LoggingWidget* Logger() { return mLogger; }

    // The ends of browses go to the log too.
    void OnBrowseFailed(const std::string& address) override;
    void OnBrowseRefused(const std::string& address) override;

private:
    void Note(const std::string& text);
    LoggingWidget* mLogger = nullptr;
};

// Event-stream bits for hand-made demo files.
struct DemoBits {
    Vell::Buffer stream;
    void Header(int delta, bool shortForm, int command);
};

// A demo file's bytes: header, markers, total updates and stream.
std::string DemoFileBytes(const std::string& version, const Vell::Buffer& stream,
                          int totalUpdates = 100, uint32_t fileVersion = 2,
                          const std::vector<std::pair<std::string, int>>& markers = {});
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

extern const char* const kDemoProductVersion;
extern const char* const kDemoRegistryKey;
