// Linked only by tests: the programs never reach these.
#include "platform/user32/QuitHooks.h"

#include <SDL.h>

void VellRequestQuitFromDesktop()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void VellDropQuitRequests()
{
    SDL_FlushEvent(SDL_QUIT);
}
