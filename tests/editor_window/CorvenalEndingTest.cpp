// How the level editor ends when it cannot show itself or is told to stop.
// Where there is no display (SDL left to choose its video driver, which then
// finds only a headless one, or the X11 driver named with no X server), the
// display cannot be set up: the editor says so in its fatal error and ends
// with 1 within seconds, also when a 3D display was chosen in an earlier run.
// Under a private X server, SIGTERM ends the editor at its board with its
// settings saved, and so does SIGHUP, which the editor gets when the
// terminal it was started from is closed.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/NoDisplay.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace {

const std::string kDataTree = VELL_DATA_TREE;
const std::string kEditor = kDataTree + "/tessarine-editor";
const char* const kTitle = "Corvenal - 1.0";

// The board is up once the tool panel is drawn over the black field there.
const int kToolPanelPoint[2] = {400, 590};

bool ShowsBoard(const Vell::ImageLib::Image& picture)
{
    if (picture.width <= kToolPanelPoint[0] || picture.height <= kToolPanelPoint[1])
        return false;
    return (picture.bits[size_t(kToolPanelPoint[1]) * picture.width + kToolPanelPoint[0]] &
            0xFFFFFF) != 0;
}

// Each run has a home, settings and a runtime folder of its own.
class CorvenalEndingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDataTree + "/properties/editorresources.xml") ||
            !std::filesystem::exists(kEditor))
            GTEST_SKIP() << "no generated data tree at " << kDataTree;
    }

    ChildProcess* Start(const std::vector<std::string>& settings)
    {
        std::vector<std::string> env = home.HomeSettings();
        env.insert(env.end(),
                   {"VELL_SETTINGS_DIR=" + home.Path("settings"), "SDL_AUDIODRIVER=dummy"});
        env.insert(env.end(), settings.begin(), settings.end());
        editor.reset(new ChildProcess({kEditor}, env));
        return editor.get();
    }

    TestFolder home{"corvenal_ending"};
    std::unique_ptr<ChildProcess> editor;
};

class CorvenalWithoutDisplayTest : public CorvenalEndingTest,
                                   public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(CorvenalWithoutDisplayTest, SaysTheDisplayFailedAndEndsWithOne)
{
    if (GetParam().stored3D) {
        std::filesystem::create_directories(home.Path("settings"));
        home.WriteText("settings/tessarine-editor.settings", Stored3DChoice("Tessarine Corvenal"));
    }
    ChildProcess* run = Start(NoDisplaySettings(GetParam().driver));
    EXPECT_EQ(1, run->WaitForExit(kEventPatience)) << run->Output();
    EXPECT_NE(std::string::npos, run->Output().find(kDisplayFailureText)) << run->Output();
}

INSTANTIATE_TEST_SUITE_P(Table, CorvenalWithoutDisplayTest, ::testing::ValuesIn(NoDisplayCases()),
                         NoDisplayCaseName);

// A run that ended in order has saved its settings and no longer marks
// itself in progress.
const char* const kEndedInOrder = "\"InProgress\"=dword:00000000";

struct EndingSignal {
    const char* name;
    int signal;
};

const EndingSignal kEndingSignals[] = {{"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

class CorvenalSignalTest : public CorvenalEndingTest,
                           public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(CorvenalSignalTest, EndsTheEditorAtItsBoardWithItsSettingsSaved)
{
    if (!WindowPictureAvailable())
        GTEST_SKIP() << "xdotool, timeout and import are needed to see the board";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    ChildProcess* run = Start(
        {"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11", "VELL_SCRIPTED_MESSAGEBOX=1"});
    ASSERT_TRUE(
        WaitForWindowPicture(*run, kTitle, home.Path("board.png"), ShowsBoard, kStartPatience))
        << run->Output();

    ASSERT_TRUE(run->Signal(GetParam().signal));
    EXPECT_EQ(0, run->WaitForExit(kEventPatience)) << run->Output();
    const std::string settings = home.ReadText("settings/tessarine-editor.settings");
    EXPECT_NE(std::string::npos, settings.find(kEndedInOrder)) << settings;
}

void PrintTo(const EndingSignal& ending, std::ostream* out)
{
    *out << ending.name;
}

std::string EndingSignalName(const ::testing::TestParamInfo<EndingSignal>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CorvenalSignalTest, ::testing::ValuesIn(kEndingSignals),
                         EndingSignalName);

}  // namespace
