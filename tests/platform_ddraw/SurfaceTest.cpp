// The software DirectDraw: surface formats and locks, plain, keyed, stretched
// and filling blits and what they refuse, lost surfaces, interface versions,
// display modes, flipping, the vertical blank and palettized surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "SoftDirectDrawFixture.h"

namespace {

// Checks a software DirectDraw through its public interfaces, by result code and by pixel. Most
// tests make small surfaces with the fixture, fill them with values that tell the pixels apart,
// run one operation and compare the target, including pixels that should stay as they were. The
// refusal tests change a description, rectangle or state until one particular error is due.
// Cooperative level, desktop depth and monitor frequency reach beyond a single surface, so the
// tests that change them set them back before they end.
TEST_F(SoftDirectDrawTest, EverySupportedFormatKeepsItsLayoutAndPadsItsRows)
{
    const FormatCase cases[] = {
        {"8-bit palette", FormatPalette8(), 1},
        {"565", Format565(), 2},
        {"555", RgbFormat(16, 0x7C00, 0x03E0, 0x001F), 2},
        {"4444", RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 2},
        {"X888", FormatX888(), 4},
        {"8888", RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 4},
    };
    for (const FormatCase& c : cases) {
        // At width 64 a 4-byte row takes 256 bytes, already a round number, so rounding the pitch
        // up would add no padding there; widths 1 and 7 cover short and odd rows.
        for (int width : {1, 7, 64, 800}) {
            IDirectDrawSurface* surface = Make(width, 3, c.format);
            ASSERT_NE(nullptr, surface) << c.name;
            DDSURFACEDESC desc = {};
            desc.dwSize = sizeof(desc);
            ASSERT_EQ(DD_OK, surface->GetSurfaceDesc(&desc));
            EXPECT_EQ(DWORD(width), desc.dwWidth);
            // Strictly greater, so a pitch equal to the pixel bytes fails: 7 pixels of 565 take 14
            // bytes and need a pitch of at least 15.
            EXPECT_GT(desc.lPitch, width * c.bytes) << c.name << " width " << width;
            EXPECT_EQ(c.format.dwRGBBitCount, desc.ddpfPixelFormat.dwRGBBitCount) << c.name;
            EXPECT_EQ(c.format.dwRBitMask, desc.ddpfPixelFormat.dwRBitMask) << c.name;
            EXPECT_EQ(c.format.dwRGBAlphaBitMask, desc.ddpfPixelFormat.dwRGBAlphaBitMask) << c.name;
        }
    }
}

TEST_F(SoftDirectDrawTest, UnsupportedPixelFormatsAndBadDescriptionsAreRefused)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 4;
    desc.dwHeight = 4;
    // Four bits a channel like the accepted 4444 layout, but with each mask moved up four bits and
    // no alpha mask. The bit count is supported; the masks are what is refused.
    desc.ddpfPixelFormat = RgbFormat(16, 0xF000, 0x0F00, 0x00F0);
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(DDERR_INVALIDPIXELFORMAT, mDD->CreateSurface(&desc, &surface, nullptr));
    EXPECT_EQ(nullptr, surface);

    // The first version's CreateSurface takes the DDSURFACEDESC size only. The unsupported format
    // is still in place, so this also pins the order of the checks: size before pixel format.
    desc.dwSize = sizeof(DDSURFACEDESC2);
    EXPECT_EQ(DDERR_INVALIDPARAMS, mDD->CreateSurface(&desc, &surface, nullptr));

    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH;
    EXPECT_EQ(DDERR_INVALIDPARAMS, mDD->CreateSurface(&desc, &surface, nullptr));

    // Without DDSD_PIXELFORMAT the bad masks left in desc no longer count, which leaves the two
    // contradictory memory caps as the reason for the refusal.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
    EXPECT_EQ(DDERR_INVALIDCAPS, mDD->CreateSurface(&desc, &surface, nullptr));
}

