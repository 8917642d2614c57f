// The X event filter behind the corrections of X11InputCorrections.h.
#include "platform/user32/X11InputCorrections.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <set>

#include "platform/user32/X11KeyRepeats.h"

namespace {

// X numbers the wheel's notches as buttons 4 to 7 and the side buttons
// from 8 on, which SDL renumbers from SDL_BUTTON_X1.
const unsigned kFirstWheelButton = 4;
const unsigned kLastWheelButton = 7;
const unsigned kFirstSideButton = 8;

// The X button event SDL is turning into events of its own right now:
// valid from its raw copy until the next X event comes in.
struct XButton {
    bool current = false;
    bool pressed = false;
    Uint8 button = 0;
    Window window = 0;
    int x = 0;
    int y = 0;
    // SDL's button event for it has been placed; only the motion SDL makes
    // up after a release may follow.
    bool buttonPlaced = false;
};

// Touched only inside the filter, which SDL calls under a lock of its own.
XButton gButton;
// The SDL windows seen so far. SDL offers no lookup from an X window to
// its own, but each of its windows announces itself with window events
// (shown, at the latest) before anyone can click it.
std::set<Uint32> gSdlWindowIds;

Uint8 SdlButtonOf(unsigned xButton)
{
    return Uint8(xButton >= kFirstSideButton ? xButton - (kFirstSideButton - SDL_BUTTON_X1)
                                             : xButton);
}

void NoteXEvent(const XEvent& event)
{
    gButton = XButton();
    if (event.type != ButtonPress && event.type != ButtonRelease)
        return;
    const XButtonEvent& button = event.xbutton;
    if (button.button >= kFirstWheelButton && button.button <= kLastWheelButton)
        return;
    gButton.current = true;
    gButton.pressed = event.type == ButtonPress;
    gButton.button = SdlButtonOf(button.button);
    gButton.window = button.window;
    gButton.x = button.x;
    gButton.y = button.y;
}

// The SDL window behind an X window, or 0.
Uint32 SdlWindowIdOf(Window xWindow)
{
    for (auto id = gSdlWindowIds.begin(); id != gSdlWindowIds.end();) {
        SDL_Window* window = SDL_GetWindowFromID(*id);
        if (!window) {
            id = gSdlWindowIds.erase(id);
            continue;
        }
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
            info.info.x11.window == xWindow)
            return *id;
        ++id;
    }
    return 0;
}

// Gives a mouse event the window and position of the X button event; the
// renderer's own watch, which comes after the filter, then maps the
// position into a scaled display's frame as for any mouse event of SDL.
template <typename MouseEvent>
void Place(MouseEvent& event)
{
    const Uint32 window = SdlWindowIdOf(gButton.window);
    if (!window)
        return;
    event.windowID = window;
    event.x = gButton.x;
    event.y = gButton.y;
}

bool IsSdlEventOfTheButton(const SDL_MouseButtonEvent& event)
{
    return gButton.current && !gButton.buttonPlaced && event.which != SDL_TOUCH_MOUSEID &&
           event.button == gButton.button && (event.type == SDL_MOUSEBUTTONDOWN) == gButton.pressed;
}

// SDL calls this for every event it is about to queue; what it changes in
// the event is what gets queued (and what the watches after it see).
int SDLCALL CorrectInputByX11(void*, SDL_Event* event)
{
    switch (event->type) {
    case SDL_SYSWMEVENT:
        if (event->syswm.msg && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
            NoteXEvent(event->syswm.msg->msg.x11.event);
            VellNoteX11KeyEvent(event->syswm.msg->msg.x11.event);
        }
        // Wanted here only: no reader of the queue sees them.
        return 0;
    case SDL_WINDOWEVENT:
        gSdlWindowIds.insert(event->window.windowID);
        return 1;
    case SDL_KEYDOWN:
        VellMarkX11KeyRepeat(event->key);
        return 1;
    case SDL_MOUSEMOTION:
        if (gButton.current && event->motion.which != SDL_TOUCH_MOUSEID)
            Place(event->motion);
        return 1;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (IsSdlEventOfTheButton(event->button)) {
            Place(event->button);
            gButton.buttonPlaced = true;
        }
        return 1;
    default:
        return 1;
    }
}

}  // namespace

void VellCorrectInputByX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    gButton = XButton();
    // Setting the filter drops what is queued: the video has only just come
    // up, so nothing of it is input yet.
    SDL_SetEventFilter(CorrectInputByX11, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}
