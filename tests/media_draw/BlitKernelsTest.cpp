// Every set of row routines (scalar, SSE2, AVX2 where the processor has it)
// against the per-pixel rules, over random pixels, many widths and
// unaligned starts. Each set is called directly, so both the vector and the
// scalar paths are checked whatever set Active() would pick.
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/media/BlitKernels.h"
#include "framework/media/PixelMath.h"

using namespace Vell;

namespace {

// Eight vectors of eight pixels. Counting up from 0 gives every possible remainder after whole
// vectors, and rows too short for one.
const int kMaxWidth = 64;
// Eight pixels are 32 bytes, one AVX2 vector.
const int kGuard = 8;
const DWORD kGuardValue = 0x4BEEFADE;

// SetName uses these values as indexes into its names, so both must keep the same order.
enum KernelSet { SET_SCALAR, SET_SSE2, SET_AVX2 };

// Gives null for AVX2 on a processor without it, which the fixture turns into a skipped test. The
// other two sets are returned without a check.
const BlitKernels* KernelsOf(KernelSet set)
{
    switch (set) {
    case SET_SCALAR:
        return &BlitKernels::Scalar();
    case SET_SSE2:
        return &BlitKernels::Sse2();
    case SET_AVX2:
        return BlitKernels::Avx2Supported() ? &BlitKernels::Avx2() : nullptr;
    }
    return nullptr;
}

// Alpha classes as sprites have them: transparent, opaque and in between.
DWORD RandomSourcePixel(std::mt19937& random)
{
    DWORD kind = random() % 4;
    // A quarter of the pixels are clear, a quarter opaque, and the rest take any alpha from 0 to
    // 255. Clear pixels keep random colour bits, so a routine that lets their colour through is
    // caught.
    DWORD alpha = kind == 0 ? 0 : kind == 1 ? 255 : DWORD(random() & 0xFF);
    return (alpha << 24) | (DWORD(random()) & 0xFFFFFF);
}

// Mostly opaque, so the vector paths run, with some translucent pixels so
// their fallbacks run too.
DWORD RandomDestPixel(std::mt19937& random, bool allOpaque)
{
    // With allOpaque every pixel gets alpha 255. Otherwise four in five are forced to it and the
    // fifth keeps its random alpha, which may happen to be 255 too.
    DWORD p = random();
    if (allOpaque || random() % 5 != 0)
        p |= 0xFF000000;
    return p;
}

// A row placed at an unaligned start inside guard pixels.
struct GuardedRow {
    std::vector<DWORD> buffer;
    int start;
    // Worked out from the buffer on each call, so it stays right when the row is copied or moved,
    // where a stored pointer might not.
    DWORD* Data() { return buffer.data() + start; }
};

// Places the pixels 8 + misalign into the buffer, with misalign from 0 to 7. The buffer has 20
// spare pixels, so 8 to 15 guards stand before the row and 12 down to 5 after it. With misalign 7
// that is 15 before and 5 after.
GuardedRow MakeRow(const std::vector<DWORD>& pixels, int misalign)
{
    GuardedRow row;
    row.start = kGuard + misalign;
    row.buffer.assign(pixels.size() + size_t(2 * kGuard + 4), kGuardValue);
    std::copy(pixels.begin(), pixels.end(), row.buffer.begin() + row.start);
    return row;
}

// Checks the guards before the row, the row itself, then the guards after it. A failed ASSERT
// returns from this function only, so callers that loop must ask HasFatalFailure before going on.
void ExpectRow(GuardedRow& row, const std::vector<DWORD>& expected, const std::string& what)
{
    for (int i = 0; i < row.start; ++i)
        ASSERT_EQ(row.buffer[size_t(i)], kGuardValue) << what << " wrote before the row";
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(row.Data()[i], expected[i]) << what << " pixel " << i;
    for (size_t i = size_t(row.start) + expected.size(); i < row.buffer.size(); ++i)
        ASSERT_EQ(row.buffer[i], kGuardValue) << what << " wrote past the row";
}

// Runs check(width, misalign, random) for every width up to kMaxWidth and
// every start offset of a 32-byte vector.
void ForEachShape(unsigned seed, const std::function<void(int, int, std::mt19937&)>& check)
{
    // A fixed seed gives each kernel set the same rows in every run, so a failure can be repeated.
    std::mt19937 random(seed);
    for (int width = 0; width <= kMaxWidth; ++width)
        for (int misalign = 0; misalign < 8; ++misalign) {
            // Width 0 is passed on as well, where a routine must write nothing.
            check(width, misalign, random);
            // Stops at the first failing shape; otherwise one fault could be reported for hundreds
            // of them.
            if (::testing::Test::HasFatalFailure())
                return;
        }
}

Color RandomColor(std::mt19937& random)
{
    // The edges of each channel come up often: 0 and 255 are where
    // rounding differences show.
    auto channel = [&random]() {
        DWORD kind = random() % 4;
        return kind == 0 ? 0 : kind == 1 ? 255 : int(random() & 0xFF);
    };
    // Drawn into named values one after another, because the order in which a call's arguments are
    // evaluated is not fixed and the channels could otherwise differ between compilers.
    int r = channel(), g = channel(), b = channel(), a = channel();
    return Color(r, g, b, a);
}

// Names each test after its set instead of a number. GoogleTest allows only letters, digits and
// underscores here.
std::string SetName(const ::testing::TestParamInfo<KernelSet>& info)
{
    const char* names[] = {"Scalar", "Sse2", "Avx2"};
    return names[info.param];
}

// Runs each test body once for each kernel set. A null set skips the body, so the tests use
// mKernels without checking it.
class BlitKernelsTest : public ::testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override
    {
        mKernels = KernelsOf(GetParam());
        if (!mKernels)
            GTEST_SKIP() << "the processor lacks this instruction set";
    }
    const BlitKernels* mKernels = nullptr;
};