TEST_F(SoftDirectDrawTest, SecondLockAndBlitsTouchingALockedSurfaceAreRefused)
{
    IDirectDrawSurface* target = Make(8, 8, Format565());
    IDirectDrawSurface* source = Make(8, 8, Format565());
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    DDSURFACEDESC again = {};
    again.dwSize = sizeof(again);
    // DDLOCK_WAIT does not make the call wait for the first lock; waiting here would never end,
    // since the same thread holds it.
    EXPECT_EQ(DDERR_SURFACEBUSY, target->Lock(nullptr, &again, DDLOCK_WAIT, nullptr));
    // The locked surface is tried as the target and then as the source, because either role must
    // be refused.
    EXPECT_EQ(DDERR_SURFACEBUSY, target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACEBUSY, source->Blt(nullptr, target, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACEBUSY, target->BltFast(0, 0, source, nullptr, DDBLTFAST_WAIT));
    // One Unlock is enough: the refused second lock must not have counted, so the next Unlock
    // finds nothing locked.
    ASSERT_EQ(DD_OK, target->Unlock(nullptr));
    EXPECT_EQ(DDERR_NOTLOCKED, target->Unlock(nullptr));
    EXPECT_EQ(DD_OK, target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr));
}

TEST_F(SoftDirectDrawTest, LockWithoutTheDescriptionSizeIsRefused)
{
    IDirectDrawSurface* surface = Make(4, 4, Format565());
    DDSURFACEDESC desc = {};
    // dwSize is still 0 here, and the call must fail before it looks at a rectangle.
    EXPECT_EQ(DDERR_INVALIDPARAMS, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    desc.dwSize = sizeof(desc);
    // The right edge 5 passes the surface's width of 4; the lock is refused, not clipped.
    RECT outside = {2, 2, 5, 4};
    EXPECT_EQ(DDERR_INVALIDRECT, surface->Lock(&outside, &desc, DDLOCK_WAIT, nullptr));
    RECT inside = {1, 2, 3, 4};
    ASSERT_EQ(DD_OK, surface->Lock(&inside, &desc, DDLOCK_WAIT, nullptr));
    DDSURFACEDESC whole = {};
    whole.dwSize = sizeof(whole);
    surface->Unlock(nullptr);
    ASSERT_EQ(DD_OK, surface->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr));
    // A partial lock returns the address of the rectangle's top left pixel: two rows down and one
    // pixel of 2 bytes across. desc.lpSurface is only compared as an address, as its own lock has
    // ended.
    EXPECT_EQ(static_cast<BYTE*>(whole.lpSurface) + 2 * whole.lPitch + 1 * 2, desc.lpSurface);
    surface->Unlock(nullptr);
}

TEST_F(SoftDirectDrawTest, SourceColourKeySkipsExactlyTheKeyValue)
{
    IDirectDrawSurface* source = Make(4, 1, Format565());
    IDirectDrawSurface* target = Make(4, 1, Format565());
    // The key, the values just below and just above it, and black. A comparison that ignored low
    // bits would drop a neighbour, and one that took 0 for clear would drop the black pixel.
    const WORD values[4] = {0xF81F, 0xF81E, 0xF820, 0x0000};
    ForEachPixel<WORD>(source, [&](int x, int, WORD& p) { p = values[x]; });
    ForEachPixel<WORD>(target, [&](int, int, WORD& p) { p = 0x1234; });
    DDCOLORKEY key = {0xF81F, 0xF81F};
    ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, &key));
    ASSERT_EQ(DD_OK, target->Blt(nullptr, source, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr));
    const WORD expected[4] = {0x1234, 0xF81E, 0xF820, 0x0000};
    ForEachPixel<WORD>(target, [&](int x, int, WORD& p) { EXPECT_EQ(expected[x], p) << x; });

    // Painted over again because the first blit already left the expected pixels; otherwise a
    // BltFast that did nothing would pass.
    ForEachPixel<WORD>(target, [&](int, int, WORD& p) { p = 0x1234; });
    ASSERT_EQ(DD_OK, target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY));
    ForEachPixel<WORD>(target, [&](int x, int, WORD& p) { EXPECT_EQ(expected[x], p) << x; });
}

