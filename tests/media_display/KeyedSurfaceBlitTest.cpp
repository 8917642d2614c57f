// Keyed sprites (every pixel opaque or clear) drawn from memory onto display
// surfaces move their opaque runs in the surface's format: every visible
// pixel takes the sprite's native value, every other keeps the surface's,
// at 5-6-5, 5-5-5 and 32 bits, and after the sprite's pixels change. Sprites
// from memory and those held in surfaces of their own draw the same way,
// whether or not the target is held locked over the draws, and the target's
// lock stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "framework/media/Rect.h"

using Vell::Color;
using Vell::DDImage;
using Vell::DDInterface;
using Vell::MemoryImage;
using Vell::Rect;

namespace {

// The target has to hold the largest unclipped draw, because CheckDraw indexes its expected pixels
// without clipping. The width sweep reaches 8 + 40 = 48 columns and rows 2 to 11, and several
// parts below end exactly on the right or bottom edge.
const int kTargetWidth = 56;
const int kTargetHeight = 20;

// One display mode to repeat a test in. use555 matters only at depth 16, and name goes into the
// failure labels.
struct Layout {
    const char* name;
    int depth;
    bool use555;
};

const Layout kLayouts[] = {{"5-6-5", 16, false}, {"5-5-5", 16, true}, {"32-bit", 32, false}};

class KeyedSurfaceBlitTest : public DisplayFixture {
protected:
    // The 5-5-5 switch is not part of the fixture object, so it would outlast this test. It is put
    // back before the base class takes the display down.
    void TearDown() override
    {
        DDrawTestUse555ForSixteenBits(false);
        DisplayFixture::TearDown();
    }

    // Starts the fixture over in another layout. gtest runs SetUp once per test, so a test looping
    // over layouts calls it again through here. Images belong inside the loop body, so that they
    // are gone before the next call destroys their app.
    void Open(const Layout& layout)
    {
        // The layout has to be chosen before the display opens, since the display takes its masks
        // and shifts from the mode.
        DDrawTestUse555ForSixteenBits(layout.use555);
        mApp.reset();
        SetUp();
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(layout.depth));
    }

    // Makes a target of opaque noise. The seed is fixed, so every target made in one layout starts
    // with the same pixels; the held-lock test relies on this when it compares two separate
    // targets.
    std::unique_ptr<DDImage> MakeTarget()
    {
        std::mt19937 random(4);
        std::vector<DWORD> pixels(size_t(kTargetWidth) * kTargetHeight);
        for (DWORD& p : pixels)
            p = 0xFF000000u | (DWORD(random()) & 0xFFFFFF);
        std::unique_ptr<DDImage> image(new DDImage(mDisplay));
        image->SetBits(pixels.data(), kTargetWidth, kTargetHeight);
        // EXPECT rather than ASSERT, since gtest's fatal assertions work only in functions that
        // return void.
        EXPECT_TRUE(image->GenerateSurface());
        return image;
    }

    // The native value an opaque colour takes on this display.
    DWORD Native(DWORD argb) const
    {
        const int bits[3] = {mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits};
        const int shift[3] = {mDisplay->mRedShift, mDisplay->mGreenShift, mDisplay->mBlueShift};
        // At 32 bits an opaque pixel also has its top byte set; at 16 bits only the channels
        // count.
        DWORD value = mDisplay->mRGBBits == 32 ? 0xFF000000u : 0u;
        // Red, green and blue sit at bits 16, 8 and 0 of argb. Each is cut to the display's width
        // by dropping low bits, not by rounding, then moved into place. 0xFF123456 in 5-6-5 gives
        // 2, 13 and 10, which makes 0x1000 | 0x1A0 | 0xA = 0x11AA.
        for (int c = 0; c < 3; ++c)
            value |= (((argb >> (16 - 8 * c)) & 0xFF) >> (8 - bits[c])) << shift[c];
        return value;
    }

