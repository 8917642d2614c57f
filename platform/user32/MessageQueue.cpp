// The message queue: one FIFO for the process, read by the main thread and
// written by any thread. Paint and timer messages are made when the FIFO is
// otherwise empty, as Windows makes them.
#include "platform/user32/MessageQueue.h"
#include "platform/dialogs/Dialogs.h"

#include <deque>
#include <map>
#include <mutex>
#include <strings.h>
#include <vector>

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/InstanceChannel.h"
#include "platform/user32/InputState.h"
#include "platform/user32/KeyTranslation.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/Timers.h"
#include "platform/user32/WindowRecord.h"

namespace {

// Name number i in gRegisteredNames has the message number 0xC000 + i, so the range up to 0xFFFF
// holds 16384 names. The entries must keep their order, since a number is nothing but a position.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;
// Waiting is polling: nothing wakes a waiter when a message is queued, and SDL events and the
// instance channel are read only when PeekMessageA runs again.
constexpr DWORD kWaitSliceMs = 5;
constexpr DWORD kInvalidWindowHandle = 1400;
// As a window filter, the handle -1 selects only messages that belong to no window.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(LONG_PTR(-1));

// The sequence finds an entry again after the queue has shifted. keyMods holds the modifiers as
// the caller gave them at queueing, and textFollowed starts false and is set later through
// VellQueueMarkTextFollowed.
struct QueuedEntry {
    MSG msg;
    uint64_t sequence;
    Uint16 keyMods;
    bool textFollowed;
};

// Not recursive: a function that holds it must not call one that takes it, such as
// VellFindRegisteredMessage or VellQueueAppend.
std::mutex gMutex;
std::deque<QueuedEntry> gQueue;
uint64_t gNextSequence = 1;
// 0 means no key-down has been queued yet, as sequences start at 1.
uint64_t gLastKeyDownSequence = 0;
// Quitting is a flag and not a queue entry, so two PostQuitMessage calls before the next read give
// one WM_QUIT with the later code.
bool gQuitPending = false;
int gQuitCode = 0;
DWORD gLastMessageTime = 0;
std::vector<std::string> gRegisteredNames;

// The key-down most recently handed out, for TranslateMessage.
struct KeyDownSeen {
    bool valid = false;
    MSG msg{};
    Uint16 keyMods = 0;
    bool textFollowed = false;
};
// A copy, because the queue entry is usually erased by the time TranslateMessage gets the message,
// and MSG has no room for the modifiers or the text mark.
KeyDownSeen gLastKeyDownSeen;

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return msg;
}

bool IsKeyDown(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// A null hwnd accepts every window, any other must match exactly. The message bounds are
// inclusive, and 0 with 0 means no bounds.
bool MatchesFilter(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd == kThreadMessagesOnly && msg.hwnd != nullptr)
        return false;
    if (hwnd && hwnd != kThreadMessagesOnly && msg.hwnd != hwnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest matching entry; those the filter skips keep their place. A key-down is
// remembered even when it is only peeked at.
bool TakePosted(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto entry = gQueue.begin(); entry != gQueue.end(); ++entry) {
        if (!MatchesFilter(entry->msg, hwnd, filterMin, filterMax))
            continue;
        *out = entry->msg;
        if (IsKeyDown(entry->msg.message)) {
            gLastKeyDownSeen.valid = true;
            gLastKeyDownSeen.msg = entry->msg;
            gLastKeyDownSeen.keyMods = entry->keyMods;
            gLastKeyDownSeen.textFollowed = entry->textFollowed;
        }
        if (remove)
            gQueue.erase(entry);
        return true;
    }
    return false;
}

// Ignores the caller's filters, so a filtered read still learns of the quit. It is asked only
// after TakePosted found nothing, so matching posted messages come first.
bool TakeQuit(LPMSG out, bool remove)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gQuitPending)
        return false;
    *out = MakeMessage(nullptr, WM_QUIT, WPARAM(gQuitCode), 0);
    if (remove)
        gQuitPending = false;
    return true;
}