// Keyed blits copy their runs from a table kept with the source; it must
// follow every change of the source's pixels and of its key, and every cut
// of the source rectangle through a run.
TEST_F(SoftDirectDrawTest, KeyedBlitsCopyExactlyThePixelsOutsideTheKeyRangeAfterEveryChange)
{
    const FormatCase cases[] = {
        {"8-bit palette", FormatPalette8(), 1},
        {"565", Format565(), 2},
        {"888", RgbFormat(24, 0xFF0000, 0xFF00, 0xFF), 3},
        {"X888", FormatX888(), 4},
    };
    const int kWidth = 70, kHeight = 6;
    struct Cut {
        RECT from;
        int x, y;
    };
    // Each cut must fit in the target where it lands, as BltFast refuses rectangles that cross the
    // edge: the 23 columns from 17 to 40 placed at x 31 end at 54. The set includes the whole
    // picture, a single row and single columns, among them the last one.
    const Cut cuts[] = {
        {{0, 0, kWidth, kHeight}, 0, 0}, {{1, 1, 2, 5}, 60, 0},   {{3, 0, 67, 6}, 5, 0},
        {{0, 2, 70, 3}, 0, 5},           {{17, 0, 40, 4}, 31, 2}, {{69, 0, 70, 6}, 0, 0},
    };
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const FormatCase& c : cases) {
        IDirectDrawSurface* source = Make(kWidth, kHeight, c.format);
        IDirectDrawSurface* target = Make(kWidth, kHeight, c.format);
        if (!source || !target)
            continue;
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined; 3 bytes
        // give 0xFFFFFF.
        const DWORD valueMask = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
        DDCOLORKEY key = {5, 7};
        // Keyed values and others in runs of every length; row 1 wholly
        // keyed, row 2 wholly drawn.
        auto picture = [&]() {
            std::vector<DWORD> values(size_t(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth;) {
                    const int run = 1 + int(random() % 9);
                    // About one run in three takes a value from 4 to 8, which straddles both ends
                    // of the key range 5 to 7; the others are spread over the whole format.
                    DWORD value = random() % 3 ? DWORD(random()) & valueMask : 4 + random() % 5;
                    // Row 2 gets bit 0x10 set, which lifts its values above 7 and so out of the
                    // first key. Under the later key 0x10 it is row 1, all sixes, that is wholly
                    // drawn. The run is cut at the row's end.
                    for (int i = x; i < std::min(kWidth, x + run); ++i)
                        values[size_t(y) * kWidth + i] = y == 1   ? 6
                                                         : y == 2 ? (value | 0x10)
                                                                  : value;
                    x += run;
                }
            return values;
        };
        // Blits every cut from the source as it now stands and compares the whole target with a
        // pixel by pixel model. An assertion that fails in here leaves only this lambda, so the
        // later steps still run.
        auto check = [&](const char* step) {
            // Read back from the surface, not taken from picture(), because the fill and the blit
            // further down change the source without going through a vector here.
            const std::vector<DWORD> from = ReadValues(source, c.bytes);
            for (const Cut& cut : cuts) {
                std::vector<DWORD> expected(size_t(kWidth) * kHeight);
                // Neighbouring pixels get different backgrounds, so a pixel written or moved by
                // mistake shows up instead of blending in.
                for (size_t i = 0; i < expected.size(); ++i)
                    expected[i] = DWORD(i * 2654435761u) & valueMask;
                WriteValues(target, c.bytes, expected);
                for (LONG sy = cut.from.top; sy < cut.from.bottom; ++sy)
                    for (LONG sx = cut.from.left; sx < cut.from.right; ++sx) {
                        const DWORD value = from[size_t(sy) * kWidth + sx];
                        const int dy = cut.y + int(sy - cut.from.top),
                                  dx = cut.x + int(sx - cut.from.left);
                        // Both ends of the key range are inclusive, so with 5 to 7 the values 4
                        // and 8 are drawn. The bounds on dx and dy keep the index inside expected.
                        if (dx < kWidth && dy < kHeight &&
                            !(value >= key.dwColorSpaceLowValue &&
                              value <= key.dwColorSpaceHighValue))
                            expected[size_t(dy) * kWidth + dx] = value;
                    }
                RECT from = cut.from;
                ASSERT_EQ(DD_OK,
                          target->BltFast(cut.x, cut.y, source, &from, DDBLTFAST_SRCCOLORKEY))
                    << c.name << " " << step;
                ASSERT_EQ(expected, ReadValues(target, c.bytes))
                    << c.name << " " << step << " from " << cut.from.left << "," << cut.from.top;
            }
        };
        WriteValues(source, c.bytes, picture());
        ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key));
        // The first keyed blit after the key is set. Each step below then changes the source in
        // one way and checks at once, so a table left over from the step before would draw the old
        // runs.
        check("first");
        WriteValues(source, c.bytes, picture());
        check("after a lock");
        // A single value this time, so DDCKEY_COLORSPACE is left out. The pixels stay the same,
        // which makes the key the only reason for the runs to change.
        key = {0x10, 0x10};
        ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, &key));
        check("after a new key");
        DDBLTFX fx = {};
        fx.dwSize = sizeof(fx);
        // The fill colour equals the current key, so columns 10 to 29 must vanish from the keyed
        // blits in every row.
        fx.dwFillColor = 0x10;
        RECT band = {10, 0, 30, 6};
        ASSERT_EQ(DD_OK, source->Blt(&band, nullptr, nullptr, DDBLT_COLORFILL, &fx));
        check("after a fill");
        IDirectDrawSurface* other = Make(kWidth, kHeight, c.format);
        WriteValues(other, c.bytes, picture());
        // Copies without a key and so replaces every source pixel, the filled band included. The
        // source's own key 0x10 stays in force for the check that follows.
        ASSERT_EQ(DD_OK, source->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr));
        check("after a blit onto it");
    }
}

