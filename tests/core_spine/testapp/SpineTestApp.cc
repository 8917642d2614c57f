// A small program on the application object, run by the start-up tests as a
// subprocess. VELL_SPINE_MODE chooses what it does once running:
//   "quit"        ends itself after a few updates;
//   "wait-notify" minimizes its window and ends once another copy's notify
//                 has restored it, printing "NOTIFIED";
//   "box"         opens a message box captioned with its product name and
//                 waits in it.
// It prints "READY" when its loop runs; VELL_SPINE_PRODUCT names it, so
// parallel tests use separate single-instance names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/VellAppBase.h"
#include "platform/kernel32/CommandLine.h"
#include "platform/user32/User32.h"

namespace {

const int kQuitAfterUpdates = 20;
const int kGiveUpAfterUpdates = 3000;

std::string EnvText(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value != nullptr ? value : fallback;
}

class SpineTestApp : public Vell::VellAppBase {
public:
    SpineTestApp() {
        mProductName = EnvText("VELL_SPINE_PRODUCT", "SpineTestApp");
        mTitle = mProductName;
        mMode = EnvText("VELL_SPINE_MODE", "quit");
    }

    bool KeepFolderHook(const std::string&) override { return true; }

    void TickFrame() override {
        VellAppBase::TickFrame();
        if (mUpdateCount == 1) {
            if (mMode == "wait-notify") {
                ShowWindow(mHWnd, SW_MINIMIZE);
                mWasMinimized = IsIconic(mHWnd) != FALSE;
            }
            printf("READY\n");
            fflush(stdout);
            if (mMode == "box")
                ShowMessageBox("Waiting for a click.", mProductName, MB_OK);
        }
        if (mMode == "quit" && mUpdateCount >= kQuitAfterUpdates)
            BeginShutdown();
        if (mMode == "wait-notify" && mWasMinimized && !IsIconic(mHWnd)) {
            printf("NOTIFIED\n");
            fflush(stdout);
            BeginShutdown();
        }
        if (mUpdateCount >= kGiveUpAfterUpdates)
            BeginShutdown();
    }

private:
    std::string mMode;
    bool mWasMinimized = false;
};

}  // namespace

int main(int argc, char** argv) {
    VellSetCommandLine(argc, argv);
    SpineTestApp* app = new SpineTestApp();
    app->Initialize();
    app->Run();
    delete app;
    printf("ENDED\n");
    return 0;
}
