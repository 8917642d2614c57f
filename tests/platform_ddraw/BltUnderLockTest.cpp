// A blit onto a surface its caller keeps locked draws what Unlock, Blt and
// Lock again would: the same pixels, the surface locked afterwards with the
// caller's description as a fresh lock fills it, and a failed lock leaving
// the surface unlocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/ddraw/BltUnderLock.h"
#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "SoftDirectDrawFixture.h"

namespace {

// Draws each blit twice from equal backdrops: with Blt onto an unlocked reference surface, and
// with BltUnderLock onto a surface already locked. The reference is read back normally, the locked
// surface through the description the call leaves behind, and the two must match. Further tests
// look at that description after a key change and after a partial lock, and at the surface's state
// when locking again is made to fail. Surfaces and helpers for reading and writing pixel values
// come from the shared fixture.
const FormatCase kFormats[] = {{"5-6-5", Format565(), 2},
                               {"5-5-5", RgbFormat(16, 0x7C00, 0x03E0, 0x001F), 2},
                               {"32-bit", FormatX888(), 4}};

const int kWidth = 40, kHeight = 12;
// Has bit 8 clear, which is what keeps it apart from the opaque values Picture makes.
const DWORD kKey = 0x0005;

class BltUnderLockTest : public SoftDirectDrawTest {
protected:
    void TearDown() override
    {
        // Cleared before the base class tears down, so that a failure left pending by a test that
        // stopped early is not met by a later lock.
        DDrawTestFailNextLocks(0);
        SoftDirectDrawTest::TearDown();
    }

    // Hides the fixture's Make with its three arguments, hence the qualified call. Equal sizes
    // throughout let a blit with null rectangles copy one to one.
    IDirectDrawSurface* Make(const DDPIXELFORMAT& format)
    {
        return SoftDirectDrawTest::Make(kWidth, kHeight, format);
    }

    // Keyed runs of every length, opaque values elsewhere.
    static std::vector<DWORD> Picture(std::mt19937& random, int bytes)
    {
        const DWORD valueMask = bytes == 4 ? 0xFFFFFFu : 0xFFFFu;
        std::vector<DWORD> values(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < values.size();) {
            // Runs of 1 to 11 values, about a third of them keyed, go on across row ends because
            // the picture is one flat list. The last is cut short: a run of 11 from index 475
            // fills only 475 to 479.
            const size_t run = 1 + random() % 11;
            const bool keyed = random() % 3 == 0;
            for (size_t j = i; j < std::min(values.size(), i + run); ++j)
                values[j] = keyed ? kKey : (DWORD(random()) & valueMask) | 0x100;
            i += run;
        }
        return values;
    }
};

// A source rectangle and the target position of its top left corner. Each entry below fits the 40
// by 12 target unclipped: the 28 by 7 inside cut at (7, 4) ends at (35, 11).
struct Cut {
    const char* name;
    RECT from;
    int x, y;
};

// Source rectangles cut on every side, landing anywhere on the target.
const Cut kCuts[] = {
    {"whole", {0, 0, kWidth, kHeight}, 0, 0},       {"left part", {0, 0, 13, kHeight}, 20, 0},
    {"right part", {27, 0, kWidth, kHeight}, 1, 0}, {"top rows", {0, 0, kWidth, 4}, 0, 7},
    {"bottom rows", {0, 9, kWidth, kHeight}, 0, 2}, {"inside on every side", {3, 2, 31, 9}, 7, 4},
    {"one pixel", {39, 11, 40, 12}, 0, 0}};

}  // namespace

