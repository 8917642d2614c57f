// The display-surface drawing loops compiled for the common pixel layouts
// must leave exactly the pixels the run-time layout loops leave: every blit
// kind, widths 0-64, every column offset, on a noisy destination whose
// untouched pixels around the sprite serve as guards. Below that, every row
// kernel of every instruction set must leave the pixels of its rule applied
// pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/SurfacePixelFormat.h"
#include "framework/media/SurfacePixelRules.h"
#include "framework/media/SurfaceRowKernels.h"
#include "platform/simd/CpuFeatures.h"

using namespace Vell;

namespace {

// A 64-pixel sprite drawn at column 8 to 11 and row 6 ends by column 75 and row 16, which leaves
// noise on all four sides to show stray writes.
const int kTargetWidth = 96;
const int kTargetHeight = 24;

// Shaped: a keyed ellipse, long opaque runs between transparent ends.
// Every width to 19, then every 7th, and the whole 64-pixel source.
const int kWidths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                       14, 15, 16, 17, 18, 19, 20, 27, 34, 41, 48, 55, 62, 64};

// The kinds differ only in alpha. Keyed is clear or opaque at random, Soft adds translucent
// pixels, Solid is all opaque, and Glow runs from 1 to 254, so it is never quite clear or opaque.
// The value also goes into the seed.
enum SourceKind { Keyed, Soft, Solid, Glow, Shaped };

std::vector<DWORD> SourcePixels(int width, int height, SourceKind kind, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        DWORD& p = pixels[i];
        // The pixel's centre as a fraction of the source's size, measured from the middle, so both
        // axes run from -0.5 to 0.5 whatever the proportions.
        const double dx = (double(i % size_t(width)) + 0.5) / width - 0.5;
        const double dy = (double(i / size_t(width)) + 0.5) / height - 0.5;
        DWORD alpha = 255;
        // 0.25 is the radius 0.5 squared, an ellipse touching all four sides. In row 1 of a 64 ×
        // 12 source, dy is -0.375, which leaves columns 11 to 52 opaque.
        if (kind == Shaped)
            alpha = dx * dx + dy * dy <= 0.25 ? 255 : 0;
        else if (kind == Keyed)
            alpha = random() % 3 == 0 ? 0 : 255;
        else if (kind == Soft)
            alpha = random() % 3 == 0 ? 0 : (random() % 2 ? 255 : random() & 0xFF);
        else if (kind == Glow)
            alpha = 1 + random() % 254;
        // Clear pixels keep a random colour as well, so a loop that lets it through changes the
        // result.
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    return pixels;
}

// Runs the same draw through the loops compiled for a layout and through the run-time ones,
// switching with gSurfaceDrawRuntimeLayoutOnly, and compares the surfaces they leave.
class SurfaceLayoutKernelTest : public DisplayFixture {
protected:
    void TearDown() override
    {
        // Both switches are global and would carry over into later tests, even when a failed
        // assertion ended this one early.
        gSurfaceDrawRuntimeLayoutOnly = false;
        DDrawTestUse555ForSixteenBits(false);
        DisplayFixture::TearDown();
    }

    std::unique_ptr<DDImage> MakeTarget()
    {
        std::unique_ptr<DDImage> image(new DDImage(mDisplay));
        // The fixed seed gives both runs of a comparison the same background, so any difference
        // comes from the draw.
        std::mt19937 random(11);
        std::vector<DWORD> noise(size_t(kTargetWidth) * kTargetHeight);
        for (DWORD& p : noise)
            p = 0xFF000000 | (random() & 0xFFFFFF);
        image->SetBits(noise.data(), kTargetWidth, kTargetHeight);
        EXPECT_TRUE(image->GenerateSurface());
        return image;
    }

