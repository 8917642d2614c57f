// Keyed run copies move exactly the pixels outside the key into the blit's
// rectangle and touch nothing else, whatever the runs, the widths, the
// clipping and the alignment, for every instruction set the processor runs.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/ddraw/KeyRunCopy.h"

namespace {

const int kHeight = 8;
const int kMaxWidth = 64;
const int kAlignments = 8;
const BYTE kGuard = 0xA5;

std::vector<const KeyRunCopy*> Sets()
{
    std::vector<const KeyRunCopy*> sets = {&KeyRunCopy::Sse2()};
    if (KeyRunCopy::Avx2Supported())
        sets.push_back(&KeyRunCopy::Avx2());
    return sets;
}

// Which pixels of a row are outside the key: each row of the picture has a
// shape of its own, so one picture holds them all.
std::vector<bool> RowShape(int row, int width, std::mt19937& random)
{
    std::vector<bool> shown(size_t(width), false);
    switch (row) {
    case 0:  // nothing shown
        break;
    case 1:  // the whole row
        shown.assign(size_t(width), true);
        break;
    case 2:  // single pixels
        for (int x = 0; x < width; x += 2)
            shown[size_t(x)] = true;
        break;
    case 3:  // one run touching each edge
        for (int x = 0; x < width; ++x)
            shown[size_t(x)] = x < width / 3 || x >= width - width / 4;
        break;
    case 4:  // one run in the middle, as a ball's row
        for (int x = width / 5; x < width - width / 6; ++x)
            shown[size_t(x)] = true;
        break;
    default: {  // runs and gaps of random lengths
        bool on = random() % 2 == 0;
        for (int x = 0; x < width;) {
            const int length = 1 + int(random() % (row == 5 ? 3 : 40));
            for (int i = 0; i < length && x < width; ++i, ++x)
                shown[size_t(x)] = on;
            on = !on;
        }
    }
    }
    return shown;
}

// A picture of the given pixel size whose keyed pixels hold values in
// [keyLow, keyHigh] and whose others hold values outside it.
struct Picture {
    int width;
    int bytes;
    int pitch;
    std::vector<BYTE> pixels;
    std::vector<bool> shown;
    DWORD keyLow;
    DWORD keyHigh;

    DWORD Value(int x, int y) const
    {
        DWORD value = 0;
        std::memcpy(&value, &pixels[size_t(y) * pitch + size_t(x) * bytes], size_t(bytes));
        return value;
    }
};

// The narrowing copy reads 32-bit values keyed by alpha 0 (an image's
// clear pixels); the others a key range in the middle of the values.
Picture MakePicture(int width, int bytes, bool narrowing, std::mt19937& random)
{
    Picture p = {width, bytes, width * bytes + 3 * bytes, {}, {}, 0, 0};
    p.pixels.assign(size_t(p.pitch) * kHeight, 0);
    p.shown.assign(size_t(width) * kHeight, false);
    const DWORD all = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    p.keyLow = narrowing ? 0 : all / 3;
    p.keyHigh = narrowing ? 0x00FFFFFF : all / 3 + all / 16;
    for (int y = 0; y < kHeight; ++y) {
        const std::vector<bool> row = RowShape(y, width, random);
        for (int x = 0; x < width; ++x) {
            DWORD value;
            if (narrowing)
                value = (row[size_t(x)] ? 0xFF000000u : 0u) | (DWORD(random()) & 0xFFFFFF);
            else if (row[size_t(x)])
                value = random() % 2 ? p.keyHigh + 1 + DWORD(random()) % (all - p.keyHigh)
                                     : DWORD(random()) % p.keyLow;
            else
                value = p.keyLow + DWORD(random()) % (p.keyHigh - p.keyLow + 1);
            std::memcpy(&p.pixels[size_t(y) * p.pitch + size_t(x) * bytes], &value, size_t(bytes));
            p.shown[size_t(y) * width + x] = row[size_t(x)];
        }
    }
    return p;
}

struct Clip {
    const char* name;
    int left, top, right, bottom;  // cut from each side
};

// Runs one blit of the picture's area less the clip into a destination of
// guard bytes at the given alignment, its rows `padding` bytes longer than
// they need be, and checks every destination byte.
void CheckBlit(const KeyRunCopy& set, const KeyRunTable& table, const Picture& p, bool narrowing,
               const Clip& clip, int alignment, int padding, const std::string& label)
{
    const int left = std::min(clip.left, p.width), right = std::max(left, p.width - clip.right);
    const int top = clip.top, bottom = kHeight - clip.bottom;
    const int outBytes = narrowing ? 2 : p.bytes;
    const int destPitch = (kMaxWidth + 2 * kAlignments) * outBytes + padding;
    std::vector<BYTE> dest(size_t(destPitch) * (kHeight + 2), kGuard);
    BYTE* corner = dest.data() + destPitch + size_t(alignment) * outBytes + 1;
    const KeyRunBlit blit = {&table, p.pixels.data(), p.pitch, corner, destPitch,
                             top,    bottom - top,    left,    right};
    (narrowing ? set.narrow : set.Copy(p.bytes))(blit);

    std::vector<BYTE> expected(dest.size(), kGuard);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (p.shown[size_t(y) * p.width + x]) {
                const DWORD value = p.Value(x, y);
                std::memcpy(corner - dest.data() + expected.data() + (y - top) * destPitch +
                                size_t(x - left) * outBytes,
                            &value, size_t(outBytes));
            }
    ASSERT_EQ(expected, dest) << label << ", clip " << clip.name << ", alignment " << alignment
                              << ", padding " << padding;
}

}  // namespace

