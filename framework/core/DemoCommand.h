// Event codes of the demo event stream. Short-form codes take 1 bit, long
// ones 5 bits; the numbers are stored in demo files.
#pragma once

namespace Vell {

enum DemoCommand {
    // Short form.
    DEMO_MOUSE_SMALL_MOVE = 0,
    DEMO_MOUSE_BUTTON = 1,

    // Long form.
    DEMO_MOUSE_FAR_MOVE = 0,
    DEMO_ACTIVATION = 1,
    DEMO_MINIMIZED = 2,
    DEMO_KEY_DOWN = 3,
    DEMO_KEY_UP = 4,
    DEMO_CHARACTER = 5,
    DEMO_CLOSE = 6,
    DEMO_MOUSE_ENTER = 7,
    DEMO_MOUSE_LEAVE = 8,
    DEMO_LOADING_COMPLETE = 9,
    // The desktop told late that no program could open the web address.
    DEMO_BROWSE_REFUSED = 10,
    DEMO_REGISTRY_READ = 11,
    DEMO_REGISTRY_WRITE = 12,
    DEMO_FILE_PRESENT = 14,
    DEMO_FILE_READ = 15,
    DEMO_FILE_WRITE = 16,
    DEMO_HTTP_RESULT = 17,
    DEMO_DATA_BLOCK = 18,
    DEMO_MOUSE_WHEEL = 21,
    DEMO_SCREEN_MODE = 23,
    DEMO_FILLER = 31
};

}  // namespace Vell
