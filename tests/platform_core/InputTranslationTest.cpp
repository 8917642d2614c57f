// SDL input becomes the window messages Windows would send.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "RecordingWindow.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/user32/SdlWindow.h"
#include "platform_dialogs/TemplateBuilder.h"
#include "platform/user32/ModalInput.h"
#include "platform/user32/ReplayedPointer.h"
#include "platform/user32/User32.h"

namespace {

const std::vector<UINT> kKeyMessages = {WM_KEYDOWN,  WM_KEYUP, WM_SYSKEYDOWN,
                                        WM_SYSKEYUP, WM_CHAR,  WM_SYSCHAR};
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 240;

class InputTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<RecordingWindow>(CS_DBLCLKS, kClientWidth, kClientHeight, true);
        ASSERT_NE(window->SdlId(), 0u) << "no SDL window under the test's video driver";
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<RecordingWindow> window;
};

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    UINT virtualKey;
};

TEST_F(InputTranslationTest, KeysBecomeWindowsVirtualKeyCodes)
{
    const KeyCase cases[] = {
        {"letter", SDL_SCANCODE_A, SDLK_a, 'A'},
        {"letter by layout", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"digit", SDL_SCANCODE_7, SDLK_7, '7'},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F12},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
        {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
        {"left control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
        {"right control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
        {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
        {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, VK_OEM_MINUS},
        {"period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, VK_OEM_PERIOD},
    };
    for (const KeyCase& key : cases) {
        window->Clear();
        window->PushKey(key.scancode, key.symbol, true);
        window->PushKey(key.scancode, key.symbol, false);
        window->PumpAll();
        auto messages = window->Messages({WM_KEYDOWN, WM_KEYUP});
        ASSERT_EQ(messages.size(), 2u) << key.name;
        EXPECT_EQ(messages[0].message, UINT(WM_KEYDOWN)) << key.name;
        EXPECT_EQ(messages[0].wParam, key.virtualKey) << key.name;
        EXPECT_EQ(messages[1].message, UINT(WM_KEYUP)) << key.name;
        EXPECT_EQ(messages[1].wParam, key.virtualKey) << key.name;
        EXPECT_TRUE(messages[1].lParam & (LPARAM(1) << 31))
            << key.name << ": key-up transition bit";
    }
}

TEST_F(InputTranslationTest, AltHeldMakesSystemKeysAndAltF4StaysRecognisable)
{
    window->PushKey(SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT);
    window->PushKey(SDL_SCANCODE_F4, SDLK_F4, true, KMOD_LALT);
    window->PushKey(SDL_SCANCODE_F4, SDLK_F4, false, KMOD_LALT);
    window->PushKey(SDL_SCANCODE_LALT, SDLK_LALT, false, KMOD_NONE);
    window->PumpAll();
    auto messages = window->Messages({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[0].wParam, WPARAM(VK_MENU));
    EXPECT_EQ(messages[1].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[1].wParam, WPARAM(VK_F4));
    EXPECT_TRUE(messages[1].lParam & (LPARAM(1) << 29)) << "Alt context bit";
    EXPECT_EQ(messages[2].message, UINT(WM_SYSKEYUP));
    EXPECT_EQ(messages[3].message, UINT(WM_SYSKEYUP));
    EXPECT_EQ(messages[3].wParam, WPARAM(VK_MENU));
    // Alt+F4 reaches the default handling as a close request.
    EXPECT_EQ(window->Messages({WM_CLOSE}).size(), 1u);
}

TEST_F(InputTranslationTest, F10AloneIsASystemKey)
{
    window->PushKey(SDL_SCANCODE_F10, SDLK_F10, true);
    window->PushKey(SDL_SCANCODE_F10, SDLK_F10, false);
    window->PumpAll();
    auto messages = window->Messages({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[1].message, UINT(WM_SYSKEYUP));
}

TEST_F(InputTranslationTest, ControlAltTogetherGiveOrdinaryKeyMessages)
{
    Uint16 mods = KMOD_LCTRL | KMOD_LALT;
    window->PushKey(SDL_SCANCODE_D, SDLK_d, true, mods);
    window->PumpAll();
    auto messages = window->Messages({WM_KEYDOWN, WM_SYSKEYDOWN});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(messages[0].wParam, WPARAM('D'));
}

TEST_F(InputTranslationTest, TextArrivesAsWindows1252CharactersAfterItsKeyDown)
{
    window->PushKey(SDL_SCANCODE_E, SDLK_e, true);
    window->PushText("\xC3\xA9");      // é
    window->PushText("\xE2\x82\xAC");  // €, 0x80 in Windows-1252
    window->PushText("\xE4\xB8\x80");  // a CJK character has no byte
    window->PushKey(SDL_SCANCODE_E, SDLK_e, false);
    window->PumpAll();
    auto messages = window->Messages(kKeyMessages);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(messages[1].message, UINT(WM_CHAR));
    EXPECT_EQ(messages[1].wParam, WPARAM(0xE9));
    EXPECT_EQ(messages[2].wParam, WPARAM(0x80));
    EXPECT_EQ(messages[3].wParam, WPARAM('?'));
    EXPECT_EQ(messages[4].message, UINT(WM_KEYUP));
}

struct ControlCharacterCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    Uint16 mods;
    WPARAM character;
};

TEST_F(InputTranslationTest, KeysWithoutTextGetTheirControlCharacterAfterTheKeyDown)
{
    const ControlCharacterCase cases[] = {
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9},
        {"control tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL, 9},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27},
        {"control A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 1},
        {"control C", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, 3},
        {"control Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, 26},
    };
    for (const ControlCharacterCase& key : cases) {
        window->Clear();
        window->PushKey(key.scancode, key.symbol, true, key.mods);
        window->PushKey(key.scancode, key.symbol, false, key.mods);
        window->PumpAll();
        auto messages = window->Messages(kKeyMessages);
        ASSERT_EQ(messages.size(), 3u) << key.name;
        EXPECT_EQ(messages[0].message, UINT(WM_KEYDOWN)) << key.name;
        EXPECT_EQ(messages[1].message, UINT(WM_CHAR)) << key.name;
        EXPECT_EQ(messages[1].wParam, key.character) << key.name;
        EXPECT_EQ(messages[2].message, UINT(WM_KEYUP)) << key.name;
    }
}

TEST_F(InputTranslationTest, AltLetterGivesOneSystemCharacter)
{
    window->PushKey(SDL_SCANCODE_R, SDLK_r, true, KMOD_LALT);
    window->PushText("r");
    window->PushKey(SDL_SCANCODE_R, SDLK_r, false, KMOD_LALT);
    window->PumpAll();
    auto characters = window->Messages({WM_CHAR, WM_SYSCHAR});
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].message, UINT(WM_SYSCHAR));
    EXPECT_EQ(characters[0].wParam, WPARAM('r'));
}

TEST_F(InputTranslationTest, MouseCoordinatesAreSignedClientCoordinates)
{
    SetCapture(window->Handle());
    window->PushMotion(-5, -7);
    window->PushButton(SDL_BUTTON_LEFT, true, 12, 34);
    window->PushButton(SDL_BUTTON_LEFT, false, 400, -2);
    window->PumpAll();
    ReleaseCapture();
    auto messages = window->Messages({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), -7);
    EXPECT_EQ(messages[1].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(messages[1].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(messages[1].lParam), 34);
    EXPECT_TRUE(messages[1].wParam & MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(messages[2].lParam), 400);
    EXPECT_EQ(GET_Y_LPARAM(messages[2].lParam), -2);
}

TEST_F(InputTranslationTest, EverySecondClickIsADoubleClickWhenTheClassAsks)
{
    for (Uint8 clicks = 1; clicks <= 3; ++clicks) {
        window->PushButton(SDL_BUTTON_RIGHT, true, 5, 5, clicks);
        window->PushButton(SDL_BUTTON_RIGHT, false, 5, 5, clicks);
    }
    window->PumpAll();
    auto downs = window->Messages({WM_RBUTTONDOWN, WM_RBUTTONDBLCLK});
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].message, UINT(WM_RBUTTONDOWN));
    EXPECT_EQ(downs[1].message, UINT(WM_RBUTTONDBLCLK));
    EXPECT_EQ(downs[2].message, UINT(WM_RBUTTONDOWN));
}

// The second press counts as a double click only inside the 4 x 4 pixel
// rectangle centred on the first (|dx|, |dy| <= 2) and within the 500 ms of
// GetDoubleClickTime, with the same button.
TEST_F(InputTranslationTest, ADoubleClickNeedsTheSameButtonNearTheFirstPressWithinTheTime)
{
    struct Case {
        const char* name;
        int dx, dy;
        DWORD ms;
        Uint8 secondButton;
        bool doubleClick;
    } cases[] = {
        {"same point at once", 0, 0, 0, SDL_BUTTON_LEFT, true},
        {"corner inside", 2, 2, 0, SDL_BUTTON_LEFT, true},
        {"other corner inside", -2, -2, 0, SDL_BUTTON_LEFT, true},
        {"just outside right", 3, 0, 0, SDL_BUTTON_LEFT, false},
        {"just outside left", -3, 0, 0, SDL_BUTTON_LEFT, false},
        {"just outside below", 0, 3, 0, SDL_BUTTON_LEFT, false},
        {"just outside above", 0, -3, 0, SDL_BUTTON_LEFT, false},
        {"quick brick 20 px on", 20, 0, 100, SDL_BUTTON_LEFT, false},
        {"at the time limit", 0, 0, 500, SDL_BUTTON_LEFT, true},
        {"just after the time limit", 0, 0, 501, SDL_BUTTON_LEFT, false},
        {"other button", 0, 0, 0, SDL_BUTTON_RIGHT, false},
    };
    const UINT doubles[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK};
    const int x = 100, y = 100;
    VellUseVirtualClock(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Far from the last case's press and later than its time allows.
        VellAdvanceVirtualClock(1000);
        window->PushButton(SDL_BUTTON_LEFT, true, x, y);
        window->PushButton(SDL_BUTTON_LEFT, false, x, y);
        window->PumpAll();
        VellAdvanceVirtualClock(c.ms);
        window->Clear();
        window->PushButton(c.secondButton, true, x + c.dx, y + c.dy);
        window->PushButton(c.secondButton, false, x + c.dx, y + c.dy);
        window->PumpAll();
        EXPECT_EQ(c.doubleClick, window->Messages({doubles[0], doubles[1]}).size() == 1u);
        EXPECT_EQ(c.doubleClick, window->Messages({WM_LBUTTONDOWN, WM_RBUTTONDOWN}).empty());
    }
    VellUseVirtualClock(false);
}

TEST(InputTranslationClassTest, NoDoubleClicksWithoutTheClassStyle)
{
    RecordingWindow window(0, kClientWidth, kClientHeight, true);
    window.PushButton(SDL_BUTTON_LEFT, true, 5, 5, 1);
    window.PushButton(SDL_BUTTON_LEFT, false, 5, 5, 1);
    window.PushButton(SDL_BUTTON_LEFT, true, 5, 5, 2);
    window.PumpAll();
    EXPECT_EQ(window.Messages({WM_LBUTTONDOWN}).size(), 2u);
    EXPECT_TRUE(window.Messages({WM_LBUTTONDBLCLK}).empty());
}

TEST_F(InputTranslationTest, WheelNotchesAre120Each)
{
    window->PushWheel(1);
    window->PushWheel(-2);
    window->PumpAll();
    auto wheels = window->Messages({WM_MOUSEWHEEL});
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), -240);
}

TEST_F(InputTranslationTest, KeyStateFollowsTheKeysSeen)
{
    window->PushKey(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true, KMOD_RSHIFT);
    window->PumpAll();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_LSHIFT) & 0x8000);
    window->PushKey(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false);
    window->PumpAll();
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
}