    // Draws on a fresh target with the chosen loops and returns its pixels as native values, row
    // by row. The list is empty if the surface can't be locked, which the size check in
    // ExpectSameBothWays catches when it happens to one run only.
    std::vector<DWORD> Draw(const std::function<void(DDImage&)>& draw, bool runtimeLayout)
    {
        gSurfaceDrawRuntimeLayoutOnly = runtimeLayout;
        std::unique_ptr<DDImage> target = MakeTarget();
        draw(*target);
        // Switched back at once, so that only the target's making and the draw itself run under
        // the flag.
        gSurfaceDrawRuntimeLayoutOnly = false;
        std::vector<DWORD> pixels;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        if (FAILED(target->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return pixels;
        for (int y = 0; y < kTargetHeight; ++y) {
            // Rows are found by the surface's pitch in bytes, not by the target's width.
            const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
            for (int x = 0; x < kTargetWidth; ++x)
                pixels.push_back(desc.ddpfPixelFormat.dwRGBBitCount == 16
                                     ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                     : reinterpret_cast<const DWORD*>(row)[x]);
        }
        target->mSurface->Unlock(nullptr);
        return pixels;
    }

    // Counts the pixels that differ between the two layouts' results.
    void ExpectSameBothWays(const std::function<void(DDImage&)>& draw, const std::string& what)
    {
        // The run-time loops give the reference, so a failure message reads as the compiled loop's
        // value instead of theirs.
        const std::vector<DWORD> reference = Draw(draw, true);
        const std::vector<DWORD> fast = Draw(draw, false);
        ASSERT_EQ(reference.size(), fast.size());
        for (size_t i = 0; i < reference.size(); ++i)
            if (reference[i] != fast[i]) {
                // The list is in row order, so index 600 on the 96-pixel target is pixel (24, 6).
                ADD_FAILURE() << what << ": pixel (" << i % kTargetWidth << ", " << i / kTargetWidth
                              << ") " << std::hex << fast[i] << " instead of " << reference[i];
                // One differing pixel is enough to name the case; a wrong loop would otherwise
                // report nearly every pixel it drew.
                return;
            }
    }
};

// The test parameter: the mode to open and the name used in messages and in the test's own name.
struct Layout {
    int bits;
    bool use555;
    const char* name;
};

const Layout kLayouts[] = {{16, false, "565"}, {16, true, "555"}, {32, false, "8888"}};

// Names the cases in gtest's output.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

// One case per layout, so that each stays short under the sanitizers on a
// loaded machine.
class SurfaceLayoutBlitTest : public SurfaceLayoutKernelTest,
                              public ::testing::WithParamInterface<Layout> {};

TEST_P(SurfaceLayoutBlitTest, EveryBlitMatchesTheRunTimeLayoutPixelForPixel)
{
    const Layout& layout = GetParam();
    const Color tints[] = {Color::White, Color(255, 200, 120), Color(90, 255, 30, 140)};
    // The fixture's SetUp ran before this layout was chosen, so the app and display are built
    // again after the switch is set. mDisplay and the app's mDDInterface must both point to the
    // new display, because OpenWindowed and the images work with it.
    DDrawTestUse555ForSixteenBits(layout.use555);
    mApp.reset(new VellAppBase());
    mApp->mWidth = 200;
    mApp->mHeight = 150;
    mDisplay = new DDInterface(mApp.get());
    mApp->mDDInterface = mDisplay;
    ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(layout.bits)) << layout.name;
    for (SourceKind kind : {Keyed, Soft, Solid, Glow, Shaped}) {
        MemoryImage source(mApp.get());
        // Each kind has its own seed, 5 to 9, and the source has 12 rows, of which the straight
        // draws use rows 1 to 10.
        std::vector<DWORD> pixels = SourcePixels(64, 12, kind, 5 + unsigned(kind));
        source.SetBits(pixels.data(), 64, 12);
        for (int width : kWidths) {
            for (int offset = 0; offset < 4; ++offset) {
                // The part always ends at the source's right edge, so its first column moves with
                // the width: width 5 starts at 59, width 64 at 0. Width 0 is an empty part, and
                // both ways must agree on it too.
                const Rect part(64 - width, 1, width, 10);
                const int x = 8 + offset;
                const std::string what = std::string(layout.name) + " kind " +
                                         std::to_string(kind) + " width " + std::to_string(width) +
                                         " at " + std::to_string(x);
                for (const Color& tint : tints) {
                    // Mode 0 and mode 1 are both run with every tint, as each combination may take
                    // a different loop.
                    for (int mode = 0; mode < 2; ++mode)
                        ExpectSameBothWays(
                            [&](DDImage& target) {
                                target.DrawImage(&source, x, 6, part, tint, mode);
                            },
                            what + " mode " + std::to_string(mode));
                    ExpectSameBothWays(
                        [&](DDImage& target) {
                            target.DrawImageMirrored(&source, x, 6, part, tint, 0);
                        },
                        what + " mirrored");
                    // Stretched by 3/2, once reaching past the left edge (the
                    // rows' own offsets are the row kernel test's).
                    for (int mode = 0; mode < 2 && offset == 0; ++mode)
                        for (int left : {x, x - 15})
                            ExpectSameBothWays(
                                [&](DDImage& target) {
                                    // Whole-number stretching: width 27 becomes 40 and 64 becomes
                                    // 96. From column 8 the widest passes the right edge at 104,
                                    // and from -7 rows begin left of the surface.
                                    const Rect to(left, 4, width * 3 / 2, 15);
                                    // The clip is wider than the surface, from -20 to 116, so it
                                    // does not stop a row at the left or right edge; the draw has
                                    // to respect the surface's own bounds.
                                    const Rect clip(-20, 0, kTargetWidth + 40, kTargetHeight);
                                    target.DrawImageStretched(&source, to, part, clip, tint, mode,
                                                              true);
                                    // Drawn over the first on the same target, so the mirrored
                                    // loop also meets pixels that have already been blended.
                                    target.DrawImageStretchedMirrored(&source, to, part, clip, tint,
                                                                      mode, true);
                                },
                                what + " stretched from " + std::to_string(left) + " mode " +
                                    std::to_string(mode));
                }
            }
        }
        // Angles from 0 to 23 * 0.27 = 6.21, just short of a full turn, so rows cross the source
        // in every direction.
        for (int turn = 0; turn < 24; ++turn) {
            const double angle = turn * 0.27;
            for (const Color& tint : tints)
                for (int mode = 0; mode < 2; ++mode)
                    ExpectSameBothWays(
                        [&](DDImage& target) {
                            // The position moves by fractions of a pixel each turn, so that rows
                            // start at varying sub-pixel places. The final pair, 20 and 6, is half
                            // of the 40 × 12 part.
                            target.DrawImageRotated(&source, 20.0f + turn * 0.37f,
                                                    4.0f + turn * 0.11f, Rect(3, 0, 40, 12),
                                                    Rect(0, 0, kTargetWidth, kTargetHeight), tint,
                                                    mode, angle, 20.0f, 6.0f);
                        },
                        std::string(layout.name) + " rotated by " + std::to_string(angle) +
                            " mode " + std::to_string(mode));
        }
    }
    // One fill without an alpha given and one at alpha 77, over an odd start and an odd width.
    for (const Color& fill : {Color(10, 200, 90), Color(200, 30, 255, 77)})
        for (int mode = 0; mode < 2; ++mode)
            ExpectSameBothWays(
                [&](DDImage& target) { target.FillRect(Rect(3, 2, 61, 9), fill, mode); },
                std::string(layout.name) + " fill mode " + std::to_string(mode));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceLayoutBlitTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // which "Layout565" keeps to.
                             return std::string("Layout") + info.param.name;
                         });

