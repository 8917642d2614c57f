// The display on a real X server: a known frame drawn through Graphics is
// presented and read back from the screen with an X screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media_display/DisplayFixture.h"
#include "framework/media/Graphics.h"
#include "platform/user32/User32.h"
#include "platform/user32/VideoHooks.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"

namespace {

using Vell::Color;
using Vell::DDInterface;

// The screenshot's row length, by which At finds a row. The server's screen has to be this wide,
// or every row after the first would be read from a shifted place.
const int kScreenWidth = 1024;
const int kFrameWidth = 200;
const int kFrameHeight = 150;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Handles whatever messages are waiting and returns without blocking when there are none. The null
// window handle takes in the messages of all windows of this thread.
void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Rows from the top, three bytes a pixel in the order red, green, blue, without padding between
// rows. Empty stands for no screenshot.
typedef std::vector<unsigned char> Screen;

struct Rgb {
    int r, g, b;
};

// Pixel (10, 2) starts at byte (2 * 1024 + 10) * 3 = 6174. There is no range check, so callers
// must pass coordinates inside the screenshot.
Rgb At(const Screen& rgb, int x, int y)
{
    const size_t i = (size_t(y) * kScreenWidth + x) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The limits leave room for 16-bit frames, where a full channel of five bits may come back as 248
// instead of 255. An even mix of both halves, about (128, 0, 128), is neither red nor blue.
bool IsRed(Rgb c)
{
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool IsBlue(Rgb c)
{
    return c.b > 200 && c.r < 40 && c.g < 40;
}

class ScreenReadBackTest : public DisplayFixture {
protected:
    void SetUp() override
    {
        // SDL reads this variable when it creates a renderer, so it has to be set before the
        // display is opened.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        if (XvfbServer::FindProgram("import").empty())
            GTEST_SKIP() << "ImageMagick's import is not installed";
        VELL_START_XVFB_OR_SKIP(mServer);
        DisplayFixture::SetUp();
        // Set before any test opens the display: the drawing and the probed coordinates both count
        // on a 200 x 150 frame.
        mApp->mWidth = kFrameWidth;
        mApp->mHeight = kFrameHeight;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainProc;
        windowClass.lpszClassName = "DisplayReadBack";
        RegisterClassA(&windowClass);
        // A popup has no caption or border, so its client area is the full 200 x 150. Placing it
        // away from the screen's corner makes a frame drawn at the wrong origin show up.
        mWindow = CreateWindowExA(0, "DisplayReadBack", "Display", WS_POPUP, 100, 80, kFrameWidth,
                                  kFrameHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, mWindow);
        ShowWindow(mWindow, SW_SHOW);
        PumpPending();
    }

    // GoogleTest calls this after a skipped SetUp too, hence the checks for what was really made.
    // The order runs backwards from SetUp: the display goes before its window, the window before
    // its class, and the server last, as the others still need it.
    void TearDown() override
    {
        if (mApp) {
            mDisplay->ReleaseAll();
            DisplayFixture::TearDown();
        }
        if (mWindow) {
            DestroyWindow(mWindow);
            UnregisterClassA("DisplayReadBack", nullptr);
            PumpPending();
        }
        mServer.Stop();
    }

    // Left half red, right half blue, with green squares where asked;
    // presented whole, or in the given parts, until the X server shows what
    // the test looks for. Gives that screen, or after the patience, which
    // fails the test, the last one taken (empty when none could be taken).
    Screen PresentUntilShown(const std::function<bool(const Screen&)>& shown,
                             const std::vector<Vell::Rect>& squares = {},
                             const std::vector<Vell::Rect>* parts = nullptr)
    {
        Screen rgb;
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        // The frame is drawn anew each round, so one presented before the window was visible is
        // not waited for in vain. The test at the end gives at least one try.
        do {
            DrawAndPresent(squares, parts);
            PumpPending();
            // A failed ASSERT in DrawAndPresent leaves only that function, so the failure has to
            // be looked for here to end the loop.
            if (::testing::Test::HasFatalFailure())
                return Screen();
            if (!mServer.Screenshot(&rgb)) {
                ADD_FAILURE() << "import did not photograph the screen";
                return Screen();
            }
            if (shown(rgb))
                return rgb;
            std::this_thread::sleep_for(kPollPause);
        } while (std::chrono::steady_clock::now() < end);
        // This failure does not stop the test. The caller still gets the last screenshot, and its
        // own checks then tell which pixels were wrong.
        ADD_FAILURE() << "the X server did not show what the test looks for within the patience";
        return rgb;
    }
    // Returns nothing because the ASSERT macros can only be used in void functions. Both halves
    // are painted on every call, which wipes squares left by an earlier one; null parts present
    // the whole frame.
    void DrawAndPresent(const std::vector<Vell::Rect>& squares,
                        const std::vector<Vell::Rect>* parts)
    {
        Vell::DDImage* screen = mDisplay->GetScreenImage();
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(screen->LockSurface());
        {
            // The inner block ends the Graphics object before the surface it draws on is unlocked.
            Vell::Graphics g(screen);
            g.SetColor(Color(255, 0, 0));
            g.FillRect(0, 0, kFrameWidth / 2, kFrameHeight);
            g.SetColor(Color(0, 0, 255));
            g.FillRect(kFrameWidth / 2, 0, kFrameWidth / 2, kFrameHeight);
            g.SetColor(Color(0, 255, 0));
            for (const Vell::Rect& square : squares)
                g.FillRect(square);
        }
        screen->UnlockSurface();
        if (parts) {
            ASSERT_TRUE(mDisplay->RedrawParts(*parts)) << mDisplay->mErrorString;
            return;
        }
        ASSERT_TRUE(mDisplay->Redraw(nullptr)) << mDisplay->mErrorString;
    }

    XvfbServer mServer;
    HWND mWindow = nullptr;
};

TEST_F(ScreenReadBackTest, WindowedFrameAppearsInTheClientAreaAtBothDepths)
{
    for (int depth : {16, 32}) {
        // The second round opens the display at 32 bits while it is still open at 16, with no
        // ReleaseAll between.
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(depth, mWindow)) << mDisplay->mErrorString;
        ASSERT_TRUE(VellHasSdlWindow(mWindow));
        POINT origin = {0, 0};
        ClientToScreen(mWindow, &origin);
        const Screen rgb = PresentUntilShown([&](const Screen& shown) {
            // Waiting for opposite corners of the frame means that a partly shown one is not
            // accepted.
            return IsRed(At(shown, origin.x + 10, origin.y + 10)) &&
                   IsBlue(At(shown, origin.x + kFrameWidth - 2, origin.y + kFrameHeight - 2));
        });
        ASSERT_FALSE(rgb.empty());
        EXPECT_TRUE(IsRed(At(rgb, origin.x + 10, origin.y + 10))) << "depth " << depth;
        EXPECT_TRUE(IsRed(At(rgb, origin.x + kFrameWidth / 2 - 2, origin.y + kFrameHeight - 2)));
        EXPECT_TRUE(IsBlue(At(rgb, origin.x + kFrameWidth / 2 + 2, origin.y + 10)));
        EXPECT_TRUE(IsBlue(At(rgb, origin.x + kFrameWidth - 2, origin.y + kFrameHeight - 2)));
        // Five pixels to the right of the frame nothing may be blue, so a picture wider than the
        // client area fails.
        EXPECT_FALSE(IsBlue(At(rgb, origin.x + kFrameWidth + 5, origin.y + 10)));
    }
}

bool IsGreen(Rgb c)
{
    return c.g > 200 && c.r < 40 && c.b < 40;
}

TEST_F(ScreenReadBackTest, AFrameThatChangedInPlacesShowsTheChangesAndKeepsTheRest)
{
    // One square lies in the red half, one in the blue half, and the last covers x 96 to 103,
    // across the seam at 100.
    const std::vector<Vell::Rect> squares = {Vell::Rect(20, 20, 8, 8), Vell::Rect(150, 100, 10, 10),
                                             Vell::Rect(96, 60, 8, 8)};
    // The squares come, then go again, in frames presented whole and in
    // frames presented only where they changed.
    auto comeAndGo = [&](int depth, const std::vector<Vell::Rect>* parts) {
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(depth, mWindow)) << mDisplay->mErrorString;
        POINT origin = {0, 0};
        ClientToScreen(mWindow, &origin);
        // Every square must agree with the wanted state. The red probe keeps a blank screen from
        // passing as one whose squares are gone.
        auto showsSquares = [&](const Screen& screen, bool shown) {
            for (const Vell::Rect& s : squares) {
                if (IsGreen(At(screen, origin.x + s.mX + 2, origin.y + s.mY + 2)) != shown)
                    return false;
            }
            return IsRed(At(screen, origin.x + 10, origin.y + 140));
        };
        // A whole frame without squares comes first, so that the partial frames start from known
        // contents.
        ASSERT_FALSE(PresentUntilShown([&](const Screen& screen) {
                         return showsSquares(screen, false);
                     }).empty());
        for (bool shown : {true, false}) {
            // When the squares go, the drawn list is empty but the parts still name their places,
            // so presenting the parts has to erase them.
            const Screen rgb =
                PresentUntilShown([&](const Screen& screen) { return showsSquares(screen, shown); },
                                  shown ? squares : std::vector<Vell::Rect>{}, parts);
            ASSERT_FALSE(rgb.empty());
            auto pixel = [&](int x, int y) { return At(rgb, origin.x + x, origin.y + y); };
            for (const Vell::Rect& s : squares) {
                // For the square at (20, 20) of size 8 the probes are (22, 22) inside, (19, 20)
                // just left of it and (28, 28) just past its far corner.
                EXPECT_EQ(shown, IsGreen(pixel(s.mX + 2, s.mY + 2))) << "at " << s.mX;
                EXPECT_FALSE(IsGreen(pixel(s.mX - 1, s.mY)));
                EXPECT_FALSE(IsGreen(pixel(s.mX + s.mWidth, s.mY + s.mHeight)));
            }
            EXPECT_TRUE(IsRed(pixel(10, 140)));
            EXPECT_TRUE(IsBlue(pixel(190, 10)));
        }
        // Released so that the next call opens the display afresh.
        mDisplay->ReleaseAll();
        PumpPending();
    };
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        comeAndGo(depth, nullptr);
        comeAndGo(depth, &squares);
    }
}