// Leaves needsPaint as it is, so a window gets WM_PAINT on read after read until its flag is
// cleared elsewhere, whether or not the caller removes messages.
bool TakePaint(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax)
{
    for (const WindowPtr& window : VellAllWindows()) {
        if (!window->needsPaint || !window->visible)
            continue;
        MSG msg = MakeMessage(window->handle, WM_PAINT, 0, 0);
        if (!MatchesFilter(msg, hwnd, filterMin, filterMax))
            continue;
        *out = msg;
        return true;
    }
    return false;
}

// The order is quit, paint, timer: a timer gets its turn only when no matching window wants
// painting. The callback travels in lParam, where DispatchMessageA looks for it.
bool TakeGenerated(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    if (TakeQuit(out, remove) || TakePaint(out, hwnd, filterMin, filterMax))
        return true;
    HWND timerWindow = nullptr;
    UINT_PTR timerId = 0;
    TIMERPROC proc = nullptr;
    if (!VellTakeDueTimer(hwnd == kThreadMessagesOnly ? nullptr : hwnd, remove, timerWindow,
                          timerId, proc))
        return false;
    MSG msg = MakeMessage(timerWindow, WM_TIMER, timerId, reinterpret_cast<LPARAM>(proc));
    if (!MatchesFilter(msg, hwnd, filterMin, filterMax))
        return false;
    *out = msg;
    return true;
}

// SDL events are pumped only on the video thread; a read from another thread still polls the
// instance channel.
void PumpSources()
{
    if (VellOnSdlVideoThread())
        VellPumpSdlEvents();
    VellPollInstanceChannelWhenDue();
}

// A null hwnd is accepted and queues a message for no window; an unknown handle queues nothing.
bool PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !VellFindWindow(hwnd)) {
        SetLastError(kInvalidWindowHandle);
        return false;
    }
    VellQueueAppend(hwnd, message, wParam, lParam);
    return true;
}

}  // namespace

// The time and cursor position are taken here, at queueing, so GetMessageTime later reports when
// the message was made. The returned sequence is what VellQueueMarkTextFollowed expects.
uint64_t VellQueueAppend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Uint16 keyMods)
{
    MSG msg = MakeMessage(hwnd, message, wParam, lParam);
    std::lock_guard<std::mutex> lock(gMutex);
    uint64_t sequence = gNextSequence++;
    gQueue.push_back(QueuedEntry{msg, sequence, keyMods, false});
    if (IsKeyDown(message))
        gLastKeyDownSequence = sequence;
    return sequence;
}

// Goes ahead of all that waits: with a key-up already queued, the character TranslateMessage makes
// is still read before it.
void VellQueueInsertFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = MakeMessage(hwnd, message, wParam, lParam);
    std::lock_guard<std::mutex> lock(gMutex);
    gQueue.push_front(QueuedEntry{msg, gNextSequence++, 0, false});
}

// Reaches only entries still queued, so the mark has to be set before the key-down is taken.
void VellQueueMarkTextFollowed(uint64_t sequence)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (QueuedEntry& entry : gQueue) {
        if (entry.sequence == sequence)
            entry.textFollowed = true;
    }
}

uint64_t VellQueueLastKeyDown()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gLastKeyDownSequence;
}

// Merges only with the newest entry, so a move after a queued click stays behind that click. False
// means nothing changed and the move still has to be queued.
bool VellQueueCoalesceMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gQueue.empty())
        return false;
    MSG& last = gQueue.back().msg;
    if (last.message != WM_MOUSEMOVE || last.hwnd != hwnd || last.wParam != wParam)
        return false;
    last.lParam = lParam;
    last.time = GetTickCount();
    return true;
}

void VellQueueRemoveWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto entry = gQueue.begin(); entry != gQueue.end();) {
        if (entry->msg.hwnd == hwnd)
            entry = gQueue.erase(entry);
        else
            ++entry;
    }
}

