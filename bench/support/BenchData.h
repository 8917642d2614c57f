// Where the benchmarks that draw or load the game's own data find it, and
// how they open a window and keep a frame as a picture.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "bench/support/BenchDisplay.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/ImageLib.h"
#include "platform/user32/User32.h"

namespace BenchData {

// VELL_GAME_DATA, or the programs' folder beside the benchmarks' own.
inline std::string DataFolder()
{
    if (const char* folder = std::getenv("VELL_GAME_DATA"))
        return folder;
    char self[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path = length > 0 ? std::string(self, size_t(length)) : std::string();
    std::string benchFolder = path.substr(0, path.rfind('/'));
    return benchFolder.substr(0, benchFolder.rfind('/')) + "/bin";
}

// A shown popup window of the display's size, of a class of that name.
inline HWND OpenWindow(const char* className, const char* title)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, className, title, WS_POPUP, 0, 0, BenchDisplay::kWidth,
                                  BenchDisplay::kHeight, nullptr, nullptr, nullptr, nullptr);
    if (window != nullptr)
        ShowWindow(window, SW_SHOW);
    return window;
}

// Reads the display's drawing surface back, detached from the display as a
// screenshot does, and writes it as a PNG picture.
inline bool WritePicture(Vell::DDInterface* display, const std::string& path)
{
    IDirectDrawSurface* surface = display->mDrawSurface;
    if (surface == nullptr)
        return false;
    display->mDrawSurface = nullptr;
    Vell::ImageLib::Image picture;
    {
        Vell::DDImage wrapper(display);
        wrapper.SetSurface(surface);
        const DWORD* bits = wrapper.GetBits();
        if (bits != nullptr && picture.Allocate(wrapper.mWidth, wrapper.mHeight)) {
            for (int i = 0; i < wrapper.mWidth * wrapper.mHeight; ++i)
                picture.bits[i] = bits[i] | 0xFF000000u;
        }
        wrapper.ReleaseSurface();
    }
    display->mDrawSurface = surface;
    return picture.bits != nullptr && Vell::ImageLib::WritePNGImage(path, &picture);
}

}  // namespace BenchData