TEST(KeyRunCopyTest, CopiesExactlyThePixelsOutsideTheKeyAtEveryWidthClipAndAlignment)
{
    const Clip clips[] = {{"none", 0, 0, 0, 0},      {"left", 1, 0, 0, 0},
                          {"right", 0, 0, 3, 0},     {"top and bottom", 0, 2, 0, 3},
                          {"all sides", 5, 1, 7, 1}, {"to one column", 9, 0, 0, 0}};
    // Pixel sizes 1 to 4 moved as they are, then the 32-to-16-bit narrowing.
    const struct {
        int bytes;
        bool narrowing;
    } kinds[] = {{1, false}, {2, false}, {3, false}, {4, false}, {4, true}};
    std::mt19937 random(20);
    for (const KeyRunCopy* set : Sets()) {
        for (const auto& kind : kinds) {
            for (int width = 0; width <= kMaxWidth; ++width) {
                const Picture p = MakePicture(width, kind.bytes, kind.narrowing, random);
                KeyRunTable table;
                table.Prepare(p.pixels.data(), p.pitch, p.width, kHeight, p.bytes, p.keyLow,
                              p.keyHigh);
                const std::string label =
                    std::string(set->name) + ", " + std::to_string(kind.bytes) + " bytes" +
                    (kind.narrowing ? " narrowed" : "") + ", width " + std::to_string(width);
                // Each clip draws onto rows of another length, so the table
                // is asked for new placements as well as ones it holds.
                for (int c = 0; c < int(std::size(clips)); ++c)
                    for (int alignment = 0; alignment < kAlignments; ++alignment)
                        CheckBlit(*set, table, p, kind.narrowing, clips[c], alignment, 5 + 3 * c,
                                  label);
            }
        }
    }
}

TEST(KeyRunCopyTest, TableFollowsANewKeyAndNewPixelsOnlyAfterInvalidation)
{
    // One row: 1 2 3 2 1, 16-bit.
    std::vector<WORD> row = {1, 2, 3, 2, 1};
    const BYTE* pixels = reinterpret_cast<const BYTE*>(row.data());
    KeyRunTable table;
    auto runsOf = [&]() {
        std::vector<std::pair<int, int>> runs;
        for (const KeyRunTable::Run* run = table.RowBegin(0); run != table.RowEnd(0); ++run)
            runs.push_back({run->begin, run->end});
        return runs;
    };
    using Runs = std::vector<std::pair<int, int>>;
    table.Prepare(pixels, 10, 5, 1, 2, 2, 2);
    EXPECT_EQ((Runs{{0, 1}, {2, 3}, {4, 5}}), runsOf());
    table.Prepare(pixels, 10, 5, 1, 2, 1, 1);
    EXPECT_EQ((Runs{{1, 4}}), runsOf()) << "a new key finds the runs again";
    row[0] = 3;
    table.Prepare(pixels, 10, 5, 1, 2, 1, 1);
    EXPECT_EQ((Runs{{1, 4}}), runsOf()) << "same key, no invalidation: the table stands";
    table.Invalidate();
    table.Prepare(pixels, 10, 5, 1, 2, 1, 1);
    EXPECT_EQ((Runs{{0, 4}}), runsOf());
    EXPECT_EQ(5, table.Width());
}

TEST(KeyRunCopyTest, OneTableServesPlainAndNarrowingBlitsInTurn)
{
    std::mt19937 random(21);
    const Picture p = MakePicture(37, 4, true, random);
    const Clip whole = {"none", 0, 0, 0, 0};
    for (const KeyRunCopy* set : Sets()) {
        KeyRunTable table;
        table.Prepare(p.pixels.data(), p.pitch, p.width, kHeight, p.bytes, p.keyLow, p.keyHigh);
        // Rows of the same length in bytes either way: only the pixel
        // size tells the two placements apart.
        const int plainPadding = 5;
        const int narrowPadding = plainPadding + (kMaxWidth + 2 * kAlignments) * 2;
        for (int turn = 0; turn < 4; ++turn) {
            const bool narrowing = turn % 2 == 1;
            CheckBlit(*set, table, p, narrowing, whole, turn,
                      narrowing ? narrowPadding : plainPadding, set->name);
        }
    }
}
