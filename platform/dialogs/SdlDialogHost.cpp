#include "platform/dialogs/SdlDialogHost.h"

#include <algorithm>
#include <map>

#include "platform/dialogs/X11ModalDialog.h"
#include "platform/kernel32/CodePage1252.h"
#include "platform/user32/MessageBoxPlacer.h"
#include "platform/user32/ModalInput.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace {

// The dialogs on screen now; nested ones stack.
std::map<const DialogWindow*, SDL_Window*> gShownDialogs;

// Short enough for a dialog's fast timers.
const Uint32 kWaitMs = 10;

// SDL keys to the virtual-key codes the dialog routes on.
int VirtualKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_SPACE:
        return VK_SPACE;
    default:
        if (key >= SDLK_a && key <= SDLK_z)
            return 'A' + (key - SDLK_a);
        return 0;
    }
}

Uint32 WindowIdOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    default:
        return 0;
    }
}

// Events of other windows that must survive the dialog: the owner still
// needs to learn about exposure, focus and size changes, and the release of
// a press it saw before the dialog came.
bool MustKeep(const SDL_Event& e)
{
    return e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYUP;
}

// As Windows' modal loops send WM_PAINT on to every window, a program window
// uncovered while the dialog is up (the dialog dragged over it) paints itself
// at once instead of keeping the dialog's picture until the dialog ends.
void PaintIfUncovered(const SDL_Event& e)
{
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED)
        return;
    const HWND window = VellWindowOfSdl(SDL_GetWindowFromID(e.window.windowID));
    if (window && InvalidateRect(window, nullptr, FALSE))
        UpdateWindow(window);
}

}  // namespace

SdlDialogHost::SdlDialogHost(DialogWindow& dialog) : dialog_(dialog) {}

SdlDialogHost::~SdlDialogHost()
{
    gShownDialogs.erase(&dialog_);
    if (startedTextInput_)
        SDL_StopTextInput();
    canvas_.reset();
    // What was held back happened before anything the closing takes in.
    for (SDL_Event& e : heldBack_)
        SDL_PushEvent(&e);
    if (window_) {
        for (const SDL_Event& press : pressesHeld_)
            VellDropReleaseOfPress(press);
        TakeInputSentBeforeClosing();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        VellReactivateOwner(dialog_.Owner());
    }
    if (quitSeen_) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// Input sent to the other windows until now came while the dialog was up
// (or a box it raised, which ended it), and is dropped; what comes once its
// window has gone from the screen counts. A press may end the dialog (a
// double click on a file) while its release is still on its way to the
// window. SDL drops input for a window it has forgotten, and would then take
// the button as held for good and ignore the next press anywhere. Hiding the
// window ends the server's hold of the mouse on it, so a later release goes
// to the window below, and what was sent to it before is taken in while SDL
// still knows it.
void SdlDialogHost::TakeInputSentBeforeClosing()
{
    VellDropInputSentSoFar();
    SDL_HideWindow(window_);
    SDL_PumpEvents();
}

bool SdlDialogHost::Open()
{
    const std::string title = VellCp1252ToUtf8(dialog_.Caption());
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    if (!dialog_.Centred()) {
        const SDL_Point corner = PlacedCorner();
        x = corner.x;
        y = corner.y;
    }
    window_ = SDL_CreateWindow(title.c_str(), x, y, dialog_.ClientWidth(), dialog_.ClientHeight(),
                               SDL_WINDOW_HIDDEN);
    if (!window_)
        return false;
    // SDL may make the window anew for its surface: done while it is hidden,
    // the window shown is the one kept, and a focus given to it as it
    // appears stays. Its ties to the owner go on the window kept.
    SDL_GetWindowSurface(window_);
    TieToOwner();
    SDL_ShowWindow(window_);
    windowId_ = SDL_GetWindowID(window_);
    gShownDialogs[&dialog_] = window_;
    canvas_.reset(new DialogCanvas(dialog_.ClientWidth(), dialog_.ClientHeight()));
    if (!SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        startedTextInput_ = true;
    }
    SDL_RaiseWindow(window_);
    return true;
}

// As on Windows, an owned dialog stays above its owner, and a click on the
// owner leaves the keyboard with the dialog. A window manager learns so only
// from a window it has not yet seen shown.
void SdlDialogHost::TieToOwner()
{
    SDL_Window* owner = dialog_.Owner() ? VellSdlWindowOf(dialog_.Owner()) : nullptr;
    if (!owner || SDL_SetWindowModalFor(window_, owner) != 0)
        return;
    VellMarkX11ModalDialog(window_);
}

// Where the template places the dialog from its owner's client area, kept
// on the screen of the owner.
SDL_Point SdlDialogHost::PlacedCorner() const
{
    POINT origin = dialog_.Placement();
    if (dialog_.Owner())
        ClientToScreen(dialog_.Owner(), &origin);
    SDL_Window* owner = dialog_.Owner() ? VellSdlWindowOf(dialog_.Owner()) : nullptr;
    const int display = owner ? std::max(0, SDL_GetWindowDisplayIndex(owner)) : 0;
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(display, &screen) != 0)
        return SDL_Point{int(origin.x), int(origin.y)};
    return MessageBoxPlacer::KeptOnScreen(SDL_Point{int(origin.x), int(origin.y)},
                                          dialog_.ClientWidth(), dialog_.ClientHeight(), screen);
}

