// A display on the software DirectDraw, set up windowed on a desktop of the
// chosen depth, for tests of the display and its images.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadLibraryA("ddraw.dll");
        MakeApp();
    }

    // A fresh application with its display not yet opened, in place of the
    // one before.
    void MakeApp()
    {
        mApp.reset();
        mApp.reset(new Vell::VellAppBase());
        mApp->mWidth = 200;
        mApp->mHeight = 150;
        mDisplay = new Vell::DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
    }

    void TearDown() override
    {
        DDrawTestSetDesktopBitsPerPixel(0);
        DDrawTestSetMonitorFrequency(0);
        DDrawTestFailNextLocks(0);
        mApp.reset();
    }

    // Opens the display windowed on a desktop of the given depth.
    int OpenWindowed(int bitsPerPixel, HWND window = nullptr)
    {
        DDrawTestSetDesktopBitsPerPixel(bitsPerPixel);
        return mDisplay->Init(window, true);
    }

    // The native pixel at (x, y) of an image's surface.
    static DWORD SurfacePixel(Vell::DDImage& image, int x, int y)
    {
        IDirectDrawSurface* surface = image.mSurface;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        if (!surface || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return 0xDEADDEAD;
        const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
        DWORD value = desc.ddpfPixelFormat.dwRGBBitCount == 16
                          ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                          : reinterpret_cast<const DWORD*>(row)[x];
        surface->Unlock(nullptr);
        return value;
    }

    static void SetSurfacePixel(Vell::DDImage& image, int x, int y, DWORD value)
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(DD_OK, image.mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
        BYTE* row = static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch;
        if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
            reinterpret_cast<WORD*>(row)[x] = WORD(value);
        else
            reinterpret_cast<DWORD*>(row)[x] = value;
        image.mSurface->Unlock(nullptr);
    }

    std::unique_ptr<Vell::VellAppBase> mApp;
    Vell::DDInterface* mDisplay = nullptr;  // owned by the application
};