TEST_F(BltUnderLockTest, KeyedBlitsUnderALockDrawAsBlitsOntoTheUnlockedSurfaceAndKeepTheLock)
{
    std::mt19937 random(3);
    for (const FormatCase& format : kFormats) {
        IDirectDrawSurface* source = Make(format.format);
        IDirectDrawSurface* locked = Make(format.format);
        IDirectDrawSurface* reference = Make(format.format);
        ASSERT_TRUE(source && locked && reference);
        DDCOLORKEY key = {kKey, kKey};
        ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, &key));
        // The same surfaces serve both rounds, so anything remembered about the source from the
        // first would show up as stale pixels in the second.
        for (int change = 0; change < 2; ++change) {
            // The source's pixels change between draws; the next draws show it.
            WriteValues(source, format.bytes, Picture(random, format.bytes));
            for (const Cut& cut : kCuts) {
                const std::string label =
                    std::string(format.name) + ", " + cut.name + (change ? ", after a change" : "");
                // Both surfaces get the same backdrop, so pixels skipped by the key must match
                // too, and the previous cut's result is wiped out.
                const std::vector<DWORD> backdrop = Picture(random, format.bytes);
                WriteValues(locked, format.bytes, backdrop);
                WriteValues(reference, format.bytes, backdrop);
                // Same size as the source cut, so nothing is stretched: the right part, 27 to 40,
                // lands on columns 1 to 14.
                RECT dest = {cut.x, cut.y, cut.x + (cut.from.right - cut.from.left),
                             cut.y + (cut.from.bottom - cut.from.top)};
                RECT from = cut.from;
                ASSERT_EQ(DD_OK,
                          reference->Blt(&dest, source, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr))
                    << label;

                DDSURFACEDESC desc = {};
                desc.dwSize = sizeof(desc);
                ASSERT_EQ(DD_OK, locked->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)) << label;
                // Kept because BltUnderLock gets desc by pointer and may rewrite it.
                const DDSURFACEDESC before = desc;
                DDBLTFX fx = {};
                fx.dwSize = sizeof(fx);
                EXPECT_EQ(DD_OK, BltUnderLock(locked, &dest, source, &from,
                                              DDBLT_WAIT | DDBLT_KEYSRC, &fx, &desc))
                    << label;
                // Compares the raw bytes, surface pointer and pitch included, so locking again
                // must give back the same memory.
                EXPECT_EQ(0, std::memcmp(&before, &desc, sizeof(desc))) << label;
                EXPECT_EQ(ReadValues(reference, format.bytes), ValuesIn(desc, format.bytes))
                    << label;
                DDSURFACEDESC second = {};
                second.dwSize = sizeof(second);
                // A second lock is used as the probe: it can be refused as busy only while the
                // first still holds.
                EXPECT_EQ(DDERR_SURFACEBUSY, locked->Lock(nullptr, &second, DDLOCK_WAIT, nullptr))
                    << label << ": still locked";
                // Needed before the next cut writes its backdrop to this surface.
                EXPECT_EQ(DD_OK, locked->Unlock(nullptr)) << label;
            }
        }
    }
}

TEST_F(BltUnderLockTest, TheDescriptionFollowsAKeySetWhileLocked)
{
    IDirectDrawSurface* source = Make(kFormats[0].format);
    IDirectDrawSurface* target = Make(kFormats[0].format);
    ASSERT_TRUE(source && target);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    // Without this check the flag tested after the blit might have been there from the start.
    ASSERT_EQ(0u, desc.dwFlags & DDSD_CKSRCBLT);
    DDCOLORKEY key = {0x1234, 0x1234};
    // Set after the lock, so desc is out of date until BltUnderLock fills it again. The source is
    // never written, as only the description matters here.
    ASSERT_EQ(DD_OK, target->SetColorKey(DDCKEY_SRCBLT, &key));
    EXPECT_EQ(DD_OK, BltUnderLock(target, nullptr, source, nullptr, DDBLT_WAIT, nullptr, &desc));
    EXPECT_NE(0u, desc.dwFlags & DDSD_CKSRCBLT);
    EXPECT_EQ(0x1234u, desc.ddckCKSrcBlt.dwColorSpaceLowValue);
    EXPECT_EQ(DD_OK, target->Unlock(nullptr));
}

TEST_F(BltUnderLockTest, AFailedLockLeavesTheBlitDoneAndTheSurfaceUnlocked)
{
    const FormatCase& format = kFormats[2];
    IDirectDrawSurface* source = Make(format.format);
    IDirectDrawSurface* target = Make(format.format);
    ASSERT_TRUE(source && target);
    // Differs from the zeroed target at each pixel, so equality at the end proves that the whole
    // blit was done.
    std::vector<DWORD> picture(size_t(kWidth) * kHeight, 0x00ABCDEF);
    WriteValues(source, format.bytes, picture);
    WriteValues(target, format.bytes, std::vector<DWORD>(picture.size(), 0));
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    // Must follow the test's own Lock, which would otherwise use up the single failure meant for
    // the one inside BltUnderLock.
    DDrawTestFailNextLocks(1);
    EXPECT_EQ(DDERR_SURFACEBUSY,
              BltUnderLock(target, nullptr, source, nullptr, DDBLT_WAIT, nullptr, &desc));
    // There is no Unlock before this or at the end, because the failed call has already left the
    // surface unlocked.
    EXPECT_EQ(picture, ReadValues(target, format.bytes)) << "drawn, and the surface locks afresh";
}

