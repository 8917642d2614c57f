// The vector row routines of the rasteriser must leave exactly the pixels
// of the scalar ones: every target layout and blend, point and bilinear
// sampling of every texture layout (one to one, scaled, turned and over
// the edges), copies, tints, translucent and Gouraud colours, at widths
// 0-64 and eight column offsets, on noisy targets whose pixels beside the
// spans serve as guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d7/PixelCodec.h"
#include "platform/d3d7/SpanKernels.h"
#include "platform/d3d7/SpanRenderer.h"

namespace {

// Draws the same scenes once with the scalar kernels and once with each vector set the machine can
// run, then compares the two targets byte by byte. A case fixes the texture, its walk and its
// colours; StateFor and SpanFor turn it into raster state and span attributes, and DrawAll renders
// one span per target row. Textures and targets are filled from fixed random seeds, so two targets
// of one layout start out identical and a fresh one can later stand for the untouched picture. The
// last test checks which kernel set is picked by default.
const int kMaxWidth = 64;
const int kOffsets = 8;
const int kGuard = 8;
// 88 pixels: the widest span at the largest offset covers columns 15 to 78, which leaves nine
// untouched on its right, and at offset 0 eight remain on the left.
const int kTargetWidth = kGuard + kOffsets + kMaxWidth + kGuard;
// One row for each pair of width and offset: 65 widths, 0 included, times 8 offsets make 520 rows.
const int kTargetRows = (kMaxWidth + 1) * kOffsets;
// Must exceed the reach of the walks meant to stay inside: the longest, one to one, starts at
// texel 3 and ends at 66, its bilinear neighbour at 67.
const int kTextureSize = 96;
const int64_t kOne = int64_t(1) << 16;

int BytesOf(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Rgb565:
    case PixelLayout::Rgb555:
    case PixelLayout::Argb4444:
        return 2;
    case PixelLayout::Rgb888:
        return 3;
    case PixelLayout::Palette8:
        return 1;
    // Both 32-bit layouts land here. A new layout of another size needs its own case, since the
    // pitches and the byte offsets in the comparisons are built on this value.
    default:
        return 4;
    }
}

// Alpha in runs of clear, opaque and in between, so the vector blends meet
// whole vectors of each as well as mixtures.
DWORD NoisyPixel(std::mt19937& random, int x)
{
    // Runs are five pixels long and repeat after twenty: x 0-4 clear, 5-9 opaque, 10-14 of
    // arbitrary alpha, 15-19 strictly between clear and opaque.
    const int kind = (x / 5) % 4;
    const DWORD alpha =
        kind == 0 ? 0 : (kind == 1 ? 255 : (kind == 2 ? random() & 0xFF : 1 + random() % 254));
    return alpha << 24 | (random() & 0xFFFFFF);
}

template <PixelLayout L>
void StorePixel(BYTE* row, int x, DWORD value)
{
    PixelCodec<L>::Store(row, x, value);
}

// Picks the compile-time codec for a layout known only at run time. Palette textures store the low
// byte of the noise as an index, and Xrgb8888 goes through the Argb8888 codec, so it is handed the
// noisy alpha as well.
void Store(PixelLayout layout, BYTE* row, int x, DWORD value)
{
    switch (layout) {
    case PixelLayout::Rgb565:
        return StorePixel<PixelLayout::Rgb565>(row, x, value);
    case PixelLayout::Rgb555:
        return StorePixel<PixelLayout::Rgb555>(row, x, value);
    case PixelLayout::Argb4444:
        return StorePixel<PixelLayout::Argb4444>(row, x, value);
    case PixelLayout::Rgb888:
        return StorePixel<PixelLayout::Rgb888>(row, x, value);
    case PixelLayout::Palette8:
        row[x] = BYTE(value);
        return;
    default:
        return StorePixel<PixelLayout::Argb8888>(row, x, value);
    }
}

// Owns the pixels and palette that its record points into, so it must outlive the raster states
// made from it, and a copy's record would still point into the original.
struct Texture {
    std::vector<BYTE> pixels;
    std::vector<DWORD> palette;
    RasterTexture record;

