// A sound missing from the program's folder stops the game's loading with
// its fatal error, shown in a box of its own (a process of its own) that
// the game waits for. SIGTERM, SIGINT or SIGHUP, each of which ends the game
// at any other time, ends it then too, and its box with it; SIGINT the game
// was started with ignored ends neither.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "ProgramFolder.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/SignalIgnored.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "support/XvfbServer.h"

namespace {

using namespace std::chrono_literals;
using namespace gamewindow;

const std::string kDataFolder = VELL_GAME_DATA;
const char* const kMissingSound = "bounce.wav";
const char* const kBoxLine = "MessageBox [FATAL ERROR] Failed to load sound: sounds/bounce";
const char* const kBoxTitle = "FATAL ERROR";

struct EndingSignal {
    const char* name;
    int number;
};

const EndingSignal kEndingSignals[] = {
    {"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};

std::string SignalName(const ::testing::TestParamInfo<EndingSignal>& info)
{
    return info.param.name;
}

// The processes the program started, read from each of its threads.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "children");
        pid_t child;
        while (in >> child)
            children.push_back(child);
    }
    return children;
}

bool BoxShown()
{
    TopLevelWindow box;
    return FindTopLevelWindow(kBoxTitle, WindowKind::MessageBox, &box);
}

// Gone, or ended and waiting only to be collected.
bool ProcessEnded(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return true;
    const size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.compare(nameEnd + 2, 1, "Z") == 0;
}

class LoadingErrorBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDataFolder + "/sounds/" + kMissingSound))
            GTEST_SKIP() << "no generated data tree in " << kDataFolder;
        if (XvfbServer::FindProgram("xwininfo").empty())
            GTEST_SKIP() << "xwininfo is needed to see the box";
        VELL_START_XVFB_OR_SKIP(server);
        ASSERT_TRUE(MakeProgramFolder(programFolder));
        // The sounds folder of the run: every sound but one.
        const std::string sounds = programFolder.Path("sounds");
        std::filesystem::remove(sounds);
        std::filesystem::create_directory(sounds);
        for (const auto& entry : std::filesystem::directory_iterator(kDataFolder + "/sounds")) {
            if (entry.path().filename() != kMissingSound)
                std::filesystem::create_symlink(entry.path(), sounds / entry.path().filename());
        }
    }

    std::unique_ptr<ChildProcess> StartGame()
    {
        std::vector<std::string> env = home.HomeSettings();
        // A setting without "=" takes the test runner's scripted answers
        // away: the box is a real one.
        env.insert(env.end(), {"VELL_SETTINGS_DIR=" + home.Path("settings"),
                               "SDL_AUDIODRIVER=dummy", "DISPLAY=" + server.DisplayName(),
                               "SDL_VIDEODRIVER=x11", "VELL_SCRIPTED_MESSAGEBOX"});
        return std::make_unique<ChildProcess>(std::vector<std::string>{ProgramIn(programFolder)},
                                              env, programFolder.Root());
    }

    // Waits for the box; its process, or 0 when it did not come.
    pid_t WaitForBox(ChildProcess& game)
    {
        EXPECT_TRUE(game.WaitForOutput(kBoxLine, kStartPatience)) << game.Output();
        EXPECT_TRUE(WaitUntil(BoxShown, kEventPatience)) << game.Output();
        const std::vector<pid_t> boxes = ChildrenOf(game.Pid());
        EXPECT_EQ(1u, boxes.size()) << "the box is not a process of the game's own";
        return boxes.size() == 1 ? boxes.front() : 0;
    }

    void ExpectEndedWithItsBox(ChildProcess& game, pid_t box)
    {
        EXPECT_EQ(0, game.WaitForExit(kEventPatience)) << game.Output();
        EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(box); }, kEventPatience))
            << "the box outlived the game";
        EXPECT_TRUE(WaitUntil([] { return !BoxShown(); }, kEventPatience));
    }

    XvfbServer server;
    TestFolder home{"tessarine_loading_box"};
    TestFolder programFolder{"tessarine_loading_box_program"};
};

class LoadingErrorBoxTest : public LoadingErrorBox,
                            public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(LoadingErrorBoxTest, EndsTheGameAndItsBox)
{
    std::unique_ptr<ChildProcess> game = StartGame();
    const pid_t box = WaitForBox(*game);
    ASSERT_NE(0, box);

    ASSERT_TRUE(game->Signal(GetParam().number));
    ExpectEndedWithItsBox(*game, box);
}

// An ignored signal is dropped as it is sent, so what it leaves is there to
// be seen at once.
TEST_F(LoadingErrorBox, SigintIgnoredFromTheStartLeavesTheGameAndItsBoxAlone)
{
    std::unique_ptr<ChildProcess> game;
    {
        const SignalIgnored ignored(SIGINT);
        game = StartGame();
    }
    const pid_t box = WaitForBox(*game);
    ASSERT_NE(0, box);

    // Control+C at the script's terminal reaches the game and its box alike.
    ASSERT_TRUE(game->Signal(SIGINT));
    ASSERT_EQ(0, kill(box, SIGINT));
    EXPECT_TRUE(IgnoresSignal(game->Pid(), SIGINT));
    EXPECT_TRUE(IgnoresSignal(box, SIGINT));
    EXPECT_FALSE(ProcessEnded(box));
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(ProcessEnded(game->Pid()));

    ASSERT_TRUE(game->Signal(SIGTERM));
    ExpectEndedWithItsBox(*game, box);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadingErrorBoxTest, ::testing::ValuesIn(kEndingSignals),
                         SignalName);

}  // namespace
