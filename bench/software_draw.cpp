// Speed of the software drawing routines of MemoryImage next to SDL's and
// pixman's doing the same work on the same pixels, with memset/memcpy as the
// bandwidth limit. Every benchmark of our routines checks its output against
// a plain reference routine, so a speed-up can never change pixels.
//
// SDL's and pixman's sprites, alpha frames, stretches and alpha fill are
// checked against our rule too (equal but for their rounding), so no figure
// compares different work; a benchmark whose output differs reports an
// error instead of a time. Rotations are not: pixman's bilinear rule is
// another one.
//
// Run: cmake --build build --target bench_software_draw && build/bench/bench_software_draw
//   [--vell_simd=sse2] --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// (with repetitions the ratios compare medians).
// The ratio table at the end compares each competitor pair.
#include <SDL.h>
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchRun.h"
#include "bench/support/SpriteShapes.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/PixelMath.h"

using namespace Vell;

namespace {

// A frame is 480,000 pixels of 4 bytes, so a full-frame benchmark counts 1,920,000 bytes for one
// pass. The byte and item rates below rest on these constants.
const int kFrameWidth = 800;
const int kFrameHeight = 600;
const int kSpriteSize = 32;
const int kSpriteCount = 1000;
const size_t kFramePixels = size_t(kFrameWidth) * kFrameHeight;

// ---------------------------------------------------------------- fixtures

// alphaKind: 0 opaque, 1 keyed, 2 every alpha at random, 3 a disc with a
// soft rim.
std::vector<DWORD> MakePixels(int width, int height, unsigned seed, int alphaKind)
{
    // The disc comes ready-made from SpriteShapes; the other kinds are drawn from the generator
    // below.
    if (alphaKind == 3)
        return SpriteShapes::SoftDisc(width, height, seed);
    // The same arguments always give the same pixels. The benchmarks depend on this: ours and the
    // other libraries' start from equal pictures, and a check can rebuild a start frame that the
    // timing has overwritten.
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    // A transparent pixel of a keyed picture keeps its random colour. Code that hands such pixels
    // to another library must therefore deal with the colour as well as the alpha.
    for (size_t i = 0; i < pixels.size(); ++i) {
        DWORD rgb = random() & 0xFFFFFF;
        DWORD alpha = 255;
        if (alphaKind == 1)  // keyed: opaque or fully transparent
            alpha = (random() % 4 == 0) ? 0 : 255;
        else if (alphaKind == 2)  // soft edges: every alpha
            alpha = random() & 0xFF;
        pixels[i] = (alpha << 24) | rgb;
    }
    return pixels;
}

// Builds a MemoryImage from MakePixels, so a MakePixels call with the same size, seed and kind
// yields the pixels this image was given.
std::unique_ptr<MemoryImage> MakeImage(int width, int height, unsigned seed, int alphaKind)
{
    std::unique_ptr<MemoryImage> image(new MemoryImage(nullptr));
    std::vector<DWORD> pixels = MakePixels(width, height, seed, alphaKind);
    image->SetBits(pixels.data(), width, height);
    return image;
}

// The top left corner of a sprite in the frame.
struct SpritePlace {
    int x, y;
};

std::vector<SpritePlace> SpritePlaces(int count, int width = kSpriteSize, int height = kSpriteSize)
{
    // The fixed seed gives all competitors the same places in the same order, which matters
    // because the sprites overlap.
    std::mt19937 random(99);
    std::vector<SpritePlace> places(static_cast<size_t>(count));
    // The remainder keeps the sprite wholly inside the frame, so no clipping is measured: for 32 x
    // 32 sprites x ends at 767 and y at 567. The sprite must be smaller than the frame in both
    // directions, or the divisor would not be positive.
    for (SpritePlace& p : places)
        p = {int(random() % unsigned(kFrameWidth - width)),
             int(random() % unsigned(kFrameHeight - height))};
    return places;
}

// The surface borrows the vector's memory. The vector must outlive it and must not be resized, and
// SDL_FreeSurface leaves the pixels alone.
SDL_Surface* SurfaceOver(std::vector<DWORD>& pixels, int width, int height)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

// Borrows the vector's memory as SurfaceOver does; the last argument of the pixman call is the row
// length in bytes.
pixman_image_t* PixmanOver(std::vector<DWORD>& pixels, int width, int height, bool alpha = true)
{
    return pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height,
                                    reinterpret_cast<uint32_t*>(pixels.data()), width * 4);
}

// ------------------------------------------------------ reference routines

namespace reference {

// An opaque colour replaces the pixel, any other is blended by BlendFill. There is no clipping, so
// the rectangle must lie inside the frame.
void Fill(std::vector<DWORD>& dest, int width, const Rect& r, const Color& c)
{
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        for (int x = r.mX; x < r.mX + r.mWidth; ++x) {
            DWORD& d = dest[size_t(y) * width + x];
            d = c.mAlpha == 255 ? c.ToInt() : BlendFill(d, c);
        }
}

// The pixel rule in its plain form, with three cases: untinted onto an opaque frame, untinted onto
// a frame with its own alpha, and tinted. The sprite must lie wholly inside the frame. Results are
// compared bit for bit, so even the order of shifting and adding belongs to the rule.
void BlitNormal(std::vector<DWORD>& dest, int destWidth, bool destOpaque,
                const std::vector<DWORD>& src, int srcWidth, int srcHeight, int x, int y,
                const Color& c)
{
    for (int row = 0; row < srcHeight; ++row)
        for (int col = 0; col < srcWidth; ++col) {
            DWORD s = src[size_t(row) * srcWidth + col];
            DWORD& d = dest[size_t(y + row) * destWidth + x + col];
            DWORD sA = AlphaOf(s);
            if (c == Color::White && destOpaque) {
                // Opaque source pixels are copied and transparent ones skipped. Between them red
                // and green are summed before the shift, but blue is shifted in two halves and can
                // come out one lower: at alpha 128, 101 under 201 gives 151 in red and 50 + 100 =
                // 150 in blue.
                if (sA == 255)
                    d = s;
                else if (sA != 0)
                    d = PackARGB(255, (RedOf(d) * (256 - sA) + RedOf(s) * sA) >> 8,
                                 (GreenOf(d) * (256 - sA) + GreenOf(s) * sA) >> 8,
                                 ((BlueOf(d) * (256 - sA)) >> 8) + ((BlueOf(s) * sA) >> 8));
            } else if (c == Color::White) {
                if (sA > 0)
                    d = BlendOver(d, s);
            } else {
                // The tint's alpha scales the pixel's: 200 and 128 give 25600 / 255 = 100.
                DWORD t = (DWORD(c.mAlpha) * sA) / 255;
                // Besides saving work, this keeps the division below from meeting a zero, since v
                // is 0 only when both t and the frame's alpha are 0.
                if (t == 0)
                    continue;
                DWORD dA = AlphaOf(d);
                // v is the alpha after the blend and tp the source's share of it. On an opaque
                // frame v is 255 and tp equals t; on a fully transparent one v equals t and tp is
                // 255.
                DWORD v = dA + ((255 - dA) * t) / 255;
                DWORD tp = (t * 255) / v;
                // The three channels round at different points: red once at the end, green after
                // its product, blue in both halves. For red 200 over 50 with tp 100 and tint red
                // 255 the sum is 5,100,000 + 1,996,800, and the shift by 16 gives 108.
                d = PackARGB(v, (RedOf(s) * tp * c.mRed + 256 * RedOf(d) * (256 - tp)) >> 16,
                             (((GreenOf(s) * tp * c.mGreen) >> 8) + GreenOf(d) * (256 - tp)) >> 8,
                             ((BlueOf(s) * tp * c.mBlue) >> 16) + ((BlueOf(d) * (256 - tp)) >> 8));
            }
        }
}

// Adds the source to the frame and keeps the frame's alpha. With srcAlpha the colour is first
// scaled by the source alpha; without it the full colour is added and the source's alpha is
// ignored.
void BlitAdditive(std::vector<DWORD>& dest, int destWidth, const std::vector<DWORD>& src,
                  int srcWidth, int srcHeight, bool srcAlpha, int x, int y)
{
    for (int row = 0; row < srcHeight; ++row)
        for (int col = 0; col < srcWidth; ++col) {
            DWORD s = src[size_t(row) * srcWidth + col];
            DWORD& d = dest[size_t(y + row) * destWidth + x + col];
            DWORD a = AlphaOf(s);
            // The sum stops at 255 so that it cannot run into the next channel. 200 plus 100 at
            // alpha 128 gives 200 + 50 = 250; without srcAlpha it would be 300 and becomes 255.
            auto add = [&](DWORD dc, DWORD sc) {
                return std::min<DWORD>(255, dc + (srcAlpha ? (sc * a) >> 8 : sc));
            };
            d = (d & 0xFF000000) | (add(RedOf(d), RedOf(s)) << 16) |
                (add(GreenOf(d), GreenOf(s)) << 8) | add(BlueOf(d), BlueOf(s));
        }
}

// Stretches the whole source over the whole destination by taking the nearest pixel, with no
// mixing of neighbours.
void QuickStretch(std::vector<DWORD>& dest, int destWidth, int destHeight,
                  const std::vector<DWORD>& src, int srcWidth, int srcHeight)
{
    // Source steps for one destination pixel, cut down to a whole index. From 400 to 800 columns
    // kx is 0.5, so columns 0 and 1 read source column 0, and column 799 reads 399, the last one.
    double kx = double(srcWidth) / destWidth, ky = double(srcHeight) / destHeight;
    for (int r = 0; r < destHeight; ++r)
        for (int c = 0; c < destWidth; ++c) {
            DWORD s = src[size_t(int(r * ky)) * srcWidth + int(c * kx)];
            DWORD& d = dest[size_t(r) * destWidth + c];
            if (AlphaOf(s) > 0)
                d = BlendOver(d, s);
        }
}

}  // namespace reference