// The first test keeps the subtraction from wrapping below zero. With three names, 0xC002 gives
// the third and 0xC003 an empty string.
std::string VellRegisteredMessageName(UINT message)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (message < kFirstRegisteredMessage ||
        message - kFirstRegisteredMessage >= gRegisteredNames.size())
        return std::string();
    return gRegisteredNames[message - kFirstRegisteredMessage];
}

// Case is ignored. 0 can stand for not found because registered numbers start at 0xC000.
UINT VellFindRegisteredMessage(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (size_t i = 0; i < gRegisteredNames.size(); ++i) {
        if (strcasecmp(gRegisteredNames[i].c_str(), name.c_str()) == 0)
            return UINT(kFirstRegisteredMessage + i);
    }
    return 0;
}

void VellPostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const WindowPtr& window : VellTopLevelWindows())
        VellQueueAppend(window->handle, message, wParam, lParam);
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Looked up before the lock below, as the lookup takes gMutex itself.
    UINT message = VellFindRegisteredMessage(name);
    if (message == 0) {
        std::lock_guard<std::mutex> lock(gMutex);
        // With 16384 names the sum is 0x10000, past the last number, and the call fails.
        if (kFirstRegisteredMessage + gRegisteredNames.size() > kLastRegisteredMessage) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        gRegisteredNames.push_back(name);
        message = UINT(kFirstRegisteredMessage + gRegisteredNames.size() - 1);
    }
    // A registered message may come from another copy of the program.
    VellStartInstanceChannel();
    return message;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        VellPostToTopLevelWindows(message, wParam, lParam);
        VellBroadcastToOtherProcesses(message, wParam, lParam);
        return TRUE;
    }
    return PostToWindow(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

// Calls the window procedure directly, so a sent message overtakes everything queued. A broadcast
// returns 0 whatever the windows answered.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogSendMessage(hwnd, message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        for (const WindowPtr& window : VellTopLevelWindows())
            VellCallWindowProc(window->handle, message, wParam, lParam);
        VellBroadcastToOtherProcesses(message, wParam, lParam);
        return 0;
    }
    if (!VellFindWindow(hwnd)) {
        SetLastError(kInvalidWindowHandle);
        return 0;
    }
    return VellCallWindowProc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gQuitPending = true;
    gQuitCode = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    // Pumped first, so input that has just arrived can be returned by this same call.
    PumpSources();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (!TakePosted(msg, hwnd, filterMin, filterMax, remove) &&
        !TakeGenerated(msg, hwnd, filterMin, filterMax, remove))
        return FALSE;
    gLastMessageTime = msg->time;
    return TRUE;
}

// Returns -1 for a null msg, which a plain truth test takes for a message.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    while (!PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE))
        Sleep(kWaitSliceMs);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    MSG msg;
    // Peeks without removing, so the message that ends the wait is there for the next read.
    while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        Sleep(kWaitSliceMs);
    return TRUE;
}

DWORD GetMessageTime()
{
    return gLastMessageTime;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    KeyDownSeen seen;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        seen = gLastKeyDownSeen;
    }
    // Compared by content, as the caller passes its own MSG. A message that differs from the last
    // key-down handed out is judged by the modifiers held now.
    bool isSeen = seen.valid && seen.msg.hwnd == msg->hwnd && seen.msg.message == msg->message &&
                  seen.msg.wParam == msg->wParam && seen.msg.lParam == msg->lParam;
    // SDL's text already supplies the character; making another would type it twice.
    if (isSeen && seen.textFollowed)
        return TRUE;
    // The queued modifiers count even if the keys are up by now: Ctrl+C read after Ctrl was
    // released still gives 3.
    Uint16 mods = isSeen ? seen.keyMods : VellCurrentKeyMods();
    UINT charMessage = 0;
    WPARAM character = 0;
    if (VellCharacterForKey(UINT(msg->wParam), mods, msg->message == WM_SYSKEYDOWN, charMessage,
                            character))
        VellQueueInsertFront(msg->hwnd, charMessage, character, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    // A timer with a callback goes to that callback, and the window procedure does not see the
    // message.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    return VellCallWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