// Calls pixel once for each element, in order, so the rows depend only on the state of the
// generator behind it. Width 0 gives an empty row and draws nothing.
std::vector<DWORD> Generate(int width, const std::function<DWORD()>& pixel)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width));
    for (DWORD& p : pixels)
        p = pixel();
    return pixels;
}

}  // namespace

TEST_P(BlitKernelsTest, OpaqueDestinationBlendsEqualTheOverRule)
{
    ForEachShape(1, [this](int width, int misalign, std::mt19937& random) {
        // The destination's alpha is left random, so the routine must treat that byte just as
        // BlendOntoOpaque does and not only when it is 255.
        std::vector<DWORD> dest = Generate(width, [&] { return DWORD(random()); });
        std::vector<DWORD> src = Generate(width, [&] { return RandomSourcePixel(random); });
        std::vector<DWORD> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = BlendOntoOpaque(dest[i], src[i]);
        // The source starts three pixels further round than the destination, modulo 8: 0 goes with
        // 3, and 5 with 0. The two offsets never match, so a routine cannot rely on both rows
        // being aligned together.
        GuardedRow row = MakeRow(dest, misalign), from = MakeRow(src, (misalign + 3) % 8);
        mKernels->mBlendRunOntoOpaque(row.Data(), from.Data(), width);
        ExpectRow(row, expected, "blend run");
    });
}

TEST_P(BlitKernelsTest, WhiteBlitsCopySkipAndBlendByClass)
{
    ForEachShape(2, [this](int width, int misalign, std::mt19937& random) {
        // Half the rows keyed (no translucent pixel), as keyed sprites are.
        bool keyed = random() % 2 == 0;
        std::vector<DWORD> dest = Generate(width, [&] { return RandomDestPixel(random, true); });
        // Keying lifts every alpha but 0 to 255. A pixel of alpha 90 becomes opaque, while a clear
        // one stays clear.
        std::vector<DWORD> src = Generate(width, [&] {
            DWORD p = RandomSourcePixel(random);
            return keyed && AlphaOf(p) != 0 ? p | 0xFF000000 : p;
        });
        std::vector<DWORD> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i) {
            DWORD a = AlphaOf(src[i]);
            // An opaque source pixel replaces the destination whole, a clear one leaves it bit for
            // bit, and only those between are blended.
            expected[i] = a == 255 ? src[i] : a == 0 ? dest[i] : BlendOntoOpaque(dest[i], src[i]);
        }
        GuardedRow row = MakeRow(dest, misalign), from = MakeRow(src, (misalign + 3) % 8);
        mKernels->mBlitRowOntoOpaque(row.Data(), from.Data(), width);
        ExpectRow(row, expected, "white blit");
    });
}

