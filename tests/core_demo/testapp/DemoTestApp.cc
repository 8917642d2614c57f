// A small program on the application object, run by the demo start-up tests
// as a subprocess in a folder of their own. Unless it plays a demo it feeds
// itself a fixed series of input messages and closes at update 12, or later
// once its loading has completed, so that a recording always holds the
// loading-complete event however late the loader ran. Every input that
// reaches its widget is printed as "LOG <update> <what>".
// VELL_DEMO_REGKEY names its registry key (may be empty); VELL_DEMO_SET_MUSIC
// sets the music level after start-up, to be saved at exit. The first draws
// of the runtime's generator are printed as "RAND <a> <b>". A recording
// prints how many bits its event stream held after the settings reads, after
// start-up and before the loading-complete event, as "STREAM <stage> <bits>",
// so that a test can cut it there. VELL_DEMO_LOAD_MS makes the loading last
// that long; VELL_DEMO_LOAD_UNTIL_CLOSED keeps it going until the program
// ends. "HELD" says that the main loop first asked for an update that could
// not run; "GAVE UP" that it ended itself at its last update, and whether
// its loading had completed. After each move that reaches its widget it
// prints where GetCursorPos says the pointer is, in client coordinates, as
// "POINTER <x>,<y>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/Buffer.h"
#include "framework/core/VellAppBase.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace {

const int kGiveUpAfterUpdates = 3000;
const int kCloseAtUpdate = 12;
const DWORD kLoadingStepMs = 10;

std::string EnvText(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value != nullptr ? value : fallback;
}

