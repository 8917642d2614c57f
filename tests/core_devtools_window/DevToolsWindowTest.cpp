// The developer keys in a real window on a private X server: keys are posted
// to the window and reach the program through its own loop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/Color.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageLib.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"
#include "platform/winmm/Time.h"
#include "support/Patience.h"
#include "support/WorkingFolder.h"
#include "support/XvfbServer.h"

using namespace Vell;

namespace {

const int kWidth = 160;
const int kHeight = 120;
// The private X server's width (its default screen).
const int kScreenWidth = 1024;
const LPARAM kAltContext = 0x20000000;
// Where the overlays sit: this far from the right and bottom edges.
const int kOverlayMargin = 10;
const int kOverlayWidth = 50;

// Four coloured quarters over the whole screen.
class QuartersWidget : public Widget {
public:
    void Draw(Graphics* g) override
    {
        const int halfW = mWidth / 2;
        const int halfH = mHeight / 2;
        g->SetColor(Color(255, 0, 0));
        g->FillRect(0, 0, halfW, halfH);
        g->SetColor(Color(0, 255, 0));
        g->FillRect(halfW, 0, mWidth - halfW, halfH);
        g->SetColor(Color(0, 0, 255));
        g->FillRect(0, halfH, halfW, mHeight - halfH);
        g->SetColor(Color(255, 255, 255));
        g->FillRect(halfW, halfH, mWidth - halfW, mHeight - halfH);
    }
};

class WindowedApp : public VellAppBase {
public:
    WindowedApp()
    {
        mProductName = "DevToolsWindow" + std::to_string(getpid());
        mWidth = kWidth;
        mHeight = kHeight;
        mLoadingThreadWanted = false;
        mCommandLineRead = true;
    }
    bool KeepFolderHook(const std::string&) override { return true; }
};

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs the program's own loop steps for a while, at least one.
void StepFor(VellAppBase& app, int milliseconds)
{
    DWORD start = timeGetTime();
    do
        app.StepOnce(nullptr);
    while ((int)(timeGetTime() - start) < milliseconds && !app.mShuttingDown);
}

// Steps until the condition holds; a loaded machine may run few updates a
// second, so the bound is generous and only ends a run that never gets there,
// which fails the test, saying so.
template <typename Condition>
void StepUntil(VellAppBase& app, const char* what, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    bool held = condition();
    while (!held && std::chrono::steady_clock::now() < end && !app.mShuttingDown) {
        app.StepOnce(nullptr);
        held = condition();
    }
    if (!held)
        ADD_FAILURE() << "waiting for " << what << ": "
                      << (app.mShuttingDown ? "the program shut down first"
                                            : "the program's loop did not get there within the "
                                              "patience")
                      << " (" << app.mDrawCount << " frames drawn, " << app.mUpdateCount
                      << " updates)";
}

// Steps until the keys posted to the window have been handled: none waits in
// the window's queue or in the program's own.
void StepUntilKeysHandled(VellAppBase& app)
{
    StepUntil(app, "the posted keys to be handled", [&] {
        MSG msg;
        return !PeekMessageA(&msg, app.mHWnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) &&
               app.mMessageQueue.empty();
    });
}

// Steps until one more frame has been drawn.
void StepUntilDrawn(VellAppBase& app)
{
    const int drawn = app.mDrawCount;
    StepUntil(app, "one more frame", [&] { return app.mDrawCount > drawn; });
}

void PostKey(VellAppBase& app, int key, bool system = false)
{
    PostMessageA(app.mHWnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, system ? kAltContext : 0);
    PostMessageA(app.mHWnd, system ? WM_SYSKEYUP : WM_KEYUP, key, system ? kAltContext : 0);
}

void PostControlAltD(VellAppBase& app)
{
    PostMessageA(app.mHWnd, WM_KEYDOWN, VK_CONTROL, 0);
    PostMessageA(app.mHWnd, WM_SYSKEYDOWN, VK_MENU, kAltContext);
    PostKey(app, 'D', true);
    PostMessageA(app.mHWnd, WM_SYSKEYUP, VK_MENU, kAltContext);
    PostMessageA(app.mHWnd, WM_KEYUP, VK_CONTROL, 0);
}

void PostShifted(VellAppBase& app, int key)
{
    PostMessageA(app.mHWnd, WM_KEYDOWN, VK_SHIFT, 0);
    PostKey(app, key);
    PostMessageA(app.mHWnd, WM_KEYUP, VK_SHIFT, 0);
}

// The drawing surface as 0xFFRRGGBB pixels, read straight from its memory.
std::vector<DWORD> FramePixels(DDInterface* display)
{
    std::vector<DWORD> pixels;
    IDirectDrawSurface* surface = display->mDrawSurface;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (surface == nullptr || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return pixels;
    for (int y = 0; y < kHeight; y++) {
        const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(desc.lpSurface) +
                                                          y * desc.lPitch);
        for (int x = 0; x < kWidth; x++)
            pixels.push_back(0xFF000000 | (row[x] & 0xFFFFFF));
    }
    surface->Unlock(nullptr);
    return pixels;
}

std::vector<DWORD> PngPixels(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> image(ImageLib::GetPNGImage(path));
    if (!image || image->width != kWidth || image->height != kHeight)
        return {};
    return std::vector<DWORD>(image->bits, image->bits + size_t(kWidth) * kHeight);
}

class DevToolsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_TRUE(folder.Entered());
        VELL_START_XVFB_OR_SKIP(server);
        app.reset(new WindowedApp());
        app->Initialize();
        ASSERT_TRUE(app->mInitialized);
        ASSERT_NE(nullptr, app->mDDInterface);
        widget = new QuartersWidget();
        widget->Resize(0, 0, kWidth, kHeight);
        app->mWidgetManager->AttachChild(widget);
        // What Run does before its loop; the test steps the loop itself.
        // The loading (of nothing) ends as a program's does: only past it
        // does a loop that cannot keep up with its updates, as on a busy
        // machine, still owe a draw after a run of them.
        app->LaunchLoaderThread();
        ShowWindow(app->mHWnd, SW_SHOW);
        app->mMainLoopRunning = true;
        StepUntil(*app, "the loading to end", [&] { return app->mLoadingCompleteHandled; });
        StepUntilDrawn(*app);
    }
    void TearDown() override
    {
        if (app) {
            PostMessageA(app->mHWnd, WM_CLOSE, 0, 0);
            app->Run();
            app->mWidgetManager->DetachChild(widget);
            delete widget;
            app.reset();
        }
        server.Stop();
    }

    WorkingFolder folder{"vell_devtools_window"};
    XvfbServer server;
    std::unique_ptr<WindowedApp> app;
    QuartersWidget* widget = nullptr;
};

