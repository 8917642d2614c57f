// The developer keys (enabled with Control+Alt+D), the small overlays drawn
// into the bottom right corner of each frame, and the video statistics.
#include <map>
#include <string>

#include "framework/core/DebugOverlayState.h"
#include "framework/core/ModVal.h"
#include "framework/core/Profiler.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/Color.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "framework/media/SysFont.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// Key presses reach HandleDebugKey, which either changes a setting or shows a report at once.
// Overlay drawing runs in two steps: PrepareDebugOverlays renders text into small cached images,
// and DrawDebugOverlays copies those images onto the screen image. Both work on the
// DebugOverlayState that OverlayState creates on first use and ReleaseDebugOverlays frees, so a
// frame has to prepare before it draws if it is to show current text. The video statistics keep no
// state and are gathered afresh for each box.
const char* const kOverlayFontFace = "Tahoma";
const int kOverlayFontPoints = 8;
const int kOverlayWidth = 50;
const int kOverlayTextPadding = 4;
const int kOverlayTextX = 2;
const int kOverlayMargin = 10;
const int kClockGap = 15;
// Has to equal the highest OverlayMode value, because ToggleOverlay wraps back to 0 from here.
const int kLastOverlayMode = 1;
const double kRateMeasureMs = 1000.0;
const double kSlowMotion = 0.25;
const int kBytesPerKilobyte = 1024;

enum OverlayMode { OVERLAY_FRAME_RATE = 0, OVERLAY_MOUSE_POSITION = 1 };

// Texture formats of the renderer's grids, in the order the statistics list them.
struct TextureFormatName {
    int format;
    const char* name;
};
// ShowVideoStats prints one line per row. Textures of a format without a row still count in the
// total but get no line.
const TextureFormatName kTextureFormats[] = {
    {1, "A8R8G8B8"}, {2, "A4R4G4B4"}, {4, "R5G6B5"}, {8, "Palette8"}};

struct TextureTally {
    int count = 0;
    int bytes = 0;
};

SysFont* MakeOverlayFont(VellAppBase* app)
{
    return new SysFont(app, kOverlayFontFace, kOverlayFontPoints, 0, false, false, false);
}

// A small text image that lives as a display surface.
DDImage* MakeOverlayImage(DDInterface* display, SysFont* font)
{
    DDImage* image = new DDImage(display);
    image->SetSize(kOverlayWidth, font->Height() + kOverlayTextPadding);
    image->SetForcedTransparency(false, false);
    image->SetVolatile(true);
    image->mPurgeBits = false;
    image->mWantSurface = true;
    image->ReleaseBits();
    return image;
}

// Fills the whole image first, because it is reused: after "FPS: 100" a shorter text would
// otherwise leave old digits standing.
void DrawOverlayText(DDImage* image, SysFont* font, const std::string& text)
{
    Graphics g(image);
    g.SetFont(font);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, image->mWidth, image->mHeight);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, kOverlayTextX, font->Ascent());
    image->mChangeCount++;
}