void Print(const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

class PrintingWidget : public Vell::Widget {
public:
    bool AcceptsFocus() override { return true; }
    void OnKeyChar(char c) override { Note("char " + std::to_string((int)c)); }
    void OnKeyDown(int key) override { Note("key-down " + std::to_string(key)); }
    void OnMouseMove(int x, int y) override { NoteAt("move", x, y); }
    void OnMouseDrag(int x, int y) override { NoteAt("drag", x, y); }
    void OnMouseDown(int x, int y, int code) override { Note("down " + std::to_string(code) + " " + Pos(x, y)); }
    void OnMouseUp(int x, int y, int code) override { Note("up " + std::to_string(code) + " " + Pos(x, y)); }
    void OnMouseWheel(int notches) override { Note("wheel " + std::to_string(notches)); }

private:
    // A repeated move to the same point carries nothing and is logged once.
    void NoteAt(const char* what, int x, int y) {
        if (mHavePosition && x == mLastX && y == mLastY)
            return;
        mHavePosition = true;
        mLastX = x;
        mLastY = y;
        Note(std::string(what) + " " + Pos(x, y));
        NotePointer();
    }
    void NotePointer() {
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(Vell::gVellApp->mHWnd, &pointer);
        Print("POINTER " + Pos(pointer.x, pointer.y));
    }
    bool mHavePosition = false;
    int mLastX = 0;
    int mLastY = 0;
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Note(const std::string& what) {
        Print("LOG " + std::to_string(Vell::gVellApp->mUpdateCount) + " " + what);
    }
};

// Whether the loading is kept going on purpose until the program ends.
bool LoadingLastsUntilClosed() {
    return getenv("VELL_DEMO_LOAD_UNTIL_CLOSED") != nullptr;
}

LPARAM At(int x, int y) {
    return (LPARAM)(((DWORD)(WORD)(SHORT)y << 16) | (DWORD)(WORD)(SHORT)x);
}

struct ScriptedInput {
    int update;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

const ScriptedInput kScript[] = {
    {2, WM_MOUSEMOVE, 0, At(100, 100)}, {3, WM_LBUTTONDOWN, 0, At(100, 100)},
    {4, WM_MOUSEMOVE, 0, At(-20, -5)},  {5, WM_LBUTTONUP, 0, At(-20, -5)},
    {6, WM_MOUSEMOVE, 0, At(300, 200)}, {7, WM_CHAR, 'x', 0},
    {8, WM_KEYDOWN, 'X', 0},            {9, WM_MOUSEWHEEL, (WPARAM)(120u << 16), 0},
};

class DemoTestApp : public Vell::VellAppBase {
public:
    DemoTestApp() {
        mProductName = EnvText("VELL_DEMO_PRODUCT", "DemoTestApp");
        mTitle = mProductName;
        mProductVersion = "1.0";
        mRegKey = EnvText("VELL_DEMO_REGKEY", "Demo Startup Test");
    }
    ~DemoTestApp() override {
        if (mWidget != nullptr)
            mWidgetManager->DetachChild(mWidget);
        delete mWidget;
    }

    bool KeepFolderHook(const std::string&) override { return true; }

    void PreWindowHook() override { PrintStreamBits("settings", StreamBits()); }

    void AfterInitHook() override {
        PrintStreamBits("started", StreamBits());
        Print("MUSIC " + std::to_string((int)(mMusicLevel * 100 + 0.5)));
        Print("RAND " + std::to_string(rand()) + " " + std::to_string(rand()));
        const char* music = getenv("VELL_DEMO_SET_MUSIC");
        if (music != nullptr)
            mMusicLevel = atof(music);
        mWidget = new PrintingWidget();
        mWidget->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AttachChild(mWidget);
        mWidgetManager->SetFocusWidget(mWidget);
    }

    // A loader that checks between its steps whether the program is ending.
    void LoadingThreadBody() override {
        const char* loadMs = getenv("VELL_DEMO_LOAD_MS");
        if (loadMs != nullptr)
            Sleep((DWORD)atoi(loadMs));
        if (!LoadingLastsUntilClosed())
            return;
        while (!mShuttingDown)
            Sleep(kLoadingStepMs);
    }

    bool RunUpdate() override {
        const bool loadingHandled = mLoadingCompleteHandled;
        const int bitsBefore = StreamBits();
        const bool ran = VellAppBase::RunUpdate();
        if (!loadingHandled && mLoadingCompleteHandled)
            PrintStreamBits("loading", bitsBefore);
        if (!ran && !mSaidHeld) {
            mSaidHeld = true;
            Print("HELD");
        }
        return ran;
    }

    void TickFrame() override {
        VellAppBase::TickFrame();
        if (!mPlaying) {
            for (const ScriptedInput& input : kScript) {
                if (input.update == mUpdateCount)
                    HandleWindowMessage(mHWnd, input.message,
                                        input.wParam, input.lParam);
            }
            if (!mCloseSent && mUpdateCount >= kCloseAtUpdate && LoadingEnded()) {
                mCloseSent = true;
                HandleWindowMessage(mHWnd, WM_CLOSE, 0, 0);
            }
        }
        if (mUpdateCount >= kGiveUpAfterUpdates && !mShuttingDown) {
            Print("GAVE UP at update " + std::to_string(mUpdateCount) + " with the loading " +
                  (mLoadingCompleteHandled ? "completed" : "not completed"));
            BeginShutdown();
        }
    }

private:
    // A loading kept going on purpose ends only with the program.
    bool LoadingEnded() const { return mLoadingCompleteHandled || LoadingLastsUntilClosed(); }
    int StreamBits() const { return mDemoBuffer->DataBits(); }
    void PrintStreamBits(const char* stage, int bits) {
        if (mRecording)
            Print(std::string("STREAM ") + stage + " " + std::to_string(bits));
    }

    PrintingWidget* mWidget = nullptr;
    bool mSaidHeld = false;
    bool mCloseSent = false;
};

}  // namespace

int main(int argc, char** argv) {
    VellSetCommandLine(argc, argv);
    DemoTestApp* app = new DemoTestApp();
    app->Initialize();
    app->Run();
    delete app;
    Print("ENDED");
    return 0;
}