TEST_F(SoftDirectDrawTest, KeyedBlitWithoutAKeyIsRefused)
{
    IDirectDrawSurface* source = Make(4, 1, Format565());
    IDirectDrawSurface* target = Make(4, 1, Format565());
    // The blit fails instead of falling back to a plain copy, and asking for the missing key gives
    // a different error code.
    EXPECT_EQ(DDERR_COLORKEYNOTSET, target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC, nullptr));
    DDCOLORKEY key;
    EXPECT_EQ(DDERR_NOCOLORKEY, source->GetColorKey(DDCKEY_SRCBLT, &key));
}

TEST_F(SoftDirectDrawTest, StretchingBlitSamplesTheNearestSourcePixel)
{
    IDirectDrawSurface* source = Make(2, 2, FormatX888());
    IDirectDrawSurface* target = Make(4, 4, FormatX888());
    // Numbers the four pixels 1 to 4 row by row, so each target pixel tells which source pixel it
    // came from.
    ForEachPixel<DWORD>(source, [](int x, int y, DWORD& p) { p = DWORD(y * 2 + x + 1); });
    ASSERT_EQ(DD_OK, target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr));
    ForEachPixel<DWORD>(target, [](int x, int y, DWORD& p) {
        // Each source pixel covers a 2 by 2 block: target pixel 3,1 halves to source pixel 1,0 and
        // must hold 0 * 2 + 1 + 1 = 2.
        EXPECT_EQ(DWORD((y / 2) * 2 + (x / 2) + 1), p) << x << "," << y;
    });

    // Shrinking takes every second pixel.
    IDirectDrawSurface* small = Make(1, 1, FormatX888());
    RECT from = {0, 0, 2, 2};
    ASSERT_EQ(DD_OK, small->Blt(nullptr, source, &from, DDBLT_WAIT, nullptr));
    // The single target pixel comes from source pixel 0,0, which holds 1; an average of the four
    // would not.
    EXPECT_EQ(1u, PixelAt<DWORD>(small, 0, 0));
}

TEST_F(SoftDirectDrawTest, ColourFillWritesTheValueIntoTheRectangleOnly)
{
    IDirectDrawSurface* target = Make(4, 3, Format565());
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0xABCD;
    RECT area = {1, 1, 3, 2};
    ASSERT_EQ(DD_OK, target->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
    ForEachPixel<WORD>(target, [](int x, int y, WORD& p) {
        // Right and bottom are exclusive, so the area 1,1 to 3,2 holds just the pixels at x 1 and
        // 2 of row 1.
        const bool inside = y == 1 && x >= 1 && x < 3;
        // The 0 outside relies on a new surface starting out cleared, as nothing else writes to
        // the target.
        EXPECT_EQ(inside ? 0xABCD : 0, p) << x << "," << y;
    });
    // A fill takes its colour from the DDBLTFX, so leaving that out is an error even with a valid
    // area.
    EXPECT_EQ(DDERR_INVALIDPARAMS, target->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL, nullptr));
}