TEST_F(DevToolsWindowTest, ScreenshotKeyWritesTheNextPngWithThePixelsOfTheFrame)
{
    PostKey(*app, VK_F11);
    StepUntilKeysHandled(*app);
    EXPECT_FALSE(Exists("_screenshots")) << "debug keys are off until Control+Alt+D";

    PostControlAltD(*app);
    PostKey(*app, VK_F11);
    StepUntilKeysHandled(*app);
    ASSERT_TRUE(app->mDebugKeysEnabled);
    std::vector<DWORD> shot = PngPixels("_screenshots/image1.png");
    std::vector<DWORD> frame = FramePixels(app->mDDInterface);
    ASSERT_EQ(size_t(kWidth) * kHeight, shot.size());
    EXPECT_EQ(frame, shot);

    // The frame the X server shows is the one that was saved; the loop
    // presents an unchanged frame again after a second. The server is
    // looked at until it shows it.
    POINT origin = {0, 0};
    ClientToScreen(app->mHWnd, &origin);
    int differing = 0;
    std::ostringstream firstDifference;
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    do {
        StepFor(*app, int(kPollPause.count()));
        std::vector<unsigned char> rgb;
        ASSERT_TRUE(server.Screenshot(&rgb)) << "import did not photograph the screen";
        differing = 0;
        firstDifference.str("");
        for (int y = 0; y < kHeight; y += 7) {
            for (int x = 0; x < kWidth; x += 7) {
                const size_t i = (size_t(origin.y + y) * kScreenWidth + origin.x + x) * 3;
                const DWORD seen =
                    0xFF000000 | (DWORD(rgb[i]) << 16) | (DWORD(rgb[i + 1]) << 8) | rgb[i + 2];
                if (seen != shot[size_t(y) * kWidth + x] && differing++ == 0)
                    firstDifference << std::hex << seen << " vs " << shot[size_t(y) * kWidth + x]
                                    << std::dec << " at " << x << "," << y << " origin " << origin.x
                                    << "," << origin.y;
            }
        }
    } while (differing != 0 && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(0, differing) << firstDifference.str();

    PostKey(*app, VK_F11);
    StepUntilKeysHandled(*app);
    EXPECT_TRUE(Exists("_screenshots/image2.png"));
}

TEST_F(DevToolsWindowTest, FrameRateOverlayIsDrawnIntoTheBottomRightCorner)
{
    PostControlAltD(*app);
    PostKey(*app, VK_F3);
    StepUntilKeysHandled(*app);
    ASSERT_TRUE(app->mDebugOverlayOn);
    // The first reading (0) is drawn at once; the test looks at the second,
    // drawn a second of frames later.
    const int right = kWidth - kOverlayMargin;
    const int bottom = kHeight - kOverlayMargin;
    const int left = right - kOverlayWidth;
    StepUntilDrawn(*app);
    const std::vector<DWORD> firstReading = FramePixels(app->mDDInterface);
    std::vector<DWORD> frame = firstReading;
    StepUntil(*app, "the second reading", [&] {
        frame = FramePixels(app->mDDInterface);
        return frame != firstReading;
    });
    ASSERT_EQ(size_t(kWidth) * kHeight, frame.size());
    auto at = [&](int x, int y) { return frame[size_t(y) * kWidth + x]; };

    // The overlay box: a black fill with white text, over the white quarter.
    EXPECT_EQ(0xFF000000u, at(left, bottom - 1));
    EXPECT_EQ(0xFF000000u, at(right - 1, bottom - 1));
    int black = 0;
    int light = 0;
    for (int y = bottom - 12; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            const DWORD p = at(x, y);
            if (p == 0xFF000000u)
                black++;
            else if ((p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && ((p >> 16) & 0xFF) > 0x80)
                light++;
        }
    }
    EXPECT_GT(black, light);
    EXPECT_GT(light, 10) << "the overlay's text is missing";
    // Outside the box the widgets' frame is untouched.
    EXPECT_EQ(at(kWidth - 2, kHeight - 2), at(kWidth / 2 + 2, kHeight / 2 + 2));
    EXPECT_NE(0xFF000000u, at(kWidth - 2, kHeight - 2));

    // Turning it off redraws the corner from the widgets.
    PostKey(*app, VK_F3);
    StepUntilKeysHandled(*app);
    StepUntilDrawn(*app);
    frame = FramePixels(app->mDDInterface);
    EXPECT_EQ(at(kWidth - 2, kHeight - 2), at(left, bottom - 1));
}

TEST_F(DevToolsWindowTest, ImageDumpKeyWritesTheIndexAndTheImageFiles)
{
    PostControlAltD(*app);
    PostShifted(*app, VK_F11);
    StepUntilKeysHandled(*app);
    ASSERT_TRUE(Exists("_dump/imagelist.html"));
    std::ifstream in("_dump/imagelist.html");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Total Image Allocation: "));
    EXPECT_NE(std::string::npos, text.str().find("</TABLE></CENTER></BODY></HTML>"));
    // At least the screen image is live.
    EXPECT_TRUE(Exists("_dump/img0000.png"));
    EXPECT_TRUE(Exists("_dump/thumb0000.jpg"));
}

TEST_F(DevToolsWindowTest, StepModeHoldsTheUpdatesUntilTheNextPress)
{
    PostControlAltD(*app);
    PostKey(*app, VK_F10);
    StepUntilKeysHandled(*app);
    // The press asks for one update, after which the loop holds.
    StepUntil(*app, "the step to end", [&] { return app->mStepMode != STEP_MODE_ONE_UPDATE; });
    ASSERT_EQ(STEP_MODE_HOLD, app->mStepMode);
    const int held = app->mUpdateCount;
    StepFor(*app, 300);
    EXPECT_EQ(held, app->mUpdateCount);
    PostKey(*app, VK_F10);
    StepUntilKeysHandled(*app);
    StepUntil(*app, "the step to end", [&] { return app->mStepMode != STEP_MODE_ONE_UPDATE; });
    EXPECT_EQ(held + 1, app->mUpdateCount);
    PostShifted(*app, VK_F10);
    StepUntilKeysHandled(*app);
    EXPECT_EQ(STEP_MODE_NORMAL, app->mStepMode);
    StepUntil(*app, "ten more updates", [&] { return app->mUpdateCount > held + 10; });
    EXPECT_GT(app->mUpdateCount, held + 10);
}

}  // namespace
