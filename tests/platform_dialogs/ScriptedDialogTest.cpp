// Dialog boxes played from responses queued per caption: the procedure gets
// what is typed, pressed or clicked and decides the end, its timers stop with
// it, bad templates and finished dialogs' handles are refused, and plain window
// calls reach dialogs and their controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TemplateBuilder.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/kernel32/Kernel32.h"
#include "support/Patience.h"

namespace {

// What a dialog procedure saw, for the tests to compare.
struct Observed {
    // In order of arrival, repeats included.
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands;  // id, notification
    LPARAM initParam = 0;
    // Filled only when Ok is pressed, so it stays empty however else the dialog ends.
    std::string typed;
    // -1 means that no line was taken; the marker list gives its lines positive values.
    INT_PTR listData = -1;
};
// The procedures use this without a null check, so it must point to an Observed before a dialog is
// opened.
Observed* gSeen = nullptr;

// Like the playback tool's time entry: fills the field with the last time,
// selects it, and on Ok reads the field back.
INT_PTR CALLBACK JumpToTimeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the switch, so messages the procedure does not handle, such as WM_SETFONT and
    // WM_DESTROY, can be checked as well.
    gSeen->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        gSeen->initParam = lParam;
        SetDlgItemTextA(dialog, 100, "1:30");
        // With the whole text selected, typing replaces "1:30" instead of adding to it.
        SendDlgItemMessageA(dialog, 100, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        gSeen->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        // Only code 0, a button press, may end the dialog. Without this return the field's
        // EN_CHANGE would reach EndDialog and finish the dialog with result 100.
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            char text[500] = {};
            // One byte less than the buffer holds, so the last one stays zero.
            GetDlgItemTextA(dialog, 100, text, 499);
            gSeen->typed = text;
        }
        // The button's id becomes the result of the DialogBoxIndirectParamA call.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // Neither IDOK nor IDCANCEL, so a test can tell the close box from the buttons.
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Like the marker list: fills the list with lines and their updates, and on
// a double-click takes the selected line's data.
INT_PTR CALLBACK MarkerListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG: {
        RECT client{};
        VellDialogGetClientRect(dialog, &client);
        // A margin of 10 on every side: the width is the client width minus 20, and the height
        // likewise.
        VellDialogMoveWindow(GetDlgItem(dialog, 100), 10, 10, client.right - 20, client.bottom - 20,
                             FALSE);
        const char* names[] = {"start (00:02:00)", "boss (00:01:00)", "end (00:00:10)"};
        for (int i = 0; i < 3; ++i) {
            const LRESULT at = SendDlgItemMessageA(dialog, 100, LB_ADDSTRING, 0,
                                                   reinterpret_cast<LPARAM>(names[i]));
            // Uses the index that LB_ADDSTRING returned rather than i, so the data stays with its
            // line wherever the box put it. The values are 1000, 2000 and 3000.
            SendDlgItemMessageA(dialog, 100, LB_SETITEMDATA, at, 1000 * (i + 1));
        }
        return TRUE;
    }
    case WM_COMMAND:
        gSeen->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        // A selection change also arrives here but falls through to the return, so only a
        // double-click can end the dialog.
        if (LOWORD(wParam) == 100 && HIWORD(wParam) == LBN_DBLCLK) {
            const LRESULT line = SendDlgItemMessageA(dialog, 100, LB_GETCURSEL, 0, 0);
            if (line != LB_ERR) {
                gSeen->listData = SendDlgItemMessageA(dialog, 100, LB_GETITEMDATA, line, 0);
                EndDialog(dialog, 0);
            }
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Like a progress window: a fast timer and a slow one; ends itself after
// the slow one's third tick. Its timers must never reach the thread's queue.
const UINT_PTR kFastTimer = 0;
const UINT_PTR kSlowTimer = 1;
// These globals outlive a dialog, so the test sets both counters to zero before it starts.
int gFastTicks = 0;
int gSlowTicks = 0;
bool gQueueSawTimer = false;

INT_PTR CALLBACK TickingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    gSeen->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG: {
        SetTimer(dialog, kFastTimer, 10, nullptr);
        SetTimer(dialog, kSlowTimer, 60, nullptr);
        // Longer than both periods, 10 and 60, so both timers are overdue when the queue is
        // searched. A null window in the call below covers the whole thread.
        Sleep(80);
        MSG msg{};
        gQueueSawTimer = PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE;
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kFastTimer)
            ++gFastTicks;
        // The id is compared first, so only slow ticks are counted, and the equality makes
        // EndDialog run on the third one alone. 42 is a result that nothing else in the test
        // produces.
        if (wParam == kSlowTimer && ++gSlowTicks == 3)
            EndDialog(dialog, 42);
        return TRUE;
    default:
        return FALSE;
    }
}

