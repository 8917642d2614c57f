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

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchRun.h"
#include "bench/support/SpriteShapes.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Color.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/Rect.h"

using namespace Vell;

namespace {

const int kFrameWidth = BenchDisplay::kWidth;
const int kFrameHeight = BenchDisplay::kHeight;
const int kSpriteSize = 32;
const int kSpriteCount = 150;
const int kTurnedSprites = 50;
const int kParticleSize = 8;
const int kParticleCount = 200;
const int kColdRing = 24;  // 24 backdrops of 1.9 MB
const double kTargetRatio = 1.5;
const double kTarget2DMilliseconds = 1.0;
const double kTarget3DMilliseconds = 2.0;

// The values serve as the benchmark's mode argument, as indexes into kModeNames and as part of the
// names FrameName builds, so renumbering affects all three.
enum FrameMode { InMemory = 0, Display16 = 1, Display32 = 2, Display3D = 3 };

// Makes a soft disc for sprites and particles, or opaque noise for backdrops. The same seed gives
// the same noise.
std::vector<DWORD> Pixels(int width, int height, unsigned seed, bool soft)
{
    if (soft)
        return SpriteShapes::SoftDisc(width, height, seed);
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (DWORD& p : pixels)
        p = 0xFF000000u | (random() & 0xFFFFFF);
    return pixels;
}

// A top left position and an angle in radians; Draw reads the angle only for the turned sprites.
struct Place {
    float x, y, angle;
};

// One frame's images, places and drawing surface for a given mode. Draw issues the same calls in
// each mode, so the times differ by where the pixels go.
class FrameScene {
public:
    FrameScene(FrameMode mode, int ring)
        : mMode(mode), mDesktop(mode == Display16 ? 16 : 32), mApp(new VellAppBase())
    {
        mDisplay = BenchDisplay::OpenDisplay(*mApp, mode == Display3D);
        // Seeds step by 17 (1, 18, 35 and so on), so each backdrop in the ring has a seed of its
        // own.
        for (int i = 0; i < ring; ++i)
            mBackdrops.push_back(Make(kFrameWidth, kFrameHeight, 1 + unsigned(i) * 17, false));
        // The canvas exists in the memory mode alone, and Draw picks its target by whether it is
        // there.
        if (mode == InMemory) {
            mCanvas.reset(new MemoryImage(mApp.get()));
            mCanvas->SetSize(kFrameWidth, kFrameHeight);
        }
        mSprite = Make(kSpriteSize, kSpriteSize, 2, true);
        mParticle = Make(kParticleSize, kParticleSize, 3, true);
        // The fixed seed gives all modes the same places, which the ratios between them depend on.
        std::mt19937 random(7);
        // Sprites fill the front of the list and particles the rest. Both use the sprite's margin,
        // so the smaller particles stay inside the frame too. Angles run from 0 to 6.27, just
        // under a full turn.
        for (int i = 0; i < kSpriteCount + kParticleCount; ++i)
            mPlaces.push_back({float(random() % (kFrameWidth - kSpriteSize)),
                               float(random() % (kFrameHeight - kSpriteSize)),
                               float(random() % 628) / 100.0f});
    }

    ~FrameScene()
    {
        // The canvas was made with the application and the images with its display, so they go
        // before the application does.
        mCanvas.reset();
        mImages.clear();
        mApp.reset();
    }

    bool Ready() const { return mDisplay != nullptr; }

