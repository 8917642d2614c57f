// The typing helper gets a name into a dialog of another program whose first
// name arrived garbled (a key typed twice) and was refused with a box titled
// as the dialog, as the file dialog refuses a name: the box is answered and
// the name typed again. A refusal of the very name typed fails the test with
// the box's text, since a dialog that refuses the right name is at fault.
// With and without a window manager. The dialog is shown by a second copy of
// this test program, which writes each box it shows to its output, as every
// program of ours does.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "platform_dialogs/TemplateBuilder.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/WindowManager.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

const char kCaption[] = "Jump To Time";  // the template's
const int kNameField = 100;
const char kName[] = "2:45";
const char kStandInVariable[] = "VELL_TYPING_STAND_IN";
// What the stand-in writes of the name it took.
const char kTaken[] = "taken: ";

// What the stand-in's refusal of the first name it gets names, as the file
// dialog's does on its first line: the name as it came, or, standing in for
// a key the typing tool sent twice, that name with its last key doubled.
enum class Refused { TheNameTyped, AGarbledName };

Refused gRefused = Refused::TheNameTyped;
int gNamesGiven = 0;

// Refuses the first name it is given and takes the next, giving the refused
// one back selected, as the file dialog does.
INT_PTR CALLBACK RefusesTheFirstName(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) != 0)
            return FALSE;
        char text[64] = {};
        GetDlgItemTextA(dialog, kNameField, text, sizeof text - 1);
        std::string name = text;
        if (LOWORD(wParam) == IDOK && ++gNamesGiven == 1) {
            if (gRefused == Refused::AGarbledName && !name.empty())
                name += name.back();
            MessageBoxA(dialog, (name + "\nFile not found.").c_str(), kCaption,
                        MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(dialog, kNameField));
            SendDlgItemMessageA(dialog, kNameField, EM_SETSEL, 0, -1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            std::printf("%s%s\n", kTaken, text);
            std::fflush(stdout);
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

TEST(TypingStandIn, ShowsTheDialog)
{
    const char* refused = std::getenv(kStandInVariable);
    if (!refused)
        GTEST_SKIP() << "run by Typing/WindowTypingTest";
    gRefused = std::string(refused) == "garbled" ? Refused::AGarbledName : Refused::TheNameTyped;
    VellForceScriptedDialogs(0);
    VellForceScriptedMessageBox(false);
    TemplateBuilder t = JumpToTimeTemplate();
    DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, RefusesTheFirstName, 0);
}

namespace {

struct RefusalCase {
    const char* name;
    const char* standIn;  // the stand-in's setting
    bool typed;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

const RefusalCase kRefusals[] = {
    {"AGarbledNameRefused", "garbled", true},
    {"TheNameTypedRefused", "typed", false},
};

class WindowTypingTest : public ::testing::TestWithParam<std::tuple<RefusalCase, bool>> {
protected:
    const RefusalCase& Case() const { return std::get<0>(GetParam()); }
    bool UnderAWindowManager() const { return std::get<1>(GetParam()); }
};

TEST_P(WindowTypingTest, TypesAgainOnlyANameThatArrivedGarbled)
{
    if (!WindowTypingAvailable() || XvfbServer::FindProgram("xwininfo").empty())
        GTEST_SKIP() << "xdotool, timeout or xwininfo is missing";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    WindowManager manager;
    if (UnderAWindowManager()) {
        VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    }
    ChildProcess standIn({"/proc/self/exe", "--gtest_filter=TypingStandIn.*"},
                         {std::string(kStandInVariable) + "=" + Case().standIn});
    ::testing::TestPartResultArray failures;
    bool typed = false;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        typed = TypeIntoWindow(standIn, kCaption, kName);
    }
    std::string reported;
    for (int i = 0; i < failures.size(); ++i)
        reported += failures.GetTestPartResult(i).message() + std::string("\n");
    EXPECT_EQ(Case().typed, typed) << reported << standIn.Output();
    if (Case().typed) {
        EXPECT_EQ("", reported);
        EXPECT_TRUE(standIn.WaitForOutput(std::string(kTaken) + kName + "\n", kEventPatience))
            << standIn.Output();
    } else {
        EXPECT_NE(std::string::npos, reported.find(std::string(kName) + "\nFile not found."))
            << reported;
    }
}

INSTANTIATE_TEST_SUITE_P(Typing, WindowTypingTest,
                         ::testing::Combine(::testing::ValuesIn(kRefusals), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RefusalCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "UnderAWindowManager"
                                                             : "WithoutAWindowManager");
                         });

}  // namespace
