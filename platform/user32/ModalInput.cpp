// What a modal box or dialog keeps from the program's windows.
#include "platform/user32/ModalInput.h"

#include <set>
#include <vector>

#include "platform/user32/SdlVideo.h"

namespace {

// Presses dropped whose releases have not come yet. Touched only on the
// thread that pumps SDL's events.
std::set<Uint8> gDroppedButtons;
std::set<SDL_Scancode> gDroppedKeys;
// The latest key press or repeat was dropped, so the text it types goes too.
bool gTextOfDroppedKey = false;

bool IsInput(Uint32 type)
{
    switch (type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

bool IsRelease(Uint32 type)
{
    return type == SDL_MOUSEBUTTONUP || type == SDL_KEYUP;
}

// The window manager's close (the frame's close button) is input to the
// window too: Windows offers a disabled owner no close either.
bool IsCloseRequest(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
}

}  // namespace

bool VellTakeInputOfDroppedPress(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A release that never came must not take the next click's along.
        gDroppedButtons.erase(event.button.button);
        return false;
    case SDL_MOUSEBUTTONUP:
        return gDroppedButtons.erase(event.button.button) > 0;
    case SDL_KEYDOWN:
        if (gDroppedKeys.count(event.key.keysym.scancode) && event.key.repeat) {
            gTextOfDroppedKey = true;
            return true;
        }
        gDroppedKeys.erase(event.key.keysym.scancode);
        gTextOfDroppedKey = false;
        return false;
    case SDL_KEYUP:
        return gDroppedKeys.erase(event.key.keysym.scancode) > 0;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return gTextOfDroppedKey;
    default:
        return false;
    }
}

void VellDropReleaseOfPress(const SDL_Event& press)
{
    if (press.type == SDL_MOUSEBUTTONDOWN)
        gDroppedButtons.insert(press.button.button);
    // A repeat not taken as a dropped press's is of a key whose press got
    // through: the window holds it until its release.
    if (press.type == SDL_KEYDOWN && !press.key.repeat)
        gDroppedKeys.insert(press.key.keysym.scancode);
}

bool VellDropModalInput(const SDL_Event& event)
{
    if (IsCloseRequest(event))
        return true;
    if (!IsInput(event.type) || IsRelease(event.type))
        return false;
    VellDropReleaseOfPress(event);
    if (event.type == SDL_KEYDOWN)
        gTextOfDroppedKey = true;
    return true;
}

void VellDropInputSentSoFar()
{
    // Only the thread that pumps may take events in; a box shown from another
    // thread keeps nothing from the windows.
    if (!VellOnSdlVideoThread())
        return;
    SDL_PumpEvents();
    std::vector<SDL_Event> kept;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!VellTakeInputOfDroppedPress(event) && !VellDropModalInput(event))
            kept.push_back(event);
    }
    if (!kept.empty())
        SDL_PeepEvents(kept.data(), int(kept.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}