// One row kernel, called on a kernel set or on the per-pixel rules alike.
template <class F>
struct RowCase {
    // The name appears in failure messages. kernel and rule take the same arguments apart from the
    // set they run on: where to write, the native source values and the number of pixels.
    const char* name;
    std::function<void(const SurfaceRowKernels<F>&, typename F::Pixel*, const DWORD*, int)> kernel;
    std::function<void(const RuleRows<F>&, typename F::Pixel*, const DWORD*, int)> rule;
};

// Both sides of a case from one generic call.
template <class F, class Call>
RowCase<F> MakeRowCase(const char* name, Call call)
{
    // The one generic call is stored twice and compiled once for each set, so both sides are sure
    // to get the same arguments. It also means that SurfaceRowKernels and RuleRows must offer the
    // same method names.
    return {name, call, call};
}

// Native source values of layout F: the alpha classes a run table makes
// (clear, opaque, translucent) mixed, colour bits only where F has them.
template <class F>
std::vector<DWORD> NativeValues(size_t count, std::mt19937& random)
{
    // Bits outside the layout's masks stay clear below the alpha byte: a 5-5-5 value never has bit
    // 15 set.
    const DWORD colourBits = F::mask[0] | F::mask[1] | F::mask[2];
    std::vector<DWORD> values(count);
    for (DWORD& v : values) {
        // A quarter are clear and a quarter opaque on purpose, since purely random alphas would
        // seldom hit 0 or 255, where kernels may take shortcuts.
        const unsigned pick = random() % 4;
        const DWORD alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 0xFF;
        v = alpha << 24 | (random() & colourBits);
    }
    return values;
}

