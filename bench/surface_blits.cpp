// Speed of blits onto display surfaces at 16 bits per pixel, in both 5-6-5
// and 5-5-5 layouts, next to the same work on a 32-bit surface: an opaque
// 800 x 600 backdrop, and 1000 opaque, colour-keyed and alpha sprites.
// Keyed sprites come in three shapes (random holes, a disc, a brick with
// rounded corners), from a memory image and from a picture with its own
// surface as the game's are, next to SDL's run-length keyed blit onto a
// surface of the same layout. After timing, each benchmark draws once more
// onto a fresh frame and checks the pixels against a plain reference, SDL's
// too, so a speed-up cannot change pixels and no comparison is unfair.
//
// Arguments: layout 0 is 5-6-5, 1 is 5-5-5, 2 is 32-bit X-8-8-8; shape 0
// holes, 1 disc, 2 brick; source 0 memory image, 1 surface.
//
// Run: cmake --build build --target bench_surface_blits && build/bench/bench_surface_blits
//   [--vell_simd=sse2] [--benchmark_repetitions=5]
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchRun.h"
#include "bench/support/SpriteShapes.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/MemoryImage.h"

using namespace Vell;

namespace {

using SpriteShapes::Shape;

const int kFrameWidth = BenchDisplay::kWidth;
const int kFrameHeight = BenchDisplay::kHeight;
const int kSpriteSize = 32;
const int kSpriteCount = 1000;
const Color kWhite(255, 255, 255, 255);

enum Layout { Layout565 = 0, Layout555 = 1, Layout8888 = 2 };
enum SpriteKind { Opaque = 0, Soft = 2 };
enum SourceKind { FromMemory = 0, FromSurface = 1 };

struct Format {
    int bits;
    DWORD mask[3];
    int shift[3];
    int width[3];
    Uint32 sdlFormat;
};

const Format kFormats[] = {
    {16, {0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}, SDL_PIXELFORMAT_RGB565},
    {16, {0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {5, 5, 5}, SDL_PIXELFORMAT_RGB555},
    {32, {0xFF0000, 0x00FF00, 0x0000FF}, {16, 8, 0}, {8, 8, 8}, SDL_PIXELFORMAT_RGB888},
};

const char* const kLayoutNames[] = {"5-6-5", "5-5-5", "32-bit"};

std::vector<DWORD> MakePixels(int width, int height, unsigned seed, SpriteKind kind)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (DWORD& p : pixels) {
        DWORD alpha = 255;
        if (kind == Soft)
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
    explicit SurfaceBench(Layout layout)
        : mFormat(kFormats[layout]),
          mDesktop(mFormat.bits, layout == Layout555),
          mApp(new VellAppBase())
    {
        mDisplay = BenchDisplay::OpenDisplay(*mApp, false);
        mReady = mDisplay && mDisplay->mRGBBits == mFormat.bits &&
                 mDisplay->mGreenMask == mFormat.mask[1];
    }

    bool Ready() const { return mReady; }

    // A picture with its own surface on this display, as the game's are.
    std::unique_ptr<DDImage> MakeSurfaceImage(const std::vector<DWORD>& pixels, int width,
                                              int height)
    {
        std::unique_ptr<DDImage> image(new DDImage(mDisplay));
        image->SetBits(pixels.data(), width, height);
        if (!image->GenerateSurface())
            image.reset();
        return image;
    }

    std::unique_ptr<DDImage> MakeFrame(const std::vector<DWORD>& backdrop)
    {
        return MakeSurfaceImage(backdrop, kFrameWidth, kFrameHeight);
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
                values.push_back(mFormat.bits == 16
                                     ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                     : reinterpret_cast<const DWORD*>(row)[x] & 0xFFFFFF);
        }
        frame.mSurface->Unlock(nullptr);
        return values;
    }

    const Format& format() const { return mFormat; }

private:
    Format mFormat;
    BenchDisplay::Desktop mDesktop;
    std::unique_ptr<VellAppBase> mApp;
    DDInterface* mDisplay = nullptr;
    bool mReady = false;
};

struct Place {
    int x, y;
};

struct Sprite {
    std::vector<DWORD> pixels;
    int width, height;
};

std::vector<Place> SpritePlaces(const Sprite& sprite)
{
    std::mt19937 random(99);
    std::vector<Place> places(kSpriteCount);
    for (Place& p : places)
        p = {int(random() % unsigned(kFrameWidth - sprite.width)),
             int(random() % unsigned(kFrameHeight - sprite.height))};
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

bool MatchesReference(const Format& f, const std::vector<DWORD>& backdrop, const Sprite& sprite,
                      const std::vector<Place>& places, const std::vector<DWORD>& result)
{
    std::vector<DWORD> expected(backdrop.size());
    for (size_t i = 0; i < backdrop.size(); ++i)
        expected[i] = Native(f, backdrop[i]);
    for (const Place& p : places)
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x) {
                DWORD& d = expected[size_t(p.y + y) * kFrameWidth + p.x + x];
                d = ReferenceBlend(f, d, sprite.pixels[size_t(y) * sprite.width + x]);
            }
    return result == expected;
}

// The key SDL's keyed blit skips: magenta in the layout. Opaque sprite
// pixels of that native value are moved off it (top bit of blue flipped),
// so both sides draw the same picture.
DWORD KeyOf(const Format& f)
{
    return Native(f, 0xFF00FF);
}

Sprite KeyedSprite(const Format& f, Shape shape)
{
    const SpriteShapes::Size size = SpriteShapes::SizeOf(shape);
    Sprite sprite = {SpriteShapes::Pixels(shape, 7), size.width, size.height};
    for (DWORD& p : sprite.pixels)
        if (p >> 24 && Native(f, p) == KeyOf(f))
            p ^= 0x80;
    return sprite;
}

// Draws the sprite at every place, timed; then once more on a fresh frame,
// checked against the reference.
void TimeSprites(benchmark::State& state, SurfaceBench& bench, Image& image, const Sprite& sprite)
{
    const std::vector<DWORD> backdrop = MakePixels(kFrameWidth, kFrameHeight, 1, Opaque);
    const std::vector<Place> places = SpritePlaces(sprite);
    const Rect source(0, 0, sprite.width, sprite.height);
    auto frame = bench.MakeFrame(backdrop);
    auto check = bench.MakeFrame(backdrop);
    if (!frame || !check) {
        state.SkipWithError("no frame surface");
        return;
    }
    // The frame stays locked over the batch, as the widget manager keeps the
    // screen locked over a paint.
    auto draw = [&](DDImage& onto) {
        const bool locked = onto.LockSurface();
        for (const Place& p : places)
            onto.DrawImage(&image, p.x, p.y, source, kWhite, 0);
        if (locked)
            onto.UnlockSurface();
    };
    for (auto _ : state)
        draw(*frame);
    state.SetItemsProcessed(state.iterations() * kSpriteCount);

    draw(*check);
    if (!MatchesReference(bench.format(), backdrop, sprite, places, bench.ReadBack(*check)))
        state.SkipWithError("output differs from the reference");
}

void BM_Sprites(benchmark::State& state, SpriteKind kind)
{
    SurfaceBench bench(Layout(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the display did not open in this layout");
        return;
    }
    const Sprite sprite = {MakePixels(kSpriteSize, kSpriteSize, 7, kind), kSpriteSize, kSpriteSize};
    MemoryImage image(nullptr);
    image.SetBits(sprite.pixels.data(), sprite.width, sprite.height);
    TimeSprites(state, bench, image, sprite);
}

void BM_Sprites_Opaque(benchmark::State& state)
{
    BM_Sprites(state, Opaque);
}
void BM_Sprites_Alpha(benchmark::State& state)
{
    BM_Sprites(state, Soft);
}

void BM_Keyed_Ours(benchmark::State& state)
{
    SurfaceBench bench(Layout(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the display did not open in this layout");
        return;
    }
    const Sprite sprite = KeyedSprite(bench.format(), Shape(state.range(1)));
    std::unique_ptr<MemoryImage> image;
    if (state.range(2) == FromSurface) {
        image = bench.MakeSurfaceImage(sprite.pixels, sprite.width, sprite.height);
    } else {
        image.reset(new MemoryImage(nullptr));
        image->SetBits(sprite.pixels.data(), sprite.width, sprite.height);
    }
    if (!image) {
        state.SkipWithError("no sprite surface");
        return;
    }
    TimeSprites(state, bench, *image, sprite);
}

// An SDL surface of the layout holding native values.
SDL_Surface* NativeSurface(const Format& f, const std::vector<DWORD>& argb, int width, int height)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, f.bits, f.sdlFormat);
    if (!surface)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        BYTE* row = static_cast<BYTE*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const DWORD value = Native(f, argb[size_t(y) * width + x]);
            if (f.bits == 16)
                reinterpret_cast<Uint16*>(row)[x] = Uint16(value);
            else
                reinterpret_cast<Uint32*>(row)[x] = value;
        }
    }
    return surface;
}

