// A software DirectDraw at the normal level, the surfaces a test makes on
// it (released at the end), and the pixel helpers the surface tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "support/PixelFormats.h"

// Gives each test a fresh DirectDraw object, makes surfaces on it and moves pixels in and out
// through Lock. Make records its surfaces in mSurfaces, and TearDown releases them before the
// object they came from. ForEachPixel and PixelAt see pixels as a C++ type, while ReadValues and
// WriteValues carry 1 to 4 bytes in a DWORD, so one test can loop over formats. These helpers take
// their own lock, so the surface handed to them must be unlocked.
inline DDPIXELFORMAT Format565()
{
    return RgbFormat(16, 0xF800, 0x07E0, 0x001F);
}
inline DDPIXELFORMAT FormatX888()
{
    return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
}

class SoftDirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &mDD, nullptr));
        ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    }
    void TearDown() override
    {
        for (IDirectDrawSurface* surface : mSurfaces)
            surface->Release();
        // Null when the creation in SetUp failed, because gtest still runs TearDown after a failed
        // SetUp.
        if (mDD)
            mDD->Release();
    }

    // On failure this records a test failure and returns null, so the caller has to check before
    // using the result. A returned surface belongs to mSurfaces; a test that released it too would
    // drop one reference too many.
    IDirectDrawSurface* Make(int width, int height, const DDPIXELFORMAT& format,
                             DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat = format;
        desc.ddsCaps.dwCaps = caps;
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(DD_OK, mDD->CreateSurface(&desc, &surface, nullptr));
        if (surface)
            mSurfaces.push_back(surface);
        return surface;
    }

    // Locks, runs the visitor over every pixel address, unlocks.
    template <class Pixel, class Visit>
    void ForEachPixel(IDirectDrawSurface* surface, Visit visit)
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            // Rows lie lPitch bytes apart, padding included, so the offset is added to a byte
            // pointer before the cast to Pixel.
            Pixel* row =
                reinterpret_cast<Pixel*>(static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch);
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                visit(int(x), int(y), row[x]);
        }
        ASSERT_EQ(DD_OK, surface->Unlock(nullptr));
    }

    // Walks the whole surface to find one pixel; coordinates outside it match nothing and give 0.
    template <class Pixel>
    Pixel PixelAt(IDirectDrawSurface* surface, int x, int y)
    {
        Pixel found = 0;
        ForEachPixel<Pixel>(surface, [&](int px, int py, Pixel& value) {
            if (px == x && py == y)
                found = value;
        });
        return found;
    }

    IDirectDraw* mDD = nullptr;
    std::vector<IDirectDrawSurface*> mSurfaces;
};

struct FormatCase {
    const char* name;
    DDPIXELFORMAT format;
    int bytes;
};

// Every pixel of a locked surface as a value of its size, row by row.
inline std::vector<DWORD> ValuesIn(const DDSURFACEDESC& desc, int bytes)
{
    std::vector<DWORD> values;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            // Cleared first because a pixel may fill only the low bytes: the 565 pixel 0xF81F must
            // come out as 0x0000F81F.
            DWORD value = 0;
            std::memcpy(&value, static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        bytes);
            values.push_back(value);
        }
    return values;
}

// Every pixel of a surface as a value of its size, row by row.
inline std::vector<DWORD> ReadValues(IDirectDrawSurface* surface, int bytes)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    if (!desc.lpSurface)
        return {};
    std::vector<DWORD> values = ValuesIn(desc, bytes);
    EXPECT_EQ(DD_OK, surface->Unlock(nullptr));
    return values;
}

// Expects width times height values, row after row with no padding between rows, and stores the
// low bytes of each.
inline void WriteValues(IDirectDrawSurface* surface, int bytes, const std::vector<DWORD>& values)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            std::memcpy(static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        &values[y * desc.dwWidth + x], bytes);
    ASSERT_EQ(DD_OK, surface->Unlock(nullptr));
}