TEST_F(SoftDirectDrawTest, RectanglesOutsideASurfaceAreInvalid)
{
    IDirectDrawSurface* source = Make(4, 4, Format565());
    IDirectDrawSurface* target = Make(4, 4, Format565());
    // In turn: a negative left edge, a right edge and a bottom edge past 4, left beyond right, and
    // an empty rectangle. Each one is tried as the target area and as the source area.
    const RECT bad[] = {{-1, 0, 2, 2}, {0, 0, 5, 2}, {0, 0, 2, 5}, {2, 0, 1, 2}, {0, 0, 0, 0}};
    for (RECT r : bad) {
        RECT copy = r;
        EXPECT_EQ(DDERR_INVALIDRECT, target->Blt(&copy, source, nullptr, DDBLT_WAIT, nullptr))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        copy = r;
        EXPECT_EQ(DDERR_INVALIDRECT, target->Blt(nullptr, source, &copy, DDBLT_WAIT, nullptr));
    }
    RECT part = {0, 0, 2, 2};
    // Two pixels placed at 3 would end at 5, past the width of 4, and BltFast does not clip.
    // Placed at 2 they end exactly on the edge, which is allowed.
    EXPECT_EQ(DDERR_INVALIDRECT, target->BltFast(3, 3, source, &part, DDBLTFAST_WAIT));
    EXPECT_EQ(DD_OK, target->BltFast(2, 2, source, &part, DDBLTFAST_WAIT));
}

TEST_F(SoftDirectDrawTest, BlitsBetweenDifferentFormatsAreRefused)
{
    IDirectDrawSurface* source = Make(4, 4, Format565());
    IDirectDrawSurface* target = Make(4, 4, FormatX888());
    // Both surfaces are 4 by 4, so the format is the only difference; blits do not convert pixels.
    EXPECT_EQ(DDERR_INVALIDPIXELFORMAT, target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr));
}

TEST_F(SoftDirectDrawTest, OverlappingBlitWithinOneSurfaceCopiesTheOriginalPixels)
{
    IDirectDrawSurface* surface = Make(5, 1, Format565());
    ForEachPixel<WORD>(surface, [](int x, int, WORD& p) { p = WORD(x + 1); });
    RECT from = {0, 0, 4, 1};
    RECT to = {1, 0, 5, 1};
    ASSERT_EQ(DD_OK, surface->Blt(&to, surface, &from, DDBLT_WAIT, nullptr));
    // Copying in place from left to right would read pixels it had just written and spread the
    // first value, giving 1 1 1 1 1.
    const WORD expected[5] = {1, 1, 2, 3, 4};
    ForEachPixel<WORD>(surface, [&](int x, int, WORD& p) { EXPECT_EQ(expected[x], p); });
}

TEST_F(SoftDirectDrawTest, LostSurfacesFailUntilRestored)
{
    IDirectDrawSurface* surface = Make(4, 4, Format565());
    IDirectDrawSurface* other = Make(4, 4, Format565());
    EXPECT_EQ(DD_OK, surface->IsLost());
    // Marks the surfaces that exist now as lost; the one made further down starts out usable.
    DDrawTestLoseSurfaces();
    EXPECT_EQ(DDERR_SURFACELOST, surface->IsLost());
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(DDERR_SURFACELOST, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, surface->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr));
    HDC dc = nullptr;
    EXPECT_EQ(DDERR_SURFACELOST, surface->GetDC(&dc));

    IDirectDrawSurface* fresh = Make(4, 4, Format565());
    EXPECT_EQ(DD_OK, fresh->IsLost());

    EXPECT_EQ(DD_OK, surface->Restore());
    EXPECT_EQ(DD_OK, surface->IsLost());
    // The target is restored but its source is still lost, and one lost side is enough to refuse
    // the blit.
    EXPECT_EQ(DDERR_SURFACELOST, surface->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DD_OK, other->Restore());
    EXPECT_EQ(DD_OK, surface->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr));
}

