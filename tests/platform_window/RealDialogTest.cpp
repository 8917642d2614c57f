// A dialog opens as a real window on an X server; keys typed into it with
// XTest (xdotool) reach its edit field, and Enter ends it with Ok.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform_core/RecordingWindow.h"
#include "platform_dialogs/TemplateBuilder.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform_window/X11RootWatch.h"
#include "platform_window/X11TopLevelFinder.h"
#include "platform_window/X11WindowId.h"
#include "support/Patience.h"
#include "support/QuitWatchdog.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

// A box still up this long after Enter has lost the key: Enter again. A
// second press to a box that is going does no harm.
const auto kPressAgainAfter = std::chrono::seconds(2);
std::string gTyped;

// Set when the dialog learns it has the keyboard; the typing waits for it.
struct Activation {
    std::mutex mutex;
    std::condition_variable changed;
    bool active = false;

    void Set()
    {
        std::lock_guard<std::mutex> lock(mutex);
        active = true;
        changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kEventPatience, [this] { return active; });
    }
};
Activation gActivation;

INT_PTR CALLBACK TimeEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            gActivation.Set();
        return FALSE;
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, 100, "1:30");
        SendDlgItemMessageA(dialog, 100, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            char text[500] = {};
            GetDlgItemTextA(dialog, 100, text, 499);
            gTyped = text;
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

TEST(RealDialogWindow, TypedTextAndEnterComeBackFromTheDialog)
{
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    ASSERT_FALSE(VellDialogsScripted());

    std::atomic<bool> typed{false};
    // Waits for the window, gives it the keyboard and, once the dialog says
    // it has it, types over the selected text and presses Enter.
    QuitWatchdog user(kEventPatienceMs, [&]() {
        if (!FocusWindow("Jump To Time"))
            return;
        if (!gActivation.Wait()) {
            ADD_FAILURE() << "the dialog had the keyboard but was not told so (WM_ACTIVATE)";
            return;
        }
        typed = TypeAndEnter("2:45");
    });
    TemplateBuilder t = JumpToTimeTemplate();
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, TimeEntryProc, 0);
    user.Finish();
    VellForceScriptedDialogs(-1);
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_TRUE(typed);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("2:45", gTyped);
    server.Stop();
}

// Starts a timer of 20 ms as the dialog opens; true at each of its ticks.
bool TimerTicked(HWND dialog, UINT message)
{
    if (message == WM_INITDIALOG)
        SetTimer(dialog, 0, 20, nullptr);
    return message == WM_TIMER;
}

int gTicks = 0;

INT_PTR CALLBACK SelfEndingProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    const bool ticked = TimerTicked(dialog, message);
    if (ticked && ++gTicks == 5)
        EndDialog(dialog, 7);
    return ticked || message == WM_INITDIALOG;
}

TEST(RealDialogWindow, ItsTimersTickInItsOwnLoop)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    ASSERT_FALSE(VellDialogsScripted());
    QuitWatchdog watchdog(kEventPatienceMs);
    gTicks = 0;
    TemplateBuilder t = JumpToTimeTemplate();
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, SelfEndingProc, 0);
    watchdog.Finish();
    VellForceScriptedDialogs(-1);
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_EQ(7, result);
    EXPECT_EQ(5, gTicks);
    server.Stop();
}

// The X window a dialog stands in once it runs, and the window it is
// transient for, as the X server has them; then it ends.
unsigned long gShownWindow = 0;
unsigned long gShownOwner = 0;

INT_PTR CALLBACK TieReadingProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (!TimerTicked(dialog, message))
        return message == WM_INITDIALOG;
    X11TopLevelFinder().Find("Jump To Time", gShownWindow, gShownOwner);
    EndDialog(dialog, 1);
    return TRUE;
}

// An owned dialog shows one window, tied to its owner, and keeps it. A
// window made anew once on the screen would take along a focus given to the
// first as it appeared (a person's click, a window manager's), and the new
// one would not be tied to the owner.
TEST(RealDialogWindow, ShowsOneWindowTiedToItsOwnerAndKeepsIt)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    ASSERT_FALSE(VellDialogsScripted());
    RecordingWindow owner(0, 200, 150, true);
    ASSERT_NE(owner.SdlId(), 0u) << SDL_GetError();
    gShownWindow = gShownOwner = 0;
    int mapped = 0;
    {
        X11RootWatch maps;
        ASSERT_TRUE(maps.Watching());
        QuitWatchdog watchdog(kEventPatienceMs);
        TemplateBuilder t = JumpToTimeTemplate();
        EXPECT_EQ(1, DialogBoxIndirectParamA(nullptr, t.Get(), owner.Handle(), TieReadingProc, 0));
        watchdog.Finish();
        mapped = maps.WindowsMapped();
    }
    VellForceScriptedDialogs(-1);
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_EQ(1, mapped);
    EXPECT_NE(0ul, gShownWindow);
    EXPECT_EQ(X11WindowIdOf(owner.Handle()), gShownOwner);
}

// Reads where the dialog's own window was put, then ends it.
struct Placement {
    int x = -1, y = -1;  // the window's position on the screen
    int expectedX = 0, expectedY = 0;
    int width = 0, height = 0;
};
Placement gPlacement;

