// Software images: blended and additive fills and lines, run-length tables,
// palettes of up to 256 colours, the transparency scan and cached forms, and
// the premultiplied display pixels.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/PixelMath.h"

using namespace Vell;
using namespace drawtest;

// Checks software images by running an operation on a small in-memory picture and comparing single
// pixels, tables or flags with values worked out by hand. Fill and line tests fix the blend
// arithmetic down to its rounding. The later tests follow a picture between its forms: plain
// pixels in mBits, a palette with indices, and the premultiplied native values. GetBits leads back
// from the other forms to plain pixels, and a pixel change drops the cached tables. Pixels written
// directly through GetBits have to be announced with OnBitsChanged before flags are read.
struct FillCase {
    const char* name;
    DWORD dest;
    Color color;
    DWORD expected;
};

TEST(MemoryImageFillTest, BlendTable)
{
    // Half red over transparent gives 0xFE, not 0xFF: the colour's weight is 255 out of 256, and
    // 255 * 255 >> 8 = 254. Over opaque white the weight is 128, so green and blue come to 255 *
    // 128 >> 8 = 127 (0x7F). Full alpha has to bypass this arithmetic to store its colour exactly,
    // and alpha 0 must leave even the hidden colour of a transparent pixel, where a division by
    // the resulting alpha would be by 0.
    const FillCase cases[] = {
        {"opaque colour is stored exactly", 0x80112233, Color(1, 2, 3, 255), 0xFF010203},
        {"half red over transparent", 0x00000000, Color(255, 0, 0, 128), 0x80FE0000},
        {"half red over opaque white", 0xFFFFFFFF, Color(255, 0, 0, 128), 0xFFFF7F7F},
        {"alpha 0 leaves pixel", 0x7F102030, Color(255, 255, 255, 0), 0x7F102030},
        {"alpha 0 over transparent", 0x00102030, Color(255, 255, 255, 0), 0x00102030},
        {"negative channels clamp to 0", 0xFF808080, Color(-20, -1, -300, 255), 0xFF000000},
        {"huge channels clamp to 255", 0xFF000000, Color(900, 256, 1000, 255), 0xFFFFFFFF},
    };
    for (const FillCase& c : cases) {
        auto image = MakeImage(3, 3, c.dest);
        // Only the centre pixel is filled, so the corner checked below shows whether the fill
        // spills out of its rectangle.
        image->FillRect(Rect(1, 1, 1, 1), c.color, 0);
        EXPECT_EQ(Pixel(*image, 1, 1), c.expected) << c.name;
        EXPECT_EQ(Pixel(*image, 0, 0), c.dest) << c.name;
        EXPECT_TRUE(SentinelIntact(*image)) << c.name;
    }
}

// For rectangles the additive mode changes nothing: both modes must give the same blend. Sloped
// lines differ, since there the additive mode really sums the channels.
TEST(MemoryImageFillTest, AdditiveFillDrawsLikeNormalAndClearZeroes)
{
    auto a = MakeImage(4, 4, 0xFF204060);
    auto b = MakeImage(4, 4, 0xFF204060);
    a->FillRect(Rect(0, 0, 4, 4), Color(10, 20, 30, 100), DRAWMODE_NORMAL);
    b->FillRect(Rect(0, 0, 4, 4), Color(10, 20, 30, 100), DRAWMODE_ADDITIVE);
    EXPECT_EQ(Pixel(*a, 2, 2), Pixel(*b, 2, 2));
    // Clearing stores 0 in alpha and colour alike rather than blending. The rectangle covers
    // columns and rows 1 and 2, so pixel (0, 0) survives until ClearAll.
    a->ClearRect(Rect(1, 1, 2, 2));
    EXPECT_EQ(Pixel(*a, 1, 1), 0u);
    EXPECT_NE(Pixel(*a, 0, 0), 0u);
    a->ClearAll();
    EXPECT_EQ(Pixel(*a, 0, 0), 0u);
}