// A key pressed where no window of the program saw it (in a dialog gone
// since, or in another program) was never a window's: its repeats, the text
// they type and its release reach none. A key pressed in the window keeps
// all of them.
TEST_F(InputTranslationTest, AKeyWhosePressNoWindowSawComesToNoWindow)
{
    window->PushKeyRepeat(SDL_SCANCODE_SPACE, SDLK_SPACE);
    window->PushText(" ");
    window->PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    window->PushKey(SDL_SCANCODE_F5, SDLK_F5, false);
    window->PumpAll();
    EXPECT_TRUE(window->Messages(kKeyMessages).empty());
    EXPECT_FALSE(GetKeyState(VK_SPACE) & 0x8000);

    window->PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    window->PushText(" ");
    window->PushKeyRepeat(SDL_SCANCODE_SPACE, SDLK_SPACE);
    window->PushText(" ");
    window->PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    window->PumpAll();
    const auto messages = window->Messages(kKeyMessages);
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP};
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i].message, expected[i]) << i;
}

TEST_F(InputTranslationTest, CursorPositionMapsBetweenClientAndScreen)
{
    window->PushMotion(30, 40);
    window->PumpAll();
    POINT screen{};
    ASSERT_TRUE(GetCursorPos(&screen));
    POINT client = screen;
    ASSERT_TRUE(ScreenToClient(window->Handle(), &client));
    EXPECT_EQ(client.x, 30);
    EXPECT_EQ(client.y, 40);
    EXPECT_EQ(WindowFromPoint(screen), window->Handle());
    POINT origin{0, 0};
    ClientToScreen(window->Handle(), &origin);
    EXPECT_EQ(screen.x - origin.x, 30);
}

