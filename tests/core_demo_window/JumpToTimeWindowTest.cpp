// The jump-to-time key of a playback opens a real window on an X server;
// the time typed into it moves the playback and is kept for next time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/user32/QuitHooks.h"
#include "support/Patience.h"
#include "support/QuitWatchdog.h"
#include "support/SettingsFolder.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

class PlayingApp : public Vell::VellAppBase {
public:
    PlayingApp()
    {
        mRegKey = "Demo Window Test";
        mPlaying = true;
        mDemoTotalUpdates = 60000;
        mUpdateCount = 10;
        mLoadingThreadWanted = false;
    }
};

std::string StoredJumpTime()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Demo Window Test", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "<no key>";
    char text[1001] = {};
    DWORD type = 0;
    DWORD size = 1000;
    LONG status = RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::string(text) : "<missing>";
}

TEST(JumpToTimeWindow, TheTypedTimeMovesThePlaybackAndIsKept)
{
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    SettingsFolder settings("vell_demo_window");
    ASSERT_TRUE(settings.Made());
    // The program's key exists once it has run; the dialog only opens it.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Demo Window Test", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    VellForceScriptedDialogs(0);
    ASSERT_FALSE(VellDialogsScripted());

    // Types only once the dialog has the keyboard: keys sent earlier are lost.
    // The user's step that gave up is named; the watchdog's thread has
    // ended when it is read.
    VellWatchDialogActivations();
    std::string gaveUp = "the user's steps never ran";
    QuitWatchdog user(kEventPatienceMs, [&]() {
        if (!FocusWindow("Jump To Time"))
            gaveUp = "FocusWindow found or focused no dialog";
        else if (!VellWaitForDialogActivation("Jump To Time", kEventPatienceMs))
            gaveUp = "the focused dialog never took the keyboard";
        else if (!TypeAndEnter("1:30"))
            gaveUp = "xdotool failed to type into the dialog";
        else
            gaveUp.clear();
    });
    {
        PlayingApp app;
        app.HandleDemoPlaybackKey('j');
        user.Finish();
        EXPECT_EQ("", gaveUp);
        EXPECT_EQ(60000 - 9100, app.mFastForwardTarget);
    }
    EXPECT_EQ("1:30", StoredJumpTime());
    VellForceScriptedDialogs(-1);
    VellDropQuitRequests();
    server.Stop();
}

}  // namespace