// Unlike an opaque fill, a sloped line takes the weighted path even at alpha 255: 255 * 255 >> 8 =
// 254 over black, hence 0xFE in each channel. Both end points belong to the line.
TEST(MemoryImageLineTest, OpaqueWhiteLineWrites254)
{
    auto image = MakeImage(8, 8, 0xFF000000);
    image->DrawLine(0, 0, 7, 3, Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(Pixel(*image, 0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(Pixel(*image, 7, 3), 0xFFFEFEFEu);
}

TEST(MemoryImageLineTest, HorizontalAdditiveLineIsAFill)
{
    auto image = MakeImage(8, 2, 0xFF808080);
    // The fractional ends drop to whole columns, 1.7 to 1 and 5.2 to 5, and both ends are drawn:
    // columns 1 to 5 change, 0 and 6 do not. The expected value is the ordinary fill blend, not a
    // saturated sum, although the mode is additive.
    image->DrawLine(1.7, 1, 5.2, 1, Color(255, 0, 0, 128), DRAWMODE_ADDITIVE);
    DWORD filled = BlendFill(0xFF808080, Color(255, 0, 0, 128));
    EXPECT_EQ(Pixel(*image, 1, 1), filled);
    EXPECT_EQ(Pixel(*image, 5, 1), filled);
    EXPECT_EQ(Pixel(*image, 6, 1), 0xFF808080u);
    EXPECT_EQ(Pixel(*image, 0, 1), 0xFF808080u);
}

TEST(MemoryImageLineTest, DiagonalLinesVisitEachMajorStepOnce)
{
    auto image = MakeImage(10, 10, 0xFF000000);
    image->DrawLine(0, 0, 9, 9, Color(255, 255, 255), DRAWMODE_NORMAL);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(*image, i, i), 0xFFFEFEFEu) << i;
    // Counting the changed pixels catches extra ones beside the diagonal, which the loop above
    // would miss.
    int lit = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            lit += Pixel(*image, x, y) != 0xFF000000u;
    EXPECT_EQ(lit, 10);

    // Drawn upwards and steeper than 45 degrees, so y is the major axis: 10 rows but only 3
    // columns. Each row must get exactly one pixel, with no gap and no doubling where x steps.
    auto steep = MakeImage(10, 10, 0xFF000000);
    steep->DrawLine(2, 9, 4, 0, Color(0, 0, 255), DRAWMODE_ADDITIVE);
    for (int y = 0; y < 10; ++y) {
        int lit = 0;
        for (int x = 0; x < 10; ++x)
            lit += Pixel(*steep, x, y) != 0xFF000000u;
        EXPECT_EQ(lit, 1) << "row " << y;
    }
}

// Red 240 + 100 = 340 is held at 255, green 16 + 20 = 36 (0x24), and blue stays 16. The result is
// opaque although the destination's alpha was 0.
TEST(MemoryImageLineTest, AdditiveLineSaturates)
{
    auto image = MakeImage(6, 6, 0x00F01010);
    image->DrawLine(0, 0, 5, 2, Color(100, 20, 0, 255), DRAWMODE_ADDITIVE);
    EXPECT_EQ(Pixel(*image, 0, 0), 0xFFFF2410u);
}

TEST(MemoryImageTablesTest, RLAlphaRunsPerRow)
{
    // Runs group pixels by alpha class, not by value: three clear pixels with different hidden
    // colours, two translucent ones with different alphas, one opaque. Each entry counts the
    // pixels left in its run, itself included, so the first run reads 3, 2, 1.
    std::vector<DWORD> pixels = {0x00000000, 0x00FFFFFF, 0x00123456,
                                 0x80000000, 0x10000000, 0xFF000000};
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 6, 1);
    BYTE* runs = image.GetRLAlphaData();
    const BYTE expected[] = {3, 2, 1, 2, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(runs[i], expected[i]) << i;

    // An entry is a byte, so longer runs are capped at 255. At index 45 there are 300 - 45 = 255
    // pixels left, which just fits; index 46 is the first with a true count below the cap, 254.
    std::vector<DWORD> wide(300, 0xFF000000);
    image.SetBits(wide.data(), 300, 1);
    runs = image.GetRLAlphaData();
    EXPECT_EQ(runs[0], 255);
    EXPECT_EQ(runs[45], 255);
    EXPECT_EQ(runs[46], 254);
    EXPECT_EQ(runs[299], 1);

    // A run ends with its row: three equal pixels stacked in one column are three runs of 1, not
    // one of 3.
    std::vector<DWORD> column(3, 0xFF000000);
    image.SetBits(column.data(), 1, 3);
    runs = image.GetRLAlphaData();
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[2], 1);
}

TEST(MemoryImageTablesTest, RLAdditiveSeparatesBlackAndColoured)
{
    // Here the classes are black and not black, whatever the alpha: opaque black and clear black
    // share a run, and so do two different colours with a single unit of red or blue.
    std::vector<DWORD> pixels = {0xFF000000, 0x00000000, 0xFF010000, 0xFF000001};
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 4, 1);
    BYTE* runs = image.GetRLAdditiveData(nullptr);
    const BYTE expected[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(runs[i], expected[i]) << i;
}

TEST(MemoryImagePaletteTest, PalettizesUpTo256Colours)
{
    std::vector<DWORD> pixels;
    for (DWORD i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000 | (i * 0x010101));
    // The 257th pixel repeats the sixth colour, so the palette is exactly full and this pixel's
    // index must be 5.
    pixels.push_back(pixels[5]);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), int(pixels.size()), 1);
    ASSERT_TRUE(image.Palletize());
    EXPECT_TRUE(image.Palletized);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(image.mPalette[0], pixels[0]);
    EXPECT_EQ(image.mIndices[256], 5);
    // Palletize gave up the plain pixels; GetBits rebuilds them from the palette and then drops
    // the palette, so the image holds one of the two forms at a time.
    DWORD* rebuilt = image.GetBits();
    EXPECT_EQ(rebuilt[256], pixels[5]);
    EXPECT_EQ(rebuilt[200], pixels[200]);
    EXPECT_EQ(image.mPalette, nullptr);
}