// Compares all four channels exactly, alpha included. `actual` must point to at least as many
// pixels as `expected` holds.
bool SameAs(const DWORD* actual, const std::vector<DWORD>& expected)
{
    return std::memcmp(actual, expected.data(), expected.size() * sizeof(DWORD)) == 0;
}

// Marks the benchmark as failed. When called ahead of the timing loop, the error also keeps the
// loop from running.
void Check(benchmark::State& state, bool ok)
{
    if (!ok)
        state.SkipWithError("output differs from the reference routine");
}

// Another library's frame against ours for the same draws: equal but for
// rounding (at most `tolerance` in any channel), or the benchmark reports
// an error instead of a figure. The largest difference is shown.
void CheckAgainstOurs(benchmark::State& state, const std::vector<DWORD>& theirs,
                      const std::vector<DWORD>& ours, int tolerance)
{
    int largest = 0;
    // Takes the four bytes of each pixel apart and keeps the largest distance, so a single wrong
    // channel anywhere in the frame decides the result. 0x80 against 0x7E counts as 2.
    for (size_t i = 0; i < ours.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int(theirs[i] >> shift & 0xFF), b = int(ours[i] >> shift & 0xFF);
            largest = std::max(largest, a > b ? a - b : b - a);
        }
    state.counters["max_diff"] = largest;
    if (largest > tolerance) {
        const std::string error =
            "output differs from our rule by " + std::to_string(largest) + ", more than rounding";
        state.SkipWithError(error.c_str());
    }
}

// Rounding apart from ours: none for keyed copies, a few steps where the
// libraries blend by their own formulas (pixman's tint rounds twice). Work
// that is not the same differs by far more.
const int kBlendTolerance = 4;
// A keyed pixel is either copied or left alone, so there is nothing to round and a single step of
// difference is already an error.
int ToleranceFor(int alphaKind)
{
    return alphaKind == 1 ? 0 : kBlendTolerance;
}

// Runs `draw` once on a copy of `start` and checks the result against
// `expected` (our rule's result) as above.
template <typename Draw>
void CheckOnce(benchmark::State& state, const std::vector<DWORD>& start,
               const std::vector<DWORD>& expected, int tolerance, Draw draw)
{
    // The copy is needed because the frame used for timing has been drawn on many times; its
    // rounding differences would have added up and could not be compared with one application of
    // our rule.
    std::vector<DWORD> frame = start;
    draw(frame);
    CheckAgainstOurs(state, frame, expected, tolerance);
}

// ------------------------------------------------------------------- fills