SDL_Window* SdlDialogHost::WindowOf(const DialogWindow& dialog)
{
    const auto shown = gShownDialogs.find(&dialog);
    return shown == gShownDialogs.end() ? nullptr : shown->second;
}

void SdlDialogHost::Present()
{
    dialog_.Paint(*canvas_);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(canvas_->Pixels()), canvas_->Width(), canvas_->Height(), 32,
        canvas_->Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (source) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(window_);
}

void SdlDialogHost::Run()
{
    Present();
    while (!dialog_.Ended()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kWaitMs)) {
            Handle(event);
            while (!dialog_.Ended() && SDL_PollEvent(&event))
                Handle(event);
        }
        dialog_.DeliverDueTimers();
        if (!dialog_.Ended() && dialog_.Dirty())
            Present();
    }
}

void SdlDialogHost::HandleKey(const SDL_KeyboardEvent& key)
{
    const int virtualKey = VirtualKeyOf(key.keysym.sym);
    if (!virtualKey)
        return;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    dialog_.KeyDown(virtualKey, shift, control);
}

void SdlDialogHost::HandleText(const char* utf8)
{
    for (char c : VellUtf8ToCp1252(utf8)) {
        if (dialog_.Ended())
            return;
        dialog_.Char(c);
    }
}

// Whether the key's release is held back for another window. As the
// dialog's window takes the keyboard, SDL releases the keys held in the
// window it took it from; the server's repeats of such a key, still held,
// then come to the dialog as new presses.
bool SdlDialogHost::HoldsBackReleaseOf(const SDL_Event& keyPress) const
{
    return std::any_of(heldBack_.begin(), heldBack_.end(), [&](const SDL_Event& e) {
        return e.type == SDL_KEYUP && e.key.keysym.scancode == keyPress.key.keysym.scancode;
    });
}

void SdlDialogHost::NotePressOrRelease(const SDL_Event& event)
{
    const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    // A repeat belongs to the press that began it, also where that press was
    // another window's.
    if ((!key && !button) ||
        (event.type == SDL_KEYDOWN && (event.key.repeat || HoldsBackReleaseOf(event))))
        return;
    auto samePress = [&](const SDL_Event& press) {
        return key ? press.type == SDL_KEYDOWN &&
                         press.key.keysym.scancode == event.key.keysym.scancode
                   : press.type == SDL_MOUSEBUTTONDOWN &&
                         press.button.button == event.button.button;
    };
    pressesHeld_.erase(std::remove_if(pressesHeld_.begin(), pressesHeld_.end(), samePress),
                       pressesHeld_.end());
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_KEYDOWN)
        pressesHeld_.push_back(event);
}

void SdlDialogHost::Handle(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        quitSeen_ = true;
        dialog_.RequestClose();
        if (!dialog_.Ended())
            dialog_.End(IDCANCEL);
        return;
    }
    if (VellTakeInputOfDroppedPress(event))
        return;
    const Uint32 id = WindowIdOf(event);
    if (!IsOurs(id)) {
        PaintIfUncovered(event);
        if (id != 0 && !VellDropModalInput(event) && MustKeep(event))
            heldBack_.push_back(event);
        return;
    }
    NotePressOrRelease(event);
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            dialog_.RequestClose();
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            dialog_.Invalidate();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            dialog_.Activate(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            dialog_.Activate(false);
        break;
    case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            dialog_.MouseDown(event.button.x, event.button.y, event.button.clicks);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            dialog_.MouseUp(event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        dialog_.MouseMove(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        dialog_.Wheel(x, y, event.wheel.y);
        break;
    }
    default:
        break;
    }
}