TEST(MemoryImagePaletteTest, RefusesA257thColourAndKeepsPixels)
{
    // The last value is 0xFF000100, which shares its low byte with the first, 0xFF000000. An index
    // is one byte, so this colour has no entry left, and a refusal must leave the pixels as they
    // were.
    std::vector<DWORD> pixels;
    for (DWORD i = 0; i < 257; ++i)
        pixels.push_back(0xFF000000 | i);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 257, 1);
    EXPECT_FALSE(image.Palletize());
    EXPECT_FALSE(image.Palletized);
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[256], pixels[256]);
    EXPECT_EQ(image.mPalette, nullptr);

    // An image without pixels has no colour too many, so it counts as a success.
    MemoryImage empty(nullptr);
    empty.SetBits(nullptr, 0, 0);
    EXPECT_TRUE(empty.Palletize());
}

// Palette entries go to the colours in the order they first appear, and
// every pixel's index names its own colour, however the colours repeat:
// long runs, colours met again after many others, transparent black later
// than first, and many colours that look alike in their low bits.
TEST(MemoryImagePaletteTest, EntriesFollowFirstAppearanceThroughRepeats)
{
    // 255 scattered distinct colours (a fixed pseudo-random sequence).
    std::vector<DWORD> colours;
    DWORD seed = 12345;
    while (colours.size() < 255) {
        seed = seed * 1103515245u + 12345u;
        DWORD colour = 0xFF000000 | (seed >> 8);
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    }
    // Transparent black becomes colour 7 and fills the palette to 256 entries; its value 0 must
    // not be mistaken for an unused entry.
    colours.insert(colours.begin() + 7, 0x00000000);
    std::vector<DWORD> pixels;
    for (size_t round = 0; round < 40; ++round)
        for (size_t i = 0; i < colours.size(); ++i) {
            // 37 is odd and so shares no factor with 256: each round visits all 256 colours once,
            // in a scattered order shifted by 11 per round. Round 0 takes them in plain order
            // instead, which is what makes the palette order predictable below. Runs are 1 to 5
            // pixels long, 30720 pixels in all.
            size_t pick = (i * 37 + round * 11) % colours.size();
            if (round == 0)
                pick = i;
            pixels.insert(pixels.end(), 1 + (i + round) % 5, colours[pick]);
        }
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), int(pixels.size()), 1);
    ASSERT_TRUE(image.Palletize());
    for (size_t entry = 0; entry < colours.size(); ++entry)
        ASSERT_EQ(image.mPalette[entry], colours[entry]) << entry;
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(image.mPalette[image.mIndices[i]], pixels[i]) << i;
}

TEST(MemoryImagePaletteTest, A257thColourLateInTheImageIsStillRefused)
{
    std::vector<DWORD> pixels;
    for (int round = 0; round < 100; ++round)
        for (DWORD i = 0; i < 256; ++i)
            pixels.push_back(0xFF000000 | (i * 0x010101));
    // By now 25600 pixels have fitted the full palette. The refusal comes at the very last one and
    // must still undo everything, leaving no palette and the pixels intact.
    pixels.push_back(0xFF123457);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), int(pixels.size()), 1);
    EXPECT_FALSE(image.Palletize());
    EXPECT_EQ(image.mPalette, nullptr);
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[pixels.size() - 1], 0xFF123457u);
}

