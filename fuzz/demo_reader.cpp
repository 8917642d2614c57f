// libFuzzer target: the demo file reader, then a playback of whatever it
// accepted, with every demo-passed operation asked along the way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzScratch.h"
#include "framework/core/Buffer.h"
#include "framework/core/VellAppBase.h"

namespace {

// Saves the input as a scratch file, loads it as a demo in a new application and, if the load
// succeeds, steps the playback with the same set of calls each time. The application is deleted
// after each input, so its members carry nothing into the next.
const int kMaxUpdates = 2000;

class FuzzDemoApp : public Vell::VellAppBase {
public:
    FuzzDemoApp()
    {
        mProductVersion = "1.0";
        mRegKey = "Fuzz";
        mLoadingThreadWanted = false;
    }
};

void PlayBriefly(FuzzDemoApp& app)
{
    app.LoadSettings();
    app.mLoadingDone = true;
    for (int step = 0; step < kMaxUpdates && !app.mShuttingDown; ++step) {
        app.ReplayDemoEvents();
        Vell::Buffer data;
        app.LoadBufferFile("fuzz-none", data);
        app.FileIsPresent("fuzz-none");
        bool flag = false;
        app.DemoPassBool(flag);
        int result = 0;
        std::string content;
        app.DemoTakeHttpResult(step, result, content);
        // A false update alone does not end playback: the demo buffer must be exhausted too.
        // Otherwise the loop runs until shutdown or the step cap.
        if (!app.RunUpdate() && app.mDemoBuffer->Exhausted())
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("demo.dmo", data, size);
    if (path.empty())
        return 0;

    FuzzDemoApp* app = new FuzzDemoApp();
    app->mPlaying = true;
    app->mDemoFileName = path;
    std::string error;
    if (app->LoadDemoFile(error))
        PlayBriefly(*app);
    delete app;
    return 0;
}