    explicit Texture(PixelLayout layout)
    {
        std::mt19937 random(5);
        // Four spare bytes end each row, so code that steps by width instead of pitch drifts: a
        // 565 row takes 196 bytes, not 192.
        const int pitch = kTextureSize * BytesOf(layout) + 4;
        pixels.assign(size_t(pitch) * kTextureSize, 0);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
                Store(layout, pixels.data() + size_t(y) * pitch, x, NoisyPixel(random, x + y));
        for (int i = 0; i < 256; ++i)
            palette.push_back(NoisyPixel(random, i));
        // Taken only once both vectors are full, as growing the palette can move its storage.
        record.pixels = pixels.data();
        record.pitch = pitch;
        record.width = kTextureSize;
        record.height = kTextureSize;
        record.layout = layout;
        record.palette = palette.data();
    }
};

// The fixed seed gives equal layouts equal starting bytes. FirstDifference and GuardDamage both
// depend on that, so the seed must not vary between instances.
struct Target {
    std::vector<BYTE> pixels;
    RasterTarget record;

    explicit Target(PixelLayout layout)
    {
        std::mt19937 random(9);
        // No padding here, unlike the textures: FirstDifference turns a byte index straight into a
        // pixel index.
        const int pitch = kTargetWidth * BytesOf(layout);
        pixels.resize(size_t(pitch) * kTargetRows);
        for (BYTE& b : pixels)
            b = BYTE(random());
        record.pixels = pixels.data();
        record.pitch = pitch;
        record.layout = layout;
        record.clip = {0, 0, kTargetWidth, kTargetRows};
    }
};

enum class Walk { OneToOne, Stretched, Turned, OverEdges, Copy };

struct DrawCase {
    const char* name;
    PixelLayout texture;
    bool linear;
    bool wrap;
    Walk walk;
    DWORD diffuse;
    bool gouraud;
    DWORD alphaOp;
};

// Builds the attributes of one row's span in 16.16 fixed point. They depend on the case and row
// alone, so each kernel set gets the same input.
SpanAttributes SpanFor(const DrawCase& c, int row)
{
    SpanAttributes span;
    // Gives the rows different subpixel starts: row 1 begins 0x2F31/65536, about 0.18 of a texel,
    // in, and by row 6 the product has wrapped round to about 0.11.
    const int64_t fraction = (row * 0x2F31) & 0xFFFF;
    switch (c.walk) {
    case Walk::OneToOne:
    case Walk::Copy:
        span.u = 3 * kOne + fraction;
        span.v = 7 * kOne + ((row * 0x1357) & 0xFFFF);
        span.du = kOne;
        break;
    case Walk::Stretched:
        span.u = 2 * kOne + fraction;
        span.v = 11 * kOne + ((row * 0x0F0F) & 0xFFFF);
        span.du = kOne * 7 / 10;
        break;
    case Walk::Turned:
        span.u = 5 * kOne + fraction;
        span.v = 3 * kOne + ((row * 0x1357) & 0xFFFF);
        // The odd 77 and 13 keep the steps off round fractions. After 63 steps u has moved about
        // 38 texels and v about 28, so this walk stays inside the texture.
        span.du = kOne * 6 / 10 + 77;
        span.dv = kOne * 45 / 100 + 13;
        break;
    case Walk::OverEdges:
        // Crosses three edges on a wide span: u runs from below -5 to above 101 at 1.7 texels a
        // step, and v from 76 to above 101 at 0.4, in a texture of 96.
        span.u = -5 * kOne - fraction;
        span.v = kOne * (kTextureSize - 20) + fraction;
        span.du = kOne * 17 / 10;
        span.dv = kOne * 4 / 10;
        break;
    }
    span.flat = c.diffuse;
    span.gouraud = c.gouraud;
    if (c.gouraud) {
        for (int k = 0; k < 4; ++k) {
            span.color[k] = int64_t(40 + 50 * k) << 16;
            // Steps of -1.5, +2, -2.5 and +3 per pixel. Wide spans leave the 0-255 range at both
            // ends: component 0 falls below zero after 27 steps, component 3 passes 255 after 22.
            span.colorStep[k] = (k % 2 ? 1 : -1) * (int64_t(3 + k) << 16) / 2;
        }
    }
    return span;
}

