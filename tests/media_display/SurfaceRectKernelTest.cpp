// The whole-blit entry points of every display kernel set (copy a
// rectangle, blend its runs, add its runs) must leave exactly the pixels of
// the per-pixel rules: several rows at random pitches, widths 0-64 and a
// few past one run's longest length, every start within a 32-byte line (the
// source shifted too), plain, palette and mirrored sources, with guard
// pixels around the rectangle and between its rows left untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/media/SurfaceBlitRect.h"
#include "framework/media/SurfacePixelFormat.h"
#include "framework/media/SurfacePixelRules.h"
#include "framework/media/SurfaceRowKernels.h"
#include "platform/simd/CpuFeatures.h"

using namespace Vell;

namespace {

const int kRows = 3;
const int kGuard = 24;
const int kLongestRunCap = 255;

enum class Kind { Copy, Blend, Add };

struct RectCase {
    const char* name;
    Kind kind;
    bool white;
    DWORD colorAlpha;
    bool mirrored;
    bool palette;
};

// What a pixel is drawn by: its alpha class for blends, whether it has any
// colour for additions.
int ClassOf(Kind kind, DWORD v)
{
    if (kind == Kind::Add)
        return (v & 0xFFFFFF) != 0;
    const DWORD alpha = AlphaOf(v);
    return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
}

// Native values in runs of one class, 1-40 long, so rows hold both short
// runs and runs long enough for whole vectors; the colour bits only where
// the layout has them, and some additive values with none.
template <class F>
std::vector<DWORD> RunValues(size_t count, std::mt19937& random)
{
    const DWORD colourBits = F::mask[0] | F::mask[1] | F::mask[2];
    std::vector<DWORD> values(count);
    for (size_t i = 0; i < count;) {
        const unsigned pick = random() % 4;
        const DWORD alpha = pick == 0 ? 0 : pick == 1 ? 255 : 1 + random() % 254;
        const bool dark = random() % 5 == 0;
        for (size_t end = std::min(count, i + 1 + random() % 40); i < end; ++i)
            values[i] = alpha << 24 | (dark ? 0 : random() & colourBits);
    }
    return values;
}

// Each pixel's length of the run of its class left in its row, capped as
// the images' tables cap it.
std::vector<BYTE> RunTable(const std::vector<DWORD>& values, int stride, int rows, Kind kind)
{
    std::vector<BYTE> table(values.size(), 0);
    for (int row = 0; row < rows; ++row) {
        int left = 0, next = -1;
        for (int x = stride - 1; x >= 0; --x) {
            const int cls = ClassOf(kind, values[size_t(row) * stride + x]);
            left = cls == next ? left + 1 : 1;
            next = cls;
            table[size_t(row) * stride + x] = BYTE(std::min(left, kLongestRunCap));
        }
    }
    return table;
}

// The rule for one pixel of the case; false where it leaves the pixel.
template <class F>
bool RulePixel(const RectCase& c, const DWORD k[3], DWORD dest, DWORD v, DWORD* result)
{
    const F f{};
    if (c.kind == Kind::Copy) {
        *result = v;
        return true;
    }
    if (c.kind == Kind::Add) {
        *result = AddedPixel(f, dest, v, c.white, k);
        return ClassOf(Kind::Add, v) != 0;
    }
    const DWORD alpha = AlphaOf(v);
    if (alpha == 0)
        return false;
    if (c.white)
        *result = alpha == 255 ? v : BlendedPixel(f, dest, v);
    else if (alpha == 255 && c.colorAlpha == 255)
        *result = TintedOpaquePixel(f, v, k);
    else
        *result = TintedPixel(f, dest, v, k, c.colorAlpha);
    return true;
}

template <class Kernels>
void DrawCase(const Kernels& kernels, const RectCase& c, const SurfaceBlitRect& blit)
{
    if (c.kind == Kind::Copy)
        kernels.CopyRect(blit);
    else if (c.kind == Kind::Blend)
        kernels.BlendRuns(blit);
    else
        kernels.AddRuns(blit);
}

const RectCase kCases[] = {
    {"copy", Kind::Copy, true, 255, false, false},
    {"copy from a palette", Kind::Copy, true, 255, false, true},
    {"blend", Kind::Blend, true, 255, false, false},
    {"blend mirrored", Kind::Blend, true, 255, true, false},
    {"blend from a palette", Kind::Blend, true, 255, false, true},
    {"tint", Kind::Blend, false, 255, false, false},
    {"tint translucent mirrored", Kind::Blend, false, 140, true, false},
    {"tint translucent from a palette", Kind::Blend, false, 1, false, true},
    {"add", Kind::Add, true, 255, false, false},
    {"add tinted mirrored", Kind::Add, false, 255, true, false},
    {"add from a palette", Kind::Add, true, 255, false, true},
};

// Every case at every width and start on one kernel set; the first fault
// of each case is reported.
template <class F, class Kernels>
void ExpectRectsFollowTheRules(const Kernels& kernels, const std::string& what)
{
    using Pixel = typename F::Pixel;
    const int kStarts = 32 / int(sizeof(Pixel));
    std::vector<int> widths;
    for (int width = 0; width <= 64; ++width)
        widths.push_back(width);
    for (int width : {255, 256, 300})
        widths.push_back(width);
    std::mt19937 random(41);
    const DWORD k[3] = {DWORD(random() & 0xFF), 255, DWORD(random() & 0x7F)};
    for (const RectCase& c : kCases) {
        bool failed = false;
        for (int width : widths) {
            for (int start = 0; start < kStarts && !failed; ++start) {
                // Destination rows a random gap apart, the source's too; the
                // source's first pixel moves with the start.
                const int offset = (start * 5) % 8;
                const int pitch = kStarts + width + int(random() % 19);
                const int stride = offset + width + int(random() % 7);
                const size_t destLength = size_t(kGuard) * 2 + size_t(pitch) * kRows;
                std::vector<Pixel> expected(destLength), actual(destLength);
                for (size_t i = 0; i < destLength; ++i)
                    expected[i] = actual[i] = Pixel(random());
                std::vector<DWORD> values = RunValues<F>(size_t(stride) * kRows, random);
                std::vector<DWORD> palette;
                std::vector<BYTE> indices;
                if (c.palette) {
                    palette = RunValues<F>(256, random);
                    indices.resize(values.size());
                    for (size_t i = 0; i < indices.size(); ++i)
                        indices[i] = BYTE(i % 3 ? indices[i ? i - 1 : 0] : random());
                    for (size_t i = 0; i < values.size(); ++i)
                        values[i] = palette[indices[i]];
                }
                const std::vector<BYTE> runs = RunTable(values, stride, kRows, c.kind);
                SurfaceBlitRect blit;
                blit.out = reinterpret_cast<BYTE*>(actual.data() + kGuard + start);
                blit.outPitch = ptrdiff_t(pitch) * ptrdiff_t(sizeof(Pixel));
                blit.values = c.palette ? palette.data() : values.data() + offset;
                blit.indices = c.palette ? indices.data() + offset : nullptr;
                blit.runs = runs.data() + offset;
                blit.stride = stride;
                blit.width = width;
                blit.height = kRows;
                blit.mirrored = c.mirrored;
                blit.white = c.white;
                std::copy(k, k + 3, blit.k);
                blit.colorAlpha = c.colorAlpha;
                DrawCase(kernels, c, blit);
                for (int row = 0; row < kRows; ++row)
                    for (int col = 0; col < blit.width; ++col) {
                        const int at = c.mirrored ? blit.width - 1 - col : col;
                        Pixel& d = expected[size_t(kGuard + start) + size_t(row) * pitch + at];
                        DWORD result = 0;
                        if (RulePixel<F>(c, k, d, values[size_t(row) * stride + offset + col],
                                         &result))
                            d = Pixel(result);
                    }
                for (size_t i = 0; i < destLength && !failed; ++i)
                    if (expected[i] != actual[i]) {
                        const long place = long(i) - kGuard - start;
                        ADD_FAILURE()
                            << what << " " << c.name << " width " << blit.width << " from " << start
                            << " pitch " << pitch << ": row " << place / pitch << " pixel "
                            << place % pitch << " is " << std::hex << DWORD(actual[i])
                            << " instead of " << DWORD(expected[i]);
                        failed = true;
                    }
            }
        }
    }
}

template <class F>
void ExpectEverySetFollowsTheRules(const char* layout)
{
    const F format{};
    ExpectRectsFollowTheRules<F>(RuleRows<F>{format}, std::string(layout) + " rules");
    ExpectRectsFollowTheRules<F>(SurfaceRowKernels<F>::Scalar(), std::string(layout) + " scalar");
    ExpectRectsFollowTheRules<F>(SurfaceRowKernels<F>::Sse2(), std::string(layout) + " sse2");
    if (CpuFeatures::Avx2Supported())
        ExpectRectsFollowTheRules<F>(SurfaceRowKernels<F>::Avx2(), std::string(layout) + " avx2");
}

TEST(SurfaceRectKernelTest, EveryWholeBlitOfEveryInstructionSetLeavesThePixelsOfItsRules)
{
    ExpectEverySetFollowsTheRules<SurfaceFormat565>("565");
    ExpectEverySetFollowsTheRules<SurfaceFormat555>("555");
    ExpectEverySetFollowsTheRules<SurfaceFormat8888>("8888");
}

}  // namespace
