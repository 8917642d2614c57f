// Cursors, the clipboard, code pages and the desktop queries the programs
// make.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "RecordingWindow.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/user32/CursorHooks.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace {

// Exercises the desktop side of the Windows layer: cursor shapes and the show count, clipboard
// text, code page conversion, system settings, input time and scaled client coordinates. The tests
// are independent of each other, but the clock, the clipboard and the cursor are shared by the
// whole process, so a test that changes them puts them back or closes them. Tests that need a
// window or input events make a RecordingWindow and pump it themselves.
TEST(CursorTest, WindowsMasksBecomeSdlBits)
{
    // One row of 8 pixels: transparent, black, white, inverted, then repeats.
    const uint8_t andMask[] = {0b10011001};
    // Each pixel pairs one bit of both masks: 1/0 transparent, 0/0 black, 0/1 white, 1/1 inverted.
    const uint8_t xorMask[] = {0b00110011};
    HCURSOR cursor = CreateCursor(nullptr, 0, 0, 8, 1, andMask, xorMask);
    ASSERT_NE(cursor, nullptr);
    std::vector<uint8_t> data, mask;
    ASSERT_TRUE(VellCursorBits(cursor, data, mask));
    // SDL: mask 0/data 0 transparent, 1/1 black, 1/0 white, 0/1 inverted.
    EXPECT_EQ(mask[0], uint8_t(0b01100110));
    // The first four pixels, transparent, black, white and inverted, give data bits 0, 1, 0, 1.
    EXPECT_EQ(data[0], uint8_t(0b01010101));
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
}

TEST(CursorTest, StandardCursorsAndTheDisplayCount)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    for (LPCSTR id : {IDC_IBEAM, IDC_NO, IDC_SIZEALL, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE,
                      IDC_SIZEWE, IDC_WAIT})
        EXPECT_NE(LoadCursorA(nullptr, id), nullptr);
    EXPECT_FALSE(DestroyCursor(arrow)) << "shared system cursors stay";
    SetCursor(arrow);
    // SetCursor returns the cursor it replaces.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(GetCursor(), nullptr);
    // The show count starts at 0 and the cursor is visible while it is not negative. Hiding and
    // showing come in pairs, so the count ends where it began.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST(ClipboardTest, TextRoundTripsInBothFormats)
{
    RecordingWindow window(0, 0, 0, false);
    const char ansi[] = "caf\xE9 \x80 5";  // "café € 5" in Windows-1252
    ASSERT_TRUE(OpenClipboard(window.Handle()));
    EXPECT_FALSE(OpenClipboard(window.Handle())) << "already open";
    EXPECT_TRUE(EmptyClipboard());
    // The clipboard wants a movable global block, and sizeof counts the terminating zero that
    // CF_TEXT needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof ansi);
    memcpy(GlobalLock(block), ansi, sizeof ansi);
    GlobalUnlock(block);
    // From here the block belongs to the clipboard, so the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(window.Handle()));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), ansi);
    GlobalUnlock(text);
    // Only CF_TEXT was stored; the wide text is converted from it on request.
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    const auto* units = static_cast<const WCHAR*>(GlobalLock(wide));
    EXPECT_EQ(units[3], WCHAR(0x00E9));
    EXPECT_EQ(units[5], WCHAR(0x20AC));
    GlobalUnlock(wide);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
}

TEST(CodePageTest, AnsiIsWindows1252BothWays)
{
    // The literal is split because "\xE9A" would be read as one long hex escape.
    const char ansi[] =
        "\x80\x9F\xE9"
        "A";
    WCHAR wide[8] = {};
    // A length of -1 converts the terminator too: four characters and the zero make 5.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, ansi, -1, wide, 8), 5);
    EXPECT_EQ(wide[0], WCHAR(0x20AC));
    EXPECT_EQ(wide[1], WCHAR(0x0178));
    EXPECT_EQ(wide[2], WCHAR(0x00E9));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0), 5) << "size query";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 2), 0) << "too small";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // The euro sign has a Windows-1252 byte, 0x80. U+4E00 has none, so it becomes '?' and sets the
    // default flag.
    const WCHAR back[] = {0x20AC, 0x4E00, u'x', 0};
    char narrow[8] = {};
    BOOL usedDefault = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, back, -1, narrow, 8, nullptr, &usedDefault), 4);
    EXPECT_STREQ(narrow, "\x80?x");
    EXPECT_TRUE(usedDefault);
}

TEST(DesktopTest, NoScreenSaverToWaitFor)
{
    // The start values are the opposite of the expected ones, so a call that writes nothing fails
    // the test.
    BOOL active = TRUE, running = TRUE;
    int timeout = -1;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0));
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0));
    EXPECT_FALSE(active);
    EXPECT_FALSE(running);
    EXPECT_EQ(timeout, 0);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_LE(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TEST(DesktopTest, LastInputTimeFollowsInput)
{
    // The virtual clock is on before the window exists, so input and tick count share one time
    // base.
    VellUseVirtualClock(true);
    RecordingWindow window(0, 100, 100, true);
    LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
    VellAdvanceVirtualClock(5000);
    window.PushMotion(3, 4);
    window.PumpAll();
    DWORD inputTime = GetTickCount();
    // Moving on by 700 ms separates the time of the input from the present time.
    VellAdvanceVirtualClock(700);
    ASSERT_TRUE(GetLastInputInfo(&info));
    EXPECT_EQ(info.dwTime, inputTime);
    // The caller must fill in the structure size; zero is refused.
    info.cbSize = 0;
    EXPECT_FALSE(GetLastInputInfo(&info));
    VellUseVirtualClock(false);
}

TEST(DesktopTest, ScaledClientAreaMapsLikeTheRenderersLogicalSize)
{
    RecordingWindow window(0, 400, 300, true);
    // A 200 x 100 frame fitted into 400 x 300: scale 2, bars of 50 above
    // and below.
    VellSetClientScaling(window.Handle(), 200, 100);
    RECT client{};
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    // Subtracting the mapped origin cancels the window's place on the desktop and the 50-pixel
    // bar, leaving just the scale: 10 becomes 20 and 20 becomes 40.
    POINT origin{0, 0};
    ClientToScreen(window.Handle(), &origin);
    POINT point{10, 20};
    ClientToScreen(window.Handle(), &point);
    EXPECT_EQ(point.x - origin.x, 20);
    EXPECT_EQ(point.y - origin.y, 40);
    ScreenToClient(window.Handle(), &point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    VellSetClientScaling(window.Handle(), 0, 0);
}

}  // namespace