    // Reads a whole surface row by row into one DWORD per pixel, whatever its depth. It locks
    // mSurface directly and so leaves the image's mLockCount alone, but a lock still held on the
    // surface would make this one fail, so callers unlock first. A failed lock gives an empty
    // list.
    static std::vector<DWORD> ReadAll(DDImage& image)
    {
        std::vector<DWORD> values;
        DDSURFACEDESC desc = {};
        // DirectDraw requires the structure's size to be filled in before Lock.
        desc.dwSize = sizeof(desc);
        if (FAILED(image.mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return values;
        for (int y = 0; y < int(desc.dwHeight); ++y) {
            // Rows are lPitch bytes apart, which can be more than the width times the pixel size.
            const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
            for (int x = 0; x < int(desc.dwWidth); ++x)
                values.push_back(desc.ddpfPixelFormat.dwRGBBitCount == 16
                                     ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                     : reinterpret_cast<const DWORD*>(row)[x]);
        }
        image.mSurface->Unlock(nullptr);
        return values;
    }

    // Draws the sprite's srcRect at (x, y) onto a fresh target and checks
    // every pixel of the target.
    void CheckDraw(MemoryImage& sprite, const std::vector<DWORD>& pixels, int x, int y,
                   const Rect& srcRect, const std::string& label)
    {
        auto target = MakeTarget();
        // Starting from what the surface holds, already in native values, means that pixels the
        // sprite leaves alone need no conversion here.
        std::vector<DWORD> expected = ReadAll(*target);
        for (int row = 0; row < srcRect.mHeight; ++row)
            for (int col = 0; col < srcRect.mWidth; ++col) {
                // The source index uses the sprite's full width as its stride, not the part's. For
                // Rect(3, 2, 21, 9) in a sprite 30 wide, the first pixel is 2 * 30 + 3 = 63.
                const DWORD p = pixels[size_t(srcRect.mY + row) * size_t(sprite.mWidth) +
                                       size_t(srcRect.mX + col)];
                // A keyed pixel's alpha is 0 or 255, so any nonzero alpha means the surface takes
                // the colour whole. The write is not clipped: a part reaching past the right edge
                // would land in the next row.
                if (p >> 24)
                    expected[size_t(y + row) * kTargetWidth + size_t(x + col)] = Native(p);
            }
        target->DrawImage(&sprite, x, y, srcRect, Color::White, 0);
        ASSERT_EQ(expected, ReadAll(*target)) << label;
    }
};

// Rows of every shape that matters: clear, full, single pixels, runs at both
// edges, a disc's; runs long enough on the whole to be moved run by run once
// the sprite is a few pixels wide.
std::vector<DWORD> KeyedSprite(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Twice the distance from the sprite's middle to the pixel's centre, which keeps even
            // sizes in whole numbers.
            const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
            // Indexed by y % 5, so ten rows show each shape twice. The disc has the sprite's width
            // as its diameter: at 30 × 15, row 4 is opaque throughout (at most 841 + 36 against
            // 900), while row 14 is opaque only from x = 2 to 27.
            const bool shown[] = {false, true, x % 9 == 4, x < 2 || x >= width - 3,
                                  dx * dx + dy * dy <= width * width};
            // Clear pixels get random colour bits too, so a draw that copies them shows up as a
            // wrong pixel.
            pixels[size_t(y) * width + x] =
                (shown[y % 5] ? 0xFF000000u : 0u) | (DWORD(random()) & 0xFFFFFF);
        }
    return pixels;
}

// A hole where a run was and two new colours, written into the sprite's
// pixels (and its copy, pixels) and announced.
void ChangePixels(MemoryImage& sprite, std::vector<DWORD>& pixels)
{
    // The sprite must be at least 7 wide and 5 high for these positions to exist.
    const int width = sprite.mWidth;
    const struct {
        int x, y;
        DWORD value;
    } changes[] = {{4, 1, 0x00000000}, {6, 0, 0xFF00FF00}, {width - 1, 4, 0xFFFF0000}};
    // Row 1 is fully opaque, so (4, 1) becomes a hole; row 0 is fully clear, so (6, 0) becomes a
    // run of one pixel. Both lists must change together, because CheckDraw works out its
    // expectation from pixels.
    for (const auto& change : changes) {
        pixels[size_t(change.y) * width + size_t(change.x)] = change.value;
        sprite.GetBits()[size_t(change.y) * width + size_t(change.x)] = change.value;
    }
    // Writing through GetBits does not by itself tell the image that its pixels are different;
    // this call does, and has to come after the last write.
    sprite.OnBitsChanged();
}

}  // namespace

TEST_F(KeyedSurfaceBlitTest, KeyedSpritesFromMemoryFollowThePerPixelRuleAtEveryWidthAndOffset)
{
    for (const Layout& layout : kLayouts) {
        Open(layout);
        for (int width = 1; width <= 40; ++width) {
            const int height = 10;
            const std::vector<DWORD> pixels = KeyedSprite(width, height, unsigned(width));
            MemoryImage sprite(mApp.get());
            sprite.SetBits(pixels.data(), width, height);
            // Eight neighbouring columns cover every pixel start within 32 bytes at 32 bits and
            // within 16 bytes at 16 bits. One sprite object serves all eight draws.
            for (int x = 0; x < 8; ++x)
                CheckDraw(sprite, pixels, x + 1, 2, Rect(0, 0, width, height),
                          std::string(layout.name) + ", width " + std::to_string(width) + ", x " +
                              std::to_string(x + 1));
        }
    }
}