TEST_P(BlitKernelsTest, WhiteBlitsOntoAnyPixelsFollowTheOverRule)
{
    // Unlike the test before, the destination may be translucent here. Half the rows are fully
    // opaque and the others mix both kinds, so a vector can hold pixels that need different
    // treatment.
    ForEachShape(10, [this](int width, int misalign, std::mt19937& random) {
        bool allOpaque = random() % 2 == 0;
        std::vector<DWORD> dest =
            Generate(width, [&] { return RandomDestPixel(random, allOpaque); });
        std::vector<DWORD> src = Generate(width, [&] { return RandomSourcePixel(random); });
        // Starting from the destination makes clear source pixels expect no change at all, without
        // asking BlendOver about them.
        std::vector<DWORD> expected = dest;
        for (size_t i = 0; i < dest.size(); ++i)
            if (AlphaOf(src[i]) != 0)
                expected[i] = BlendOver(dest[i], src[i]);
        GuardedRow row = MakeRow(dest, misalign), from = MakeRow(src, (misalign + 3) % 8);
        mKernels->mBlitRowOver(row.Data(), from.Data(), width);
        ExpectRow(row, expected, "white blit by the over rule");
    });
}

TEST_P(BlitKernelsTest, TintedRowsEqualTheTintRule)
{
    ForEachShape(3, [this](int width, int misalign, std::mt19937& random) {
        // One colour serves the whole row, with each channel at 0 or 255 about half the time.
        Color c = RandomColor(random);
        bool allOpaque = random() % 2 == 0;
        std::vector<DWORD> dest =
            Generate(width, [&] { return RandomDestPixel(random, allOpaque); });
        std::vector<DWORD> src = Generate(width, [&] { return RandomSourcePixel(random); });
        std::vector<DWORD> expected(dest.size());
        // Clear source pixels are not singled out here: BlendTinted decides what becomes of them,
        // and the routine must agree.
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = BlendTinted(dest[i], src[i], c);
        GuardedRow row = MakeRow(dest, misalign), from = MakeRow(src, (misalign + 3) % 8);
        mKernels->mTintRow(row.Data(), from.Data(), width, c);
        ExpectRow(row, expected, "tint");
    });
}

// Goes through all 256 * 256 = 65536 pairs: the source row holds each alpha once, at the index
// equal to it, and the loop takes each colour alpha in turn. A mismatch at pixel 17 is therefore
// source alpha 17.
TEST_P(BlitKernelsTest, TintCoversEveryPairOfColourAndSourceAlpha)
{
    std::mt19937 random(4);
    std::vector<DWORD> src(256);
    for (DWORD a = 0; a < 256; ++a)
        src[a] = (a << 24) | (DWORD(random()) & 0xFFFFFF);
    for (int colourAlpha = 0; colourAlpha < 256; ++colourAlpha) {
        Color c(int(random() & 255), int(random() & 255), int(random() & 255), colourAlpha);
        std::vector<DWORD> dest = Generate(256, [&] { return DWORD(random()) | 0xFF000000; });
        std::vector<DWORD> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = BlendTinted(dest[i], src[i], c);
        // The start is not varied, since the tests over all shapes do that; here only the alphas
        // matter.
        GuardedRow row = MakeRow(dest, 0);
        mKernels->mTintRow(row.Data(), src.data(), 256, c);
        ExpectRow(row, expected, "tint alpha " + std::to_string(colourAlpha));
        // ExpectRow can end only itself, so without this check the remaining colour alphas would
        // run after a failure.
        if (HasFatalFailure())
            return;
    }
}

TEST_P(BlitKernelsTest, FillsSetEveryPixelAndNothingElse)
{
    ForEachShape(5, [this](int width, int misalign, std::mt19937& random) {
        DWORD value = random();
        // The old pixels are random, so one the fill leaves out almost surely differs from the
        // value.
        std::vector<DWORD> dest = Generate(width, [&] { return DWORD(random()); });
        GuardedRow row = MakeRow(dest, misalign);
        mKernels->mFillRow(row.Data(), width, value);
        ExpectRow(row, std::vector<DWORD>(dest.size(), value), "fill");
    });
    // Long rows take the unrolled stores.
    std::vector<DWORD> dest(203, 1);
    // 203 pixels are 25 vectors of eight, or 50 of four, with 3 left over, so the end of a long
    // row is tested along with its middle.
    GuardedRow row = MakeRow(dest, 3);
    mKernels->mFillRow(row.Data(), 203, 0xFF0AC81E);
    ExpectRow(row, std::vector<DWORD>(203, 0xFF0AC81E), "long fill");
}

