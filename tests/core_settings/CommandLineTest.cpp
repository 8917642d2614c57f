// The command line: the switch text after the program name, its split into
// switches, the fields the known switches set, numbered demo files, and an
// unknown switch ending the program.
#include "framework/core/CommandLineText.h"
#include "framework/core/VellAppBase.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <utility>
#include <vector>

using Vell::VellAppBase;

namespace {

// Name and value pairs in the order they were split; a switch without a value has an empty second
// part.
typedef std::vector<std::pair<std::string, std::string>> SwitchList;

// Records the switches the splitter hands over instead of applying them.
class SwitchRecorder : public VellAppBase {
public:
    // ParseCommandLineText hands each switch to this virtual method, so overriding it shows the
    // split alone. Unknown and empty names are recorded here and do not end the program.
    void ApplyCommandLineSwitch(const std::string& name, const std::string& value) override
    {
        switches.emplace_back(name, value);
    }
    SwitchList switches;
};

class SwitchApp : public VellAppBase {
public:
    using VellAppBase::mDemoFileName;
    using VellAppBase::mDemoFilePrefix;
    using VellAppBase::mPlaying;
    using VellAppBase::mRecording;
    using VellAppBase::mScreensaverMode;

    void ShowFatalPopup(const std::string& text) override
    {
        // The closing bar marks where the text ends, so the death test can tell an empty switch
        // name from one with text after it.
        std::fprintf(stderr, "FATAL POPUP: %s|\n", text.c_str());
    }
};

}  // namespace

TEST(CommandLine, TheSwitchTextFollowsTheProgramName)
{
    struct Case {
        const char* commandLine;
        bool hasText;
        const char* text;
    };
    // Only the one space after the program name is removed, so a second one stays in the text as "
    // -play". A trailing space counts as having text, though empty, while a bare name does not. A
    // quoted name may contain spaces, and without its closing quote there is no switch text.
    const Case cases[] = {
        {"tessarine -play", true, "-play"},
        {"\"/opt/my games/tessarine\" -record -demofile=a.dmo", true, "-record -demofile=a.dmo"},
        {"\"/opt/my games/tessarine\"", false, ""},
        {"\"unclosed -play", false, ""},
        {"tessarine", false, ""},
        {"tessarine  -play", true, " -play"},
        {"tessarine ", true, ""},
    };
    for (const Case& c : cases) {
        // Starts with old content to show that the output is cleared even when the function
        // returns false.
        std::string text = "stale";
        EXPECT_EQ(c.hasText, Vell::CommandLineSwitchText(c.commandLine, text)) << c.commandLine;
        EXPECT_EQ(c.text, text) << c.commandLine;
    }
}

