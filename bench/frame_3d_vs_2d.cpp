// One game-like frame drawn through the display in 3-D (the rasteriser)
// and in 2-D (the software routines on the draw surface): an 800 x 600
// backdrop, 150 sprites of which 50 turned, and 200 additive particles.
//
// Run: cmake --build build --target bench_frame_3d_vs_2d && build/bench/bench_frame_3d_vs_2d
// Target: the 3-D frame within 2x of the 2-D frame and under 4 ms.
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
const double kTargetRatio = 2.0;
const double kTargetMilliseconds = 4.0;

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
    explicit FrameScene(bool use3D)
    {
        LoadLibraryA("ddraw.dll");
        mApp.reset(new VellAppBase());
        mApp->mWidth = kFrameWidth;
        mApp->mHeight = kFrameHeight;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
        mDisplay->mIs3D = use3D;
        mResult = mDisplay->Init(nullptr, true);
        mBackdrop = Make(kFrameWidth, kFrameHeight, 1, false);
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
        mImages.clear();
        mApp.reset();
    }

    bool Ready() const { return mResult == DDInterface::RESULT_OK; }

    void Draw()
    {
        DDImage* screen = mDisplay->GetScreenImage();
        const Rect whole(0, 0, kFrameWidth, kFrameHeight);
        const Rect sprite(0, 0, kSpriteSize, kSpriteSize);
        const Rect particle(0, 0, kParticleSize, kParticleSize);
        const bool locked = screen->LockSurface();
        screen->DrawImage(mBackdrop, 0, 0, whole, Color::White, 0);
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
            screen->UnlockSurface();
        if (mDisplay->mIs3D)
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

    std::unique_ptr<VellAppBase> mApp;
    DDInterface* mDisplay = nullptr;
    int mResult = -1;
    std::vector<std::unique_ptr<DDImage>> mImages;
    DDImage* mBackdrop = nullptr;
    DDImage* mSprite = nullptr;
    DDImage* mParticle = nullptr;
    std::vector<Place> mPlaces;
};

void RunFrames(benchmark::State& state, bool use3D)
{
    FrameScene scene(use3D);
    if (!scene.Ready()) {
        state.SkipWithError("the display could not be set up");
        return;
    }
    scene.Draw();  // textures and caches are made once, outside the timing
    for (auto _ : state)
        scene.Draw();
}

void BM_Frame_2D(benchmark::State& state) { RunFrames(state, false); }
void BM_Frame_3D(benchmark::State& state) { RunFrames(state, true); }

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_Frame_2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_3D)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The display needs a video driver; without a screen SDL's offscreen one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto flat = reporter.milliseconds.find("BM_Frame_2D");
    auto deep = reporter.milliseconds.find("BM_Frame_3D");
    if (flat != reporter.milliseconds.end() && deep != reporter.milliseconds.end()) {
        const double ratio = deep->second / flat->second;
        std::printf("\n  3-D frame / 2-D frame: %.2fx (target <= %.1fx) %s\n", ratio, kTargetRatio,
                    ratio <= kTargetRatio ? "ok" : "MISSED");
        std::printf("  3-D frame on one core: %.3f ms (target < %.1f ms) %s\n", deep->second,
                    kTargetMilliseconds, deep->second < kTargetMilliseconds ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
