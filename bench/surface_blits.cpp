// Speed of blits onto display surfaces at 16 bits per pixel, in both 5-6-5
// and 5-5-5 layouts, next to the same work on a 32-bit surface: an opaque
// 800 x 600 backdrop, and 1000 opaque, colour-keyed and alpha sprites of
// 32 x 32. After timing, each benchmark draws once more onto a fresh frame
// and checks the surface against a plain reference, so a speed-up cannot
// change pixels.
//
// Layout argument: 0 is 5-6-5, 1 is 5-5-5, 2 is 32-bit X-8-8-8.
//
// Run: cmake --build build --target bench_surface_blits && build/bench/bench_surface_blits
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/MemoryImage.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

using namespace Vell;

namespace {

const int kFrameWidth = 800;
const int kFrameHeight = 600;
const int kSpriteSize = 32;
const int kSpriteCount = 1000;
const Color kWhite(255, 255, 255, 255);

enum Layout { Layout565 = 0, Layout555 = 1, Layout8888 = 2 };
enum SpriteKind { Opaque = 0, Keyed = 1, Soft = 2 };

struct Format {
    int bits;
    DWORD mask[3];
    int shift[3];
    int width[3];
};

const Format kFormats[] = {
    {16, {0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}},
    {16, {0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {5, 5, 5}},
    {32, {0xFF0000, 0x00FF00, 0x0000FF}, {16, 8, 0}, {8, 8, 8}},
};

std::vector<DWORD> MakePixels(int width, int height, unsigned seed, SpriteKind kind)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (DWORD& p : pixels) {
        DWORD alpha = 255;
        if (kind == Keyed)
            alpha = random() % 4 == 0 ? 0 : 255;
        else if (kind == Soft)
            alpha = random() & 0xFF;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    return pixels;
}

// The native value of an opaque colour: each channel's top bits.
DWORD Native(const Format& f, DWORD argb)
{
    DWORD value = 0;
    for (int c = 0; c < 3; ++c) {
        const DWORD channel = (argb >> (16 - 8 * c)) & 0xFF;
        value |= (channel >> (8 - f.width[c])) << f.shift[c];
    }
    return value;
}

// One display opened windowed on a desktop of the layout's depth; the
// application owns the display.
class SurfaceBench {
public:
    explicit SurfaceBench(Layout layout) : mFormat(kFormats[layout])
    {
        LoadLibraryA("ddraw.dll");
        DDrawTestSetDesktopBitsPerPixel(mFormat.bits);
        DDrawTestUse555ForSixteenBits(layout == Layout555);
        mApp.reset(new VellAppBase());
        mApp->mWidth = kFrameWidth;
        mApp->mHeight = kFrameHeight;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
        mReady = mDisplay->Init(nullptr, true) == DDInterface::RESULT_OK &&
                 mDisplay->mRGBBits == mFormat.bits && mDisplay->mGreenMask == mFormat.mask[1];
    }

    ~SurfaceBench()
    {
        mApp.reset();
        DDrawTestUse555ForSixteenBits(false);
        DDrawTestSetDesktopBitsPerPixel(0);
    }

    bool Ready() const { return mReady; }

    std::unique_ptr<DDImage> MakeFrame(const std::vector<DWORD>& backdrop)
    {
        std::unique_ptr<DDImage> frame(new DDImage(mDisplay));
        frame->SetBits(backdrop.data(), kFrameWidth, kFrameHeight);
        if (!frame->GenerateSurface())
            frame.reset();
        return frame;
    }

    // The surface's pixels as native values, row by row.
    std::vector<DWORD> ReadBack(DDImage& frame) const
    {
        std::vector<DWORD> values;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        if (!frame.mSurface || FAILED(frame.mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return values;
        values.reserve(size_t(kFrameWidth) * kFrameHeight);
        for (int y = 0; y < kFrameHeight; ++y) {
            const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
            for (int x = 0; x < kFrameWidth; ++x)
                values.push_back(mFormat.bits == 16 ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                                    : reinterpret_cast<const DWORD*>(row)[x] & 0xFFFFFF);
        }
        frame.mSurface->Unlock(nullptr);
        return values;
    }

    const Format& format() const { return mFormat; }

private:
    Format mFormat;
    std::unique_ptr<VellAppBase> mApp;
    DDInterface* mDisplay = nullptr;
    bool mReady = false;
};

struct Place {
    int x, y;
};

std::vector<Place> SpritePlaces()
{
    std::mt19937 random(99);
    std::vector<Place> places(kSpriteCount);
    for (Place& p : places)
        p = {int(random() % (kFrameWidth - kSpriteSize)), int(random() % (kFrameHeight - kSpriteSize))};
    return places;
}

// The reference, one pixel at a time: a transparent pixel leaves the
// destination, an opaque one writes its native value, and a partly
// transparent one adds its premultiplied native value (each channel times
// alpha + 1, over 256) to the destination scaled by 256 - alpha, over 256.
DWORD ReferenceBlend(const Format& f, DWORD dest, DWORD source)
{
    const DWORD alpha = source >> 24;
    if (alpha == 0)
        return dest;
    if (alpha == 255)
        return Native(f, source);
    DWORD premultiplied = 0;
    DWORD scaled = 0;
    for (int c = 0; c < 3; ++c) {
        const DWORD channel = (source >> (16 - 8 * c)) & 0xFF;
        premultiplied |= ((channel * (alpha + 1)) >> (16 - f.width[c])) << f.shift[c];
        scaled |= DWORD((uint64_t(dest & f.mask[c]) * (256 - alpha)) >> 8) & f.mask[c];
    }
    const DWORD valueMask = f.bits == 16 ? 0xFFFF : 0xFFFFFF;
    return (premultiplied + scaled) & valueMask;
}

bool MatchesReference(const Format& f, const std::vector<DWORD>& backdrop,
                      const std::vector<DWORD>& sprite, const std::vector<Place>& places,
                      const std::vector<DWORD>& result)
{
    std::vector<DWORD> expected(backdrop.size());
    for (size_t i = 0; i < backdrop.size(); ++i)
        expected[i] = Native(f, backdrop[i]);
    for (const Place& p : places)
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x) {
                DWORD& d = expected[size_t(p.y + y) * kFrameWidth + p.x + x];
                d = ReferenceBlend(f, d, sprite[size_t(y) * kSpriteSize + x]);
            }
    return result == expected;
}

void BM_Sprites(benchmark::State& state, SpriteKind kind)
{
    SurfaceBench bench(Layout(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the display did not open in this layout");
        return;
    }
    const std::vector<DWORD> backdrop = MakePixels(kFrameWidth, kFrameHeight, 1, Opaque);
    const std::vector<DWORD> spritePixels = MakePixels(kSpriteSize, kSpriteSize, 7, kind);
    MemoryImage sprite(nullptr);
    sprite.SetBits(spritePixels.data(), kSpriteSize, kSpriteSize);
    const std::vector<Place> places = SpritePlaces();
    const Rect source(0, 0, kSpriteSize, kSpriteSize);
    auto frame = bench.MakeFrame(backdrop);
    if (!frame) {
        state.SkipWithError("no frame surface");
        return;
    }
    for (auto _ : state) {
        for (const Place& p : places)
            frame->DrawImage(&sprite, p.x, p.y, source, kWhite, 0);
    }
    state.SetItemsProcessed(state.iterations() * kSpriteCount);

    auto check = bench.MakeFrame(backdrop);
    for (const Place& p : places)
        check->DrawImage(&sprite, p.x, p.y, source, kWhite, 0);
    if (!MatchesReference(bench.format(), backdrop, spritePixels, places, bench.ReadBack(*check)))
        state.SkipWithError("output differs from the reference");
}

void BM_Sprites_Opaque(benchmark::State& state) { BM_Sprites(state, Opaque); }
void BM_Sprites_Keyed(benchmark::State& state) { BM_Sprites(state, Keyed); }
void BM_Sprites_Alpha(benchmark::State& state) { BM_Sprites(state, Soft); }

void BM_Backdrop_Opaque(benchmark::State& state)
{
    SurfaceBench bench(Layout(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the display did not open in this layout");
        return;
    }
    const std::vector<DWORD> first = MakePixels(kFrameWidth, kFrameHeight, 1, Opaque);
    const std::vector<DWORD> second = MakePixels(kFrameWidth, kFrameHeight, 2, Opaque);
    MemoryImage backdrop(nullptr);
    backdrop.SetBits(second.data(), kFrameWidth, kFrameHeight);
    const Rect whole(0, 0, kFrameWidth, kFrameHeight);
    auto frame = bench.MakeFrame(first);
    if (!frame) {
        state.SkipWithError("no frame surface");
        return;
    }
    for (auto _ : state)
        frame->DrawImage(&backdrop, 0, 0, whole, kWhite, 0);
    state.SetBytesProcessed(state.iterations() * int64_t(kFrameWidth) * kFrameHeight *
                            (bench.format().bits / 8));

    auto check = bench.MakeFrame(first);
    check->DrawImage(&backdrop, 0, 0, whole, kWhite, 0);
    if (!MatchesReference(bench.format(), second, {}, {}, bench.ReadBack(*check)))
        state.SkipWithError("output differs from the reference");
}

void Layouts(benchmark::internal::Benchmark* b)
{
    b->ArgName("layout")->Arg(Layout565)->Arg(Layout555)->Arg(Layout8888);
}

}  // namespace

BENCHMARK(BM_Backdrop_Opaque)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_Opaque)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_Keyed)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_Alpha)->Apply(Layouts)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
