// The typing helper gets a name into a dialog whose first name was refused
// with a box titled as the dialog, as the file dialog refuses a name typed
// wrong: the box is answered and the name typed again, with and without a
// window manager.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "platform_dialogs/TemplateBuilder.h"
#include "support/Patience.h"
#include "support/QuitWatchdog.h"
#include "support/TopLevelWindows.h"
#include "support/WindowManager.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

const char kCaption[] = "Jump To Time";  // the template's
const int kNameField = 100;
const char kName[] = "2:45";

int gNamesGiven = 0;
std::string gTaken;

// Refuses the first name it is given and takes the next, giving the refused
// one back selected, as the file dialog does.
INT_PTR CALLBACK RefusesTheFirstName(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK && ++gNamesGiven == 1) {
            MessageBoxA(dialog, "File not found.", kCaption, MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(dialog, kNameField));
            SendDlgItemMessageA(dialog, kNameField, EM_SETSEL, 0, -1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            char text[64] = {};
            GetDlgItemTextA(dialog, kNameField, text, sizeof text - 1);
            gTaken = text;
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// After a failed typing the box may still be up, and it outlasts the
// watchdog's quit: it is answered and the dialog cancelled, so that the test
// ends and reports.
void CancelTheDialog()
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    TopLevelWindow box;
    if (FindMessageBoxWindow(kCaption, &box)) {
        RunTool(
            {timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync", box.id, "key", "Escape"});
        WaitUntil([&] { return !FindMessageBoxWindow(kCaption, &box); }, kEventPatience);
    }
    if (FocusWindow(kCaption))
        RunTool({timeout, ToolTimeLimit(), xdotool, "key", "Escape"});
}

class WindowTypingTest : public ::testing::TestWithParam<bool> {
protected:
    bool UnderAWindowManager() const { return GetParam(); }
};

TEST_P(WindowTypingTest, GetsTheNameInWhenItsFirstNameIsRefused)
{
    if (!WindowTypingAvailable() || XvfbServer::FindProgram("xwininfo").empty())
        GTEST_SKIP() << "xdotool, timeout or xwininfo is missing";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    WindowManager manager;
    if (UnderAWindowManager()) {
        VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    }
    VellForceScriptedDialogs(0);
    VellForceScriptedMessageBox(false);
    gNamesGiven = 0;
    gTaken.clear();

    bool typed = false;
    QuitWatchdog user(kEventPatienceMs, [&] {
        typed = TypeIntoWindow(kCaption, kName);
        if (!typed)
            CancelTheDialog();
    });
    TemplateBuilder t = JumpToTimeTemplate();
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, RefusesTheFirstName, 0);
    user.Finish();
    VellResetScriptedMessageBoxMode();
    VellForceScriptedDialogs(-1);
    EXPECT_TRUE(typed);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(kName, gTaken);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowTypingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

}  // namespace