TEST_F(ScreenReadBackTest, FullScreenFrameIsScaledOverTheWholeScreenAtBothDepths)
{
    // On a server without a window manager the window does not take the
    // whole screen at the first switch; a first round trip settles it.
    ASSERT_EQ(DDInterface::RESULT_OK, mDisplay->Init(mWindow, false)) << mDisplay->mErrorString;
    ASSERT_FALSE(
        PresentUntilShown([](const Screen& screen) { return IsRed(At(screen, 5, 5)); }).empty());
    mDisplay->ReleaseAll();
    PumpPending();
    for (int depth : {16, 32}) {
        // The depth is set before Init, and mRGBBits then shows whether the display took it.
        mApp->mBitsPerPixel = depth;
        ASSERT_EQ(DDInterface::RESULT_OK, mDisplay->Init(mWindow, false)) << mDisplay->mErrorString;
        EXPECT_EQ(depth, mDisplay->mRGBBits);
        const Screen rgb = PresentUntilShown([](const Screen& screen) {
            return IsRed(At(screen, 5, 5)) && IsBlue(At(screen, 1018, 760));
        });
        ASSERT_FALSE(rgb.empty());
        // 200 x 150 fills 1024 x 768 at 5.12 times: the halves meet at x 512.
        EXPECT_TRUE(IsRed(At(rgb, 5, 5))) << "depth " << depth;
        // Screen x 500 falls on frame column 97 (500 / 5.12) and 524 on column 102. Both stay 12
        // pixels clear of the seam, where scaling may mix the colours.
        EXPECT_TRUE(IsRed(At(rgb, 500, 760)));
        EXPECT_TRUE(IsBlue(At(rgb, 524, 5)));
        EXPECT_TRUE(IsBlue(At(rgb, 1018, 760)));
        mDisplay->ReleaseAll();
        PumpPending();
    }
}

}  // namespace