TEST_F(SoftDirectDrawTest, FirstAndSeventhVersionsAreOneSurface)
{
    IDirectDrawSurface* surface = Make(4, 4, Format565());
    IDirectDrawSurface7* seventh = nullptr;
    ASSERT_EQ(DD_OK,
              surface->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&seventh)));
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(DD_OK,
              seventh->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&back)));
    // Going to version 7 and back must return the very pointer it started from, not a second
    // wrapper.
    EXPECT_EQ(surface, back);
    DDSURFACEDESC2 desc2 = {};
    desc2.dwSize = sizeof(desc2);
    ASSERT_EQ(DD_OK, seventh->Lock(nullptr, &desc2, DDLOCK_WAIT, nullptr));
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    // The lock was taken through version 7, so the first version finding the surface busy shows
    // that both share one lock state.
    EXPECT_EQ(DDERR_SURFACEBUSY, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_EQ(DD_OK, seventh->Unlock(static_cast<LPRECT>(nullptr)));
    void* unknown = nullptr;
    EXPECT_EQ(E_NOINTERFACE, surface->QueryInterface(IID_IDirectDraw, &unknown));
    // Each QueryInterface that succeeded added a reference, and these calls give them back. The
    // reference from Make is left to TearDown.
    back->Release();
    seventh->Release();
}

TEST(SoftDirectDraw, CreateExGivesTheSeventhVersionWhichAnswersForTheFirst)
{
    IDirectDraw7* dd7 = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&dd7), IID_IDirectDraw7,
                                        nullptr));
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DD_OK, dd7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&dd)));
    // The level is set through the first version while the surface below is made through the
    // seventh, so the two work on one object.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 3;
    desc.dwHeight = 2;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* surface = nullptr;
    ASSERT_EQ(DD_OK, dd7->CreateSurface(&desc, &surface, nullptr));
    DDSCAPS2 caps = {};
    surface->GetCaps(&caps);
    // The description named no memory kind; the surface must report that it lies in system memory.
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    surface->Release();
    dd->Release();
    dd7->Release();

    LPVOID wrong = nullptr;
    // Only the seventh version's IID is accepted here, although the object answers for the first
    // version through QueryInterface.
    EXPECT_EQ(DDERR_INVALIDPARAMS, DirectDrawCreateEx(nullptr, &wrong, IID_IDirectDraw, nullptr));
}

TEST_F(SoftDirectDrawTest, ModeChangesNeedTheExclusiveLevel)
{
    // The fixture has set the normal level, so the mode change fails before exclusive use is asked
    // for.
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, mDD->SetDisplayMode(800, 600, 16));
    // Exclusive without full screen is a bad combination of flags. With both flags the missing
    // window becomes the error.
    EXPECT_EQ(DDERR_INVALIDPARAMS, mDD->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE));
    EXPECT_EQ(DDERR_NOHWND, mDD->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
}