    void Draw()
    {
        // `screen` takes the drawing calls in each mode; `display` is the same surface with its
        // own type, or null when drawing to memory, where there is nothing to lock.
        MemoryImage* screen = mCanvas ? mCanvas.get() : mDisplay->GetScreenImage();
        DDImage* display = mCanvas ? nullptr : mDisplay->GetScreenImage();
        DDImage* backdrop = mBackdrops[mNext];
        // With a ring of 1 the same backdrop returns each frame and stays warm in the cache; with
        // 24, each one comes back only after 23 others have been read.
        mNext = (mNext + 1) % mBackdrops.size();
        const Rect whole(0, 0, kFrameWidth, kFrameHeight);
        const Rect sprite(0, 0, kSpriteSize, kSpriteSize);
        const Rect particle(0, 0, kParticleSize, kParticleSize);
        // A single lock spans all the frame's drawing, and its result is kept so that only a lock
        // that succeeded is undone.
        const bool locked = display && display->LockSurface();
        screen->DrawImage(backdrop, 0, 0, whole, Color::White, 0);
        for (int i = 0; i < kSpriteCount; ++i) {
            const Place& p = mPlaces[size_t(i)];
            // The first 50 sprites turn about their middle, 16 pixels in; the other 100 are drawn
            // at whole pixel positions.
            if (i < kTurnedSprites)
                screen->DrawImageRotated(mSprite, p.x, p.y, sprite, whole, Color::White, 0, p.angle,
                                         kSpriteSize / 2.0f, kSpriteSize / 2.0f);
            else
                screen->DrawImage(mSprite, int(p.x), int(p.y), sprite, Color::White, 0);
        }
        for (int i = 0; i < kParticleCount; ++i) {
            const Place& p = mPlaces[size_t(kSpriteCount + i)];
            screen->DrawImage(mParticle, int(p.x), int(p.y), particle, Color(255, 200, 120), 1);
        }
        if (locked)
            display->UnlockSurface();
        // Closing the 3-D frame inside Draw keeps its cost within the timed iteration.
        if (mMode == Display3D)
            mDisplay->mD3DInterface->EndFrame();
    }

private:
    // mImages owns the image and the caller gets a plain pointer. It stays valid as the list
    // grows, because the list moves its smart pointers and not the images.
    DDImage* Make(int width, int height, unsigned seed, bool soft)
    {
        mImages.emplace_back(new DDImage(mDisplay));
        std::vector<DWORD> pixels = Pixels(width, height, seed, soft);
        mImages.back()->SetBits(pixels.data(), width, height);
        return mImages.back().get();
    }

    FrameMode mMode;
    BenchDisplay::Desktop mDesktop;
    std::unique_ptr<VellAppBase> mApp;
    std::unique_ptr<MemoryImage> mCanvas;
    DDInterface* mDisplay = nullptr;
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
    // One pass over the ring touches each backdrop once and leaves mNext back at 0.
    for (int i = 0; i < ring; ++i)
        scene.Draw();  // textures and caches are made once, outside the timing
    for (auto _ : state)
        scene.Draw();
    state.SetLabel(std::string(kModeNames[mode]) + (ring > 1 ? " cold" : ""));
}

// Must match the name the benchmark library builds from the function and the ArgNames below, such
// as BM_Frame/mode:2/ring:24, because the times are looked up by it.
std::string FrameName(FrameMode mode, int ring)
{
    return "BM_Frame/mode:" + std::to_string(int(mode)) + "/ring:" + std::to_string(ring);
}

// Compares each 2-D display frame with the memory frame of the same ring, so warm is set against
// warm and cold against cold, then checks the absolute limits.
void PrintTargets(const BenchRun::TimeKeeper& times, int ring)
{
    const std::string heat = ring > 1 ? "cold " : "warm ";
    for (FrameMode mode : {Display16, Display32}) {
        const std::string name = heat + kModeNames[mode];
        times.PrintRatio((name + " / memory frame").c_str(), FrameName(mode, ring),
                         FrameName(InMemory, ring), kTargetRatio);
        times.PrintLimit((name + " frame").c_str(), FrameName(mode, ring), kTarget2DMilliseconds,
                         "ms");
    }
    times.PrintLimit((heat + "3-D frame").c_str(), FrameName(Display3D, ring),
                     kTarget3DMilliseconds, "ms");
}

}  // namespace

// Runs each of the four modes with both ring sizes, eight runs in all, which gives PrintTargets
// its warm and cold figures.
BENCHMARK(BM_Frame)
    ->ArgNames({"mode", "ring"})
    ->ArgsProduct({{InMemory, Display16, Display32, Display3D}, {1, kColdRing}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Comes before the run, since each scene opens its display while the benchmarks are running.
    BenchDisplay::UseHeadlessDrivers();
    return BenchRun::RunAndReport(argc, argv, [](const BenchRun::TimeKeeper& times) {
        PrintTargets(times, 1);
        PrintTargets(times, kColdRing);
    });
}
