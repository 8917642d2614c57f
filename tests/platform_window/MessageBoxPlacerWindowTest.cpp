// A box's placer watches the screen from descriptors of its own; a program
// started meanwhile (an opener, the box's own process) gets none of them.
// Under a window manager, which places boxes itself, it does not watch.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform_core/RecordingWindow.h"
#include "platform/user32/MessageBoxPlacer.h"
#include "platform/user32/SdlWindow.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/WindowManager.h"
#include "support/XvfbServer.h"

namespace {

constexpr int kOwnerWidth = 200;
constexpr int kOwnerHeight = 150;

std::set<std::string> OwnDescriptors()
{
    std::set<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        descriptors.insert(entry.path().filename().string());
    return descriptors;
}

// What a program started now has open, as it lists it itself.
std::string DescriptorsOfAProgramStartedNow()
{
    ChildProcess lister({"/bin/ls", "/proc/self/fd"}, {});
    EXPECT_EQ(0, lister.WaitForExit(kEventPatience)) << lister.Output();
    return lister.Output();
}

TEST(MessageBoxPlacerWindow, ItsDescriptorsDoNotReachAProgramStartedWhileItWatches)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    RecordingWindow owner(0, kOwnerWidth, kOwnerHeight, true);
    ASSERT_NE(owner.SdlId(), 0u) << SDL_GetError();
    const std::set<std::string> ownBefore = OwnDescriptors();
    const std::string before = DescriptorsOfAProgramStartedNow();
    MessageBoxPlacer placer(VellSdlWindowOf(owner.Handle()));
    ASSERT_GT(OwnDescriptors().size(), ownBefore.size()) << "the placer does not watch";
    EXPECT_EQ(before, DescriptorsOfAProgramStartedNow());
}

TEST(MessageBoxPlacerWindow, DoesNotWatchUnderAWindowManager)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    // Shown before the manager starts, which takes in the windows it finds:
    // one shown while it starts up may never be mapped.
    RecordingWindow owner(0, kOwnerWidth, kOwnerHeight, true);
    ASSERT_NE(owner.SdlId(), 0u) << SDL_GetError();
    WindowManager manager;
    VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    const std::set<std::string> before = OwnDescriptors();
    MessageBoxPlacer placer(VellSdlWindowOf(owner.Handle()));
    EXPECT_EQ(before, OwnDescriptors());
}

}  // namespace