RasterState StateFor(const DrawCase& c, const RasterTexture& texture, BlendKind blend)
{
    RasterState state;
    state.textured = true;
    state.texture = texture;
    state.linear = c.linear;
    state.wrapU = c.wrap;
    state.wrapV = c.wrap;
    state.alphaOp = c.alphaOp;
    state.blend = blend;
    // An unusual pair of factors, one reading the target and the other the source alpha, set
    // whatever the blend kind.
    state.srcBlend = D3DBLEND_INVDESTCOLOR;
    state.destBlend = D3DBLEND_SRCALPHA;
    return state;
}

// Every width at every offset, one per row.
void DrawAll(const DrawCase& c, const RasterState& state, Target& target,
             const SpanKernels& kernels)
{
    SpanRenderer spans(target.record, state, kernels);
    for (int width = 0; width <= kMaxWidth; ++width) {
        for (int offset = 0; offset < kOffsets; ++offset) {
            // FirstDifference and GuardDamage undo this formula: row 83 is width 10 at offset 3.
            // Change all three together.
            const int row = width * kOffsets + offset;
            const SpanAttributes span = SpanFor(c, row);
            // Copies take whole texels, so the shift drops the fraction and each copy starts at
            // texel (3, 7). The flag passed to Render below is true only for a diffuse alpha of
            // 255 without Gouraud colours.
            if (c.walk == Walk::Copy)
                spans.RenderCopy(kGuard + offset, row, width, int(span.u >> 16), int(span.v >> 16),
                                 c.diffuse);
            else
                spans.Render(kGuard + offset, row, width, span,
                             (c.diffuse >> 24) == 0xFF && !c.gouraud);
        }
    }
}

// Where two targets first differ, as text; empty when they agree.
std::string FirstDifference(const Target& expected, const Target& actual)
{
    const int bytes = BytesOf(expected.record.layout);
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] != actual.pixels[i]) {
            const int pixel = int(i / size_t(bytes));
            const int row = pixel / kTargetWidth;
            // The column counts from the start of the span, so a negative one lies in the left
            // guard and one at or beyond the width in the right. Pixel 7315 is row 83, target
            // column 11, hence column 0 of width 10, offset 3.
            return "width " + std::to_string(row / kOffsets) + ", offset " +
                   std::to_string(row % kOffsets) + ", column " +
                   std::to_string(pixel % kTargetWidth - kGuard - row % kOffsets);
        }
    }
    return "";
}

// Pixels outside the spans keep the noise they started with.
std::string GuardDamage(const Target& drawn)
{
    // Rebuilt from the same seed, this equals the target before drawing, so no copy has to be
    // kept.
    const Target fresh(drawn.record.layout);
    const int bytes = BytesOf(drawn.record.layout);
    for (int row = 0; row < kTargetRows; ++row) {
        // Width 0 makes first equal end, so those eight rows must be untouched throughout.
        const int first = kGuard + row % kOffsets, end = first + row / kOffsets;
        for (int x = 0; x < kTargetWidth; ++x) {
            if (x >= first && x < end)
                continue;
            const size_t at = (size_t(row) * kTargetWidth + x) * bytes;
            for (int b = 0; b < bytes; ++b)
                if (drawn.pixels[at + b] != fresh.pixels[at + b])
                    return "row " + std::to_string(row) + ", column " + std::to_string(x);
        }
    }
    return "";
}

// AVX2 is listed only where the processor has it, since running its instructions elsewhere would
// fault.
std::vector<const SpanKernels*> VectorSets()
{
    std::vector<const SpanKernels*> sets = {&SpanKernels::Sse2()};
    if (SpanKernels::Avx2Supported())
        sets.push_back(&SpanKernels::Avx2());
    return sets;
}

// kTargetNames follows this order, and kBlendNames that of kBlends; a new entry needs its name at
// the same index.
const PixelLayout kTargets[] = {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Xrgb8888,
                                PixelLayout::Argb8888, PixelLayout::Rgb888};
const BlendKind kBlends[] = {BlendKind::Replace, BlendKind::AlphaBlend, BlendKind::AlphaAdd,
                             BlendKind::Add, BlendKind::General};
const char* const kBlendNames[] = {"replace", "alpha blend", "alpha add", "add", "general"};
const char* const kTargetNames[] = {"565", "555", "x888", "8888", "888"};