SDL_Window* WindowTitled(const std::string& title)
{
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && title == SDL_GetWindowTitle(window))
            return window;
    }
    return nullptr;
}

INT_PTR CALLBACK PlacementProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (!TimerTicked(dialog, message))
        return message == WM_INITDIALOG;
    char caption[64] = {};
    VellDialogGetWindowText(dialog, caption, sizeof caption);
    if (SDL_Window* window = WindowTitled(caption)) {
        SDL_GetWindowPosition(window, &gPlacement.x, &gPlacement.y);
        SDL_GetWindowSize(window, &gPlacement.width, &gPlacement.height);
    }
    RECT templatePlace{10, 10, 10, 10};
    MapDialogRect(dialog, &templatePlace);
    gPlacement.expectedX = templatePlace.left;
    gPlacement.expectedY = templatePlace.top;
    EndDialog(dialog, 1);
    return TRUE;
}

TEST(RealDialogWindow, OpensWhereItsTemplatePlacesItOrCentredWhenItAsks)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    ASSERT_FALSE(VellDialogsScripted());
    const int screenWidth = 1024, screenHeight = 768;
    QuitWatchdog watchdog(kEventPatienceMs);
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred ? "centred" : "placed");
        gPlacement = Placement();
        TemplateBuilder t(centred ? "Centred" : "Placed", 100, 40,
                          0x80C800C0 | (centred ? DS_CENTER : 0));
        EXPECT_EQ(1, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, PlacementProc, 0));
        ASSERT_GT(gPlacement.width, 0);
        if (centred) {
            EXPECT_EQ((screenWidth - gPlacement.width) / 2, gPlacement.x);
            EXPECT_EQ((screenHeight - gPlacement.height) / 2, gPlacement.y);
        } else {
            EXPECT_EQ(gPlacement.expectedX, gPlacement.x);
            EXPECT_EQ(gPlacement.expectedY, gPlacement.y);
        }
    }
    watchdog.Finish();
    VellForceScriptedDialogs(-1);
    SDL_FlushEvent(SDL_QUIT);
    server.Stop();
}

unsigned long gAskingWindow = 0;
int gAnswer = 0;
const char kQuestionCaption[] = "Replace Level";

// Asks a yes/no question owned by the dialog, as the file chooser does
// before replacing a file, then ends with the answer.
INT_PTR CALLBACK AskingProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (!TimerTicked(dialog, message))
        return message == WM_INITDIALOG;
    KillTimer(dialog, 0);
    gAskingWindow = X11WindowIdOf(dialog);
    gAnswer = MessageBoxA(dialog, "level.lvq already exists.\nDo you want to replace it?",
                          kQuestionCaption, MB_YESNO | MB_ICONWARNING);
    EndDialog(dialog, 1);
    return TRUE;
}

TEST(RealDialogWindow, AQuestionItAsksIsOwnedByItsWindowAndAnsweredByEnter)
{
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    VellForceScriptedMessageBox(false);
    gAnswer = 0;
    gAskingWindow = 0;
    unsigned long owner = 0;
    bool answered = false;
    INT_PTR result = 0;
    {
        // Closed before the server stops.
        X11TopLevelFinder finder;
        ASSERT_TRUE(finder.Connected());
        QuitWatchdog user(kEventPatienceMs, [&]() {
            const std::string xdotool = XvfbServer::FindProgram("xdotool");
            const std::string timeout = XvfbServer::FindProgram("timeout");
            // xdotool's search does not see the box's title; the X tree does.
            unsigned long box = 0;
            const auto end = std::chrono::steady_clock::now() + kEventPatience;
            while (!finder.Find(kQuestionCaption, box, owner) &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(kPollPause);
            // A key sent while the box is still being set up can be lost under
            // load: press again until the box has gone.
            auto boxShows = [&] {
                unsigned long found = 0, itsOwner = 0;
                return finder.Find(kQuestionCaption, found, itsOwner);
            };
            const auto gone = std::chrono::steady_clock::now() + kEventPatience;
            while (box && !answered && std::chrono::steady_clock::now() < gone) {
                RunTool({timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync",
                         std::to_string(box), "key", "Return"});
                const auto pressEnd = std::chrono::steady_clock::now() + kPressAgainAfter;
                while (boxShows() && std::chrono::steady_clock::now() < pressEnd)
                    std::this_thread::sleep_for(kPollPause);
                answered = !boxShows();
            }
            if (!box)
                ADD_FAILURE() << "the question never showed within the patience";
            else if (!answered)
                ADD_FAILURE() << "the question stayed up through Return pressed for the patience";
        });
        TemplateBuilder t = JumpToTimeTemplate();
        result = DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, AskingProc, 0);
        user.Finish();
    }
    VellResetScriptedMessageBoxMode();
    VellForceScriptedDialogs(-1);
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_TRUE(answered);
    EXPECT_EQ(1, result);
    EXPECT_EQ(IDYES, gAnswer);
    EXPECT_NE(0ul, gAskingWindow);
    EXPECT_EQ(gAskingWindow, owner) << "the question is not transient for the dialog";
    server.Stop();
}

}  // namespace