TEST_P(BlitKernelsTest, BlendedFillsEqualTheFillRuleForEveryAlpha)
{
    std::mt19937 random(6);
    for (int alpha = 0; alpha < 256; ++alpha) {
        Color c = RandomColor(random);
        // Replaces the random alpha with the loop's, and has to come before the table is built
        // from the colour.
        c.mAlpha = alpha;
        FillBlendTable table(c);
        // One random shape for each alpha, with widths 0 to 63, as trying every shape 256 times
        // over would be slow.
        int width = int(random() % kMaxWidth);
        int misalign = int(random() % 8);
        bool allOpaque = random() % 2 == 0;
        std::vector<DWORD> dest =
            Generate(width, [&] { return RandomDestPixel(random, allOpaque); });
        std::vector<DWORD> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = BlendFill(dest[i], c);
        GuardedRow row = MakeRow(dest, misalign);
        // The routine is handed only the table while the expected pixels come from the colour, so
        // a wrong table entry that is used fails here as well as a wrong routine.
        mKernels->mFillRowBlended(row.Data(), width, table);
        ExpectRow(row, expected, "blended fill alpha " + std::to_string(alpha));
        if (HasFatalFailure())
            return;
    }
}

TEST_P(BlitKernelsTest, AdditiveRowsSaturateEachChannel)
{
    ForEachShape(7, [this](int width, int misalign, std::mt19937& random) {
        // Picks for the whole row whether the source is weighed by its alpha; the routine and the
        // rule get the same choice.
        bool weigh = random() % 2 == 0;
        std::vector<DWORD> dest = Generate(width, [&] { return DWORD(random()); });
        std::vector<DWORD> src = Generate(width, [&] { return DWORD(random()); });
        std::vector<DWORD> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = AddSaturated(dest[i], src[i], weigh);
        GuardedRow row = MakeRow(dest, misalign), from = MakeRow(src, (misalign + 3) % 8);
        // With a height of 1 there is no second row to find, so both pitches can be 0.
        mKernels->mAddRows(row.Data(), 0, from.Data(), 0, width, 1, weigh);
        ExpectRow(row, expected, weigh ? "additive by alpha" : "additive");
    });
}

TEST_P(BlitKernelsTest, StretchedRowsBlendTheChosenColumnsByTheOverRule)
{
    ForEachShape(8, [this](int width, int misalign, std::mt19937& random) {
        int sourceWidth = 1 + int(random() % 20);
        std::vector<DWORD> source =
            Generate(sourceWidth, [&] { return RandomSourcePixel(random); });
        // Column i of the result takes source pixel columns[i]. The entries are random, so they
        // repeat and run backwards, and a routine cannot count on them rising. Each must stay
        // below sourceWidth, as it is used as an index.
        std::vector<int> columns(static_cast<size_t>(width));
        for (int& c : columns)
            c = int(random() % DWORD(sourceWidth));
        bool allOpaque = random() % 2 == 0;
        std::vector<DWORD> dest =
            Generate(width, [&] { return RandomDestPixel(random, allOpaque); });
        // Columns whose source pixel is clear keep their destination pixel exactly.
        std::vector<DWORD> expected = dest;
        for (size_t i = 0; i < dest.size(); ++i) {
            DWORD p = source[size_t(columns[i])];
            if (AlphaOf(p) != 0)
                expected[i] = BlendOver(dest[i], p);
        }
        GuardedRow row = MakeRow(dest, misalign);
        mKernels->mStretchRow(row.Data(), source.data(), columns.data(), width);
        ExpectRow(row, expected, "stretch");
    });
}

