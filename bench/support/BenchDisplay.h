// The software display the drawing benchmarks draw through: a desktop of a
// chosen depth and 16-bit layout, and an application's display opened
// windowed on it.
#pragma once

#include <cstdlib>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDInterface.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

namespace BenchDisplay {

const int kWidth = 800;
const int kHeight = 600;

// Without a screen the display takes SDL's offscreen driver, and sound the
// dummy one. Call first in main.
inline void UseHeadlessDrivers()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The desktop a windowed display takes its pixel layout from, for as long
// as this lives; declare it before the application so it outlives it.
class Desktop {
public:
    explicit Desktop(int bitsPerPixel, bool use555 = false)
    {
        LoadLibraryA("ddraw.dll");
        DDrawTestSetDesktopBitsPerPixel(bitsPerPixel);
        DDrawTestUse555ForSixteenBits(use555);
    }
    ~Desktop()
    {
        DDrawTestUse555ForSixteenBits(false);
        DDrawTestSetDesktopBitsPerPixel(0);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
};

// Opens the application's 800 x 600 display, windowed, in 2-D or 3-D; the
// application owns it. Null when it did not open. With a window, finished
// frames are presented into it.
inline Vell::DDInterface* OpenDisplay(Vell::VellAppBase& app, bool use3D, HWND window = nullptr)
{
    app.mWidth = kWidth;
    app.mHeight = kHeight;
    Vell::DDInterface* display = new Vell::DDInterface(&app);
    app.mDDInterface = display;
    display->mIs3D = use3D;
    return display->Init(window, true) == Vell::DDInterface::RESULT_OK ? display : nullptr;
}

}  // namespace BenchDisplay
