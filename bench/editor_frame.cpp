// The editor's idle frame as the editor runs it: one update, the fractional
// update, the draw of the whole widget tree through the widget manager (the
// board with its backdrop, tool panel and palette, and the ten controls
// above it) and the presentation into a window through the layer, on the
// generated editor data in software at 16 and 32 bits. The level is empty
// and template set 1 is in use, so the backdrop is the clouds under the
// hills picture, as when the editor has just started.
//
// Run: cmake --build build --target bench_editor_frame game-data &&
//      build/bench/bench_editor_frame
// VELL_GAME_DATA names the data tree (default: build/bin beside the bench);
// VELL_EDITOR_FRAME_PNG=path writes the last 32-bit frame as a picture.
// Target: at most 1 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/BenchData.h"
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchRun.h"
#include "common/AnimatedBackground.h"
#include "editor/app/EditorApp.h"
#include "editor/app/EditorResources.h"
#include "editor/board/EditorBoard.h"
#include "editor/level/EditorLevelData.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"

using namespace Corvenal;

namespace {

const double kTargetMilliseconds = 1.0;
const int kFirstTemplateSet = 1;
const int kWarmUpFrames = 30;

// The editor application with a software display and its resources loaded,
// its board attached as start-up attaches it.
class EditorFrame {
public:
    explicit EditorFrame(int bitsPerPixel) : mDesktop(bitsPerPixel)
    {
        const std::string data = BenchData::DataFolder();
        if (chdir(data.c_str()) != 0) {
            Fail("no editor data at " + data);
            return;
        }
        mApp.reset(new EditorApp());
        mApp->mBitsPerPixel = bitsPerPixel;
        mApp->mAutoEnable3D = false;  // software drawing only
        mApp->mDebugKeysEnabled = true;
        mApp->mWaitForVSync = false;  // the time of a frame, not of the display's pace
        mWindow = BenchData::OpenWindow("EditorFrameBench", "Editor frame");
        mDisplay = BenchDisplay::OpenDisplay(*mApp, false, mWindow);
        if (mDisplay == nullptr) {
            Fail("the display could not be set up");
            return;
        }
        mApp->mWidgetManager->SetSize(BenchDisplay::kWidth, BenchDisplay::kHeight);
        mApp->mWidgetManager->mScreenImage = mDisplay->GetScreenImage();
        Vell::ResourceManager* resources = mApp->mResourceManager;
        if (!resources->ReadManifestFile("properties/editorresources.xml") ||
            !resources->LoadGroup("Init") || !BindInitResources(resources)) {
            Fail("the editor resources did not load: " + resources->FirstErrorText());
            return;
        }
        InstallSharedImages();
        gLevelData.BuildImageMap();
        mBoard = new EditorBoard(mApp.get());
        mBoard->DataFolder = data + "/";
        mBoard->Resize(0, 0, BenchDisplay::kWidth, BenchDisplay::kHeight);
        mApp->EditBoard = mBoard;
        mApp->mWidgetManager->AttachChild(mBoard);
        mApp->mWidgetManager->SetFocusWidget(mBoard);
        mBoard->SelectTemplateSet(kFirstTemplateSet);
        if (gLevelData.Templates.empty()) {
            Fail("template set 1 did not load");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }

    ~EditorFrame()
    {
        mApp.reset();  // deletes the board
        gLevelData.ClearObjects();
        gLevelData.ClearTemplates();
        if (mWindow != nullptr)
            DestroyWindow(mWindow);
    }

    bool Ready() const { return mOk; }
    const std::string& Error() const { return mError; }
    int TemplateCount() const { return (int)gLevelData.Templates.size(); }

    // One update and one draw, as the main loop runs them.
    void Frame()
    {
        Vell::WidgetManager* manager = mApp->mWidgetManager;
        manager->TickWidgets();
        manager->TickWidgetsF(1.0f);
        manager->PaintScreen();
        mDisplay->Redraw(nullptr);
    }

    bool WritePicture(const std::string& path) { return BenchData::WritePicture(mDisplay, path); }

private:
    void Fail(const std::string& error)
    {
        mOk = false;
        mError = error;
    }

    BenchDisplay::Desktop mDesktop;
    std::unique_ptr<EditorApp> mApp;
    Vell::DDInterface* mDisplay = nullptr;
    HWND mWindow = nullptr;
    EditorBoard* mBoard = nullptr;  // owned by the application
    bool mOk = true;
    std::string mError;
};

std::unique_ptr<EditorFrame> gLastFrame;

void RunFrames(benchmark::State& state, int bitsPerPixel)
{
    gLastFrame.reset();
    std::unique_ptr<EditorFrame> frame(new EditorFrame(bitsPerPixel));
    if (!frame->Ready()) {
        state.SkipWithError(frame->Error().c_str());
        return;
    }
    for (auto _ : state)
        frame->Frame();
    state.counters["templates"] = frame->TemplateCount();
    gLastFrame = std::move(frame);
}

void BM_EditorIdleFrame_16(benchmark::State& state)
{
    RunFrames(state, 16);
}
void BM_EditorIdleFrame_32(benchmark::State& state)
{
    RunFrames(state, 32);
}

}  // namespace

BENCHMARK(BM_EditorIdleFrame_16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorIdleFrame_32)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchDisplay::UseHeadlessDrivers();
    return BenchRun::RunAndReport(argc, argv, [](const BenchRun::TimeKeeper& times) {
        if (const char* png = std::getenv("VELL_EDITOR_FRAME_PNG")) {
            if (gLastFrame != nullptr && gLastFrame->WritePicture(png))
                std::printf("  last frame written to %s\n", png);
        }
        gLastFrame.reset();
        for (const char* name : {"BM_EditorIdleFrame_16", "BM_EditorIdleFrame_32"})
            times.PrintLimit(name, name, kTargetMilliseconds, "ms");
    });
}