// A rotated row walks the source on any slope, into and out of it; each
// column inside takes its four samples' mix over or onto its pixel, and
// every other column stays as it was.
TEST_P(BlitKernelsTest, RotatedRowsMixTheSamplesUnderEachColumnOnly)
{
    ForEachShape(9, [this](int width, int misalign, std::mt19937& random) {
        // Each size is from 2 to 10: mixing takes two neighbouring columns and two rows, so a
        // source of 2 x 2 has just one place to sample.
        const int sourceWidth = 2 + int(random() % 9), sourceHeight = 2 + int(random() % 9);
        std::vector<DWORD> source =
            Generate(sourceWidth * sourceHeight, [&] { return RandomSourcePixel(random); });
        // A start in 16.16 fixed point, from two pixels before the source to just under two past
        // its end. For a size of 5 the values run from -131072 to 458751, that is from -2 to
        // almost 7.
        auto anywhere = [&random](int size) {
            return int64_t(random() % DWORD((size + 4) << 16)) - (int64_t(2) << 16);
        };
        // From -65536 to 65536, so a step moves at most one source pixel either way for each
        // column, and may be 0.
        auto step = [&random]() { return int64_t(random() % 131073) - 65536; };
        const bool allOpaque = random() % 2 == 0;
        std::vector<DWORD> dest =
            Generate(width, [&] { return RandomDestPixel(random, allOpaque); });
        for (bool additive : {false, true}) {
            // A new walk is drawn for each mode over the same destination. Values in braces are
            // evaluated from left to right, so the draws keep their order. The destination pointer
            // stays null until the guarded row exists.
            const RotatedRow walk = {nullptr,
                                     width,
                                     source.data(),
                                     sourceWidth,
                                     sourceWidth,
                                     sourceHeight,
                                     anywhere(sourceWidth),
                                     anywhere(sourceHeight),
                                     step(),
                                     step(),
                                     additive};
            std::vector<DWORD> expected = dest;
            for (int j = 0; j < width; ++j) {
                // Each position is worked out from the start instead of added up; in whole numbers
                // both give the same result. The 64-bit values keep the products from overflowing.
                const int64_t u = walk.u + j * walk.du, v = walk.v + j * walk.dv;
                // The shift rounds down, so u = -1 gives column -1 and counts as outside. A
                // division would give 0 and let it in.
                const int64_t su = u >> 16, sv = v >> 16;
                // The sample to the right and the row below must exist too, so the last column and
                // row cannot be the upper left sample. A source 5 wide allows su from 0 to 3.
                if (su < 0 || sv < 0 || su >= sourceWidth - 1 || sv >= sourceHeight - 1)
                    continue;
                const DWORD* s = source.data() + sv * sourceWidth + su;
                const DWORD p[4] = {s[0], s[1], s[sourceWidth], s[sourceWidth + 1]};
                // Takes the whole positions, whose low 16 bits tell how far the point lies between
                // the samples.
                const BilinearMix mix = MixBilinear(p, u, v);
                DWORD& e = expected[size_t(j)];
                // A mix with a total of 0 leaves the pixel as it was in both modes.
                if (mix.total != 0)
                    e = additive ? RotatedAdded(e, mix) : RotatedOver(e, mix);
            }
            GuardedRow row = MakeRow(dest, misalign);
            RotatedRow onRow = walk;
            // Only the destination is filled in, so the routine walks exactly the path the
            // expected row was made from.
            onRow.dest = row.Data();
            mKernels->mRotateRow(onRow);
            ExpectRow(row, expected, additive ? "rotated, added" : "rotated, over");
        }
    });
}