// While a playback replays the pointer, the program hears it there on every
// thread, whatever the real pointer does; after the playback the real one
// counts again.
TEST_F(InputTranslationTest, AReplayedPointerIsWhereThePointerIsSaidToBeUntilThePlaybackEnds)
{
    auto heardInClient = [this]() {
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(window->Handle(), &pointer);
        return std::make_pair(pointer.x, pointer.y);
    };
    VellSetReplayedPointer(window->Handle(), 70, 80);
    window->PushMotion(30, 40);
    window->PumpAll();
    EXPECT_EQ(std::make_pair(70, 80), heardInClient()) << "after real motion";
    std::pair<int, int> elsewhere;
    std::thread([&]() { elsewhere = heardInClient(); }).join();
    EXPECT_EQ(std::make_pair(70, 80), elsewhere) << "on another thread";
    VellEndReplayedPointer();
    EXPECT_EQ(std::make_pair(30, 40), heardInClient()) << "after the playback";
}

// What was sent to a window while a modal box was up is dropped when the box
// ends: presses, keys, text and the wheel, and later the releases of the
// dropped presses, so the window sees no release without its press. Motion,
// window events and the release of a button or key pressed before the box get
// through (the repeats of the held key and their text do not), and a click
// after the box counts.
TEST_F(InputTranslationTest, InputSentWhileABoxWasUpIsDroppedWithoutLeavingALoneRelease)
{
    window->PushButton(SDL_BUTTON_LEFT, true, 5, 5);
    window->PushKey(SDL_SCANCODE_B, SDLK_b, true);
    window->PushText("b");
    window->PumpAll();
    window->Clear();

    window->PushButton(SDL_BUTTON_RIGHT, true, 10, 10);
    window->PushMotion(30, 40);
    window->PushButton(SDL_BUTTON_LEFT, false, 30, 40);
    window->PushKey(SDL_SCANCODE_A, SDLK_a, true);
    window->PushText("a");
    for (int i = 0; i < 2; ++i) {
        window->PushKeyRepeat(SDL_SCANCODE_B, SDLK_b);
        window->PushText("b");
    }
    window->PushWheel(1);
    window->PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    VellDropInputSentSoFar();
    window->PushButton(SDL_BUTTON_RIGHT, false, 30, 40);
    window->PushKey(SDL_SCANCODE_A, SDLK_a, false);
    window->PushKey(SDL_SCANCODE_B, SDLK_b, false);
    window->PushButton(SDL_BUTTON_RIGHT, true, 50, 60);
    window->PushButton(SDL_BUTTON_RIGHT, false, 50, 60);
    window->PumpAll();

    auto messages = window->Messages({WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                      WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_MOUSEWHEEL, WM_SIZE});
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_LBUTTONUP,   WM_SIZE,
                                        WM_KEYUP,     WM_RBUTTONDOWN, WM_RBUTTONUP};
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i].message, expected[i]) << i;
    EXPECT_EQ(messages[3].wParam, WPARAM('B'));
    EXPECT_EQ(GET_X_LPARAM(messages[4].lParam), 50);
    EXPECT_FALSE(GetKeyState('A') & 0x8000);
    EXPECT_FALSE(GetKeyState('B') & 0x8000);
}

