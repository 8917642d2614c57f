#include "support/NoDisplay.h"

std::vector<std::string> NoDisplaySettings(const std::string& driver)
{
    // A name without "=" removes the setting from the child's environment.
    return {"DISPLAY", "WAYLAND_DISPLAY", "VELL_SCRIPTED_MESSAGEBOX",
            driver.empty() ? std::string("SDL_VIDEODRIVER") : "SDL_VIDEODRIVER=" + driver};
}