TEST_F(KeyedSurfaceBlitTest, KeyedSpritesFromSurfacesDrawTheSameUnderAHeldLock)
{
    const int kWidth = 30, kHeight = 15;
    // Every part fits the target, several of them exactly: the right part ends at 43 + 13 = 56 and
    // the bottom rows at 15 + 5 = 20.
    const struct {
        const char* name;
        Rect srcRect;
        int x, y;
    } parts[] = {{"whole", Rect(0, 0, kWidth, kHeight), 5, 3},
                 {"left part", Rect(0, 0, 11, kHeight), 0, 5},
                 {"right part", Rect(17, 0, kWidth - 17, kHeight), kTargetWidth - 13, 0},
                 {"top rows", Rect(0, 0, kWidth, 4), 26, 0},
                 {"bottom rows", Rect(0, 10, kWidth, 5), 1, kTargetHeight - 5},
                 {"inside on every side", Rect(3, 2, 21, 9), 9, 6},
                 {"one pixel", Rect(kWidth - 1, 4, 1, 1), 0, 0}};
    for (const Layout& layout : kLayouts) {
        Open(layout);
        std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 6);
        DDImage sprite(mDisplay);
        sprite.SetBits(pixels.data(), kWidth, kHeight);
        ASSERT_TRUE(sprite.GenerateSurface()) << layout.name;
        // The first pass draws the surface as generated, the second after pixels were written
        // straight into it.
        for (int change = 0; change < 2; ++change) {
            if (change) {
                // Pixels written into the sprite's surface between draws.
                const struct {
                    // All four positions are opaque already (rows 1, 3 and 4 of KeyedSprite), so
                    // only colours change and the sprite's shape stays the same.
                    int x, y;
                } changed[] = {{0, 1}, {12, 1}, {kWidth - 1, 3}, {4, 4}};
                for (const auto& at : changed) {
                    pixels[size_t(at.y) * kWidth + size_t(at.x)] = 0xFF123456;
                    SetSurfacePixel(sprite, at.x, at.y, Native(0xFF123456));
                }
            }
            // The expected colours come from the sprite's own surface, so they are read again
            // after the change. pixels is still needed to tell opaque from clear.
            const std::vector<DWORD> values = ReadAll(sprite);
            for (const auto& part : parts)
                for (bool held : {false, true}) {
                    const std::string label = std::string(layout.name) + ", " + part.name +
                                              (held ? ", held locked" : "") +
                                              (change ? ", after a change" : "");
                    auto target = MakeTarget();
                    std::vector<DWORD> expected = ReadAll(*target);
                    for (int row = 0; row < part.srcRect.mHeight; ++row)
                        for (int col = 0; col < part.srcRect.mWidth; ++col) {
                            const size_t from = size_t(part.srcRect.mY + row) * kWidth +
                                                size_t(part.srcRect.mX + col);
                            if (pixels[from] >> 24)
                                expected[size_t(part.y + row) * kTargetWidth +
                                         size_t(part.x + col)] = values[from];
                        }
                    if (held) {
                        ASSERT_TRUE(target->LockSurface()) << label;
                    }
                    // A draw may not replace the description of a lock its caller holds, since the
                    // caller goes on using the pointer and pitch in it.
                    const DDSURFACEDESC before = target->mLockedSurfaceDesc;
                    target->DrawImage(&sprite, part.x, part.y, part.srcRect, Color::White, 0);
                    // A draw gives back exactly the locks it takes: the count ends at 0 without a
                    // held lock and at 1 with one.
                    EXPECT_EQ(held ? 1 : 0, target->mLockCount) << label;
                    if (held) {
                        EXPECT_EQ(0,
                                  std::memcmp(&before, &target->mLockedSurfaceDesc, sizeof(before)))
                            << label << ": the lock's description is as it was";
                        DDSURFACEDESC fresh = {};
                        fresh.dwSize = sizeof(fresh);
                        // The count alone could be right while the surface had been unlocked
                        // underneath. A second lock being refused as busy shows that the real one
                        // is still in place.
                        EXPECT_EQ(DDERR_SURFACEBUSY,
                                  target->mSurface->Lock(nullptr, &fresh, DDLOCK_WAIT, nullptr))
                            << label << ": the surface is still locked";
                        // Released before ReadAll, whose own lock would otherwise be refused.
                        EXPECT_TRUE(target->UnlockSurface()) << label;
                    }
                    ASSERT_EQ(expected, ReadAll(*target)) << label;
                }
        }
    }
}