TEST(CommandLine, SwitchesAreSplitAtSpacesQuotesAndEquals)
{
    struct Case {
        const char* text;
        SwitchList switches;
    };
    // Every space outside quotes ends a switch, even an empty one, so " -play" gives an empty
    // switch first. A closing quote ends its switch too, and the space after it then ends an empty
    // one: -demofile="a b.dmo" -play yields three entries. An equals sign is dropped even inside
    // quotes, so "q=r" arrives as "qr".
    const Case cases[] = {
        {"-play", {{"-play", ""}}},
        {"-record -screensaver", {{"-record", ""}, {"-screensaver", ""}}},
        {"-recnum=3", {{"-recnum", "3"}}},
        {"-demofile=\"my demos/run one.dmo\"", {{"-demofile", "my demos/run one.dmo"}}},
        {"-demofile=\"a b.dmo\" -play", {{"-demofile", "a b.dmo"}, {"", ""}, {"-play", ""}}},
        {" -play", {{"", ""}, {"-play", ""}}},
        {"-a  -b", {{"-a", ""}, {"", ""}, {"-b", ""}}},
        {"-x=\"q=r\"", {{"-x", "qr"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SwitchRecorder app;
        app.ParseCommandLineText(c.text);
        EXPECT_EQ(c.switches, app.switches) << c.text;
    }
}

TEST(CommandLine, KnownSwitchesSetTheirFields)
{
    SwitchApp app;
    app.ApplyCommandLineSwitch("-record", "");
    EXPECT_TRUE(app.mRecording);
    // Applied to the same object on purpose: playing has to switch off the recording set just
    // before.
    app.ApplyCommandLineSwitch("-play", "");
    EXPECT_TRUE(app.mPlaying);
    EXPECT_FALSE(app.mRecording);
    app.ApplyCommandLineSwitch("-demofile", "folder with space/x.dmo");
    EXPECT_EQ("folder with space/x.dmo", app.mDemoFileName);
    app.ApplyCommandLineSwitch("-screensaver", "");
    EXPECT_TRUE(app.mScreensaverMode);

    SwitchApp quoted;
    // The quoted value comes last because a space after its closing quote would produce an empty
    // switch, which is fatal in this class.
    quoted.ParseCommandLineText("-play -demofile=\"my demos/run one.dmo\"");
    EXPECT_TRUE(quoted.mPlaying);
    EXPECT_EQ("my demos/run one.dmo", quoted.mDemoFileName);
}

TEST(CommandLine, NumberedDemoFilesPickTheNewestAndKeepALimit)
{
    // Numbered demo files are the test's own.
    WorkingFolder folder("vell_demos");
    // Stops the test if the folder was not entered, because -recnum deletes numbered files by
    // relative name.
    ASSERT_TRUE(folder.Entered());
    // Only 3 and 7 count: "vellappx" has no number and "other9" has another prefix. If the latter
    // were counted, the next recording would be 10.
    for (const char* name : {"vellapp3.dmo", "vellapp7.dmo", "vellappx.dmo", "other9.dmo"})
        folder.WriteText(name, "x");

    SwitchApp recorder;
    // The highest number is 7, so the new file is 8. A limit of 2 counts the new one, so 7 stays
    // and 3 is deleted.
    recorder.ApplyCommandLineSwitch("-recnum", "2");
    EXPECT_TRUE(recorder.mRecording);
    EXPECT_EQ("vellapp8.dmo", recorder.mDemoFileName);
    EXPECT_FALSE(folder.Has("vellapp3.dmo"));
    EXPECT_TRUE(folder.Has("vellapp7.dmo"));

    SwitchApp player;
    // Counts back from the newest, which is number 1: 7 - (2 - 1) = 6. The name is formed although
    // no such file exists. The recorder only chose its name and created no file, so 7 is still the
    // newest.
    player.ApplyCommandLineSwitch("-playnum", "2");
    EXPECT_TRUE(player.mPlaying);
    EXPECT_EQ("vellapp6.dmo", player.mDemoFileName);

    SwitchApp newest;
    newest.ApplyCommandLineSwitch("-playnum", "");
    EXPECT_EQ("vellapp7.dmo", newest.mDemoFileName);

    // No matching file gives 0, which is why the first recording is number 1.
    EXPECT_EQ(0, Vell::FindDemoFileNumber("nothing", 5, true));
}

TEST(CommandLine, RecordingNumbersStartAtOneAndDefaultToFiveKept)
{
    WorkingFolder folder("vell_demos");
    ASSERT_TRUE(folder.Entered());
    SwitchApp first;
    first.ApplyCommandLineSwitch("-recnum", "0");
    EXPECT_EQ("vellapp1.dmo", first.mDemoFileName);
    for (int i = 1; i <= 5; ++i)
        folder.WriteText("vellapp" + std::to_string(i) + ".dmo", "x");
    SwitchApp sixth;
    // A limit below 1 falls back to five. Files 1 to 5 exist and 6 is new, so 2 to 6 are kept and
    // 1 is removed.
    sixth.ApplyCommandLineSwitch("-recnum", "-4");
    EXPECT_EQ("vellapp6.dmo", sixth.mDemoFileName);
    EXPECT_FALSE(folder.Has("vellapp1.dmo"));
    EXPECT_TRUE(folder.Has("vellapp2.dmo"));
}

TEST(CommandLineDeathTest, AnUnknownSwitchIsFatal)
{
    struct Case {
        const char* text;
        const char* popup;
    };
    // Each popup text is a regular expression matched against the child process's error output, so
    // the bar is escaped. An empty name before the bar comes from a leading space or from the
    // space after a closing quote. "-Play" shows that switch names are case-sensitive.
    const Case cases[] = {
        {"-bogus", "FATAL POPUP: Invalid Command Line Param: -bogus\\|"},
        {" -play", "FATAL POPUP: Invalid Command Line Param: \\|"},
        {"-demofile=\"a b.dmo\" -play", "FATAL POPUP: Invalid Command Line Param: \\|"},
        {"-Play", "FATAL POPUP: Invalid Command Line Param: -Play\\|"},
    };
    for (const Case& c : cases) {
        // Ends with exit code 0 whether or not the application's own exit
        // has already ended the process.
        EXPECT_EXIT(
            {
                SwitchApp app;
                app.ParseCommandLineText(c.text);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), c.popup)
            << c.text;
    }
}