TEST(SpanKernelTest, VectorSetsDrawExactlyTheScalarPixels)
{
    const DWORD kWhite = 0xFFFFFFFF;
    const DrawCase cases[] = {
        {"8888 point", PixelLayout::Argb8888, false, false, Walk::Turned, kWhite, false,
         D3DTOP_MODULATE},
        {"8888 one to one", PixelLayout::Argb8888, true, false, Walk::OneToOne, kWhite, false,
         D3DTOP_MODULATE},
        {"8888 stretched", PixelLayout::Argb8888, true, false, Walk::Stretched, 0xFFFFC880, false,
         D3DTOP_MODULATE},
        {"8888 turned", PixelLayout::Argb8888, true, false, Walk::Turned, 0x80FFFFFF, false,
         D3DTOP_MODULATE},
        {"8888 clamped edges", PixelLayout::Argb8888, true, false, Walk::OverEdges, kWhite, false,
         D3DTOP_SELECTARG1},
        {"8888 wrapped edges", PixelLayout::Argb8888, true, true, Walk::OverEdges, kWhite, true,
         D3DTOP_MODULATE},
        {"x888 turned", PixelLayout::Xrgb8888, true, true, Walk::Turned, kWhite, false,
         D3DTOP_MODULATE},
        {"565 turned", PixelLayout::Rgb565, true, false, Walk::Turned, 0xC0FFFFFF, false,
         D3DTOP_MODULATE},
        {"555 wrapped edges", PixelLayout::Rgb555, true, true, Walk::OverEdges, kWhite, false,
         D3DTOP_MODULATE},
        {"4444 stretched", PixelLayout::Argb4444, true, false, Walk::Stretched, kWhite, true,
         D3DTOP_MODULATE},
        {"palette one to one", PixelLayout::Palette8, true, true, Walk::OneToOne, kWhite, false,
         D3DTOP_MODULATE},
        {"888 turned", PixelLayout::Rgb888, true, false, Walk::Turned, 0xFF80FF40, false,
         D3DTOP_MODULATE},
        {"8888 copy", PixelLayout::Argb8888, false, false, Walk::Copy, kWhite, false,
         D3DTOP_MODULATE},
        {"565 copy", PixelLayout::Rgb565, false, false, Walk::Copy, kWhite, false, D3DTOP_MODULATE},
        {"555 tinted copy", PixelLayout::Rgb555, false, false, Walk::Copy, 0x90FF8040, false,
         D3DTOP_MODULATE},
        {"x888 copy", PixelLayout::Xrgb8888, false, false, Walk::Copy, kWhite, false,
         D3DTOP_MODULATE},
    };
    for (const DrawCase& c : cases) {
        const Texture texture(c.texture);
        for (size_t t = 0; t < std::size(kTargets); ++t) {
            for (size_t b = 0; b < std::size(kBlends); ++b) {
                const RasterState state = StateFor(c, texture.record, kBlends[b]);
                // Drawn once per combination and then only read, as the reference for each vector
                // set.
                Target expected(kTargets[t]);
                DrawAll(c, state, expected, SpanKernels::Scalar());
                for (const SpanKernels* kernels : VectorSets()) {
                    Target actual(kTargets[t]);
                    DrawAll(c, state, actual, *kernels);
                    SCOPED_TRACE(std::string(kernels->name) + ", " + c.name + " onto " +
                                 kTargetNames[t] + ", " + kBlendNames[b]);
                    EXPECT_EQ("", FirstDifference(expected, actual));
                    // Checking the vector target is enough: if it equals the scalar one and its
                    // guards are intact, the scalar guards are too.
                    EXPECT_EQ("", GuardDamage(actual));
                }
            }
        }
    }
}

TEST(SpanKernelTest, ActiveSetIsTheFastestAllowed)
{
    const SpanKernels& active = SpanKernels::Active();
    EXPECT_TRUE(active.vector);
    const char* mode = std::getenv("VELL_SIMD");
    // Only the exact text sse2 holds the choice down; with another value, or none, AVX2 is
    // expected wherever it is supported. The null test must come first, as a string cannot be
    // built from a null pointer.
    const bool sse2Only = mode && std::string(mode) == "sse2";
    EXPECT_STREQ(SpanKernels::Avx2Supported() && !sse2Only ? "avx2" : "sse2", active.name);
}

}  // namespace
