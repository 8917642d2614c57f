// The game's resource loading as its start-up runs it: the manifest, the
// groups "Init" and "FormLoading", then "Game" (every image, sound and font
// the title and play need), on the generated data tree, into a 32-bit
// software display (as under a 24-bit X server) and into a 16-bit one.
// Beside it, plain libpng decoding every PNG file the image records of those
// groups name into 32-bit pixels, one after another: the floor of the image
// part of the work on one thread. Image files are read ahead on worker
// threads as in the game, so wall time is the figure; the CPU column counts
// the loading thread alone.
//
// Run: cmake --build build --target bench_game_loading game-data &&
//      build/bench/bench_game_loading
// VELL_GAME_DATA names the data tree (default: build/bin beside the bench).
// Target: loading within 2x of the plain decode.
#include <benchmark/benchmark.h>

#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchRun.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerImageRes.h"

namespace {

const double kTargetRatio = 2.0;
const char kManifest[] = "properties/resources.xml";
const char* const kStartUpGroups[] = {"Init", "FormLoading", "Game"};

bool EnterDataFolder(benchmark::State& state)
{
    if (chdir(BenchData::DataFolder().c_str()) == 0)
        return true;
    state.SkipWithError(("no game data at " + BenchData::DataFolder()).c_str());
    return false;
}

// The files of the image records of the start-up groups, as the manifest
// names them.
std::vector<std::string> StartUpImageFiles()
{
    Vell::ResourceManager manager(nullptr);
    std::vector<std::string> files;
    if (!manager.ReadManifestFile(kManifest))
        return files;
    for (const auto& entry : manager.mImageMap) {
        const Vell::ResourceManager::BaseRes* res = entry.second;
        for (const char* group : kStartUpGroups)
            if (res->mGroup == group && !res->mFromProgram)
                files.push_back(res->mPath);
    }
    return files;
}

// The application with its display and sound manager, as the game has them
// when its start-up loads its groups.
class LoadingApp {
public:
    explicit LoadingApp(int bitsPerPixel) : mDesktop(bitsPerPixel)
    {
        mApp.mBitsPerPixel = bitsPerPixel;
        mDisplay = BenchDisplay::OpenDisplay(mApp, false);
    }
    ~LoadingApp() { ForgetResources(); }

    bool Ready() const { return mDisplay != nullptr; }

    // A fresh manager and sound manager, so each load starts as the program's
    // does (sound ids from 0, nothing in the shared-image table).
    void MakeFreshManagers()
    {
        ForgetResources();
        mApp.mResourceManager = new Vell::ResourceManager(&mApp);
        mApp.mSoundManager = new Vell::DSoundManager(nullptr, false);
    }

    // The start-up's loading; false with the manager's first error kept.
    bool LoadStartUpGroups()
    {
        Vell::ResourceManager* manager = mApp.mResourceManager;
        if (!manager->ReadManifestFile(kManifest))
            return false;
        for (const char* group : kStartUpGroups)
            if (!manager->LoadGroup(group))
                return false;
        return true;
    }

    std::string Error() const { return mApp.mResourceManager->FirstErrorText(); }

private:
    void ForgetResources()
    {
        if (mApp.mResourceManager != nullptr) {
            for (const char* group : kStartUpGroups)
                mApp.mResourceManager->UnloadGroup(group);
        }
        mApp.PurgeSharedImages();
        delete mApp.mResourceManager;
        mApp.mResourceManager = nullptr;
        delete mApp.mSoundManager;
        mApp.mSoundManager = nullptr;
    }

    BenchDisplay::Desktop mDesktop;
    Vell::VellAppBase mApp;
    Vell::DDInterface* mDisplay = nullptr;
};

void LoadStartUpGroups(benchmark::State& state, int bitsPerPixel)
{
    if (!EnterDataFolder(state))
        return;
    LoadingApp app(bitsPerPixel);
    if (!app.Ready()) {
        state.SkipWithError("the display could not be set up");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        app.MakeFreshManagers();
        state.ResumeTiming();
        if (!app.LoadStartUpGroups()) {
            state.SkipWithError(("the groups did not load: " + app.Error()).c_str());
            return;
        }
    }
}

void BM_LoadStartUpGroups_32(benchmark::State& state)
{
    LoadStartUpGroups(state, 32);
}
void BM_LoadStartUpGroups_16(benchmark::State& state)
{
    LoadStartUpGroups(state, 16);
}

// libpng's simplified reader into 0xAARRGGBB words, as ours delivers them.
bool DecodeWithPlainLibpng(const std::string& path, std::vector<png_uint_32>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(size_t(image.width) * image.height);
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

void BM_PlainLibpngStartUpImages(benchmark::State& state)
{
    if (!EnterDataFolder(state))
        return;
    std::vector<std::string> files = StartUpImageFiles();
    if (files.empty()) {
        state.SkipWithError("the manifest names no images");
        return;
    }
    for (auto _ : state) {
        for (const std::string& file : files) {
            // A fresh array each time, as every loaded image gets one.
            std::vector<png_uint_32> pixels;
            if (!DecodeWithPlainLibpng(file, pixels)) {
                state.SkipWithError(("libpng could not read " + file).c_str());
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.counters["images"] = double(files.size());
}

}  // namespace

BENCHMARK(BM_LoadStartUpGroups_32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStartUpGroups_16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibpngStartUpImages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchDisplay::UseHeadlessDrivers();
    return BenchRun::RunAndReport(argc, argv, [](const BenchRun::TimeKeeper& times) {
        times.PrintRatio("start-up groups (32-bit) vs plain libpng decode",
                         "BM_LoadStartUpGroups_32", "BM_PlainLibpngStartUpImages", kTargetRatio);
    });
}
