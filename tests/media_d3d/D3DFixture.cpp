/*
 * Gives a test its own temporary folder, application and display, and reads what was drawn back as
 * plain 32-bit pixels. SetUp moves into the folder before it builds the application, then the
 * display that points to it; TearDown drops the images first, then the application with its
 * display, and puts the process-wide settings back. A test calls Open before it draws. ReadFrame
 * then locks the draw surface and widens its pixels, and FramePixel picks one of them.
 */
#include "D3DFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/d3d7/D3DTestHooks.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ModuleTableHooks.h"

const char* const D3DFixture::kRegistryKey = "VellTests\\Renderer";
const char* const D3DFixture::kRasteriserName = "Vell Software Rasteriser";

void D3DFixture::SetUp()
{
    char pattern[] = "/tmp/vell-d3d-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    mFolder = pattern;
    char old[4096] = {};
    ASSERT_NE(nullptr, getcwd(old, sizeof(old)));
    mOldFolder = old;
    ASSERT_EQ(0, chdir(mFolder.c_str()));
    setenv("VELL_SETTINGS_DIR", mFolder.c_str(), 1);

    LoadLibraryA("ddraw.dll");
    mApp.reset(new Vell::VellAppBase());
    mApp->mWidth = 200;
    mApp->mHeight = 150;
    mApp->mRegKey = kRegistryKey;
    mDisplay = new Vell::DDInterface(mApp.get());
    mApp->mDDInterface = mDisplay;
}

void D3DFixture::TearDown()
{
    mImages.clear();
    // Leave no questions about 3D for the application's destructor.
    mApp->m3DSettingChanged = false;
    Vell::gD3DRenderTargetFailed = false;
    mApp.reset();
    D3DTestResetDeviceProfile();
    VellRestoreModules();
    DDrawTestSetDesktopBitsPerPixel(0);
    unsetenv("VELL_SETTINGS_DIR");
    if (chdir(mOldFolder.c_str()) != 0) {
        // The next test sets its own folder.
    }
    std::string command = "rm -rf '" + mFolder + "'";
    if (std::system(command.c_str()) != 0) {
        // A temporary folder left behind is harmless.
    }
}

void D3DFixture::WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream out(mFolder + "/" + name, std::ios::binary | std::ios::trunc);
    out << text;
}

int D3DFixture::Open(bool use3D, int bitsPerPixel)
{
    DDrawTestSetDesktopBitsPerPixel(bitsPerPixel);
    mDisplay->mIs3D = use3D;
    return mDisplay->Init(nullptr, true);
}

std::vector<DWORD> D3DFixture::ReadFrame()
{
    // Direct3D does not allow its render target to be locked inside a scene. In 2-D there is no
    // renderer and nothing to end.
    if (mDisplay->mD3DInterface)
        mDisplay->mD3DInterface->EndFrame();
    std::vector<DWORD> frame;
    IDirectDrawSurface* surface = mDisplay->mDrawSurface;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (!surface || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return frame;
    const int width = mDisplay->mWidth, height = mDisplay->mHeight;
    frame.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed the visible width, so rows are stepped through a
        // byte pointer.
        const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
        for (int x = 0; x < width; ++x) {
            const DWORD v = desc.ddpfPixelFormat.dwRGBBitCount == 16
                                ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                : reinterpret_cast<const DWORD*>(row)[x];
            DWORD pixel = 0xFF000000;
            const int bits[3] = {mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits};
            const int shifts[3] = {mDisplay->mRedShift, mDisplay->mGreenShift,
                                   mDisplay->mBlueShift};
            // The channel moves down to bit 0, then up to fill eight bits; the mask removes its
            // neighbours. Five red bits at shift 11 turn 0xF800 into 0x1F, then 0xF8, so full red
            // on a 16-bit screen reads 0xF8, not 0xFF.
            for (int c = 0; c < 3; ++c)
                pixel |= (((v >> shifts[c]) << (8 - bits[c])) & 0xFF) << (16 - 8 * c);
            frame[size_t(y) * width + x] = pixel;
        }
    }
    surface->Unlock(nullptr);
    return frame;
}

DWORD D3DFixture::FramePixel(int x, int y)
{
    std::vector<DWORD> frame = ReadFrame();
    // Real pixels have alpha 0xFF, so this value cannot be mistaken for one. The point must lie
    // inside the display.
    return frame.empty() ? 0xDEADDEAD : frame[size_t(y) * mDisplay->mWidth + x];
}

Vell::DDImage* D3DFixture::MakeImage(int width, int height, const std::vector<DWORD>& pixels)
{
    // The fixture keeps ownership; the returned pointer holds until mImages is cleared, even when
    // the vector grows.
    mImages.emplace_back(new Vell::DDImage(mDisplay));
    mImages.back()->SetBits(pixels.data(), width, height);
    return mImages.back().get();
}