// A source of 64 × 8 pixels of every alpha class, and its palette form.
struct RotationSource {
    std::vector<DWORD> pixels;
    std::vector<DWORD> palette;
    std::vector<BYTE> indices;

    // Fills the palette first, then picks an index for each pixel and looks its colour up, so the
    // plain and the palette form show the same picture.
    explicit RotationSource(std::mt19937& random) : pixels(64 * 8), palette(256), indices(64 * 8)
    {
        for (DWORD& p : palette) {
            const unsigned pick = random() % 4;
            p = (pick == 0 ? 0 : pick == 1 ? 255 : random() & 0xFF) << 24 | (random() & 0xFFFFFF);
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            indices[i] = BYTE(random());
            pixels[i] = palette[indices[i]];
        }
    }
};

// Rotated rows that start and end outside the source and run past the
// row's width: steps to the right, to the left and stretching, each plain,
// tinted and additive, one through the palette.
template <class F>
void AddRotationCases(std::vector<RowCase<F>>& cases, std::mt19937& random)
{
    // Shared because the draw keeps bare pointers into it while the cases are run after this
    // function has returned.
    auto source = std::make_shared<RotationSource>(random);
    struct Walk {
        double sx, sy, c, s;
    };
    const Walk walks[] = {{-2.5, 3.3, 0.7, 0.05}, {40.2, 1.1, -0.45, 0.08}, {0.4, 6.2, 1.3, -0.07}};
    const Color colors[] = {Color::White, Color(90, 255, 30, 140), Color(255, 120, 60, 200)};
    for (const Walk& walk : walks) {
        // Here mode only picks the variant: 0 is plain white, 1 tinted and 2 additive.
        for (int mode = 0; mode < 3; ++mode) {
            RotationDraw draw = {};
            draw.color = colors[mode];
            draw.white = mode == 0;
            draw.additive = mode == 2;
            TintFactors(draw.color, draw.k);
            // walk refers to the array's own element, so comparing addresses picks out the second
            // walk. Only its tinted case goes through the palette.
            const bool paletted = &walk == &walks[1] && mode == 1;
            // With indices set, source is the palette they look up; without them it is the pixels
            // themselves.
            draw.source = paletted ? source->palette.data() : source->pixels.data();
            draw.indices = paletted ? source->indices.data() : nullptr;
            draw.stride = 64;
            draw.origin = 0;
            draw.w = 64;
            draw.h = 8;
            // Positions and steps are fixed point with 16 fraction bits, cut toward zero: -2.5
            // becomes -163840 and 0.7 becomes 45875. The first three fields start at 0, and k1 is
            // filled in for each call.
            const RotationWalk steps = {0,
                                        0,
                                        0,
                                        int64_t(walk.sx * 65536),
                                        int64_t(walk.sy * 65536),
                                        int64_t(walk.c * 65536),
                                        int64_t(walk.s * 65536)};
            cases.push_back(
                MakeRowCase<F>("rotate", [=](const auto& rows, auto* out, const DWORD*, int n) {
                    // The captured walk is const and serves both the kernel and the rule at every
                    // width, so each call works on its own copy.
                    RotationWalk row = steps;
                    // The walk claims three pixels more than the row has, 13 for a width of 10, so
                    // a kernel that trusts it over n writes into the guard pixels.
                    row.k1 = n + 3;
                    // The row reads its colours through draw, so the source values passed in are
                    // ignored. Naming source below is what makes the lambda capture it and keep
                    // those pointers valid.
                    rows.RotateRow(out, n, draw, row);
                    (void)source;  // kept alive with the case
                }));
        }
    }
}