TEST_F(BltUnderLockTest, APartlyLockedSurfaceIsLockedWholeAfterwards)
{
    const FormatCase& format = kFormats[0];
    IDirectDrawSurface* source = Make(format.format);
    IDirectDrawSurface* target = Make(format.format);
    ASSERT_TRUE(source && target);
    DDSURFACEDESC whole = {};
    whole.dwSize = sizeof(whole);
    // Locked and released once just to learn the address of the surface's first pixel.
    ASSERT_EQ(DD_OK, target->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr));
    ASSERT_EQ(DD_OK, target->Unlock(nullptr));
    RECT part = {4, 3, 10, 8};
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, target->Lock(&part, &desc, DDLOCK_WAIT, nullptr));
    // A partial lock points at its rectangle's corner, here three rows and four 2-byte pixels past
    // the start.
    ASSERT_NE(whole.lpSurface, desc.lpSurface);
    EXPECT_EQ(DD_OK, BltUnderLock(target, nullptr, source, nullptr, DDBLT_WAIT, nullptr, &desc));
    EXPECT_EQ(whole.lpSurface, desc.lpSurface);
    EXPECT_EQ(DD_OK, target->Unlock(nullptr));
}

TEST_F(BltUnderLockTest, OtherBlitsUnderALockDrawAsBlitsOntoTheUnlockedSurface)
{
    std::mt19937 random(8);
    const FormatCase& format = kFormats[0];
    IDirectDrawSurface* source = Make(format.format);
    ASSERT_TRUE(source);
    WriteValues(source, format.bytes, Picture(random, format.bytes));
    DDCOLORKEY key = {kKey, kKey};
    ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, &key));
    DDBLTFX overrideKey = {};
    overrideKey.dwSize = sizeof(overrideKey);
    // Neither end is the source's own key 0x0005, so a blit that used that key instead would draw
    // differently. The structure goes to each case, but only the override flag makes its key
    // count.
    overrideKey.ddckSrcColorkey = {0x0100, 0x8000};
    const struct {
        const char* name;
        RECT dest, from;
        DWORD flags;
        bool fromItself;
    } cases[] = {
        {"plain copy", {2, 1, 22, 9}, {0, 0, 20, 8}, DDBLT_WAIT, false},
        {"key given with the blit", {0, 0, 30, 10}, {5, 2, 35, 12}, DDBLT_KEYSRCOVERRIDE, false},
        {"stretched", {0, 0, 40, 12}, {3, 3, 23, 9}, DDBLT_KEYSRC, false},
        {"from the surface itself", {1, 0, 31, 12}, {0, 0, 30, 12}, DDBLT_KEYSRC, true}};
    for (const auto& c : cases) {
        // New surfaces for each case, so the key set for the blit from itself cannot carry over
        // into another.
        IDirectDrawSurface* locked = Make(format.format);
        IDirectDrawSurface* reference = Make(format.format);
        ASSERT_TRUE(locked && reference);
        const std::vector<DWORD> backdrop = Picture(random, format.bytes);
        WriteValues(locked, format.bytes, backdrop);
        WriteValues(reference, format.bytes, backdrop);
        // Here the target is also the source and needs the key itself. The rectangles overlap one
        // column apart, so copying in the wrong order would read pixels already overwritten.
        if (c.fromItself) {
            ASSERT_EQ(DD_OK, locked->SetColorKey(DDCKEY_SRCBLT, &key));
            ASSERT_EQ(DD_OK, reference->SetColorKey(DDCKEY_SRCBLT, &key));
        }
        RECT dest = c.dest, from = c.from;
        ASSERT_EQ(DD_OK, reference->Blt(&dest, c.fromItself ? reference : source, &from, c.flags,
                                        &overrideKey))
            << c.name;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(DD_OK, locked->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)) << c.name;
        EXPECT_EQ(DD_OK, BltUnderLock(locked, &dest, c.fromItself ? locked : source, &from, c.flags,
                                      &overrideKey, &desc))
            << c.name;
        EXPECT_EQ(ReadValues(reference, format.bytes), ValuesIn(desc, format.bytes)) << c.name;
        EXPECT_EQ(DD_OK, locked->Unlock(nullptr)) << c.name;
    }
}