// The rectangle routines: each row as the row rule has it, rows found by
// their pitches, and the pixels between rows left alone.
TEST_P(BlitKernelsTest, RectangleRoutinesDrawEachRowAtItsPitchAndNothingBetween)
{
    // Gives routines with different parameters one shape: draw takes destination, its pitch,
    // source, its pitch, width and height, and rule tells what one destination and source pixel
    // must become.
    struct Case {
        const char* name;
        std::function<void(DWORD*, int, const DWORD*, int, int, int)> draw;
        std::function<DWORD(DWORD, DWORD)> rule;
    };
    const BlitKernels* k = mKernels;
    const Case cases[] = {
        {"white blit",
         [k](DWORD* d, int dp, const DWORD* s, int sp, int w, int h) {
             k->mBlitRowsOntoOpaque(d, dp, s, sp, w, h);
         },
         [](DWORD d, DWORD s) {
             DWORD a = AlphaOf(s);
             return a == 255 ? s : a == 0 ? d : BlendOntoOpaque(d, s);
         }},
        {"additive",
         [k](DWORD* d, int dp, const DWORD* s, int sp, int w, int h) {
             k->mAddRows(d, dp, s, sp, w, h, false);
         },
         [](DWORD d, DWORD s) { return AddSaturated(d, s, false); }},
        {"additive by alpha",
         [k](DWORD* d, int dp, const DWORD* s, int sp, int w, int h) {
             k->mAddRows(d, dp, s, sp, w, h, true);
         },
         [](DWORD d, DWORD s) { return AddSaturated(d, s, true); }},
    };
    for (const Case& c : cases)
        ForEachShape(9, [&](int width, int misalign, std::mt19937& random) {
            // From 0 to 4 rows; with none, the routine must write nothing.
            int height = int(random() % 5);
            // Pitches count pixels, not bytes. Each leaves a gap of 0 to 8 after the row, drawn
            // separately, so mixing up the two pitches shows.
            int destPitch = width + int(random() % 9), sourcePitch = width + int(random() % 9);
            // The extra pixel keeps the vector from being empty when the width or height is 0.
            std::vector<DWORD> source(size_t(sourcePitch * height + 1));
            for (DWORD& p : source)
                p = RandomSourcePixel(random);
            // Guards fill the misaligned start, the gaps and 8 pixels at the end. With misalign 3,
            // width 5, pitch 7 and height 2 the buffer has 25 pixels: the rows take 3 to 7 and 10
            // to 14, and all others must stay guards.
            std::vector<DWORD> dest(size_t(misalign + destPitch * height + kGuard), kGuardValue);
            std::vector<DWORD> expected = dest;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    size_t at = size_t(misalign + y * destPitch + x);
                    // Opaque, because the white blit in the table is the form for opaque
                    // destinations.
                    dest[at] = RandomDestPixel(random, true);
                    expected[at] = c.rule(dest[at], source[size_t(y * sourcePitch + x)]);
                }
            c.draw(dest.data() + misalign, destPitch, source.data(), sourcePitch, width, height);
            // Pixels outside the rectangle hold the guard value in both buffers, so this one
            // comparison covers the drawn pixels and the untouched ones.
            for (size_t i = 0; i < dest.size(); ++i)
                ASSERT_EQ(dest[i], expected[i])
                    << c.name << " width " << width << " height " << height << " at " << i;
        });
}

TEST(BlitKernelsChoiceTest, ActiveSetIsTheWidestTheProcessorRunsUnlessSse2IsForced)
{
    // The scalar set is never the expected choice. The forcing is asked for here too, so the test
    // also holds when it is run with VELL_SIMD set.
    const BlitKernels& expected = BlitKernels::Avx2Supported() && !BlitKernels::Sse2Forced()
                                      ? BlitKernels::Avx2()
                                      : BlitKernels::Sse2();
    // Compares addresses, so Active must hand out the very object that Avx2 or Sse2 returns, not a
    // copy.
    EXPECT_EQ(&BlitKernels::Active(), &expected) << BlitKernels::Active().mName;
}

TEST(BlitKernelsChoiceTest, OnlyTheWordSse2ForcesTheSse2Forms)
{
    const char* saved = std::getenv("VELL_SIMD");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string before = saved ? saved : "";
    const struct {
        const char* value;
        bool forced;
    } cases[] = {{"sse2", true}, {"avx2", false}, {"", false}, {"SSE", false}};
    // Sse2Forced has to read the environment on each call for these rounds to differ. The checks
    // are EXPECTs, so a failure still lets the code below put the variable back.
    for (const auto& c : cases) {
        setenv("VELL_SIMD", c.value, 1);
        EXPECT_EQ(c.forced, BlitKernels::Sse2Forced()) << c.value;
    }
    // A missing variable is a case of its own, apart from the empty one above.
    unsetenv("VELL_SIMD");
    EXPECT_FALSE(BlitKernels::Sse2Forced());
    // Restores the value for the tests that run later in this process; if there was none, the
    // variable stays unset.
    if (saved)
        setenv("VELL_SIMD", before.c_str(), 1);
}

// The sets are listed by enum value and looked up only in SetUp, so the AVX2 tests exist on every
// machine and are reported as skipped where they cannot run.
INSTANTIATE_TEST_SUITE_P(EverySet, BlitKernelsTest,
                         ::testing::Values(SET_SCALAR, SET_SSE2, SET_AVX2), SetName);
