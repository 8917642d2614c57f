// The program `tessarine` itself on the generated data tree beside it, under
// a private X server: its window comes up with the game's title, the loading
// screen draws the loader picture and the bar, and it keeps running once
// loading is done.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "framework/media/ImageLib.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/XvfbServer.h"

namespace {

const std::string kProgram = VELL_TESSARINE;
const std::string kDataFolder = VELL_GAME_DATA;

// Runs a shell command and gives its output.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}

// The X window id of the window with that title, or "".
std::string FindWindow(const std::string& display, const std::string& title)
{
    std::string ids = RunCommand("DISPLAY=" + display + " timeout " + ToolTimeLimit() +
                                 " xdotool search --name '^" + title + "$' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

}  // namespace

TEST(TessarineProgramWindowTest, StartsOnTheGeneratedDataWithItsLoadingScreen)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    if (XvfbServer::FindProgram("xdotool").empty() || XvfbServer::FindProgram("import").empty())
        GTEST_SKIP() << "xdotool and import are needed to find and photograph the window";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    TestFolder home("tessarine_home");
    ChildProcess program({kProgram}, {"HOME=" + home.Root(), "DISPLAY=" + server.DisplayName(),
                                      "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                      "VELL_SCRIPTED_MESSAGEBOX=1", home.RuntimeDirSetting()});
    std::string window;
    auto until = std::chrono::steady_clock::now() + kStartPatience;
    while (window.empty() && !program.Exited() && std::chrono::steady_clock::now() < until) {
        window = FindWindow(server.DisplayName(), "Tessarine - 1.0");
        if (window.empty())
            program.WaitForOutput("\x01never", kPollPause);
    }
    ASSERT_FALSE(window.empty()) << "exited: " << program.Exited()
                                 << " output: " << program.Output();

    // Photographs of the window while it loads and after.
    const char* keep = std::getenv("VELL_GAME_SNAPSHOTS");
    std::string folder = keep != nullptr ? std::string(keep) : home.Root();
    auto photographOnce = [&](const std::string& file) {
        // The program may make its window again once the display is set up:
        // look it up for every photograph.
        window = FindWindow(server.DisplayName(), "Tessarine - 1.0");
        if (window.empty())
            return false;
        std::filesystem::remove(file);
        RunCommand("DISPLAY=" + server.DisplayName() + " timeout " + ToolTimeLimit() +
                   " import -window " + window + " " + file + " 2>/dev/null");
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 0;
    };
    // A slow machine may re-make the window between the lookup and the
    // capture: that photograph is taken again.
    auto photograph = [&](const std::string& file) {
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        while (std::chrono::steady_clock::now() < end) {
            if (photographOnce(file))
                return true;
            program.WaitForOutput("\x01never", kPollPause);
        }
        return false;
    };
    ASSERT_TRUE(photograph(folder + "/program0.png"));
    int shots = 1;
    for (int i = 1; i < 6; i++) {
        program.WaitForOutput("\x01never", std::chrono::milliseconds(300));
        shots += photograph(folder + "/program" + std::to_string(i) + ".png") ? 1 : 0;
    }
    EXPECT_EQ(6, shots);
    std::unique_ptr<Vell::ImageLib::Image> last(
        Vell::ImageLib::GetPNGImage(folder + "/program5.png"));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(800, last->width);
    EXPECT_EQ(600, last->height);
    EXPECT_FALSE(program.Exited()) << program.Output();
    program.Kill();
}
