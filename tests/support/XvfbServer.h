// A private X server for tests that need a real window: Xvfb on a free
// display. While it runs, DISPLAY points at it and SDL_VIDEODRIVER is
// "x11"; SDL's video is restarted so that the next window opens there.
// It repeats no held key unless a test asks for it: a typing tool that waits
// for a core between a key's press and its release would type it again.
//
//   XvfbServer server;
//   VELL_START_XVFB_OR_SKIP(server);   // skips the test without Xvfb
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    // False, with the reason, when Xvfb is not installed, does not start, or
    // windows of the layer are still open on another video driver.
    bool Start(std::string* whyNot = nullptr, int width = 1024, int height = 768, int depth = 24);
    // Stops the server and puts DISPLAY and SDL_VIDEODRIVER back.
    void Stop();
    // Whether a key held past the repeat delay is repeated from now on, as
    // on a desktop; for tests about held keys, which turn it off again before
    // they type. False when the server cannot be reached.
    bool RepeatHeldKeys(bool repeat) const;
    // From the next Start on, the server writes a line into the file for
    // every client that connects to it; ConnectionsFrom counts those of a
    // process so far.
    void LogConnections(const std::string& path);
    int ConnectionsFrom(pid_t pid) const;

    bool Running() const { return mPid > 0; }
    // ":N"
    const std::string& DisplayName() const { return mDisplay; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // The whole screen as 8-bit RGB triples, row by row, taken with
    // ImageMagick's import; false when import is missing or fails.
    bool Screenshot(std::vector<unsigned char>* rgb) const;

    // The full path of an installed program, or empty.
    static std::string FindProgram(const char* name);

private:
    void SaveEnvironment();
    void RestoreEnvironment();

    pid_t mPid = -1;
    std::string mDisplay;
    std::string mConnectionLog;
    int mWidth = 0;
    int mHeight = 0;
    bool mHadDisplay = false;
    std::string mSavedDisplay;
    bool mHadDriver = false;
    std::string mSavedDriver;
};

#define VELL_START_XVFB_OR_SKIP(server)        \
    do {                                       \
        std::string vellXvfbWhyNot_;           \
        if (!(server).Start(&vellXvfbWhyNot_)) \
            GTEST_SKIP() << vellXvfbWhyNot_;   \
    } while (0)