struct PressedKey {
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    UINT virtualKey;
};

const PressedKey kSpace = {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE};
const PressedKey kF5 = {SDL_SCANCODE_F5, SDLK_F5, VK_F5};
const PressedKey kReturn = {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN};
const PressedKey kHeld = {SDL_SCANCODE_B, SDLK_b, 'B'};

// A key event sent while a dialog is up: to the dialog's own window, or to
// the window that owns it.
struct SentKey {
    PressedKey key;
    bool down;
    bool toOwner;
};

// What a test's dialog is sent once it is up; the last key, Return pressed
// on the dialog, ends it.
struct DialogInput {
    Uint32 ownerId;
    std::vector<SentKey> keys;
};

// The input of the dialog up now.
const DialogInput* gDialogInput = nullptr;

INT_PTR CALLBACK SendingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gDialogInput = reinterpret_cast<const DialogInput*>(lParam);
        SetTimer(dialog, 0, 1, nullptr);
        return TRUE;
    case WM_TIMER: {
        KillTimer(dialog, 0);
        const Uint32 id = SDL_GetWindowID(VellSdlWindowOf(dialog));
        for (const SentKey& sent : gDialogInput->keys)
            RecordingWindow::PushKeyTo(sent.toOwner ? gDialogInput->ownerId : id, sent.key.scancode,
                                       sent.key.symbol, sent.down);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return FALSE;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Real dialog windows while it lives, instead of scripted answers.
struct RealDialogs {
    RealDialogs()
    {
        VellForceScriptedDialogs(0);
        // A dialog draws through its window's surface, which the offscreen
        // driver would otherwise back with the system's GL for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    ~RealDialogs()
    {
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        VellForceScriptedDialogs(-1);
    }
};

// A key the window saw pressed before a dialog came, released after it has
// gone, keeps its release: it comes up in the window, once. Keys pressed
// while the dialog's own window had the keyboard and released after it has
// gone come up in the window below, which never saw them pressed: their
// releases go with the dialog. On X11, SDL releases the keys held in the
// window as the dialog's window takes the keyboard, and the server's repeats
// of the held key then come to the dialog as new presses; the release after
// the dialog then never comes, as SDL counts the key released.
TEST_F(InputTranslationTest, AKeyHeldSinceBeforeADialogAloneComesUpInTheWindowAfterIt)
{
    const SentKey kDialogEnds = {kReturn, true, false};
    struct Case {
        const char* name;
        std::vector<SentKey> whileUp;
        std::vector<PressedKey> releasedAfter;
    } cases[] = {
        {"keys pressed on the dialog",
         {{kSpace, true, false}, {kF5, true, false}, kDialogEnds},
         {kSpace, kF5, kReturn, kHeld}},
        {"the held key released as the dialog takes the keyboard, then repeated there",
         {{kHeld, false, true}, {kHeld, true, false}, kDialogEnds},
         {kReturn}},
    };
    RealDialogs realDialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->PushKey(kHeld.scancode, kHeld.symbol, true);
        window->PumpAll();
        window->Clear();
        const DialogInput input = {window->SdlId(), c.whileUp};
        TemplateBuilder t = JumpToTimeTemplate();
        const INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), window->Handle(),
                                                       SendingProc, LPARAM(&input));
        ASSERT_EQ(IDOK, result) << "the dialog did not take the keys";
        for (const PressedKey& key : c.releasedAfter)
            window->PushKey(key.scancode, key.symbol, false);
        window->PumpAll();

        auto messages = window->Messages({WM_KEYDOWN, WM_KEYUP});
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(UINT(WM_KEYUP), messages[0].message);
        EXPECT_EQ(WPARAM(kHeld.virtualKey), messages[0].wParam);
        EXPECT_FALSE(GetKeyState(kHeld.virtualKey) & 0x8000);
    }
}

