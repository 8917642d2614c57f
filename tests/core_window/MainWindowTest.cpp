// The program's own window: a posted click reaches a button, and a close or
// Alt+F4 shuts the program down in order, also under a private X server.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"
#include "support/XvfbServer.h"

using namespace Vell;

namespace {

const int kButtonId = 7;
// Bit 29 of a key message's lParam is its context code, set while Alt is held down.
const LPARAM kAltContext = 0x20000000;

// Writes each listener call as text, so one vector comparison checks the order, the id and the
// click count together.
class ButtonLog : public ButtonListener {
public:
    std::vector<std::string> events;

    void ButtonPressed(int id, int clickCount) override
    {
        events.push_back("pressed " + std::to_string(id) + " " + std::to_string(clickCount));
    }
    void ButtonReleased(int id) override { events.push_back("released " + std::to_string(id)); }
    void ButtonHoverEnter(int id) override { events.push_back("enter " + std::to_string(id)); }
};

// A windowed application that records the steps of its shutdown.
class WindowApp : public VellAppBase {
public:
    std::vector<std::string> steps;
    // Starts as true so that the final check for false can pass only if RunEndedHook really ran
    // and found the window hidden.
    bool windowVisibleAtRunEnd = true;

    explicit WindowApp(const std::string& product)
    {
        // The process id keeps the product names of test programs running at the same time apart.
        mProductName = product + std::to_string(getpid());
        mWidth = 320;
        mHeight = 240;
        mLoadingThreadWanted = false;
        mCommandLineRead = true;  // the test program's own switches are not ours
    }
    bool KeepFolderHook(const std::string&) override { return true; }
    void CloseRequestFromThread() override { steps.push_back("close request"); }
    void OnShutdownHook() override { steps.push_back("shutdown hook"); }
    void RunEndedHook() override
    {
        steps.push_back("run ended");
        windowVisibleAtRunEnd = IsWindowVisible(mHWnd) != FALSE;
    }
};

void PostMouse(HWND window, UINT message, WPARAM buttons, int x, int y)
{
    // Posting only queues the message. Nothing is handled until Run pumps the queue, so a whole
    // script can be posted beforehand.
    PostMessageA(window, message, buttons, MAKELPARAM(x, y));
}

// Opens the window, clicks a button and closes; checks the click reached
// the button through hover, capture and its listener.
void ClickButtonThenClose(const char* product)
{
    WindowApp app(product);
    app.Initialize();
    ASSERT_TRUE(app.mInitialized);
    ASSERT_NE(nullptr, app.mHWnd);
    ASSERT_NE(nullptr, app.mDDInterface);
    EXPECT_NE(nullptr, app.mWidgetManager->mScreenImage);

    ButtonLog log;
    ButtonWidget* button = new ButtonWidget(kButtonId, &log);
    // The button spans x 100 to 160 and y 80 to 110, so both (120, 90) and the release at (122,
    // 91) fall inside it.
    button->Resize(100, 80, 60, 30);
    app.mWidgetManager->AttachChild(button);

    PostMouse(app.mHWnd, WM_MOUSEMOVE, 0, 120, 90);
    PostMouse(app.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, 120, 90);
    PostMouse(app.mHWnd, WM_LBUTTONUP, 0, 122, 91);
    // Posted last: the queue keeps its order, so the click is finished before the close begins.
    PostMessageA(app.mHWnd, WM_CLOSE, 0, 0);
    app.Run();

    std::vector<std::string> expected = {"enter 7", "pressed 7 1", "released 7"};
    EXPECT_EQ(expected, log.events);
    EXPECT_EQ(nullptr, app.mWidgetManager->mCapturedWidget);
    EXPECT_TRUE(app.mShuttingDown);
    std::vector<std::string> steps = {"close request", "shutdown hook", "run ended"};
    EXPECT_EQ(steps, app.steps);
    EXPECT_FALSE(app.windowVisibleAtRunEnd);

    // The button points at log, which is destroyed before app. Detaching first keeps the widget
    // manager from holding a deleted button while app is torn down.
    app.mWidgetManager->DetachChild(button);
    delete button;
}

TEST(MainWindowTest, ScriptedClickReachesTheButtonAndCloseShutsDownInOrder)
{
    ClickButtonThenClose("SpineWindow");
}

TEST(MainWindowTest, AltF4ClosesTheProgram)
{
    WindowApp app("SpineAltF4");
    app.Initialize();
    ASSERT_NE(nullptr, app.mHWnd);
    PostMessageA(app.mHWnd, WM_SYSKEYDOWN, VK_F4, kAltContext);
    app.Run();
    std::vector<std::string> steps = {"close request", "shutdown hook", "run ended"};
    EXPECT_EQ(steps, app.steps);
    EXPECT_TRUE(app.mWindowClosed);
}

TEST(MainWindowTest, OpensARealWindowUnderAnXServer)
{
    // Declared outside the helper, so the server outlives the application and the window that the
    // helper opens.
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    ClickButtonThenClose("SpineXvfb");
}

}  // namespace