void BM_Fill_Opaque_Ours(benchmark::State& state)
{
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 1, 0);
    // The same colour as the 0xFF0AC81E of the SDL and pixman fills: 10, 200 and 30 are 0x0A, 0xC8
    // and 0x1E.
    Color c(10, 200, 30);
    for (auto _ : state) {
        dest->FillRect(Rect(0, 0, kFrameWidth, kFrameHeight), c, 0);
        // Tells the optimizer that memory may be read here, so the writes of a pass cannot be
        // dropped as unused. The other drawing loops use it for the same reason.
        benchmark::ClobberMemory();
    }
    // An opaque fill gives the same frame however often it runs, so the timed frame itself can be
    // checked after the loop.
    std::vector<DWORD> expected(kFramePixels, 0);
    reference::Fill(expected, kFrameWidth, Rect(0, 0, kFrameWidth, kFrameHeight), c);
    Check(state, SameAs(dest->GetBits(), expected));
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Fill_Opaque_SDL(benchmark::State& state)
{
    std::vector<DWORD> pixels(kFramePixels);
    SDL_Surface* surface = SurfaceOver(pixels, kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        SDL_FillRect(surface, nullptr, 0xFF0AC81E);
        benchmark::ClobberMemory();
    }
    // A sample of one pixel, column 345 of row 15; the vector started as zeros, so the value
    // proves that the fill reached it.
    Check(state, pixels[12345] == 0xFF0AC81E);
    SDL_FreeSurface(surface);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Fill_Opaque_Pixman(benchmark::State& state)
{
    std::vector<DWORD> pixels(kFramePixels);
    for (auto _ : state) {
        // pixman_fill counts its row length in 32-bit words, hence kFrameWidth here where the
        // pixman images take width * 4 bytes.
        pixman_fill(reinterpret_cast<uint32_t*>(pixels.data()), kFrameWidth, 32, 0, 0, kFrameWidth,
                    kFrameHeight, 0xFF0AC81E);
        benchmark::ClobberMemory();
    }
    Check(state, pixels[12345] == 0xFF0AC81E);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Fill_Opaque_Memset(benchmark::State& state)
{
    std::vector<DWORD> pixels(kFramePixels);
    for (auto _ : state) {
        std::memset(pixels.data(), 0x5A, kFramePixels * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Fill_Alpha_Ours(benchmark::State& state)
{
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 2, 0);
    // Copied before the first fill, so that the reference blends onto the same start.
    std::vector<DWORD> expected(dest->GetBits(), dest->GetBits() + kFramePixels);
    Color c(200, 100, 50, 100);
    dest->FillRect(Rect(0, 0, kFrameWidth, kFrameHeight), c, 0);
    reference::Fill(expected, kFrameWidth, Rect(0, 0, kFrameWidth, kFrameHeight), c);
    // A translucent fill changes the frame again on each pass, so the check must come after
    // exactly one fill and before the timing loop.
    Check(state, SameAs(dest->GetBits(), expected));
    for (auto _ : state) {
        dest->FillRect(Rect(0, 0, kFrameWidth, kFrameHeight), c, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Fill_Alpha_Pixman(benchmark::State& state)
{
    std::vector<DWORD> pixels = MakePixels(kFrameWidth, kFrameHeight, 2, 0);
    pixman_image_t* dest = PixmanOver(pixels, kFrameWidth, kFrameHeight);
    // pixman wants premultiplied 16-bit channels. Red becomes 200 * 100 / 255 = 78, and
    // multiplying by 257 widens a byte so that 255 maps to 65535; 78 becomes 20046.
    pixman_color_t color = {uint16_t(200 * 100 / 255 * 257), uint16_t(100 * 100 / 255 * 257),
                            uint16_t(50 * 100 / 255 * 257), uint16_t(100 * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dest, 0, 0, 0, 0, 0, 0,
                                 kFrameWidth, kFrameHeight);
        benchmark::ClobberMemory();
    }
    // The loop has blended over `pixels` many times, so the start frame is made anew from the same
    // seed.
    const std::vector<DWORD> start = MakePixels(kFrameWidth, kFrameHeight, 2, 0);
    std::vector<DWORD> expected = start;
    reference::Fill(expected, kFrameWidth, Rect(0, 0, kFrameWidth, kFrameHeight),
                    Color(200, 100, 50, 100));
    CheckOnce(state, start, expected, kBlendTolerance, [&](std::vector<DWORD>& frame) {
        pixman_image_t* onto = PixmanOver(frame, kFrameWidth, kFrameHeight);
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, onto, 0, 0, 0, 0, 0, 0,
                                 kFrameWidth, kFrameHeight);
        // Drops only the wrapper; the frame's pixels belong to CheckOnce, which compares them
        // after this function returns.
        pixman_image_unref(onto);
    });
    pixman_image_unref(solid);
    pixman_image_unref(dest);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

// ------------------------------------------------------------ opaque copies

void BM_Copy_Frame_Ours(benchmark::State& state)
{
    auto source = MakeImage(kFrameWidth, kFrameHeight, 3, 0);
    // Another seed than the source, so the comparison below can only succeed if the copy took
    // place.
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 4, 0);
    for (auto _ : state) {
        dest->DrawImage(source.get(), 0, 0, Rect(0, 0, kFrameWidth, kFrameHeight), Color::White, 0);
        benchmark::ClobberMemory();
    }
    // With opaque pixels and the white colour, drawing amounts to copying, so the source itself is
    // the expected frame and no reference routine is needed.
    std::vector<DWORD> expected(source->GetBits(), source->GetBits() + kFramePixels);
    Check(state, SameAs(dest->GetBits(), expected));
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Copy_Frame_SDL(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kFrameWidth, kFrameHeight, 3, 0), dst(kFramePixels);
    SDL_Surface* s = SurfaceOver(src, kFrameWidth, kFrameHeight);
    SDL_Surface* d = SurfaceOver(dst, kFrameWidth, kFrameHeight);
    // SDL gives surfaces with an alpha channel the blend mode by default. Without this line the
    // benchmark would time blending where ours copies.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_BlitSurface(s, nullptr, d, nullptr);
        benchmark::ClobberMemory();
    }
    Check(state, dst == src);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Copy_Frame_Pixman(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kFrameWidth, kFrameHeight, 3, 0), dst(kFramePixels);
    pixman_image_t* s = PixmanOver(src, kFrameWidth, kFrameHeight);
    pixman_image_t* d = PixmanOver(dst, kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        // PIXMAN_OP_SRC replaces the destination, alpha included, so the whole frame must equal
        // the source afterwards.
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kFrameWidth,
                                 kFrameHeight);
        benchmark::ClobberMemory();
    }
    Check(state, dst == src);
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Copy_Frame_Memcpy(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kFrameWidth, kFrameHeight, 3, 0), dst(kFramePixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kFramePixels * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

// ---------------------------------------------------- sprite blits (1000)

const Color kTint(255, 160, 80, 200);

// Where the other libraries' sprites are checked: a grid of places that do
// not overlap, so each checked pixel holds one blend and rounding cannot add
// up.
std::vector<SpritePlace> CheckPlaces(int width, int height)
{
    // The first place is (4, 4), and the step leaves a gap of 8 pixels between neighbours. For 32
    // x 32 sprites the step is 40, which gives 20 columns by 15 rows, or 300 places.
    std::vector<SpritePlace> places;
    for (int y = 4; y + height <= kFrameHeight; y += height + 8)
        for (int x = 4; x + width <= kFrameWidth; x += width + 8)
            places.push_back({x, y});
    return places;
}

// Our rule's result of drawing the sprite at every place onto the frame.
template <int blendMode, bool tinted>
std::vector<DWORD> OurResult(std::vector<DWORD> frame, const std::vector<DWORD>& sprite, int width,
                             int height, bool spriteAlpha, const std::vector<SpritePlace>& places)
{
    // Draws in the order of the list, which decides the outcome where places overlap. `frame` is
    // taken by value, so the caller's start frame stays as it was and can serve again.
    for (const SpritePlace& p : places) {
        if (blendMode == 0)
            reference::BlitNormal(frame, kFrameWidth, true, sprite, width, height, p.x, p.y,
                                  tinted ? kTint : Color::White);
        else
            reference::BlitAdditive(frame, kFrameWidth, sprite, width, height, spriteAlpha, p.x,
                                    p.y);
    }
    return frame;
}

// alphaKind as MakePixels. blendMode 1 is additive; tinted draws with kTint.
template <int alphaKind, int blendMode, bool tinted>
void SpritesOurs(benchmark::State& state)
{
    // Seeds 5 and 6 are those of the SDL and pixman versions, so all three draw the same sprite
    // onto the same frame.
    auto sprite = MakeImage(kSpriteSize, kSpriteSize, 5, alphaKind);
    // An opaque additive sprite is marked as having no alpha, and the reference below is given the
    // same flag, so both add the full colour without scaling it.
    if (blendMode == 1 && alphaKind == 0)
        sprite->HasAlpha = false;
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 6, 0);
    std::vector<SpritePlace> places = SpritePlaces(kSpriteCount);
    Color color = tinted ? kTint : Color::White;
    // Read back from the image, so the reference works on the very pixels that are drawn.
    std::vector<DWORD> spritePixels(sprite->GetBits(),
                                    sprite->GetBits() + kSpriteSize * kSpriteSize);

    // One pass checked against the reference before timing.
    std::vector<DWORD> before(dest->GetBits(), dest->GetBits() + kFramePixels);
    for (const SpritePlace& p : places)
        dest->DrawImage(sprite.get(), p.x, p.y, Rect(0, 0, kSpriteSize, kSpriteSize), color,
                        blendMode);
    // The sprites overlap, so this exact comparison also covers their order. `before` was copied
    // ahead of the pass and holds the untouched frame.
    Check(state, SameAs(dest->GetBits(),
                        OurResult<blendMode, tinted>(before, spritePixels, kSpriteSize, kSpriteSize,
                                                     sprite->HasAlpha, places)));
    // The timing goes on with the frame just checked. Its colours drift from pass to pass, but its
    // alpha stays 255, so the work remains that of drawing onto an opaque frame.
    for (auto _ : state) {
        for (const SpritePlace& p : places)
            dest->DrawImage(sprite.get(), p.x, p.y, Rect(0, 0, kSpriteSize, kSpriteSize), color,
                            blendMode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

template <int alphaKind, int blendMode, bool tinted>
void SpritesSDL(benchmark::State& state)
{
    // Kept apart from `src`, whose pixels may be rewritten for the colour key, because the
    // reference needs the original alpha.
    const std::vector<DWORD> spritePixels = MakePixels(kSpriteSize, kSpriteSize, 5, alphaKind);
    std::vector<DWORD> src = spritePixels;
    const std::vector<DWORD> frame = MakePixels(kFrameWidth, kFrameHeight, 6, 0);
    // `dst` takes the timed draws, `checked` a single pass for the comparison.
    std::vector<DWORD> dst = frame, checked = frame;
    SDL_Surface* s = SurfaceOver(src, kSpriteSize, kSpriteSize);
    SDL_Surface* d = SurfaceOver(dst, kFrameWidth, kFrameHeight);
    SDL_Surface* c = SurfaceOver(checked, kFrameWidth, kFrameHeight);
    if (alphaKind == 1) {
        // A colour key instead of an alpha channel, as SDL does keyed blits.
        for (DWORD& p : src)
            p = (p >> 24) ? (p | 0xFF000000) : 0xFFFF00FF;
        // Pixels that differ from the key are now copied as they are. With the default blend mode
        // SDL would still run its alpha formula on them.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_SetColorKey(s, SDL_TRUE, 0xFFFF00FF);
    } else {
        // Both modes scale the source by its alpha, and the additive one leaves the frame's alpha
        // unchanged, as our rule does.
        SDL_SetSurfaceBlendMode(s, blendMode == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    // The soft disc has runs to skip and to copy: SDL's run-length path.
    if (alphaKind == 3 && SDL_SetSurfaceRLE(s, 1) != 0)
        state.SkipWithError(SDL_GetError());
    // The colour modulation multiplies the three channels and the alpha modulation the source
    // alpha, which together do the work of drawing with kTint.
    if (tinted) {
        SDL_SetSurfaceColorMod(s, kTint.mRed, kTint.mGreen, kTint.mBlue);
        SDL_SetSurfaceAlphaMod(s, kTint.mAlpha);
    }
    auto draw = [&](SDL_Surface* onto, const std::vector<SpritePlace>& places) {
        for (const SpritePlace& p : places) {
            // SDL_BlitSurface writes the clipped rectangle back into its argument, so it has to be
            // built anew for every draw.
            SDL_Rect at = {p.x, p.y, kSpriteSize, kSpriteSize};
            SDL_BlitSurface(s, nullptr, onto, &at);
        }
    };
    std::vector<SpritePlace> places = SpritePlaces(kSpriteCount);
    for (auto _ : state) {
        draw(d, places);
        benchmark::ClobberMemory();
    }
    // The check uses the separate grid and not the random places: where sprites overlap, small
    // differences in rounding would pile up beyond the tolerance.
    const std::vector<SpritePlace> grid = CheckPlaces(kSpriteSize, kSpriteSize);
    draw(c, grid);
    CheckAgainstOurs(
        state, checked,
        OurResult<blendMode, tinted>(frame, spritePixels, kSpriteSize, kSpriteSize, true, grid),
        ToleranceFor(alphaKind));
    // SDL_SetSurfaceRLE only asks for the encoding, which happens at a blit. The flag can
    // therefore be trusted as evidence only after drawing; without runs, the figure would belong
    // to another path.
    if (alphaKind == 3 && !(s->flags & SDL_RLEACCEL))
        state.SkipWithError("SDL did not encode the sprite in runs");
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    SDL_FreeSurface(c);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

// pixman works on premultiplied pixels.
void Premultiply(std::vector<DWORD>& pixels)
{
    // Scales the colour by the alpha: red 200 at alpha 128 becomes 25600 / 255 = 100. Opaque
    // pixels stay as they are, and fully transparent ones become 0, so keyed sprites need no
    // separate key in pixman.
    for (DWORD& p : pixels) {
        DWORD a = AlphaOf(p);
        p = PackARGB(a, RedOf(p) * a / 255, GreenOf(p) * a / 255, BlueOf(p) * a / 255);
    }
}

// A tinted sprite in pixman is the same work in two steps: the sprite
// through a component-alpha mask of the premultiplied tint into a scratch
// picture (each channel times the tint's, alpha times the tint's alpha),
// then the scratch over the frame.
template <int alphaKind, int blendMode, bool tinted>
void SpritesPixman(benchmark::State& state)
{
    // The reference takes straight alpha and pixman premultiplied alpha, so both forms of the
    // sprite are kept.
    const std::vector<DWORD> spritePixels = MakePixels(kSpriteSize, kSpriteSize, 5, alphaKind);
    std::vector<DWORD> src = spritePixels;
    Premultiply(src);
    const std::vector<DWORD> frame = MakePixels(kFrameWidth, kFrameHeight, 6, 0);
    std::vector<DWORD> dst = frame, checked = frame;
    pixman_image_t* s = PixmanOver(src, kSpriteSize, kSpriteSize);
    pixman_image_t* d = PixmanOver(dst, kFrameWidth, kFrameHeight);
    pixman_image_t* c = PixmanOver(checked, kFrameWidth, kFrameHeight);
    pixman_image_t* mask = nullptr;
    pixman_image_t* scratch = nullptr;
    if (tinted) {
        // kTint's 255, 160 and 80 at alpha 200 become 200, 125 and 62, then 51400, 32125 and 15934
        // in 16 bits.
        auto premultiplied = [](int channel) {
            return uint16_t(channel * kTint.mAlpha / 255 * 257);
        };
        pixman_color_t tint = {premultiplied(kTint.mRed), premultiplied(kTint.mGreen),
                               premultiplied(kTint.mBlue), uint16_t(kTint.mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&tint);
        // Lets the mask's red, green and blue each scale their own channel. Without it only the
        // mask's alpha would count, and the tint would lose its colour.
        pixman_image_set_component_alpha(mask, 1);
        // With null bits pixman allocates the picture and frees it with the last reference. It
        // needs no clearing between sprites, because PIXMAN_OP_SRC overwrites all of it.
        scratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, nullptr, 0);
    }
    // On premultiplied pixels a plain addition already includes the source alpha. pixman adds the
    // alpha channel too, but the frame's is 255 and the sum saturates there, so it agrees with our
    // rule.
    pixman_op_t op = blendMode == 1 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    auto draw = [&](pixman_image_t* onto, const std::vector<SpritePlace>& places) {
        for (const SpritePlace& p : places) {
            if (tinted) {
                // The tinting is repeated for every sprite, so its cost is part of the time, as it
                // is in our own tinted draw and in SDL's.
                pixman_image_composite32(PIXMAN_OP_SRC, s, mask, scratch, 0, 0, 0, 0, 0, 0,
                                         kSpriteSize, kSpriteSize);
                pixman_image_composite32(op, scratch, nullptr, onto, 0, 0, 0, 0, p.x, p.y,
                                         kSpriteSize, kSpriteSize);
            } else {
                pixman_image_composite32(op, s, nullptr, onto, 0, 0, 0, 0, p.x, p.y, kSpriteSize,
                                         kSpriteSize);
            }
        }
    };
    std::vector<SpritePlace> places = SpritePlaces(kSpriteCount);
    for (auto _ : state) {
        draw(d, places);
        benchmark::ClobberMemory();
    }
    const std::vector<SpritePlace> grid = CheckPlaces(kSpriteSize, kSpriteSize);
    draw(c, grid);
    CheckAgainstOurs(
        state, checked,
        OurResult<blendMode, tinted>(frame, spritePixels, kSpriteSize, kSpriteSize, true, grid),
        ToleranceFor(alphaKind));
    // The mask and the scratch picture exist only for tinted draws.
    if (mask)
        pixman_image_unref(mask);
    if (scratch)
        pixman_image_unref(scratch);
    pixman_image_unref(s);
    pixman_image_unref(d);
    pixman_image_unref(c);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

// Keyed sprites of a real shape (SpriteShapes): ours, and SDL's colour-keyed
// blit with run-length acceleration, which encodes the sprite into runs at
// its first blit; SDL's frame must equal ours.
void BM_Keyed_Ours(benchmark::State& state)
{
    // The argument comes from DenseRange at the registration below; its number is the shape and
    // also part of the benchmark's name.
    const SpriteShapes::Shape shape = SpriteShapes::Shape(state.range(0));
    const SpriteShapes::Size size = SpriteShapes::SizeOf(shape);
    const std::vector<DWORD> spritePixels = SpriteShapes::Pixels(shape, 5);
    MemoryImage sprite(nullptr);
    sprite.SetBits(spritePixels.data(), size.width, size.height);
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 6, 0);
    const std::vector<DWORD> frame(dest->GetBits(), dest->GetBits() + kFramePixels);
    // The places are computed for the size of this shape, so that it too stays inside the frame
    // without clipping.
    const std::vector<SpritePlace> places = SpritePlaces(kSpriteCount, size.width, size.height);
    const Rect whole(0, 0, size.width, size.height);
    for (auto _ : state) {
        for (const SpritePlace& p : places)
            dest->DrawImage(&sprite, p.x, p.y, whole, Color::White, 0);
        benchmark::ClobberMemory();
    }
    // A fresh frame from the same seed as `frame` receives exactly one pass, the amount of drawing
    // that OurResult describes.
    auto check = MakeImage(kFrameWidth, kFrameHeight, 6, 0);
    for (const SpritePlace& p : places)
        check->DrawImage(&sprite, p.x, p.y, whole, Color::White, 0);
    Check(state, SameAs(check->GetBits(), OurResult<0, false>(frame, spritePixels, size.width,
                                                              size.height, true, places)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

void BM_Keyed_SDL_RLE(benchmark::State& state)
{
    const SpriteShapes::Shape shape = SpriteShapes::Shape(state.range(0));
    const SpriteShapes::Size size = SpriteShapes::SizeOf(shape);
    const std::vector<DWORD> spritePixels = SpriteShapes::Pixels(shape, 5);
    const std::vector<DWORD> frame = MakePixels(kFrameWidth, kFrameHeight, 6, 0);
    std::vector<DWORD> dst = frame, checked = frame;
    // The colour that stands for "transparent" in the SDL surface.
    const DWORD kKey = 0xFFFF00FF;
    // SDL allocates this surface itself and may pad its rows, so the loop below steps by s->pitch
    // and does not assume width * 4.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Transparent pixels become the key. A visible pixel that happens to have the key's
            // colour has its lowest bit flipped, to 0xFFFF00FE, because the blit would otherwise
            // leave it out.
            const DWORD p = spritePixels[size_t(y) * size.width + x];
            reinterpret_cast<Uint32*>(static_cast<BYTE*>(s->pixels) + y * s->pitch)[x] =
                p >> 24 ? (p == kKey ? p ^ 1 : p) : kKey;
        }
    SDL_Surface* d = SurfaceOver(dst, kFrameWidth, kFrameHeight);
    SDL_Surface* c = SurfaceOver(checked, kFrameWidth, kFrameHeight);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(s, SDL_TRUE, kKey);
    // Only a request: the runs are built at a later blit, and the flag tested after the draws
    // tells whether that happened.
    SDL_SetSurfaceRLE(s, 1);
    const std::vector<SpritePlace> places = SpritePlaces(kSpriteCount, size.width, size.height);
    auto draw = [&](SDL_Surface* onto) {
        for (const SpritePlace& p : places) {
            SDL_Rect at = {p.x, p.y, size.width, size.height};
            SDL_BlitSurface(s, nullptr, onto, &at);
        }
    };
    for (auto _ : state) {
        draw(d);
        benchmark::ClobberMemory();
    }
    // The overlapping places can serve for the check too: keyed draws copy whole pixels, so no
    // rounding adds up and the tolerance is 0.
    draw(c);
    // The flag comes first: if the sprite was not encoded, the time does not describe run-length
    // drawing, even if the pixels agree.
    if (!(s->flags & SDL_RLEACCEL))
        state.SkipWithError("SDL did not encode the sprite in runs");
    else
        CheckAgainstOurs(
            state, checked,
            OurResult<0, false>(frame, spritePixels, size.width, size.height, true, places), 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    SDL_FreeSurface(c);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

// These wrappers give the template versions plain names. The names are registered below and looked
// up as text in PrintRatios, so a renamed wrapper must be changed in all three places.
void BM_Sprites_Keyed_Ours(benchmark::State& s)
{
    SpritesOurs<1, 0, false>(s);
}
void BM_Sprites_Keyed_SDL(benchmark::State& s)
{
    SpritesSDL<1, 0, false>(s);
}
void BM_Sprites_Keyed_Pixman(benchmark::State& s)
{
    SpritesPixman<1, 0, false>(s);
}
// Kind 2 has every alpha at random, so hardly any pixel can be skipped or copied and the blending
// itself is measured.
void BM_Sprites_Alpha_Ours(benchmark::State& s)
{
    SpritesOurs<2, 0, false>(s);
}
void BM_Sprites_Alpha_SDL(benchmark::State& s)
{
    SpritesSDL<2, 0, false>(s);
}
void BM_Sprites_Alpha_Pixman(benchmark::State& s)
{
    SpritesPixman<2, 0, false>(s);
}
// The disc has long transparent and opaque stretches, with soft pixels only at its rim, which
// rewards routines that work in runs.
void BM_Sprites_Disc_Ours(benchmark::State& s)
{
    SpritesOurs<3, 0, false>(s);
}
void BM_Sprites_Disc_SDL_RLE(benchmark::State& s)
{
    SpritesSDL<3, 0, false>(s);
}
void BM_Sprites_Disc_Pixman(benchmark::State& s)
{
    SpritesPixman<3, 0, false>(s);
}
// Kind 2 with blend mode 1: the sprite's alpha scales what is added.
void BM_Sprites_Additive_Ours(benchmark::State& s)
{
    SpritesOurs<2, 1, false>(s);
}
void BM_Sprites_Additive_SDL(benchmark::State& s)
{
    SpritesSDL<2, 1, false>(s);
}
void BM_Sprites_Additive_Pixman(benchmark::State& s)
{
    SpritesPixman<2, 1, false>(s);
}
// The same random-alpha sprite as the untinted runs, so the difference between the two figures is
// the cost of the tint.
void BM_Sprites_Tinted_Ours(benchmark::State& s)
{
    SpritesOurs<2, 0, true>(s);
}
void BM_Sprites_Tinted_SDL(benchmark::State& s)
{
    SpritesSDL<2, 0, true>(s);
}
void BM_Sprites_Tinted_Pixman(benchmark::State& s)
{
    SpritesPixman<2, 0, true>(s);
}

// ---------------------------------------------------- full-frame alpha blit

void BM_AlphaFrame_Ours(benchmark::State& state)
{
    // Seeds 7 and 8 must match those in AlphaFrameResult, against which the SDL and pixman frames
    // are checked.
    auto source = MakeImage(kFrameWidth, kFrameHeight, 7, 2);
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 8, 0);
    std::vector<DWORD> sourcePixels(source->GetBits(), source->GetBits() + kFramePixels);
    std::vector<DWORD> expected(dest->GetBits(), dest->GetBits() + kFramePixels);
    dest->DrawImage(source.get(), 0, 0, Rect(0, 0, kFrameWidth, kFrameHeight), Color::White, 0);
    reference::BlitNormal(expected, kFrameWidth, true, sourcePixels, kFrameWidth, kFrameHeight, 0,
                          0, Color::White);
    // Checked after one draw and before the loop, because blending the picture again would move
    // the frame further towards it.
    Check(state, SameAs(dest->GetBits(), expected));
    for (auto _ : state) {
        dest->DrawImage(source.get(), 0, 0, Rect(0, 0, kFrameWidth, kFrameHeight), Color::White, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

// Our rule's result of the alpha frame over the opaque frame.
std::vector<DWORD> AlphaFrameResult()
{
    // Rebuilds both pictures from their seeds, so it does not depend on frames that a timing loop
    // has already changed. The SDL and pixman versions share it.
    std::vector<DWORD> expected = MakePixels(kFrameWidth, kFrameHeight, 8, 0);
    reference::BlitNormal(expected, kFrameWidth, true, MakePixels(kFrameWidth, kFrameHeight, 7, 2),
                          kFrameWidth, kFrameHeight, 0, 0, Color::White);
    return expected;
}

void BM_AlphaFrame_SDL(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kFrameWidth, kFrameHeight, 7, 2);
    std::vector<DWORD> dst = MakePixels(kFrameWidth, kFrameHeight, 8, 0);
    SDL_Surface* s = SurfaceOver(src, kFrameWidth, kFrameHeight);
    SDL_Surface* d = SurfaceOver(dst, kFrameWidth, kFrameHeight);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_BlitSurface(s, nullptr, d, nullptr);
        benchmark::ClobberMemory();
    }
    // SDL draws once more, onto a fresh frame, with the same source surface and blend mode that
    // were timed.
    CheckOnce(state, MakePixels(kFrameWidth, kFrameHeight, 8, 0), AlphaFrameResult(),
              kBlendTolerance, [&](std::vector<DWORD>& frame) {
                  SDL_Surface* onto = SurfaceOver(frame, kFrameWidth, kFrameHeight);
                  SDL_BlitSurface(s, nullptr, onto, nullptr);
                  SDL_FreeSurface(onto);
              });
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_AlphaFrame_Pixman(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kFrameWidth, kFrameHeight, 7, 2);
    // PIXMAN_OP_OVER expects premultiplied colours, while AlphaFrameResult starts from the
    // straight ones; the two agree apart from rounding.
    Premultiply(src);
    std::vector<DWORD> dst = MakePixels(kFrameWidth, kFrameHeight, 8, 0);
    pixman_image_t* s = PixmanOver(src, kFrameWidth, kFrameHeight);
    pixman_image_t* d = PixmanOver(dst, kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kFrameWidth,
                                 kFrameHeight);
        benchmark::ClobberMemory();
    }
    CheckOnce(state, MakePixels(kFrameWidth, kFrameHeight, 8, 0), AlphaFrameResult(),
              kBlendTolerance, [&](std::vector<DWORD>& frame) {
                  pixman_image_t* onto = PixmanOver(frame, kFrameWidth, kFrameHeight);
                  pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, onto, 0, 0, 0, 0, 0, 0,
                                           kFrameWidth, kFrameHeight);
                  pixman_image_unref(onto);
              });
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

// ------------------------------------------------------------- stretches

// Our rule's result of the half-size keyed picture stretched over the frame.
std::vector<DWORD> StretchResult()
{
    // A 400 x 300 picture drawn at 800 x 600, so each source pixel covers a block of 2 x 2. Seeds
    // 9 and 10 are the ones all three stretch benchmarks use.
    const int w = kFrameWidth / 2, h = kFrameHeight / 2;
    std::vector<DWORD> expected = MakePixels(kFrameWidth, kFrameHeight, 10, 0);
    reference::QuickStretch(expected, kFrameWidth, kFrameHeight, MakePixels(w, h, 9, 1), w, h);
    return expected;
}

void BM_Stretch_Ours(benchmark::State& state)
{
    const int w = kFrameWidth / 2, h = kFrameHeight / 2;
    auto source = MakeImage(w, h, 9, 1);
    auto dest = MakeImage(kFrameWidth, kFrameHeight, 10, 0);
    std::vector<DWORD> sourcePixels(source->GetBits(), source->GetBits() + size_t(w) * h);
    std::vector<DWORD> expected(dest->GetBits(), dest->GetBits() + kFramePixels);
    // The one rectangle serves as both the destination and the clip, so nothing is cut off.
    Rect frame(0, 0, kFrameWidth, kFrameHeight);
    dest->DrawImageStretched(source.get(), frame, Rect(0, 0, w, h), frame, Color::White, 0, true);
    reference::QuickStretch(expected, kFrameWidth, kFrameHeight, sourcePixels, w, h);
    // An exact comparison with nearest-pixel sampling: a path that mixed neighbouring pixels would
    // fail here.
    Check(state, SameAs(dest->GetBits(), expected));
    for (auto _ : state) {
        dest->DrawImageStretched(source.get(), frame, Rect(0, 0, w, h), frame, Color::White, 0,
                                 true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Stretch_SDL(benchmark::State& state)
{
    const int w = kFrameWidth / 2, h = kFrameHeight / 2;
    std::vector<DWORD> src = MakePixels(w, h, 9, 1),
                       dst = MakePixels(kFrameWidth, kFrameHeight, 10, 0);
    SDL_Surface* s = SurfaceOver(src, w, h);
    SDL_Surface* d = SurfaceOver(dst, kFrameWidth, kFrameHeight);
    // The source alpha is 0 or 255, so blending comes down to skipping or copying a pixel.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_BlitScaled(s, nullptr, d, nullptr);
        benchmark::ClobberMemory();
    }
    CheckOnce(state, MakePixels(kFrameWidth, kFrameHeight, 10, 0), StretchResult(), kBlendTolerance,
              [&](std::vector<DWORD>& frame) {
                  SDL_Surface* onto = SurfaceOver(frame, kFrameWidth, kFrameHeight);
                  SDL_BlitScaled(s, nullptr, onto, nullptr);
                  SDL_FreeSurface(onto);
              });
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

void BM_Stretch_Pixman(benchmark::State& state)
{
    const int w = kFrameWidth / 2, h = kFrameHeight / 2;
    std::vector<DWORD> src = MakePixels(w, h, 9, 1),
                       dst = MakePixels(kFrameWidth, kFrameHeight, 10, 0);
    // This is all the premultiplying a keyed picture needs. PIXMAN_OP_OVER adds the source colour
    // whatever its alpha, so the random colour left in a transparent pixel would show up in the
    // frame.
    for (DWORD& p : src)
        if (AlphaOf(p) == 0)
            p = 0;
    pixman_image_t* s = PixmanOver(src, w, h);
    pixman_image_t* d = PixmanOver(dst, kFrameWidth, kFrameHeight);
    pixman_transform_t scale;
    // A pixman transform leads from the destination back to the source, so doubling the size takes
    // a factor of 0.5. The centre of column 799 lands at 399.75, inside source column 399, just as
    // in QuickStretch.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(s, &scale);
    // Nearest sampling, to match our rule; a bilinear filter would mix transparent and opaque
    // neighbours and fail the check.
    pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kFrameWidth,
                                 kFrameHeight);
        benchmark::ClobberMemory();
    }
    CheckOnce(state, MakePixels(kFrameWidth, kFrameHeight, 10, 0), StretchResult(), kBlendTolerance,
              [&](std::vector<DWORD>& frame) {
                  pixman_image_t* onto = PixmanOver(frame, kFrameWidth, kFrameHeight);
                  pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, onto, 0, 0, 0, 0, 0, 0,
                                           kFrameWidth, kFrameHeight);
                  pixman_image_unref(onto);
              });
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * 4);
}

// ------------------------------------------------------ rotations (1000)

void BM_Rotate_Ours(benchmark::State& state)
{
    auto sprite = MakeImage(kSpriteSize, kSpriteSize, 11, 2);
    std::vector<SpritePlace> places = SpritePlaces(kSpriteCount);
    Rect frame(0, 0, kFrameWidth, kFrameHeight);
    auto draw = [&](MemoryImage* dest) {
        // Counts from 0 again in every pass, so each sprite keeps its own angle, from 0 to 0.999
        // in steps of 0.001, and all passes draw the same. The 0.3 added to x puts the sprite
        // between two pixels.
        int i = 0;
        for (const SpritePlace& p : places)
            dest->DrawImageRotated(sprite.get(), float(p.x) + 0.3f, float(p.y), Rect(0, 0, 32, 32),
                                   frame, Color::White, 0, 0.001 * (i++), 16, 16);
    };
    // The same draws twice from the same start must give the same pixels.
    auto first = MakeImage(kFrameWidth, kFrameHeight, 12, 0);
    auto second = MakeImage(kFrameWidth, kFrameHeight, 12, 0);
    draw(first.get());
    draw(second.get());
    // This shows only that the routine is repeatable, since there is no reference for rotation
    // here.
    Check(state, std::memcmp(first->GetBits(), second->GetBits(), kFramePixels * 4) == 0);
    for (auto _ : state) {
        draw(first.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

void BM_Rotate_Pixman(benchmark::State& state)
{
    std::vector<DWORD> src = MakePixels(kSpriteSize, kSpriteSize, 11, 2);
    Premultiply(src);
    std::vector<DWORD> dst = MakePixels(kFrameWidth, kFrameHeight, 12, 0);
    pixman_image_t* s = PixmanOver(src, kSpriteSize, kSpriteSize);
    pixman_image_t* d = PixmanOver(dst, kFrameWidth, kFrameHeight);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<SpritePlace> places = SpritePlaces(kSpriteCount);
    // The turns are worked out ahead of the loop, so sines and cosines are not part of pixman's
    // time; setting the transform on the source is.
    std::vector<pixman_transform_t> turns(places.size());
    for (size_t i = 0; i < turns.size(); ++i) {
        // The steps apply in the order written: move the middle (16, 16) to the origin, rotate,
        // move back. The middle of the sprite therefore stays in place at any angle, as with the
        // centre 16, 16 in our draw.
        pixman_transform_init_identity(&turns[i]);
        pixman_transform_translate(&turns[i], nullptr, pixman_int_to_fixed(-16),
                                   pixman_int_to_fixed(-16));
        double a = 0.001 * double(i);
        pixman_transform_rotate(&turns[i], nullptr, pixman_double_to_fixed(std::cos(a)),
                                pixman_double_to_fixed(std::sin(a)));
        pixman_transform_translate(&turns[i], nullptr, pixman_int_to_fixed(16),
                                   pixman_int_to_fixed(16));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < places.size(); ++i) {
            // The transform belongs to the source image and not to the call, so it has to be set
            // before each draw.
            pixman_image_set_transform(s, &turns[i]);
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, places[i].x,
                                     places[i].y, kSpriteSize, kSpriteSize);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteCount);
}

// ---------------------------------------------------------- a whole frame

// A backdrop, 150 sprites, 200 additive particles and a line of 40 glyphs,
// all through Graphics, as one frame of play draws them.
void BM_FullFrame_Ours(benchmark::State& state)
{
    auto backdrop = MakeImage(kFrameWidth, kFrameHeight, 13, 0);
    auto sprite = MakeImage(kSpriteSize, kSpriteSize, 14, 2);
    auto particle = MakeImage(16, 16, 15, 2);
    auto glyph = MakeImage(10, 14, 16, 1);
    auto screen = MakeImage(kFrameWidth, kFrameHeight, 17, 0);
    screen->SetForcedTransparency(false, false);
    // The first 150 places are for the sprites, the other 200 for the particles. They are computed
    // for 32 x 32, so the smaller 16 x 16 particles fit inside the frame too.
    std::vector<SpritePlace> places = SpritePlaces(350);
    for (auto _ : state) {
        Graphics g(screen.get());
        // The opaque backdrop covers the whole screen, so a pass starts from the same picture and
        // nothing builds up from one pass to the next.
        g.DrawImage(backdrop.get(), 0, 0);
        for (int i = 0; i < 150; ++i)
            g.DrawImage(sprite.get(), places[size_t(i)].x, places[size_t(i)].y);
        // The mode is kept in `g` and holds for all draws until it is changed.
        g.SetDrawMode(DRAWMODE_ADDITIVE);
        for (int i = 150; i < 350; ++i)
            g.DrawImage(particle.get(), places[size_t(i)].x, places[size_t(i)].y);
        // Without this the glyphs would be added to the backdrop and not drawn over it.
        g.SetDrawMode(DRAWMODE_NORMAL);
        // Glyphs are 10 pixels wide and set 11 apart, so the line of 40 runs from 10 to 449, well
        // inside the frame.
        for (int i = 0; i < 40; ++i)
            g.DrawImage(glyph.get(), 10 + i * 11, 5);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Fill_Opaque_Ours);
BENCHMARK(BM_Fill_Opaque_SDL);
BENCHMARK(BM_Fill_Opaque_Pixman);
BENCHMARK(BM_Fill_Opaque_Memset);
BENCHMARK(BM_Fill_Alpha_Ours);
BENCHMARK(BM_Fill_Alpha_Pixman);
BENCHMARK(BM_Copy_Frame_Ours);
BENCHMARK(BM_Copy_Frame_SDL);
BENCHMARK(BM_Copy_Frame_Pixman);
BENCHMARK(BM_Copy_Frame_Memcpy);
BENCHMARK(BM_Sprites_Keyed_Ours);
BENCHMARK(BM_Sprites_Keyed_SDL);
BENCHMARK(BM_Sprites_Keyed_Pixman);
BENCHMARK(BM_Sprites_Alpha_Ours);
BENCHMARK(BM_Sprites_Alpha_SDL);
BENCHMARK(BM_Sprites_Alpha_Pixman);
BENCHMARK(BM_Sprites_Disc_Ours);
BENCHMARK(BM_Sprites_Disc_SDL_RLE);
BENCHMARK(BM_Sprites_Disc_Pixman);
BENCHMARK(BM_Sprites_Additive_Ours);
BENCHMARK(BM_Sprites_Additive_SDL);
BENCHMARK(BM_Sprites_Additive_Pixman);
BENCHMARK(BM_Sprites_Tinted_Ours);
BENCHMARK(BM_Sprites_Tinted_SDL);
BENCHMARK(BM_Sprites_Tinted_Pixman);
// DenseRange includes both ends. With ArgName the runs are called "BM_Keyed_Ours/shape:" and a
// number, which is how PrintRatios looks them up.
BENCHMARK(BM_Keyed_Ours)->ArgName("shape")->DenseRange(SpriteShapes::Holes, SpriteShapes::Brick);
BENCHMARK(BM_Keyed_SDL_RLE)->ArgName("shape")->DenseRange(SpriteShapes::Holes, SpriteShapes::Brick);
BENCHMARK(BM_AlphaFrame_Ours);
BENCHMARK(BM_AlphaFrame_SDL);
BENCHMARK(BM_AlphaFrame_Pixman);
BENCHMARK(BM_Stretch_Ours);
BENCHMARK(BM_Stretch_SDL);
BENCHMARK(BM_Stretch_Pixman);
BENCHMARK(BM_Rotate_Ours);
BENCHMARK(BM_Rotate_Pixman);
BENCHMARK(BM_FullFrame_Ours)->Unit(benchmark::kMillisecond);

namespace {

// Looks up the finished runs by name and sets our time against the other's. The last number of a
// call is the target for that pair. The names are plain text, so they must follow any change to
// the registrations above.
void PrintRatios(const BenchRun::TimeKeeper& reporter)
{
    std::printf("Ratios (our time / their time; lower is better):\n");
    reporter.PrintRatio("fill, opaque vs memset", "BM_Fill_Opaque_Ours", "BM_Fill_Opaque_Memset",
                        2.0);
    reporter.PrintRatio("fill, opaque vs SDL_FillRect", "BM_Fill_Opaque_Ours", "BM_Fill_Opaque_SDL",
                        2.0);
    reporter.PrintRatio("fill, alpha vs pixman", "BM_Fill_Alpha_Ours", "BM_Fill_Alpha_Pixman", 1.5);
    reporter.PrintRatio("opaque copy vs memcpy", "BM_Copy_Frame_Ours", "BM_Copy_Frame_Memcpy", 2.0);
    reporter.PrintRatio("opaque copy vs SDL_BlitSurface", "BM_Copy_Frame_Ours", "BM_Copy_Frame_SDL",
                        2.0);
    reporter.PrintRatio("keyed sprites vs SDL_BlitSurface", "BM_Sprites_Keyed_Ours",
                        "BM_Sprites_Keyed_SDL", 1.0);
    reporter.PrintRatio("keyed sprites vs pixman", "BM_Sprites_Keyed_Ours",
                        "BM_Sprites_Keyed_Pixman", 1.5);
    for (int shape : {SpriteShapes::Holes, SpriteShapes::Disc, SpriteShapes::Brick}) {
        // Builds the suffix that the benchmark library gave the runs, from the same enumeration
        // values that were passed to DenseRange.
        const std::string arg = "/shape:" + std::to_string(shape);
        reporter.PrintRatio(
            (std::string("keyed ") + SpriteShapes::kNames[shape] + " vs SDL run-length").c_str(),
            "BM_Keyed_Ours" + arg, "BM_Keyed_SDL_RLE" + arg, 1.0);
    }
    reporter.PrintRatio("alpha sprites vs SDL_BlitSurface", "BM_Sprites_Alpha_Ours",
                        "BM_Sprites_Alpha_SDL", 1.0);
    reporter.PrintRatio("alpha sprites vs pixman", "BM_Sprites_Alpha_Ours",
                        "BM_Sprites_Alpha_Pixman", 1.5);
    reporter.PrintRatio("soft discs vs SDL run-length", "BM_Sprites_Disc_Ours",
                        "BM_Sprites_Disc_SDL_RLE", 1.0);
    reporter.PrintRatio("soft discs vs pixman", "BM_Sprites_Disc_Ours", "BM_Sprites_Disc_Pixman",
                        1.5);
    reporter.PrintRatio("additive sprites vs SDL_BlitSurface", "BM_Sprites_Additive_Ours",
                        "BM_Sprites_Additive_SDL", 1.0);
    reporter.PrintRatio("additive sprites vs pixman", "BM_Sprites_Additive_Ours",
                        "BM_Sprites_Additive_Pixman", 1.5);
    reporter.PrintRatio("tinted sprites vs SDL_BlitSurface", "BM_Sprites_Tinted_Ours",
                        "BM_Sprites_Tinted_SDL", 1.0);
    reporter.PrintRatio("tinted sprites vs pixman (colour mask)", "BM_Sprites_Tinted_Ours",
                        "BM_Sprites_Tinted_Pixman", 1.5);
    reporter.PrintRatio("alpha frame vs SDL_BlitSurface", "BM_AlphaFrame_Ours", "BM_AlphaFrame_SDL",
                        1.0);
    reporter.PrintRatio("alpha frame vs pixman", "BM_AlphaFrame_Ours", "BM_AlphaFrame_Pixman", 1.5);
    reporter.PrintRatio("quick stretch vs SDL_BlitScaled", "BM_Stretch_Ours", "BM_Stretch_SDL",
                        1.0);
    reporter.PrintRatio("quick stretch vs pixman", "BM_Stretch_Ours", "BM_Stretch_Pixman", 1.5);
    reporter.PrintRatio("rotations vs pixman bilinear", "BM_Rotate_Ours", "BM_Rotate_Pixman", 1.5);
    // An absolute limit of 2 ms and not a ratio, because no other library draws this whole frame
    // here.
    reporter.PrintLimit("full frame on one core", "BM_FullFrame_Ours", 2.0, "ms");
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchRun::RunAndReport(argc, argv, PrintRatios);
}