// The division drops the remainder, so 1535 bytes give 1 and 1023 give 0. The largest DWORD yields
// 4194303, which fits the int.
std::string Kilobytes(DWORD bytes)
{
    return GroupThousands((int)(bytes / kBytesPerKilobyte));
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys

bool VellAppBase::HandleDebugKey(int virtualKey)
{
    const bool shift = mWidgetManager->mKeyDown[VK_SHIFT];
    const bool control = mWidgetManager->mKeyDown[VK_CONTROL];
    const bool alt = mWidgetManager->mKeyDown[VK_MENU];
    // The result differs by key: R, F2 and F3 return false even when they have acted, so false
    // does not mean that nothing happened.
    switch (virtualKey) {
    case 'R':
        if (alt)
            ReloadTunedConstants();
        return false;
    case VK_F2:
        ToggleProfiling();
        return false;
    case VK_F3:
        ToggleOverlay(shift);
        return false;
    case VK_F8:
        if (shift)
            SwitchModeAndReport();
        else
            ShowVideoStats();
        return true;
    case VK_F10:
        // Control is tested before Shift, so with both held F10 toggles slow motion.
        if (control) {
            ToggleSlowMotion();
        } else if (shift) {
            mStepMode = STEP_MODE_NORMAL;
            ResetTiming(false);
        } else {
            mStepMode = STEP_MODE_ONE_UPDATE;
        }
        return true;
    case VK_F11:
        if (shift)
            DumpImageList();
        else
            SaveScreenshot();
        return true;
    default:
        return false;
    }
}

// On success the key table is left alone. On failure its entries are cleared, because an Alt left
// set there would make the next plain R reload again in HandleDebugKey.
void VellAppBase::ReloadTunedConstants()
{
    if (ModVal::Reparse()) {
        PlaySystemMenuSound();
        return;
    }
    // The warning box took the key-ups with it.
    for (bool& down : mWidgetManager->mKeyDown)
        down = false;
}

void VellAppBase::ToggleProfiling()
{
    if (!Profiler::IsProfiling()) {
        ResetTiming(false);
        Profiler::StartProfiling(false);
        return;
    }
    // Profiling stops before the report is built and shown, so the message box is not part of the
    // measured run. The timing reset comes last, so that it covers the time the box was open.
    Profiler::StopProfiling();
    ShowMessageBox(Profiler::Report(), "Perf Results", MB_OK);
    ResetTiming(false);
}

// Shift+F3 advances the mode even if the overlay was off: hidden in mode 0, it appears in mode 1,
// and the next press wraps to 0. Plain F3 keeps the mode and flips visibility.
void VellAppBase::ToggleOverlay(bool nextMode)
{
    if (nextMode) {
        mDebugOverlayOn = true;
        mOverlayMode = mOverlayMode >= kLastOverlayMode ? 0 : mOverlayMode + 1;
    } else {
        mDebugOverlayOn = !mDebugOverlayOn;
    }
    // Done before the early return, since hiding the overlay also needs the widgets beneath it
    // painted again.
    mWidgetManager->DirtyWholeTree();
    if (!mDebugOverlayOn)
        return;
    DebugOverlayState& state = OverlayState();
    // Restarts the measurement, so that time spent hidden does not lower the rate. firstMeasure
    // makes the next frame redraw at once; otherwise the shared image could show mouse coordinates
    // for another second.
    state.rateTimer.Start();
    state.frameCount = 0;
    state.lastRate = 0;
    state.firstMeasure = true;
}

void VellAppBase::SwitchModeAndReport()
{
    // The message asks Uses3D again after the switch, so it reports the mode in force and not the
    // one requested.
    Switch3D(!Uses3D(), true);
    ShowMessageBox(FormatString("3D-Mode: %s", Uses3D() ? "ON" : "OFF"), "Mode Switch", MB_OK);
}

void VellAppBase::ToggleSlowMotion()
{
    // The equality test is exact because 0.25 has an exact binary form. A multiplier other than
    // 0.25 becomes 0.25, and the next toggle gives 1.0, not the earlier value.
    mUpdateMultiplier = mUpdateMultiplier == kSlowMotion ? 1.0 : kSlowMotion;
}

// ---------------------------------------------------------------------------
// Overlays

DebugOverlayState& VellAppBase::OverlayState()
{
    if (mOverlayState == nullptr)
        mOverlayState = new DebugOverlayState();
    return *mOverlayState;
}

void VellAppBase::ReleaseDebugOverlays()
{
    if (mOverlayState == nullptr)
        return;
    // Deleting a null pointer does nothing, so items that were never created need no test.
    // Clearing mOverlayState at the end lets a second call return early and a later OverlayState
    // start afresh.
    delete mOverlayState->overlayImage;
    delete mOverlayState->clockImage;
    delete mOverlayState->fpsFont;
    delete mOverlayState->mouseFont;
    delete mOverlayState->clockFont;
    delete mOverlayState;
    mOverlayState = nullptr;
}

void VellAppBase::DrawFpsOverlay()
{
    if (mDDInterface == nullptr)
        return;
    DebugOverlayState& state = OverlayState();
    if (state.fpsFont == nullptr)
        state.fpsFont = MakeOverlayFont(this);
    if (state.overlayImage == nullptr)
        state.overlayImage = MakeOverlayImage(mDDInterface, state.fpsFont);
    // Counted before the time test, so frames that leave the text unchanged still enter the rate.
    state.frameCount++;

    if (state.rateTimer.Duration() < kRateMeasureMs && !state.firstMeasure)
        return;
    state.rateTimer.Stop();
    const double elapsed = state.rateTimer.Duration();
    int rate = 0;
    // The first pass can follow Start immediately, with an elapsed time near zero, so it shows 0
    // instead of dividing. Later passes round to nearest: 61 frames in 1016 ms give 60.04, shown
    // as 60.
    if (state.firstMeasure)
        state.firstMeasure = false;
    else
        rate = (int)(state.frameCount * 1000.0 / elapsed + 0.5);
    state.lastRate = rate;
    state.rateTimer.Start();
    state.frameCount = 0;
    DrawOverlayText(state.overlayImage, state.fpsFont, FormatString("FPS: %d", rate));
}

// Redraws on each call without a time limit. It shares overlayImage with the frame rate, which
// works because both modes build the image from the same font settings and so get the same size.
void VellAppBase::DrawMousePositionOverlay(int x, int y)
{
    if (mDDInterface == nullptr)
        return;
    DebugOverlayState& state = OverlayState();
    if (state.mouseFont == nullptr)
        state.mouseFont = MakeOverlayFont(this);
    if (state.overlayImage == nullptr)
        state.overlayImage = MakeOverlayImage(mDDInterface, state.mouseFont);
    DrawOverlayText(state.overlayImage, state.mouseFont, FormatString("%d,%d", x, y));
}

void VellAppBase::DrawDemoClockOverlay()
{
    if (mDDInterface == nullptr)
        return;
    DebugOverlayState& state = OverlayState();
    if (state.clockFont == nullptr)
        state.clockFont = MakeOverlayFont(this);
    if (state.clockImage == nullptr)
        state.clockImage = MakeOverlayImage(mDDInterface, state.clockFont);
    DWORD now = GetTickCount();
    // The first call draws at once, later ones after 1000 ms, or 4000 ms at a multiplier of 0.25.
    // The unsigned subtraction stays right when the tick count wraps to 0.
    if (state.clockDrawn && now - state.clockRedrawTick < 1000.0 / mUpdateMultiplier)
        return;
    state.clockDrawn = true;
    state.clockRedrawTick = now;
    // A recording's length comes from its file: 64 bits keep any value in range.
    long long remaining = ((long long)mDemoTotalUpdates - mUpdateCount) * mUpdatePeriod;
    // For example, 3725000 ms gives 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds:
    // 01:02:05.
    std::string text = FormatString("%02d:%02d:%02d", (int)(remaining / 3600000),
                                    (int)(remaining / 60000 % 60), (int)(remaining / 1000 % 60));
    DrawOverlayText(state.clockImage, state.clockFont, text);
}

void VellAppBase::PrepareDebugOverlays()
{
    if (!mDebugOverlayOn)
        return;
    if (mOverlayMode == OVERLAY_FRAME_RATE)
        DrawFpsOverlay();
    else if (mOverlayMode == OVERLAY_MOUSE_POSITION)
        DrawMousePositionOverlay(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    // Independent of the mode, so during playback the clock accompanies either overlay.
    if (mPlaying)
        DrawDemoClockOverlay();
}

void VellAppBase::DrawDebugOverlays()
{
    if (!mDebugOverlayOn || mOverlayState == nullptr || mDDInterface == nullptr)
        return;
    DDImage* screen = mDDInterface->GetScreenImage();
    DDImage* overlay = mOverlayState->overlayImage;
    // The overlay may have been switched on since the last prepare step, in which case no image
    // exists yet.
    if (screen == nullptr || overlay == nullptr)
        return;
    Graphics g(screen);
    g.DrawImage(overlay, mWidth - overlay->mWidth - kOverlayMargin,
                mHeight - overlay->mHeight - kOverlayMargin);
    DDImage* clock = mOverlayState->clockImage;
    // The clock's lower edge is 15 pixels plus the overlay height above the bottom, and the
    // overlay's top edge is 10 plus that height, which leaves 5 pixels between them.
    if (mPlaying && clock != nullptr)
        g.DrawImage(clock, mWidth - clock->mWidth - kOverlayMargin,
                    mHeight - overlay->mHeight - clock->mHeight - kClockGap);
}

// ---------------------------------------------------------------------------
// Video statistics

void VellAppBase::ShowVideoStats()
{
    DWORD total = 0;
    DWORD free = 0;
    if (mDDInterface != nullptr && mDDInterface->mDD7 != nullptr) {
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        // A failed query resets both values, so the used amount, total - free, comes out as 0 and
        // cannot wrap below zero.
        if (FAILED(mDDInterface->mDD7->GetAvailableVidMem(&caps, &total, &free)))
            total = free = 0;
    }

    int textureTotal = 0;
    std::map<int, TextureTally> byFormat;
    for (MemoryImage* image : mImageSet) {
        if (image->mTextureGrid == nullptr)
            continue;
        int bytes = TextureGridBytes(image);
        textureTotal += bytes;
        TextureTally& tally = byFormat[TextureGridFormat(image)];
        tally.count++;
        tally.bytes += bytes;
    }

    const char* support = Recommends3D() ? "Recommended"
                          : Supports3D() ? "Supported"
                                         : "Unsupported";
    std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n",
                                    Uses3D() ? "On" : "Off", support);
    text += FormatString("Video Memory: %s/%s KB\r\n\r\n", Kilobytes(total - free).c_str(),
                         Kilobytes(total).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", Kilobytes(textureTotal).c_str());
    for (const TextureFormatName& format : kTextureFormats) {
        // Indexing the map creates a zero tally for a format that no image uses, so its line reads
        // "0 - 0 KB".
        const TextureTally& tally = byFormat[format.format];
        text += FormatString("%s: %d - %s KB\r\n", format.name, tally.count,
                             Kilobytes(tally.bytes).c_str());
    }
    ShowMessageBox(text, "Video Stats", MB_OK);
}

}  // namespace Vell
