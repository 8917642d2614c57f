// Whole program runs as subprocesses: settings saved by a run, numbered and
// named demo files chosen on the command line, and a recording that plays
// back to the same widget input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"

using namespace std::chrono;

namespace {

// Runs the test program in a folder and collects what it prints.
struct ProgramRun {
    int exitCode = -1;
    std::string output;

    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

ProgramRun RunApp(const std::string& folder, const std::vector<std::string>& switches,
                  const std::vector<std::string>& env = {})
{
    std::vector<std::string> settings = {
        "VELL_SETTINGS_DIR=" + folder, "VELL_SCRIPTED_MESSAGEBOX=1", "SDL_VIDEODRIVER=offscreen",
        "SDL_AUDIODRIVER=dummy", "VELL_DEMO_PRODUCT=DemoTestApp" + std::to_string(getpid()),
        // The child's windows unload system libraries whose leftovers the
        // leak check cannot attribute; its output is the point.
        "ASAN_OPTIONS=detect_leaks=0"};
    settings.insert(settings.end(), env.begin(), env.end());
    std::vector<std::string> args = {VELL_DEMO_TESTAPP};
    args.insert(args.end(), switches.begin(), switches.end());
    ChildProcess child(args, settings, folder);
    ProgramRun run;
    run.exitCode = child.WaitForExit(kStartPatience);
    child.Kill();
    run.output = child.Output();
    return run;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class StartupDemoTest : public ::testing::Test {
protected:
    SettingsFolder mFolder{"vell_demo"};
};

TEST_F(StartupDemoTest, ARunSavesItsSettingsAndAStoredFiftyReadsAsHalf)
{
    ProgramRun first = RunApp(mFolder.Root(), {}, {"VELL_DEMO_SET_MUSIC=0.5"});
    ASSERT_EQ(0, first.exitCode) << first.output;
    EXPECT_EQ(std::vector<std::string>{"MUSIC 85"}, first.Lines("MUSIC"));
    std::string settings = ReadBytes(mFolder.Path("demo_testapp.settings"));
    EXPECT_NE(std::string::npos, settings.find("MusicVolume")) << settings;
    EXPECT_NE(std::string::npos, settings.find("InProgress")) << settings;

    ProgramRun second = RunApp(mFolder.Root(), {});
    EXPECT_EQ(std::vector<std::string>{"MUSIC 50"}, second.Lines("MUSIC")) << second.output;
    ProgramRun third = RunApp(mFolder.Root(), {});
    EXPECT_EQ(std::vector<std::string>{"MUSIC 50"}, third.Lines("MUSIC")) << third.output;
}

TEST_F(StartupDemoTest, AnEmptyRegistryKeyWritesNoSettings)
{
    ProgramRun run = RunApp(mFolder.Root(), {}, {"VELL_DEMO_REGKEY="});
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_FALSE(Exists(mFolder.Path("demo_testapp.settings")));
}

TEST_F(StartupDemoTest, NumberedRecordingsKeepTheLimitAndPlayBackTheNewest)
{
    WriteBytes(mFolder.Path("vellapp3.dmo"), "old");
    WriteBytes(mFolder.Path("vellapp7.dmo"), "old");
    ProgramRun recording = RunApp(mFolder.Root(), {"-recnum=2"});
    ASSERT_EQ(0, recording.exitCode) << recording.output;
    EXPECT_FALSE(Exists(mFolder.Path("vellapp3.dmo")));
    EXPECT_TRUE(Exists(mFolder.Path("vellapp7.dmo")));
    ASSERT_TRUE(Exists(mFolder.Path("vellapp8.dmo")));
    std::vector<std::string> recorded = recording.Lines("LOG");
    ASSERT_GE(recorded.size(), 6u) << recording.output;

    // The registry has moved on since; the playback must not notice.
    ProgramRun changed = RunApp(mFolder.Root(), {}, {"VELL_DEMO_SET_MUSIC=0.2"});
    ASSERT_EQ(0, changed.exitCode);

    ProgramRun playback = RunApp(mFolder.Root(), {"-playnum=1"});
    ASSERT_EQ(0, playback.exitCode) << playback.output;
    EXPECT_EQ(recorded, playback.Lines("LOG"));
    EXPECT_EQ(recording.Lines("MUSIC"), playback.Lines("MUSIC"));

    ProgramRun junk = RunApp(mFolder.Root(), {"-playnum=2"});
    EXPECT_EQ(0, junk.exitCode);
    EXPECT_NE(std::string::npos, junk.output.find("Invalid demo file.")) << junk.output;

    ProgramRun missing = RunApp(mFolder.Root(), {"-playnum=3"});
    EXPECT_EQ(0, missing.exitCode);
    EXPECT_NE(std::string::npos, missing.output.find("Demo file not found: vellapp6.dmo"))
        << missing.output;
    EXPECT_TRUE(missing.Lines("LOG").empty());
}

// The shell takes the quotes off; the program's command line quotes the
// argument again, as Windows would pass it.
TEST_F(StartupDemoTest, AQuotedDemoFileNameWithASpaceRecordsAndPlays)
{
    ProgramRun recording = RunApp(mFolder.Root(), {"-record", "-demofile=my demos/run one.dmo"});
    ASSERT_EQ(0, recording.exitCode) << recording.output;
    ASSERT_TRUE(Exists(mFolder.Path("my demos/run one.dmo")));
    ProgramRun playback = RunApp(mFolder.Root(), {"-play", "-demofile=my demos/run one.dmo"});
    ASSERT_EQ(0, playback.exitCode) << playback.output;
    EXPECT_EQ(recording.Lines("LOG"), playback.Lines("LOG"));
    EXPECT_FALSE(playback.Lines("LOG").empty());
}

// Games draw from the runtime's generator as well as the framework's; a
// playback must get the recording's numbers from both.
TEST_F(StartupDemoTest, APlaybackDrawsTheRecordingsRandomNumbers)
{
    ProgramRun recording = RunApp(mFolder.Root(), {"-record", "-demofile=numbers.dmo"});
    ASSERT_EQ(0, recording.exitCode) << recording.output;
    std::vector<std::string> recorded = recording.Lines("RAND");
    ASSERT_EQ(1u, recorded.size()) << recording.output;
    // The playback starts later, at another tick count: only the demo's
    // seed can bring the numbers back.
    ProgramRun playback = RunApp(mFolder.Root(), {"-play", "-demofile=numbers.dmo"});
    ASSERT_EQ(0, playback.exitCode) << playback.output;
    EXPECT_EQ(recorded, playback.Lines("RAND"));
    ProgramRun plain = RunApp(mFolder.Root(), {});
    EXPECT_NE(recorded, plain.Lines("RAND"));
}

// A loader that gets a core late, as on a busy machine, still has its end
// recorded: the scripted run closes only once loading has completed, so the
// tests that cut a recording before that event always find it.
TEST_F(StartupDemoTest, ARecordingWhoseLoadingEndsLateStillHoldsItsEnd)
{
    ProgramRun recording =
        RunApp(mFolder.Root(), {"-record", "-demofile=late.dmo"}, {"VELL_DEMO_LOAD_MS=400"});
    ASSERT_EQ(0, recording.exitCode) << recording.output;
    EXPECT_EQ(1u, recording.Lines("STREAM loading").size()) << recording.output;
    ProgramRun playback = RunApp(mFolder.Root(), {"-play", "-demofile=late.dmo"});
    ASSERT_EQ(0, playback.exitCode) << playback.output;
    EXPECT_EQ(recording.Lines("LOG"), playback.Lines("LOG"));
}

TEST_F(StartupDemoTest, AHostileDemoFileEndsTheProgramWithItsErrorText)
{
    Vell::Buffer none;
    WriteBytes(mFolder.Path("other.dmo"), DemoFileBytes("9.9", none));
    ProgramRun run = RunApp(mFolder.Root(), {"-play", "-demofile=other.dmo"});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("This demo file appears to be for '9.9'"))
        << run.output;
}

}  // namespace
