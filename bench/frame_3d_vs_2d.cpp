// One game-like frame drawn through the display in 3-D (the rasteriser),
// in 2-D on the draw surface at 16 and at 32 bits, and the same calls into
// a memory image: an 800 x 600 backdrop, 150 sprites of which 50 turned,
// and 200 additive particles. The cold variants cycle through a ring of
// backdrops larger than the caches.
//
// Run: cmake --build build --target bench_frame_3d_vs_2d && build/bench/bench_frame_3d_vs_2d
// Targets: the 2-D display frames within 1.5x of the memory frame and
// under 1 ms; the 3-D frame under 2 ms. With --benchmark_repetitions the
// ratios use the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/Color.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Rect.h"
#include "framework/media/MemoryImage.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

using namespace Vell;

namespace {

const int kFrameWidth = 800;
const int kFrameHeight = 600;
const int kSpriteSize = 32;
const int kSpriteCount = 150;
const int kTurnedSprites = 50;
const int kParticleSize = 8;
const int kParticleCount = 200;
const int kColdRing = 24;  // 24 backdrops of 1.9 MB
const double kTargetRatio = 1.5;
const double kTarget2DMilliseconds = 1.0;
const double kTarget3DMilliseconds = 2.0;

enum FrameMode { InMemory = 0, Display16 = 1, Display32 = 2, Display3D = 3 };

std::vector<DWORD> Pixels(int width, int height, unsigned seed, bool soft)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD alpha = 255;
            if (soft) {
                // A round sprite with a soft rim.
                const int dx = 2 * x - width + 1, dy = 2 * y - height + 1;
                const int r2 = dx * dx + dy * dy, edge = width * width;
                alpha = r2 >= edge ? 0 : DWORD(std::min(255, (edge - r2) * 255 / (edge / 4)));
            }
            pixels[size_t(y) * width + x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    return pixels;
}

struct Place {
    float x, y, angle;
};

class FrameScene {
public:
    FrameScene(FrameMode mode, int ring) : mMode(mode)
    {
        LoadLibraryA("ddraw.dll");
        DDrawTestSetDesktopBitsPerPixel(mode == Display16 ? 16 : 32);
        const bool use3D = mode == Display3D;
        mApp.reset(new VellAppBase());
        mApp->mWidth = kFrameWidth;
        mApp->mHeight = kFrameHeight;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
        mDisplay->mIs3D = use3D;
        mResult = mDisplay->Init(nullptr, true);
        for (int i = 0; i < ring; ++i)
            mBackdrops.push_back(Make(kFrameWidth, kFrameHeight, 1 + unsigned(i) * 17, false));
        if (mode == InMemory) {
            mCanvas.reset(new MemoryImage(mApp.get()));
            mCanvas->SetSize(kFrameWidth, kFrameHeight);
        }
        mSprite = Make(kSpriteSize, kSpriteSize, 2, true);
        mParticle = Make(kParticleSize, kParticleSize, 3, true);
        std::mt19937 random(7);
        for (int i = 0; i < kSpriteCount + kParticleCount; ++i)
            mPlaces.push_back({float(random() % (kFrameWidth - kSpriteSize)),
                               float(random() % (kFrameHeight - kSpriteSize)),
                               float(random() % 628) / 100.0f});
    }

    ~FrameScene()
    {
        DDrawTestSetDesktopBitsPerPixel(0);
        mCanvas.reset();
        mImages.clear();
        mApp.reset();
    }

    bool Ready() const { return mResult == DDInterface::RESULT_OK; }

    void Draw()
    {
        MemoryImage* screen = mCanvas ? mCanvas.get() : mDisplay->GetScreenImage();
        DDImage* display = mCanvas ? nullptr : mDisplay->GetScreenImage();
        DDImage* backdrop = mBackdrops[mNext];
        mNext = (mNext + 1) % mBackdrops.size();
        const Rect whole(0, 0, kFrameWidth, kFrameHeight);
        const Rect sprite(0, 0, kSpriteSize, kSpriteSize);
        const Rect particle(0, 0, kParticleSize, kParticleSize);
        const bool locked = display && display->LockSurface();
        screen->DrawImage(backdrop, 0, 0, whole, Color::White, 0);
        for (int i = 0; i < kSpriteCount; ++i) {
            const Place& p = mPlaces[size_t(i)];
            if (i < kTurnedSprites)
                screen->DrawImageRotated(mSprite, p.x, p.y, sprite, whole, Color::White, 0,
                                         p.angle, kSpriteSize / 2.0f, kSpriteSize / 2.0f);
            else
                screen->DrawImage(mSprite, int(p.x), int(p.y), sprite, Color::White, 0);
        }
        for (int i = 0; i < kParticleCount; ++i) {
            const Place& p = mPlaces[size_t(kSpriteCount + i)];
            screen->DrawImage(mParticle, int(p.x), int(p.y), particle, Color(255, 200, 120), 1);
        }
        if (locked)
            display->UnlockSurface();
        if (mMode == Display3D)
            mDisplay->mD3DInterface->EndFrame();
    }

private:
    DDImage* Make(int width, int height, unsigned seed, bool soft)
    {
        mImages.emplace_back(new DDImage(mDisplay));
        std::vector<DWORD> pixels = Pixels(width, height, seed, soft);
        mImages.back()->SetBits(pixels.data(), width, height);
        return mImages.back().get();
    }