// The owner of the dialog up now, sent a close from its frame.
const RecordingWindow* gClosedOwner = nullptr;

// Once up, the owner is sent a close from its frame and then Return on the
// dialog, so that the dialog's own loop meets the close before it ends.
INT_PTR CALLBACK ClosingOwnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 0, 1, nullptr);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, 0);
        gClosedOwner->PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        RecordingWindow::PushKeyTo(SDL_GetWindowID(VellSdlWindowOf(dialog)), kReturn.scancode,
                                   kReturn.symbol, true);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return FALSE;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// A close of a window from its frame (the window manager's close button)
// while a box or a dialog is up is input to a disabled window, dropped and
// never carried out once the box or dialog has gone; a close sent once
// nothing is up reaches the window.
TEST_F(InputTranslationTest, AFrameCloseWhileABoxOrDialogIsUpIsDroppedAndOneAfterCounts)
{
    RealDialogs realDialogs;
    const struct {
        const char* what;
        std::function<void()> closeWhileUp;
    } cases[] = {
        {"a box",
         [&] {
             window->PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
             VellDropInputSentSoFar();
         }},
        {"a dialog",
         [&] {
             gClosedOwner = window.get();
             TemplateBuilder t = JumpToTimeTemplate();
             EXPECT_EQ(IDOK, DialogBoxIndirectParamA(nullptr, t.Get(), window->Handle(),
                                                     ClosingOwnerProc, 0))
                 << "the dialog did not end on Return";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->Clear();
        c.closeWhileUp();
        window->PumpAll();
        EXPECT_TRUE(window->Messages({WM_CLOSE}).empty()) << "the close was carried out";

        window->Clear();
        window->PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        window->PumpAll();
        EXPECT_EQ(1u, window->Messages({WM_CLOSE}).size()) << "a close once nothing is up";
    }
}

}  // namespace