TEST_F(KeyedSurfaceBlitTest, KeyedSpritesFromMemoryDrawTheSameUnderAHeldLock)
{
    const int kWidth = 30, kHeight = 15;
    const Color tint(255, 120, 60, 200);
    const struct {
        const char* name;
        Rect srcRect;
        int x, y;
        Color color;
    } draws[] = {
        {"whole", Rect(0, 0, kWidth, kHeight), 5, 3, Color::White},
        {"inside on every side", Rect(3, 2, 21, 9), 9, 6, Color::White},
        {"at the right edge", Rect(0, 0, kWidth, kHeight), kTargetWidth - kWidth, 2, Color::White},
        {"one column", Rect(kWidth - 1, 0, 1, kHeight), 0, 0, Color::White},
        {"past the right edge: nothing", Rect(0, 0, kWidth, kHeight), kTargetWidth - 10, 2,
         Color::White},
        {"tinted", Rect(0, 0, kWidth, kHeight), 5, 3, tint},
        {"white at half alpha", Rect(0, 0, kWidth, kHeight), 5, 3, Color(255, 255, 255, 128)}};
    for (const Layout& layout : kLayouts) {
        Open(layout);
        std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 9);
        MemoryImage sprite(mApp.get());
        sprite.SetBits(pixels.data(), kWidth, kHeight);
        for (int change = 0; change < 2; ++change) {
            if (change)
                ChangePixels(sprite, pixels);
            for (const auto& draw : draws) {
                const std::string label = std::string(layout.name) + ", " + draw.name +
                                          (change ? ", after a change" : "");
                // Drawn twice, as a paint draws a sprite again: the same
                // draws without a lock held are the rule, and a white one is
                // also checked pixel by pixel.
                auto unheld = MakeTarget();
                // The number of draws matters for the translucent colours, where the second draw
                // blends over the first, so the locked target below is drawn on twice as well.
                for (int again = 0; again < 2; ++again)
                    unheld->DrawImage(&sprite, draw.x, draw.y, draw.srcRect, draw.color, 0);
                const std::vector<DWORD> expected = ReadAll(*unheld);
                // CheckDraw knows neither tints nor clipping. For the draw past the edge, x = 46
                // plus 30 columns is over 56, so it and the tinted ones are compared only with the
                // unlocked result.
                if (draw.color == Color::White && draw.x + draw.srcRect.mWidth <= kTargetWidth)
                    CheckDraw(sprite, pixels, draw.x, draw.y, draw.srcRect, label);
                auto target = MakeTarget();
                ASSERT_TRUE(target->LockSurface()) << label;
                const DDSURFACEDESC before = target->mLockedSurfaceDesc;
                for (int again = 0; again < 2; ++again)
                    target->DrawImage(&sprite, draw.x, draw.y, draw.srcRect, draw.color, 0);
                EXPECT_EQ(1, target->mLockCount) << label;
                EXPECT_EQ(0, std::memcmp(&before, &target->mLockedSurfaceDesc, sizeof(before)))
                    << label << ": the lock's description is as it was";
                EXPECT_TRUE(target->UnlockSurface()) << label;
                // Comparing two different targets works because MakeTarget gives both the same
                // noise.
                ASSERT_EQ(expected, ReadAll(*target)) << label;
            }
        }
    }
}

TEST_F(KeyedSurfaceBlitTest, PartsOfKeyedSpritesAndChangedSpritesFollowTheRule)
{
    const int kWidth = 30, kHeight = 15;
    // Drawn at (5, 3), the widest part ends at column 35 and the tallest at row 18, so nothing is
    // clipped.
    const struct {
        const char* name;
        Rect srcRect;
    } parts[] = {{"left part", Rect(0, 0, 11, kHeight)},
                 {"right part", Rect(17, 0, kWidth - 17, kHeight)},
                 {"middle rows", Rect(0, 4, kWidth, 6)},
                 {"inside on every side", Rect(3, 2, 21, 9)},
                 {"one column", Rect(kWidth - 1, 0, 1, kHeight)}};
    for (const Layout& layout : kLayouts) {
        Open(layout);
        std::vector<DWORD> pixels = KeyedSprite(kWidth, kHeight, 2);
        MemoryImage sprite(mApp.get());
        sprite.SetBits(pixels.data(), kWidth, kHeight);
        for (const auto& part : parts)
            CheckDraw(sprite, pixels, 5, 3, part.srcRect,
                      std::string(layout.name) + ", " + part.name);

        // Changed pixels, announced, are drawn at the next blit.
        const Rect whole(0, 0, kWidth, kHeight);
        // This draw uses the whole sprite with its old pixels just before they change, so anything
        // kept from it would show as stale pixels in the last check.
        CheckDraw(sprite, pixels, 5, 3, whole, std::string(layout.name) + ", before the change");
        ChangePixels(sprite, pixels);
        CheckDraw(sprite, pixels, 5, 3, whole, std::string(layout.name) + ", after the change");
    }
}