std::vector<DWORD> NativeValues(const Format& f, SDL_Surface* surface)
{
    std::vector<DWORD> values;
    values.reserve(size_t(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        const BYTE* row = static_cast<const BYTE*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            values.push_back(f.bits == 16 ? DWORD(reinterpret_cast<const Uint16*>(row)[x])
                                          : reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF);
    }
    return values;
}

// SDL's colour-keyed blit with run-length acceleration (SDL_RLEACCEL):
// the sprite is encoded into runs once, at its first blit.
void BM_Keyed_SDL_RLE(benchmark::State& state)
{
    const Format& f = kFormats[state.range(0)];
    const Sprite sprite = KeyedSprite(f, Shape(state.range(1)));
    std::vector<DWORD> keyed = sprite.pixels;
    for (DWORD& p : keyed)
        if (p >> 24 == 0)
            p = 0xFFFF00FF;
    const std::vector<DWORD> backdrop = MakePixels(kFrameWidth, kFrameHeight, 1, Opaque);
    SDL_Surface* source = NativeSurface(f, keyed, sprite.width, sprite.height);
    SDL_Surface* frame = NativeSurface(f, backdrop, kFrameWidth, kFrameHeight);
    SDL_Surface* check = NativeSurface(f, backdrop, kFrameWidth, kFrameHeight);
    if (!source || !frame || !check || SDL_SetColorKey(source, SDL_TRUE, KeyOf(f)) != 0 ||
        SDL_SetSurfaceRLE(source, 1) != 0) {
        state.SkipWithError(SDL_GetError());
    } else {
        const std::vector<Place> places = SpritePlaces(sprite);
        auto draw = [&](SDL_Surface* onto) {
            for (const Place& p : places) {
                SDL_Rect at = {p.x, p.y, sprite.width, sprite.height};
                SDL_BlitSurface(source, nullptr, onto, &at);
            }
        };
        for (auto _ : state)
            draw(frame);
        state.SetItemsProcessed(state.iterations() * kSpriteCount);
        draw(check);
        if (!(source->flags & SDL_RLEACCEL))
            state.SkipWithError("SDL did not encode the sprite in runs");
        else if (!MatchesReference(f, backdrop, sprite, places, NativeValues(f, check)))
            state.SkipWithError("SDL's output differs from the reference");
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(check);
}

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
    if (!MatchesReference(bench.format(), second, Sprite{{}, 0, 0}, {}, bench.ReadBack(*check)))
        state.SkipWithError("output differs from the reference");
}

void Layouts(benchmark::internal::Benchmark* b)
{
    b->ArgName("layout")->Arg(Layout565)->Arg(Layout555)->Arg(Layout8888);
}

const std::vector<int64_t> kAllLayouts = {Layout565, Layout555, Layout8888};
const std::vector<int64_t> kAllShapes = {SpriteShapes::Holes, SpriteShapes::Disc,
                                         SpriteShapes::Brick};

std::string KeyedName(const char* who, int layout, int shape, const char* source)
{
    return std::string("BM_Keyed_") + who + "/layout:" + std::to_string(layout) +
           "/shape:" + std::to_string(shape) + source;
}

void PrintKeyedRatios(const BenchRun::TimeKeeper& times)
{
    std::printf(
        "Keyed sprites, our time / SDL's run-length keyed blit (target <= 1x on a "
        "real shape):\n");
    for (int layout : {Layout565, Layout555, Layout8888})
        for (int shape : {SpriteShapes::Holes, SpriteShapes::Disc, SpriteShapes::Brick})
            for (int source : {FromMemory, FromSurface}) {
                const std::string label =
                    std::string(kLayoutNames[layout]) + " " + SpriteShapes::kNames[shape] +
                    (source == FromSurface ? ", from a surface" : ", from memory");
                times.PrintRatio(label.c_str(),
                                 KeyedName("Ours", layout, shape,
                                           source == FromSurface ? "/source:1" : "/source:0"),
                                 KeyedName("SDL_RLE", layout, shape, ""), 1.0);
            }
}

}  // namespace

BENCHMARK(BM_Backdrop_Opaque)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_Opaque)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_Alpha)->Apply(Layouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keyed_Ours)
    ->ArgNames({"layout", "shape", "source"})
    ->ArgsProduct({kAllLayouts, kAllShapes, {FromMemory, FromSurface}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keyed_SDL_RLE)
    ->ArgNames({"layout", "shape"})
    ->ArgsProduct({kAllLayouts, kAllShapes})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    BenchDisplay::UseHeadlessDrivers();
    return BenchRun::RunAndReport(argc, argv, PrintKeyedRatios);
}
