// How the program `tessarine` ends when it cannot show itself or is told to
// stop. Where there is no display (SDL left to choose its video driver, which
// then finds only a headless one, or the X11 driver named with no X server),
// the display cannot be set up: the game says so in its fatal error and ends
// with 1 within seconds, also when a 3D display was chosen in an earlier run.
// Under a private X server, SIGTERM ends the game at its title screen with
// its settings saved, and so does SIGHUP, which the game gets when the
// terminal it was started from is closed; a game started with SIGHUP
// ignored (under nohup) goes on ignoring it.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "ProgramFolder.h"
#include "support/ChildProcess.h"
#include "support/NoDisplay.h"
#include "support/Patience.h"
#include "support/SignalIgnored.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace {

using namespace gamewindow;

const std::string kDataFolder = VELL_GAME_DATA;

bool ShowsTitleScreen(const Vell::ImageLib::Image& picture)
{
    return ShowsColour(picture, kOptionsButtonFace, kMenuButtonFace);
}

// Each run has a home, settings, a runtime folder and a program folder of
// its own.
class TessarineEndingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
            GTEST_SKIP() << "no generated data tree in " << kDataFolder;
        ASSERT_TRUE(MakeProgramFolder(programFolder));
    }

    ChildProcess* Start(const std::vector<std::string>& settings)
    {
        std::vector<std::string> env = home.HomeSettings();
        env.insert(env.end(),
                   {"VELL_SETTINGS_DIR=" + home.Path("settings"), "SDL_AUDIODRIVER=dummy"});
        env.insert(env.end(), settings.begin(), settings.end());
        program.reset(new ChildProcess({ProgramIn(programFolder)}, env, programFolder.Root()));
        return program.get();
    }

    TestFolder home{"tessarine_ending"};
    TestFolder programFolder{"tessarine_ending_program"};
    std::unique_ptr<ChildProcess> program;
};

class TessarineWithoutDisplayTest : public TessarineEndingTest,
                                    public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(TessarineWithoutDisplayTest, SaysTheDisplayFailedAndEndsWithOne)
{
    if (GetParam().stored3D) {
        std::filesystem::create_directories(home.Path("settings"));
        home.WriteText("settings/tessarine.settings", Stored3DChoice("Tessarine"));
    }
    ChildProcess* game = Start(NoDisplaySettings(GetParam().driver));
    EXPECT_EQ(1, game->WaitForExit(kEventPatience)) << game->Output();
    EXPECT_NE(std::string::npos, game->Output().find(kDisplayFailureText)) << game->Output();
}

INSTANTIATE_TEST_SUITE_P(Table, TessarineWithoutDisplayTest, ::testing::ValuesIn(NoDisplayCases()),
                         NoDisplayCaseName);

// A run that ended in order has saved its settings and no longer marks
// itself in progress.
const char* const kEndedInOrder = "\"InProgress\"=dword:00000000";

struct EndingSignal {
    const char* name;
    int signal;
};

const EndingSignal kEndingSignals[] = {{"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

// The game on a private X server.
class TessarineOnADisplayTest : public TessarineEndingTest {
protected:
    void SetUp() override
    {
        TessarineEndingTest::SetUp();
        if (!WindowPictureAvailable())
            GTEST_SKIP() << "xdotool, timeout and import are needed to see the title screen";
        VELL_START_XVFB_OR_SKIP(server);
    }

    ChildProcess* StartAtTitleScreen()
    {
        ChildProcess* game = Start({"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11",
                                    "VELL_SCRIPTED_MESSAGEBOX=1"});
        if (!WaitForWindowPicture(*game, kTitle, home.Path("title.png"), ShowsTitleScreen,
                                  kStartPatience))
            ADD_FAILURE() << "the title screen never showed: " << game->Output();
        return game;
    }

    std::string Settings() const { return home.ReadText("settings/tessarine.settings"); }

    XvfbServer server;
};

class TessarineSignalTest : public TessarineOnADisplayTest,
                            public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(TessarineSignalTest, EndsTheGameAtItsTitleScreenWithItsSettingsSaved)
{
    ChildProcess* game = StartAtTitleScreen();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(game->Signal(GetParam().signal));
    EXPECT_EQ(0, game->WaitForExit(kEventPatience)) << game->Output();
    EXPECT_NE(std::string::npos, Settings().find(kEndedInOrder)) << Settings();
}

void PrintTo(const EndingSignal& ending, std::ostream* out)
{
    *out << ending.name;
}

std::string EndingSignalName(const ::testing::TestParamInfo<EndingSignal>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TessarineSignalTest, ::testing::ValuesIn(kEndingSignals),
                         EndingSignalName);

TEST_F(TessarineOnADisplayTest, AHangupTheGameWasStartedIgnoringStaysIgnored)
{
    ChildProcess* game = nullptr;
    {
        const SignalIgnored nohup(SIGHUP);
        game = StartAtTitleScreen();
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(IgnoresSignal(game->Pid(), SIGHUP));

    ASSERT_TRUE(game->Signal(SIGHUP));
    ASSERT_TRUE(game->Signal(SIGTERM));
    EXPECT_EQ(0, game->WaitForExit(kEventPatience)) << game->Output();
}

}  // namespace
