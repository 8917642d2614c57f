// MessageBoxA on SDL's message box, or, when nobody could answer it (no
// display, a headless video driver, or VELL_SCRIPTED_MESSAGEBOX set), on a
// scripted responder that answers at once and logs what it was shown. Every
// box is also written to stderr, so its words survive a box that cannot be
// shown.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel32/CodePage1252.h"
#include "platform/user32/MessageBoxChild.h"
#include "platform/user32/MessageBoxPlacer.h"
#include "platform/user32/ModalInput.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace {

struct ButtonSet {
    UINT type;
    std::vector<std::pair<int, const char*>> buttons;
};

const ButtonSet kButtonSets[] = {
    {MB_OK, {{IDOK, "OK"}}},
    {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}},
    {MB_ABORTRETRYIGNORE, {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}},
    {MB_YESNOCANCEL, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}},
    {MB_YESNO, {{IDYES, "Yes"}, {IDNO, "No"}}},
    {MB_RETRYCANCEL, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}},
};

enum class ScriptMode { FromEnvironment, ForcedOn, ForcedOff };

std::mutex gMutex;
std::map<std::string, std::deque<int>> gQueuedAnswers;
std::vector<VellMessageBoxRecord> gLog;
ScriptMode gMode = ScriptMode::FromEnvironment;

const ButtonSet& ButtonsFor(UINT type)
{
    for (const ButtonSet& set : kButtonSets) {
        if (set.type == (type & MB_TYPEMASK))
            return set;
    }
    return kButtonSets[0];
}

bool UseScript()
{
    ScriptMode mode;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        mode = gMode;
    }
    if (mode != ScriptMode::FromEnvironment)
        return mode == ScriptMode::ForcedOn;
    if (VellScriptedMessageBoxRequested())
        return true;
    return !VellEnsureSdlVideo() || VellVideoIsHeadless();
}

int ScriptedAnswer(const std::string& caption, const std::string& text, UINT type)
{
    int answer = ButtonsFor(type).buttons.front().first;
    std::lock_guard<std::mutex> lock(gMutex);
    auto queued = gQueuedAnswers.find(caption);
    if (queued != gQueuedAnswers.end() && !queued->second.empty()) {
        answer = queued->second.front();
        queued->second.pop_front();
    }
    gLog.push_back(VellMessageBoxRecord{caption, text, type, answer});
    return answer;
}

Uint32 SdlIconFlags(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

int DefaultButtonIndex(UINT type, size_t count)
{
    size_t index = (type & MB_DEFMASK) >> 8;
    return int(index < count ? index : 0);
}

int EscapeAnswer(const ButtonSet& set)
{
    for (const auto& button : set.buttons) {
        if (button.first == IDCANCEL || button.first == IDNO)
            return button.first;
    }
    return set.buttons.size() == 1 ? set.buttons.front().first : 0;
}

int ShowSdlBox(HWND owner, const std::string& caption, const std::string& text, UINT type)
{
    const ButtonSet& set = ButtonsFor(type);
    std::vector<SDL_MessageBoxButtonData> buttons;
    int defaultIndex = DefaultButtonIndex(type, set.buttons.size());
    int escape = EscapeAnswer(set);
    for (size_t i = 0; i < set.buttons.size(); ++i) {
        Uint32 flags = 0;
        if (int(i) == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (set.buttons[i].first == escape)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(
            SDL_MessageBoxButtonData{flags, set.buttons[i].first, set.buttons[i].second});
    }
    std::string utf8Caption = VellCp1252ToUtf8(caption);
    std::string utf8Text = VellCp1252ToUtf8(text);
    SDL_MessageBoxData data{};
    data.flags = SdlIconFlags(type);
    data.window = VellSdlWindowOf(owner);
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int chosen = 0;
    int shown;
    {
        MessageBoxPlacer placer(data.window);
        MessageBoxChild child;
        shown = SDL_ShowMessageBox(&data, &chosen);
    }
    // A box the program's end took away counts as closed without a button.
    if (MessageBoxChild::EndRequested())
        return escape;
    if (shown != 0) {
        fprintf(stderr, "MessageBox could not be shown: %s\n", SDL_GetError());
        return 0;
    }
    // The box ran in a child process while the program waited, so what was
    // sent to the program's windows meanwhile is still on its way in.
    VellDropInputSentSoFar();
    VellReactivateOwner(owner);
    // Closing the box without a button counts as its escape answer.
    const int answer = chosen > 0 ? chosen : escape;
    // From here on, input sent to the program's windows counts again.
    fprintf(stderr, "MessageBox [%s] answered %d\n", caption.c_str(), answer);
    return answer;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    std::string boxText = text ? text : "";
    std::string boxCaption = caption ? caption : "Error";
    fprintf(stderr, "MessageBox [%s] %s\n", boxCaption.c_str(), boxText.c_str());
    if (UseScript())
        return ScriptedAnswer(boxCaption, boxText, type);
    // A box asked for while the program winds down would hold its end up.
    if (MessageBoxChild::EndRequested())
        return EscapeAnswer(ButtonsFor(type));
    return ShowSdlBox(owner, boxCaption, boxText, type);
}

BOOL MessageBeep(UINT)
{
    return TRUE;
}

void VellQueueMessageBoxAnswer(const char* caption, int answer)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gQueuedAnswers[caption ? caption : ""].push_back(answer);
}

std::vector<VellMessageBoxRecord> VellMessageBoxLog()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gLog;
}

void VellClearMessageBoxLog()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gLog.clear();
    gQueuedAnswers.clear();
}

bool VellScriptedMessageBoxRequested()
{
    const char* setting = getenv("VELL_SCRIPTED_MESSAGEBOX");
    return setting && *setting && std::string(setting) != "0";
}

void VellForceScriptedMessageBox(bool on)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMode = on ? ScriptMode::ForcedOn : ScriptMode::ForcedOff;
}

void VellResetScriptedMessageBoxMode()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMode = ScriptMode::FromEnvironment;
}