TEST_F(SoftDirectDrawTest, FullScreenPrimaryFlipsWithItsBackBuffer)
{
    // A made-up handle, never shown as a window: the exclusive level refuses null, and the steps
    // below need it granted.
    HWND window = reinterpret_cast<HWND>(0x1234);
    ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    IDirectDraw* second = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &second, nullptr));
    // The exclusive level is held across DirectDraw objects, so a second one is refused even for
    // the same window.
    EXPECT_EQ(DDERR_EXCLUSIVEMODEALREADYSET,
              second->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    second->Release();
    ASSERT_EQ(DD_OK, mDD->SetDisplayMode(320, 200, 16));
    // Full screen refuses 24 bits, though a windowed primary can have that depth. The refused call
    // must leave the 320 by 200 mode in place, as the primary's description shows.
    EXPECT_EQ(DDERR_INVALIDMODE, mDD->SetDisplayMode(320, 200, 24));

    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(DD_OK, mDD->CreateSurface(&desc, &primary, nullptr));
    // Handed to the fixture at once, so it is released even if a later assertion ends the test
    // early.
    mSurfaces.push_back(primary);
    DDSURFACEDESC primaryDesc = {};
    primaryDesc.dwSize = sizeof(primaryDesc);
    ASSERT_EQ(DD_OK, primary->GetSurfaceDesc(&primaryDesc));
    EXPECT_EQ(320u, primaryDesc.dwWidth);
    EXPECT_EQ(200u, primaryDesc.dwHeight);
    EXPECT_EQ(16u, primaryDesc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(0xF800u, primaryDesc.ddpfPixelFormat.dwRBitMask);

    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(DD_OK, primary->GetAttachedSurface(&caps, &back));
    mSurfaces.push_back(back);
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x07E0;
    ASSERT_EQ(DD_OK, back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    // The contents change places while the pointers keep their roles: primary then shows the green
    // fill and back holds the zeros primary had before.
    ASSERT_EQ(DD_OK, primary->Flip(nullptr, DDFLIP_WAIT | DDFLIP_NOVSYNC));
    EXPECT_EQ(0x07E0, PixelAt<WORD>(primary, 10, 10));
    EXPECT_EQ(0, PixelAt<WORD>(back, 10, 10));
    EXPECT_EQ(DDERR_NOTFLIPPABLE, back->Flip(nullptr, DDFLIP_WAIT));
    // Gives up the exclusive level before TearDown, so it is not still held when the next test
    // asks for it.
    ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(window, DDSCL_NORMAL));
}

TEST_F(SoftDirectDrawTest, WindowedPrimaryTakesTheDesktopDepth)
{
    for (int bits : {16, 32, 24}) {
        DDrawTestSetDesktopBitsPerPixel(bits);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* primary = nullptr;
        ASSERT_EQ(DD_OK, mDD->CreateSurface(&desc, &primary, nullptr));
        DDSURFACEDESC got = {};
        got.dwSize = sizeof(got);
        primary->GetSurfaceDesc(&got);
        EXPECT_EQ(DWORD(bits), got.ddpfPixelFormat.dwRGBBitCount);
        // Released inside the loop and not through mSurfaces, so that no primary of the old depth
        // is left when the next one is made.
        primary->Release();
    }
    // This setting is not made through mDD and TearDown does not touch it, so it is put back here
    // for the tests that follow.
    DDrawTestSetDesktopBitsPerPixel(0);
}

TEST_F(SoftDirectDrawTest, NoBeamPositionButAPacedVerticalBlank)
{
    DWORD line = 7;
    EXPECT_EQ(DDERR_UNSUPPORTED, mDD->GetScanLine(&line));
    // Waiting for the blank succeeds even though the scan line cannot be read.
    EXPECT_EQ(DD_OK, mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr));

    DWORD rate = 0;
    DDrawTestSetMonitorFrequency(75);
    EXPECT_EQ(DD_OK, mDD->GetMonitorFrequency(&rate));
    EXPECT_EQ(75u, rate);
    // A negative frequency makes the query fail; any failure code will do. The 0 afterwards takes
    // the override away again.
    DDrawTestSetMonitorFrequency(-1);
    EXPECT_TRUE(FAILED(mDD->GetMonitorFrequency(&rate)));
    DDrawTestSetMonitorFrequency(0);
}

TEST_F(SoftDirectDrawTest, PalettizedSurfacesCopyTheirIndices)
{
    IDirectDrawSurface* source = Make(3, 2, FormatPalette8());
    IDirectDrawSurface* target = Make(3, 2, FormatPalette8());
    // Row 0 holds 0, 1, 2 and row 1 holds 10, 11, 12, so swapped rows or columns would show. No
    // palette is attached, as the copy moves bare indices.
    ForEachPixel<BYTE>(source, [](int x, int y, BYTE& p) { p = BYTE(10 * y + x); });
    ASSERT_EQ(DD_OK, target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr));
    ForEachPixel<BYTE>(target, [](int x, int y, BYTE& p) { EXPECT_EQ(BYTE(10 * y + x), p); });
    HDC dc = nullptr;
    EXPECT_EQ(DDERR_CANTCREATEDC, target->GetDC(&dc));
}

}  // namespace