// Never calls EndDialog, not even on WM_CLOSE, so the ending has to come from the dialog code
// itself.
INT_PTR CALLBACK StubbornProc(HWND, UINT message, WPARAM, LPARAM)
{
    gSeen->messages.push_back(message);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class ScriptedDialogs : public ::testing::Test {
protected:
    // Responses are cleared as well as the mode forced, since one left over from an earlier test
    // would be played to the first dialog with its caption.
    void SetUp() override
    {
        VellForceScriptedDialogs(1);
        VellClearDialogResponses();
        gSeen = &seen_;
    }
    void TearDown() override
    {
        VellForceScriptedDialogs(-1);
        VellClearDialogResponses();
        // seen_ goes away with the fixture, so the pointer to it must not stay.
        gSeen = nullptr;
    }
    bool Saw(UINT message) const
    {
        for (UINT m : seen_.messages) {
            if (m == message)
                return true;
        }
        return false;
    }
    Observed seen_;
};

TEST_F(ScriptedDialogs, JumpToTimeReturnsWhatWasTypedOnOk)
{
    // Queued first because the dialog call returns only after the dialog has ended.
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "2:15").Press(IDOK));
    TemplateBuilder t = JumpToTimeTemplate();
    EXPECT_EQ(IDOK, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, JumpToTimeProc, 77));
    EXPECT_EQ("2:15", seen_.typed);
    EXPECT_EQ(77, seen_.initParam);
    EXPECT_TRUE(Saw(WM_SETFONT));
    EXPECT_TRUE(Saw(WM_DESTROY));
    const std::pair<int, int> change{100, EN_CHANGE};
    // Searched for rather than expected at a fixed place, as the procedure's own filling of the
    // field also affects the list.
    EXPECT_NE(std::find(seen_.commands.begin(), seen_.commands.end(), change),
              seen_.commands.end());
    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("Jump To Time", records[0].caption);
    ASSERT_EQ(3u, records[0].items.size());
    // The record holds the text as it stood at the end, "2:15", not the "1:30" set at the start.
    // Items keep the template's order: field, Ok, Cancel.
    EXPECT_EQ("2:15", records[0].items[0].text);
    EXPECT_EQ("Ok", records[0].items[1].text);
}

TEST_F(ScriptedDialogs, ButtonsAndKeysEndTheDialogAsTheProcedureDecides)
{
    struct Case {
        const char* name;
        VellDialogResponse response;
        INT_PTR result;
        std::string typed;
    };
    // Cancel expects no text although "5" was typed, because the procedure reads the field only on
    // Ok. Ok without typing gives the preset "1:30". The close box and an empty queue both lead to
    // WM_CLOSE and so to 0.
    const Case cases[] = {
        {"cancel button", VellDialogResponse().Type(100, "5").Press(IDCANCEL), IDCANCEL, ""},
        {"enter without typing", VellDialogResponse().Press(IDOK), IDOK, "1:30"},
        {"close box", VellDialogResponse().Close(), 0, ""},
        {"nothing queued", VellDialogResponse(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture; without a fresh record, text read in one case would show up
        // in the next.
        seen_ = Observed();
        // A response without actions stands for the case in which nothing is queued at all.
        if (!c.response.actions.empty())
            VellQueueDialogResponse("Jump To Time", c.response);
        TemplateBuilder t = JumpToTimeTemplate();
        EXPECT_EQ(c.result, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, JumpToTimeProc, 0));
        EXPECT_EQ(c.typed, seen_.typed);
    }
}

// The response for "Other" sits between the two and must neither be played to this dialog nor hold
// up the second one. Each dialog uses up one response.
TEST_F(ScriptedDialogs, ResponsesAreUsedInOrderPerCaption)
{
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "first").Press(IDOK));
    VellQueueDialogResponse("Other", VellDialogResponse().Press(IDCANCEL));
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Type(100, "second").Press(IDOK));
    TemplateBuilder t = JumpToTimeTemplate();
    DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, JumpToTimeProc, 0);
    EXPECT_EQ("first", seen_.typed);
    DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, JumpToTimeProc, 0);
    EXPECT_EQ("second", seen_.typed);
}