template <class F>
std::vector<RowCase<F>> RowCases(std::mt19937& random)
{
    // The largest value of each channel, 31, 63 and 31 in 5-6-5.
    const DWORD top[3] = {(1u << F::chanBits[0]) - 1, (1u << F::chanBits[1]) - 1,
                          (1u << F::chanBits[2]) - 1};
    const DWORD source = random() & (F::mask[0] | F::mask[1] | F::mask[2]);
    // One random amount, one that fills its channel whatever was there, and one that adds nothing.
    const DWORD q[3] = {DWORD(random() % (top[0] + 1)), top[1], 0};
    // The middle factor stays at 255, the top of the range, while the others vary, so a mix-up
    // between channels changes the result.
    const DWORD k[3] = {DWORD(random() & 0xFF), 255, DWORD(random() & 0x7F)};
    std::vector<RowCase<F>> cases;
    // Alphas at and next to the ends as well as in the middle, where rounding slips show first.
    // The lambdas copy what they use, so the cases outlive these locals.
    for (DWORD alpha : {0u, 1u, 77u, 128u, 254u})
        cases.push_back(
            MakeRowCase<F>("fill blended", [=](const auto& rows, auto* out, const DWORD*, int n) {
                rows.FillBlended(out, n, source, alpha);
            }));
    cases.push_back(MakeRowCase<F>("fill added", [=](const auto& rows, auto* out, const DWORD*,
                                                     int n) { rows.FillAdded(out, n, q); }));
    cases.push_back(MakeRowCase<F>("copy", [](const auto& rows, auto* out, const DWORD* in, int n) {
        rows.CopyRow(out, in, n);
    }));
    cases.push_back(MakeRowCase<F>("blend", [](const auto& rows, auto* out, const DWORD* in,
                                               int n) { rows.BlendRow(out, in, n); }));
    cases.push_back(
        MakeRowCase<F>("tint opaque", [=](const auto& rows, auto* out, const DWORD* in, int n) {
            rows.TintOpaqueRow(out, in, n, k);
        }));
    for (DWORD colorAlpha : {0u, 1u, 140u, 255u})
        cases.push_back(
            MakeRowCase<F>("tint", [=](const auto& rows, auto* out, const DWORD* in, int n) {
                rows.TintRow(out, in, n, k, colorAlpha);
            }));
    // k is passed in the white case too, where the rule and the kernel must treat it alike.
    for (bool white : {true, false})
        cases.push_back(MakeRowCase<F>(white ? "add" : "add tinted",
                                       [=](const auto& rows, auto* out, const DWORD* in, int n) {
                                           rows.AddRow(out, in, n, white, k);
                                       }));
    AddRotationCases(cases, random);
    return cases;
}

