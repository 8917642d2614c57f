// An application object without a window, run in a temporary working
// folder, with keys sent through its window procedure and dispatcher as a
// user's keys would be.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/WorkingFolder.h"

class DevToolsApp : public Vell::VellAppBase {
public:
    DevToolsApp()
    {
        mLoadingThreadWanted = false;
        mCommandLineRead = true;
    }
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline HWND DevToolsFakeWindow()
{
    return (HWND)(uintptr_t)0x2468;
}

// Queues a key press as the window procedure would and dispatches it.
inline void PressKey(Vell::VellAppBase& app, int key, bool system = false)
{
    app.HandleWindowMessage(DevToolsFakeWindow(), system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
    app.DispatchQueuedMessages(false);
}

inline void ReleaseKey(Vell::VellAppBase& app, int key, bool system = false)
{
    app.HandleWindowMessage(DevToolsFakeWindow(), system ? WM_SYSKEYUP : WM_KEYUP, key, 0);
    app.DispatchQueuedMessages(false);
}

// Control+Alt+D, all keys released again.
inline void ToggleDebugKeys(Vell::VellAppBase& app)
{
    PressKey(app, VK_CONTROL);
    PressKey(app, VK_MENU, true);
    PressKey(app, 'D', true);
    ReleaseKey(app, 'D', true);
    ReleaseKey(app, VK_MENU, true);
    ReleaseKey(app, VK_CONTROL);
}

// Presses key with the given modifiers held, then lets them all go.
inline void PressWith(Vell::VellAppBase& app, int key, bool shift, bool control, bool alt = false)
{
    if (shift)
        PressKey(app, VK_SHIFT);
    if (control)
        PressKey(app, VK_CONTROL);
    if (alt)
        PressKey(app, VK_MENU, true);
    PressKey(app, key, alt);
    ReleaseKey(app, key, alt);
    if (alt)
        ReleaseKey(app, VK_MENU, true);
    if (control)
        ReleaseKey(app, VK_CONTROL);
    if (shift)
        ReleaseKey(app, VK_SHIFT);
}