TEST_F(ScriptedDialogs, MarkerListDoubleClickHandsTheLineDataToTheProcedure)
{
    // Lines count from 0, so 1 is the "boss" line, whose data is 1000 * (1 + 1) = 2000.
    VellQueueDialogResponse("Marker List", VellDialogResponse().DoubleClick(100, 1));
    TemplateBuilder t = MarkerListTemplate();
    EXPECT_EQ(0, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, MarkerListProc, 0));
    EXPECT_EQ(2000, seen_.listData);
    const std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    ASSERT_EQ(1u, records[0].items.size());
    EXPECT_EQ((std::vector<std::string>{"start (00:02:00)", "boss (00:01:00)", "end (00:00:10)"}),
              records[0].items[0].lines);
    const std::pair<int, int> selChange{100, LBN_SELCHANGE}, dblClk{100, LBN_DBLCLK};
    ASSERT_GE(seen_.commands.size(), 2u);
    // The selection must change before the double-click is reported, since the procedure asks for
    // the selected line when LBN_DBLCLK arrives.
    EXPECT_EQ(selChange, seen_.commands[0]);
    EXPECT_EQ(dblClk, seen_.commands[1]);
}

TEST_F(ScriptedDialogs, ASingleClickDoesNotEndTheMarkerList)
{
    // Only selects the line. Once the actions have run out with the dialog still open, it is sent
    // WM_CLOSE, and the procedure ends it with 0.
    VellQueueDialogResponse("Marker List", VellDialogResponse().Select(100, 2));
    TemplateBuilder t = MarkerListTemplate();
    EXPECT_EQ(0, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, MarkerListProc, 0));
    EXPECT_EQ(-1, seen_.listData);  // ended by the close request instead
    EXPECT_TRUE(Saw(WM_CLOSE));
}

TEST_F(ScriptedDialogs, AProcedureThatIgnoresEverythingStillEnds)
{
    TemplateBuilder t = JumpToTimeTemplate();
    // IDCANCEL rather than 0 marks an ending the procedure did not choose.
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, StubbornProc, 0));
    EXPECT_TRUE(Saw(WM_CLOSE));
}

TEST_F(ScriptedDialogs, TimersTickUntilTheProcedureEndsTheDialogAndStopWithIt)
{
    gFastTicks = gSlowTicks = 0;
    // An upper limit, not a fixed delay: the third slow tick should end the dialog earlier, and
    // the result 42 shows that it did.
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Wait(kEventPatienceMs));
    TemplateBuilder t = JumpToTimeTemplate();
    EXPECT_EQ(42, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, TickingProc, 0));
    EXPECT_EQ(3, gSlowTicks);
    // Whenever the slow timer is due the fast one is too, and every due timer
    // is delivered in turn, so the fast one ticks at least once before each
    // slow tick; only the last round may end before its fast tick.
    EXPECT_GE(gFastTicks, gSlowTicks - 1);
    EXPECT_FALSE(gQueueSawTimer);
    // Both timers went with the dialog.
    Sleep(80);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(ScriptedDialogs, WaitingEndsAfterItsTimeWhenNothingEndsTheDialog)
{
    // This procedure sets no timers, so the 50 milliseconds run out and the button press after
    // them decides the result.
    VellQueueDialogResponse("Jump To Time", VellDialogResponse().Wait(50).Press(IDCANCEL));
    TemplateBuilder t = JumpToTimeTemplate();
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, JumpToTimeProc, 0));
}