// Every case at widths 0-64 from every start within a 32-byte line (the
// source shifted too), guard pixels on both sides; the first fault of each
// case is reported.
template <class F>
void ExpectKernelsFollowTheRules(const SurfaceRowKernels<F>& kernels, const char* layout)
{
    using Pixel = typename F::Pixel;
    // The number of pixel positions in 32 bytes: 16 for a 16-bit layout, 8 for a 32-bit one.
    const int kStarts = 32 / int(sizeof(Pixel));
    const int kGuard = 24;
    // Room for the latest start and the widest row with a full guard after it: 24 + 16 + 64 + 24 =
    // 128 pixels at 16 bits.
    const int kLength = kGuard + kStarts + 64 + kGuard;
    // Seeded afresh on each call, so every instruction set gets the same cases.
    std::mt19937 random(29);
    const F format{};
    for (const RowCase<F>& rowCase : RowCases<F>(random)) {
        const std::string what = std::string(layout) + " " + kernels.mName + " " + rowCase.name;
        bool failed = false;
        for (int width = 0; width <= 64 && !failed; ++width) {
            for (int start = 0; start < kStarts && !failed; ++start) {
                // The buffers are aligned to 32 bytes, so start alone decides how the row lies
                // within a line.
                alignas(32) Pixel expected[kLength];
                alignas(32) Pixel actual[kLength];
                // Both buffers begin with the same noise, so untouched pixels compare equal and
                // blending kernels read the same destination.
                for (int i = 0; i < kLength; ++i)
                    expected[i] = actual[i] = Pixel(random());
                const std::vector<DWORD> values = NativeValues<F>(size_t(width) + 8, random);
                // Shifts the source by 0, 5, 2, 7, 4, 1, 6, 3 over eight starts, so its alignment
                // differs from the destination's in changing ways. The eight spare values cover
                // the largest shift, 7.
                const DWORD* in = values.data() + (start * 5) % 8;
                rowCase.rule(RuleRows<F>{format}, expected + kGuard + start, in, width);
                rowCase.kernel(kernels, actual + kGuard + start, in, width);
                // The whole buffer is compared, guards included, so a write before or after the
                // row counts as a fault.
                for (int i = 0; i < kLength && !failed; ++i)
                    if (expected[i] != actual[i]) {
                        // The position is counted from the row's first pixel: -1 is the guard just
                        // before it, and width or more lies past its end.
                        ADD_FAILURE() << what << " width " << width << " from " << start
                                      << ": pixel " << i - kGuard - start << " is " << std::hex
                                      << DWORD(actual[i]) << " instead of " << DWORD(expected[i]);
                        // Ends the loops over widths and starts for this case only; the next case
                        // still runs.
                        failed = true;
                    }
            }
        }
    }
}

template <class F>
void ExpectEverySetFollowsTheRules(const char* layout)
{
    ExpectKernelsFollowTheRules(SurfaceRowKernels<F>::Sse2(), layout);
    // AVX2 code would stop a processor without it on an illegal instruction, so there only the
    // SSE2 set is compared with the rules.
    if (CpuFeatures::Avx2Supported())
        ExpectKernelsFollowTheRules(SurfaceRowKernels<F>::Avx2(), layout);
}

TEST(SurfaceRowKernelTest, EveryKernelOfEveryInstructionSetLeavesThePixelsOfItsRule)
{
    ExpectEverySetFollowsTheRules<SurfaceFormat565>("565");
    ExpectEverySetFollowsTheRules<SurfaceFormat555>("555");
    ExpectEverySetFollowsTheRules<SurfaceFormat8888>("8888");
}

TEST(SurfaceRowKernelTest, DrawsUseTheForcedSetOrTheWidestTheProcessorRuns)
{
    // Active has to follow UseAvx2, the choice in force, rather than Avx2Supported, which the test
    // above asks in order to run every set it can.
    const bool avx2 = CpuFeatures::UseAvx2();
    EXPECT_STREQ(avx2 ? "avx2" : "sse2", SurfaceRowKernels<SurfaceFormat565>::Active().mName);
    EXPECT_STREQ(avx2 ? "avx2" : "sse2", SurfaceRowKernels<SurfaceFormat8888>::Active().mName);
}

}  // namespace