// The two flags are independent: hasTrans stands for a pixel of alpha 0, hasAlpha for one of alpha
// 1 to 254. Alpha 255 sets neither, whatever the colour.
struct AlphaScanCase {
    const char* name;
    DWORD odd;  // the one pixel that differs from the opaque rest
    size_t where;
    bool hasTrans;
    bool hasAlpha;
};

// Every alpha class is found wherever its one pixel lies in a big image,
// also far past the first few thousand pixels.
TEST(MemoryImageStateTest, TransparencyScanFindsOnePixelAnywhere)
{
    const int kWidth = 300, kHeight = 200;
    const AlphaScanCase cases[] = {
        {"all opaque", 0xFFFFFFFF, 0, false, false},
        {"alpha 0 first", 0x00FFFFFF, 0, true, false},
        {"alpha 0 last", 0x00000000, size_t(kWidth * kHeight - 1), true, false},
        {"alpha 1 late", 0x01FFFFFF, 45678, false, true},
        {"alpha 254 mid", 0xFE000000, 1025, false, true},
        {"alpha 255 black", 0xFF000000, 30000, false, false},
    };
    for (const AlphaScanCase& c : cases) {
        std::vector<DWORD> pixels(size_t(kWidth) * kHeight, 0xFF808080);
        pixels[c.where] = c.odd;
        MemoryImage image(nullptr);
        image.SetBits(pixels.data(), kWidth, kHeight);
        EXPECT_EQ(image.HasTrans, c.hasTrans) << c.name;
        EXPECT_EQ(image.HasAlpha, c.hasAlpha) << c.name;
    }
    // With both kinds present, the scan may not stop at the first find: the clear pixel is at
    // 5000, the translucent one at the last position, 59999.
    std::vector<DWORD> both(size_t(kWidth) * kHeight, 0xFF808080);
    both[5000] = 0x00000000;
    both[59999] = 0x80FFFFFF;
    MemoryImage image(nullptr);
    image.SetBits(both.data(), kWidth, kHeight);
    EXPECT_TRUE(image.HasTrans);
    EXPECT_TRUE(image.HasAlpha);
}

TEST(MemoryImageStateTest, SetSizeMarksBothTransparencyFlagsUntilTheNextScan)
{
    auto image = MakeImage(2, 2, 0xFF000000);
    EXPECT_FALSE(image->HasTrans);
    EXPECT_FALSE(image->HasAlpha);
    // Until a scan has looked at the new pixels both flags are raised, so the image is not taken
    // for opaque. The scan then finds alpha 0 and no partial alpha, and lowers only HasAlpha.
    image->SetSize(3, 3);
    EXPECT_TRUE(image->HasTrans);
    EXPECT_TRUE(image->HasAlpha);
    image->GetBits();
    image->ScanTransparency();
    EXPECT_TRUE(image->HasTrans);
    EXPECT_FALSE(image->HasAlpha);
    EXPECT_TRUE(SentinelIntact(*image));
}

TEST(MemoryImageStateTest, OnlyAPictureWithEveryPixelFullyOpaqueHidesWhatLiesUnder)
{
    struct Case {
        DWORD corner;  // the last pixel; the others are opaque grey
        bool opaque;
    };
    const Case cases[] = {{0xFF102030, true}, {0xFE102030, false}, {0x00000000, false}};
    for (const Case& c : cases) {
        auto image = MakeImage(3, 2, 0xFF808080);
        image->GetBits()[5] = c.corner;
        // Index 5 was written behind the image's back, so the change has to be announced;
        // otherwise the answer could rest on the earlier, wholly opaque pixels. Alpha 254 is
        // already enough to make it false.
        image->OnBitsChanged();
        EXPECT_EQ(c.opaque, image->IsOpaque()) << std::hex << c.corner;
    }
}

TEST(MemoryImageStateTest, ForcedFlagsAreNotRescanned)
{
    auto image = MakeImage(2, 2, 0x80000000);
    EXPECT_TRUE(image->HasAlpha);
    // The pixels stay at alpha 128, so a real scan would raise HasAlpha again. Forced values must
    // outlast both the change notice and an explicit scan.
    image->SetForcedTransparency(false, false);
    image->OnBitsChanged();
    image->ScanTransparency();
    EXPECT_FALSE(image->HasAlpha);
    EXPECT_FALSE(image->HasTrans);
}