TEST_F(ScriptedDialogs, UnreadableTemplatesFail)
{
    EXPECT_EQ(-1, DialogBoxIndirectParamA(nullptr, nullptr, nullptr, JumpToTimeProc, 0));
    std::vector<uint8_t> extended(64, 0);
    // A version of 1 followed by 0xFFFF is how an extended template begins; the remaining bytes
    // stay zero. It must fail with -1, as the null template does.
    const WORD header[2] = {1, 0xFFFF};
    std::memcpy(extended.data(), header, sizeof header);
    EXPECT_EQ(-1,
              DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(extended.data()),
                                      nullptr, JumpToTimeProc, 0));
    // Both failures come before the procedure is called even once.
    EXPECT_TRUE(seen_.messages.empty());
}

HWND gRemembered = nullptr;
// The dialog call returns only a result, so the handle has to be saved from inside while the
// dialog exists. Everything else is left to JumpToTimeProc.
INT_PTR CALLBACK RememberingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        gRemembered = dialog;
    return JumpToTimeProc(dialog, message, wParam, lParam);
}

TEST_F(ScriptedDialogs, HandlesOfAFinishedDialogAreRefused)
{
    TemplateBuilder t = JumpToTimeTemplate();
    DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, RememberingProc, 0);
    ASSERT_NE(nullptr, gRemembered);
    EXPECT_FALSE(VellIsDialogWindow(gRemembered));
    EXPECT_FALSE(EndDialog(gRemembered, 3));
    EXPECT_EQ(nullptr, GetDlgItem(gRemembered, 100));
    // Filled beforehand to show that a refused call still writes an empty string instead of
    // leaving the old contents.
    char text[8] = "junk";
    EXPECT_EQ(0u, GetDlgItemTextA(gRemembered, 100, text, sizeof text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, SendDlgItemMessageA(gRemembered, 100, LB_GETCOUNT, 0, 0));
}

}  // namespace

namespace {

// Gathered while the dialog is open and compared after it has ended, when its handles no longer
// work.
struct WindowCallsSeen {
    RECT client{};
    RECT listAfterMove{};
    LRESULT count = 0;
    BOOL isWindow = FALSE;
    std::string caption;
};
WindowCallsSeen* gWindowCalls = nullptr;

// A procedure that reaches its controls through the ordinary window calls
// rather than the dialog-item ones, as dialog code often does.
INT_PTR CALLBACK WindowCallsProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // The whole exchange takes place during WM_INITDIALOG, including the EndDialog call, so no
    // response has to be queued.
    if (message != WM_INITDIALOG)
        return FALSE;
    HWND list = GetDlgItem(dialog, 100);
    gWindowCalls->isWindow = IsWindow(list);
    GetClientRect(dialog, &gWindowCalls->client);
    MoveWindow(list, 10, 10, gWindowCalls->client.right - 20, gWindowCalls->client.bottom - 20,
               FALSE);
    GetWindowRect(list, &gWindowCalls->listAfterMove);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    gWindowCalls->count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    SetWindowTextA(dialog, "Renamed");
    char caption[32] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    gWindowCalls->caption = caption;
    EndDialog(dialog, 5);
    return TRUE;
}

// Does not use the ScriptedDialogs fixture, so it switches the scripted mode on and off itself.
TEST(DialogWindowCalls, WindowFunctionsReachDialogsAndTheirControls)
{
    VellForceScriptedDialogs(1);
    WindowCallsSeen seen;
    gWindowCalls = &seen;
    TemplateBuilder t = MarkerListTemplate();
    EXPECT_EQ(5, DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, WindowCallsProc, 0));
    // seen is a local variable, so the pointer is dropped as soon as the dialog is over.
    gWindowCalls = nullptr;
    VellForceScriptedDialogs(-1);
    EXPECT_TRUE(seen.isWindow);
    // The procedure takes 20 off this width for the list, so it has to be larger for the move to
    // make sense.
    EXPECT_GT(seen.client.right, 20);
    EXPECT_EQ(10, seen.listAfterMove.left);
    // Left edge 10 plus width client.right - 20 gives client.right - 10; the bottom edge follows
    // in the same way.
    EXPECT_EQ(seen.client.right - 10, seen.listAfterMove.right);
    EXPECT_EQ(seen.client.bottom - 10, seen.listAfterMove.bottom);
    EXPECT_EQ(2, seen.count);
    EXPECT_EQ("Renamed", seen.caption);
}

}  // namespace
