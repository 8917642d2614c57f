// A small program on the application object that the crash tests run as a
// subprocess and make fault. VELL_CRASH_MODE chooses the fault, raised at the
// fifth update (the "-crash" switch faults during start-up by itself):
//   "divide"    an integer division by zero on the main thread;
//   "worker"    a write to address 0 on a worker thread while the main
//               thread keeps running;
//   "overflow"  endless recursion on the main thread;
//   "terminate" std::terminate;
//   "none"      no fault: ends after a few updates;
//   "replay"    no fault: ends once it reaches update VELL_CRASH_REPLAY_UNTIL,
//               printing "REPLAYED n" (a played demo that stops short never
//               gets there).
// It prints "READY" when its loop runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "framework/core/VellAppBase.h"
#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Kernel32.h"

namespace {

const int kFaultAtUpdate = 5;
const int kGiveUpAfterUpdates = 3000;

// Read at run time, so the compiler keeps the faulting operations.
volatile int gNumerator = 7;
volatile int gZero = 0;
volatile uintptr_t gNoAddress = 0;
volatile int gDepthSink = 0;  // written with values 0..127 only

}  // namespace

// The faulting functions have external names, so the report's stack can
// name them.
namespace crashtest {

__attribute__((no_sanitize("undefined"), noinline)) int DivideByZero() {
    return gNumerator / gZero;
}

__attribute__((no_sanitize("undefined"), noinline)) void WriteToNowhere(void*) {
    *reinterpret_cast<volatile int*>(gNoAddress) = 1;
}

// Ends only when the stack does (the sink is never negative).
__attribute__((noinline)) int Recurse(int depth) {
    volatile char pad[256];
    pad[0] = char(depth & 0x7F);
    gDepthSink = pad[0];
    if (gDepthSink < 0)
        return 0;
    return Recurse(depth + 1) + pad[0];
}

__attribute__((noinline)) void CallTerminate() {
    std::terminate();
}

}  // namespace crashtest

namespace {

std::string EnvText(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value != nullptr ? value : fallback;
}

class CrashTestApp : public Vell::VellAppBase {
public:
    CrashTestApp() {
        // Unique per run: parallel runs must not find each other as the
        // program's single running copy.
        mProductName = EnvText("VELL_CRASH_PRODUCT", "CrashTestApp");
        mTitle = mProductName;
        mMode = EnvText("VELL_CRASH_MODE", "none");
        mReplayUntil = atoi(EnvText("VELL_CRASH_REPLAY_UNTIL", "0").c_str());
    }

    bool KeepFolderHook(const std::string&) override { return true; }

    void TickFrame() override {
        VellAppBase::TickFrame();
        if (mUpdateCount == 1) {
            printf("READY\n");
            fflush(stdout);
        }
        if (mMode == "replay") {
            if (mUpdateCount >= mReplayUntil) {
                printf("REPLAYED %d\n", mUpdateCount);
                fflush(stdout);
                BeginShutdown();
            }
            return;
        }
        if (mUpdateCount >= kFaultAtUpdate && !mFaulted) {
            mFaulted = true;
            Fault();
        }
        if (mUpdateCount >= kGiveUpAfterUpdates || (mMode == "none" && mUpdateCount > kFaultAtUpdate))
            BeginShutdown();
    }

private:
    void Fault() {
        printf("FAULT %d\n", mUpdateCount);
        fflush(stdout);
        if (mMode == "divide")
            printf("%d\n", crashtest::DivideByZero());
        else if (mMode == "worker")
            _beginthread(crashtest::WriteToNowhere, 0, nullptr);
        else if (mMode == "overflow")
            printf("%d\n", crashtest::Recurse(0));
        else if (mMode == "terminate")
            crashtest::CallTerminate();
    }

    std::string mMode;
    bool mFaulted = false;
    int mReplayUntil = 0;
};

}  // namespace

int main(int argc, char** argv) {
    VellSetCommandLine(argc, argv);
    CrashTestApp* app = new CrashTestApp();
    app->Initialize();
    app->Run();
    delete app;
    printf("ENDED\n");
    return 0;
}
