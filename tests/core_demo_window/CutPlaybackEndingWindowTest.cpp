// A playback whose recording stops short (as a crash leaves one, or as a
// damaged file reads) has no update it may run; it still ends when it is
// told to: by the window's close (Alt+F4, which openbox turns into its close
// and which a window without a window manager gets itself), by SIGTERM and
// by SIGINT. The recordings are made by the demo test program and cut before
// their loading-complete event (with the loading finished or still going)
// or inside their start-up data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/Buffer.h"
#include "framework/core/VellAppBase.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/WindowManager.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

// The test program's product version, which its demo files carry.
const char* const kProductVersion = "1.0";
const char* const kHeldLine = "HELD";
const char* const kEndedLine = "ENDED";

// How many bits the recording's event stream held at each stage of its
// start-up, as the test program prints them.
struct StreamStages {
    int settingsRead = -1;
    int started = -1;
    int beforeLoading = -1;
};

struct Cut {
    const char* name;
    int (*bits)(const StreamStages& stages);
    bool loadingLasts;
};

const Cut kCuts[] = {
    {"BeforeItsLoadingEvent", [](const StreamStages& s) { return s.beforeLoading; }, false},
    {"BeforeItsLoadingEventWhileStillLoading",
     [](const StreamStages& s) { return s.beforeLoading; }, true},
    {"InsideItsSettingsReads", [](const StreamStages& s) { return s.settingsRead / 2; }, false},
    // Between the settings reads and the end of start-up: the screen-mode
    // event the display wrote.
    {"InsideItsScreenModeEvent",
     [](const StreamStages& s) { return (s.settingsRead + s.started) / 2; }, false},
};

struct Ending {
    const char* name;
    bool underOpenbox;
    // 0 for Alt+F4.
    int signal;
};

const Ending kEndings[] = {
    {"AltF4UnderOpenbox", true, 0},
    {"AltF4WithoutWindowManager", false, 0},
    {"Sigterm", false, SIGTERM},
    {"Sigint", false, SIGINT},
};

// Names the cases in gtest's output.
void PrintTo(const Cut& cut, std::ostream* out)
{
    *out << cut.name;
}

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

std::string ProductName()
{
    return "CutPlayback" + std::to_string(getpid());
}

std::vector<std::string> ProgramSettings(const TestFolder& folder)
{
    return {"VELL_SETTINGS_DIR=" + folder.Root(), folder.RuntimeDirSetting(),
            "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_AUDIODRIVER=dummy",
            "VELL_DEMO_PRODUCT=" + ProductName(),
            // The child's windows unload system libraries whose leftovers
            // the leak check cannot attribute; its ending is the point.
            "ASAN_OPTIONS=detect_leaks=0"};
}

int StageBits(const std::string& output, const std::string& stage)
{
    const std::string line = "STREAM " + stage + " ";
    const size_t at = output.find(line);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + line.size());
}

// Writes the recording again with its event stream cut after the given
// number of bits, as a recording that stopped there is written.
bool WriteCutRecording(const std::string& recording, int bits, const std::string& cut)
{
    Vell::VellAppBase app;
    app.mProductVersion = kProductVersion;
    app.mDemoFileName = recording;
    std::string error;
    if (!app.LoadDemoFile(error))
        return false;
    Vell::Buffer kept;
    for (int bit = 0; bit < bits; bit++)
        kept.PutBits((uint32_t)app.mDemoBuffer->GetBits(1, false), 1);
    *app.mDemoBuffer = kept;
    app.mRecording = true;
    app.mDemoFileName = cut;
    app.SaveDemoFile();
    app.mRecording = false;
    return true;
}

class CutPlaybackEndingTest : public ::testing::TestWithParam<std::tuple<Cut, Ending>> {
protected:
    // One recording of the test program's scripted run serves every case.
    static void SetUpTestSuite()
    {
        sRecordingFolder = new TestFolder("vell_cut_playback_recording");
        ChildProcess recorder({VELL_DEMO_TESTAPP, "-record", "-demofile=" + RecordingPath()},
                              ProgramSettings(*sRecordingFolder), sRecordingFolder->Root());
        const int code = recorder.WaitForExit(kStartPatience);
        sRecorderReport = "the recording run " +
                          (code == -1 ? std::string("did not end in time")
                                      : "ended with " + std::to_string(code)) +
                          ":\n" + recorder.Output();
        sStages.settingsRead = StageBits(sRecorderReport, "settings");
        sStages.started = StageBits(sRecorderReport, "started");
        sStages.beforeLoading = StageBits(sRecorderReport, "loading");
    }
    static void TearDownTestSuite()
    {
        delete sRecordingFolder;
        sRecordingFolder = nullptr;
    }
    static std::string RecordingPath() { return sRecordingFolder->Path("whole.dmo"); }

    static TestFolder* sRecordingFolder;
    // How the recording run ended, and its output.
    static std::string sRecorderReport;
    static StreamStages sStages;
    TestFolder mFolder{"vell_cut_playback"};
};

TestFolder* CutPlaybackEndingTest::sRecordingFolder = nullptr;
std::string CutPlaybackEndingTest::sRecorderReport;
StreamStages CutPlaybackEndingTest::sStages;

TEST_P(CutPlaybackEndingTest, TheProgramEndsWhenToldTo)
{
    const Cut& cut = std::get<0>(GetParam());
    const Ending& ending = std::get<1>(GetParam());
    if (!WindowTypingAvailable())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    ASSERT_TRUE(sStages.settingsRead > 0 && sStages.settingsRead < sStages.started &&
                sStages.started < sStages.beforeLoading)
        << sRecorderReport;
    const std::string cutPath = mFolder.Path("cut.dmo");
    ASSERT_TRUE(WriteCutRecording(RecordingPath(), cut.bits(sStages), cutPath)) << sRecorderReport;

    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    WindowManager manager;
    if (ending.underOpenbox)
        VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    std::vector<std::string> settings = ProgramSettings(mFolder);
    settings.insert(settings.end(), {"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11"});
    if (cut.loadingLasts)
        settings.push_back("VELL_DEMO_LOAD_UNTIL_CLOSED=1");
    ChildProcess playback({VELL_DEMO_TESTAPP, "-play", "-demofile=" + cutPath}, settings,
                          mFolder.Root());
    // Told only once the playback has been held, so that the held loop
    // itself has to take the request.
    ASSERT_TRUE(playback.WaitForOutput(kHeldLine, kStartPatience)) << playback.Output();
    if (ending.signal != 0) {
        ASSERT_TRUE(playback.Signal(ending.signal));
    } else {
        ASSERT_TRUE(CloseWithAltF4(ProductName(), ending.underOpenbox)) << playback.Output();
    }
    EXPECT_EQ(0, playback.WaitForExit(kEventPatience)) << playback.Output();
    EXPECT_NE(std::string::npos, playback.Output().find(kEndedLine)) << playback.Output();
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Cut, Ending>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Table, CutPlaybackEndingTest,
                         ::testing::Combine(::testing::ValuesIn(kCuts),
                                            ::testing::ValuesIn(kEndings)),
                         CaseName);

}  // namespace