    FrameMode mMode;
    std::unique_ptr<VellAppBase> mApp;
    std::unique_ptr<MemoryImage> mCanvas;
    DDInterface* mDisplay = nullptr;
    int mResult = -1;
    std::vector<std::unique_ptr<DDImage>> mImages;
    std::vector<DDImage*> mBackdrops;
    size_t mNext = 0;
    DDImage* mSprite = nullptr;
    DDImage* mParticle = nullptr;
    std::vector<Place> mPlaces;
};

const char* const kModeNames[] = {"memory", "display16", "display32", "3d"};

void BM_Frame(benchmark::State& state)
{
    const FrameMode mode = FrameMode(state.range(0));
    const int ring = int(state.range(1));
    FrameScene scene(mode, ring);
    if (!scene.Ready()) {
        state.SkipWithError("the display could not be set up");
        return;
    }
    for (int i = 0; i < ring; ++i)
        scene.Draw();  // textures and caches are made once, outside the timing
    for (auto _ : state)
        scene.Draw();
    state.SetLabel(std::string(kModeNames[mode]) + (ring > 1 ? " cold" : ""));
}

// Keeps each frame's time (the median when repeated) by mode and ring.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::pair<int, int>, double> milliseconds;
    std::map<std::pair<int, int>, double> cpuMilliseconds;  // beside, on a loaded machine
    std::map<std::pair<int, int>, bool> fromMedian;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            int mode = 0, ring = 0;
            if (std::sscanf(run.run_name.args.c_str(), "mode:%d/ring:%d", &mode, &ring) != 2)
                continue;
            const std::pair<int, int> key(mode, ring);
            if (fromMedian[key] && !median)
                continue;
            milliseconds[key] = run.GetAdjustedRealTime();
            cpuMilliseconds[key] = run.GetAdjustedCPUTime();
            fromMedian[key] = median;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const double* Find(int mode, int ring) const
    {
        auto found = milliseconds.find({mode, ring});
        return found == milliseconds.end() ? nullptr : &found->second;
    }
};

void PrintTargets(const RatioReporter& reporter, int ring)
{
    const char* heat = ring > 1 ? "cold" : "warm";
    const double* memory = reporter.Find(InMemory, ring);
    for (FrameMode mode : {Display16, Display32}) {
        const double* frame = reporter.Find(mode, ring);
        if (!frame)
            continue;
        if (memory)
            std::printf("  %s %s / memory frame: %.2fx (target <= %.1fx) %s\n", heat,
                        kModeNames[mode], *frame / *memory, kTargetRatio,
                        *frame / *memory <= kTargetRatio ? "ok" : "MISSED");
        std::printf("  %s %s frame: %.3f ms, CPU %.3f ms (target <= %.1f ms) %s\n", heat,
                    kModeNames[mode], *frame, reporter.cpuMilliseconds.at({int(mode), ring}),
                    kTarget2DMilliseconds, *frame <= kTarget2DMilliseconds ? "ok" : "MISSED");
    }
    if (const double* deep = reporter.Find(Display3D, ring))
        std::printf("  %s 3-D frame: %.3f ms, CPU %.3f ms (target <= %.1f ms) %s\n", heat, *deep,
                    reporter.cpuMilliseconds.at({int(Display3D), ring}), kTarget3DMilliseconds,
                    *deep <= kTarget3DMilliseconds ? "ok" : "MISSED");
}

}  // namespace

BENCHMARK(BM_Frame)
    ->ArgNames({"mode", "ring"})
    ->ArgsProduct({{InMemory, Display16, Display32, Display3D}, {1, kColdRing}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The display needs a video driver; without a screen SDL's offscreen one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintTargets(reporter, 1);
    PrintTargets(reporter, kColdRing);
    benchmark::Shutdown();
    return 0;
}
