// What the developer overlays keep between paints: their fonts, the images
// they draw their text into and the frame-rate and demo-clock counters.
#pragma once

#include "framework/core/HiResTimer.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class DDImage;
class SysFont;

struct DebugOverlayState {
    SysFont* fpsFont = nullptr;
    SysFont* mouseFont = nullptr;
    SysFont* clockFont = nullptr;
    // Shared by the frame-rate and mouse-position overlays.
    DDImage* overlayImage = nullptr;
    DDImage* clockImage = nullptr;

    int frameCount = 0;
    int lastRate = 0;
    bool firstMeasure = true;
    HiResTimer rateTimer;

    DWORD clockRedrawTick = 0;
    bool clockDrawn = false;
};

}  // namespace Vell