TEST(MemoryImageStateTest, PixelChangesDropCachesAndCountChanges)
{
    auto image = MakeImage(4, 4, 0x80FF0000);
    // Both caches are built first, so that the null pointers below mean they were dropped and not
    // that they were never made.
    image->GetRLAlphaData();
    image->GetNativeAlphaData(nullptr);
    int before = image->mChangeCount;
    image->FillRect(Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(image->mChangeCount, before + 1);
    EXPECT_EQ(image->RLAlpha, nullptr);
    EXPECT_EQ(image->NativeAlpha, nullptr);
}

TEST(MemoryImageStateTest, ReleasedBitsComeBackFromTheNativeCache)
{
    // Each pixel is either opaque or wholly 0, the values that survive premultiplying without
    // loss. A translucent colour could come back slightly altered by rounding.
    std::vector<DWORD> pixels = {0xFF102030, 0x00000000, 0xFFFFFFFF, 0xFF000000};
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 2, 2);
    image.ReleaseBits();
    EXPECT_EQ(image.mBits, nullptr);
    ASSERT_NE(image.NativeAlpha, nullptr);
    DWORD* rebuilt = image.GetBits();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rebuilt[i], pixels[size_t(i)]) << i;
}

TEST(MemoryImageStateTest, CopyDuplicatesEveryForm)
{
    std::vector<DWORD> pixels = {0xFF102030, 0x00000000, 0xFF102030, 0x80000000};
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 2, 2);
    image.mNumCols = 2;
    // The copy is taken from the palette form, with no plain pixels to fall back on. Its palette
    // must be its own: GetBits on the copy converts the copy alone and leaves the source's palette
    // in place.
    ASSERT_TRUE(image.Palletize());
    MemoryImage copy(image);
    EXPECT_NE(copy.mPalette, image.mPalette);
    EXPECT_EQ(copy.mNumCols, 2);
    EXPECT_EQ(copy.GetBits()[3], 0x80000000u);
    EXPECT_NE(image.mPalette, nullptr);
    EXPECT_TRUE(SentinelIntact(copy));
}

// A native value keeps the alpha in its top byte in the 16-bit layouts too, with the packed colour
// in the low 16 bits.
struct LayoutCase {
    const char* name;
    ChannelLayout layout;
    DWORD pixel;
    DWORD native;
};

TEST(NativeAlphaTest, PremultipliesIntoTheDisplayLayout)
{
    const ChannelLayout l8888 = DefaultChannelLayout();
    // The three groups are the channel masks, the bits per channel and the shifts, in the order
    // red, green, blue. Half white at alpha 127 scales 255 to 127; cut to 5, 6 and 5 bits that is
    // 15, 31 and 15, which pack to 0x7BEF.
    const ChannelLayout l565 = {{0xF800, 0x07E0, 0x001F}, {5, 6, 5}, {11, 5, 0}};
    const ChannelLayout l555 = {{0x7C00, 0x03E0, 0x001F}, {5, 5, 5}, {10, 5, 0}};
    const LayoutCase cases[] = {
        {"8888 opaque white", l8888, 0xFFFFFFFF, 0xFFFFFFFF},
        {"8888 half grey", l8888, 0x7F808080, 0x7F404040},
        {"8888 transparent red", l8888, 0x00FF0000, 0x00000000},
        {"565 opaque white", l565, 0xFFFFFFFF, 0xFF00FFFF},
        {"565 opaque red", l565, 0xFFFF0000, 0xFF00F800},
        {"565 half white", l565, 0x7FFFFFFF, 0x7F007BEF},
        {"555 opaque white", l555, 0xFFFFFFFF, 0xFF007FFF},
        {"555 opaque green", l555, 0xFF00FF00, 0xFF0003E0},
        {"555 half blue", l555, 0x7F0000FF, 0x7F00000F},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(PremultiplyNative(c.pixel, c.layout), c.native) << c.name;
}

TEST(NativeAlphaTest, UnpremultiplyRestoresOpaqueColours)
{
    const ChannelLayout l8888 = DefaultChannelLayout();
    for (DWORD pixel : {0xFF000000u, 0xFF123456u, 0xFFFFFFFFu, 0xFF800080u})
        EXPECT_EQ(UnpremultiplyNative(PremultiplyNative(pixel, l8888), l8888), pixel)
            << std::hex << pixel;
    const ChannelLayout l565 = {{0xF800, 0x07E0, 0x001F}, {5, 6, 5}, {11, 5, 0}};
    // The bits lost in a 16-bit layout are not made up: 31 returns as 31 * 8 = 248 (0xF8) and 63
    // as 63 * 4 = 252 (0xFC), so white does not come back as 0xFFFFFFFF.
    EXPECT_EQ(UnpremultiplyNative(0xFF00FFFF, l565), 0xFFF8FCF8u);
}
