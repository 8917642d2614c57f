// The debug keys, which do nothing until Control+Alt+D turns them on: the keys
// kept from the widgets, speed and single steps on F10, the overlay on F3,
// Alt+R, profiling on F2 and the video statistics on F8.
#include <gtest/gtest.h>

#include <ostream>

#include "DevToolsFixture.h"
#include "framework/core/Profiler.h"

using namespace Vell;

namespace {

// A key that the debug handler must leave alone: the last row of the consume table expects
// HandleDebugKey to return false for it.
const int kAnyWidgetKey = 'Q';

// ToggleDebugKeys releases all three keys before it returns, so the second chord starts with
// nothing held and is a full new press.
TEST(DebugKeysTest, ControlAltDTogglesTheDebugKeysEachTime)
{
    DevToolsApp app;
    ASSERT_FALSE(app.mDebugKeysEnabled);
    ToggleDebugKeys(app);
    EXPECT_TRUE(app.mDebugKeysEnabled);
    ToggleDebugKeys(app);
    EXPECT_FALSE(app.mDebugKeysEnabled);
}

// With the debug keys on, these presses would change the step mode, the speed and the overlay, so
// each checked field belongs to one of them. PressKey sends no release, which is why F3 still
// counts as held at the end.
TEST(DebugKeysTest, KeysDoNothingUntilEnabled)
{
    DevToolsApp app;
    PressKey(app, VK_F10);
    PressWith(app, VK_F10, false, true);
    PressKey(app, VK_F3);
    EXPECT_EQ(STEP_MODE_NORMAL, app.mStepMode);
    EXPECT_EQ(1.0, app.mUpdateMultiplier);
    EXPECT_FALSE(app.mDebugOverlayOn);
    // Unconsumed, the last key reached the widget manager.
    EXPECT_TRUE(app.mWidgetManager->mKeyDown[VK_F3]);
}

// The consumed field is the expected return value of HandleDebugKey: true keeps the key from the
// widgets, false lets it through.
struct ConsumeCase {
    int key;
    bool shift;
    bool control;
    bool consumed;
};

// gtest finds this overload through the argument's type, so it has to stay in the same namespace
// as ConsumeCase.
void PrintTo(const ConsumeCase& c, std::ostream* out)
{
    *out << "key " << c.key << (c.shift ? " shift" : "") << (c.control ? " control" : "");
}

class DebugKeyConsumeTest : public ::testing::TestWithParam<ConsumeCase> {};

// Calls HandleDebugKey directly, without the Control+Alt+D chord, so the table covers the
// handler's answer alone and not the switch that guards it.
TEST_P(DebugKeyConsumeTest, ConsumedKeysNeverReachTheWidgets)
{
    const ConsumeCase& c = GetParam();
    DevToolsApp app;
    WorkingFolder folder{"vell_devtools"};
    ASSERT_TRUE(folder.Entered());
    // Forced only after the folder assertion, because a failed ASSERT returns at once and would
    // leave the scripted mode on for later tests.
    VellForceScriptedMessageBox(true);
    // The modifiers are written straight into the widget manager's key state, since no key
    // messages are sent here.
    app.mWidgetManager->mKeyDown[VK_SHIFT] = c.shift;
    app.mWidgetManager->mKeyDown[VK_CONTROL] = c.control;
    EXPECT_EQ(c.consumed, app.HandleDebugKey(c.key));
    VellResetScriptedMessageBoxMode();
}

// Columns are key, shift, control, consumed. F10 is consumed with either modifier or none, while
// F3 is passed on with Shift and without it.
INSTANTIATE_TEST_SUITE_P(Table, DebugKeyConsumeTest,
                         ::testing::Values(ConsumeCase{'R', false, false, false},
                                           ConsumeCase{VK_F3, false, false, false},
                                           ConsumeCase{VK_F3, true, false, false},
                                           ConsumeCase{VK_F8, false, false, true},
                                           ConsumeCase{VK_F10, false, false, true},
                                           ConsumeCase{VK_F10, true, false, true},
                                           ConsumeCase{VK_F10, false, true, true},
                                           ConsumeCase{VK_F11, false, false, true},
                                           ConsumeCase{VK_F11, true, false, true},
                                           ConsumeCase{kAnyWidgetKey, false, false, false}));

struct MultiplierCase {
    double before;
    double after;
};

void PrintTo(const MultiplierCase& c, std::ostream* out)
{
    *out << c.before << " to " << c.after;
}

class SlowMotionTest : public ::testing::TestWithParam<MultiplierCase> {};

TEST_P(SlowMotionTest, ControlF10SwitchesBetweenQuarterAndFullSpeed)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    app.mUpdateMultiplier = GetParam().before;
    PressWith(app, VK_F10, false, true);
    EXPECT_EQ(GetParam().after, app.mUpdateMultiplier);
    // Control takes precedence over Shift.
    EXPECT_EQ(STEP_MODE_NORMAL, app.mStepMode);
}

// Only exactly 0.25 goes back to 1.0; other speeds drop to 0.25. A speed of 1.5 is therefore not
// restored: two presses take it to 0.25 and then to 1.0. Both results are exact in binary, so
// comparing them with EXPECT_EQ is sound.
INSTANTIATE_TEST_SUITE_P(Table, SlowMotionTest,
                         ::testing::Values(MultiplierCase{1.0, 0.25}, MultiplierCase{0.25, 1.0},
                                           MultiplierCase{1.5, 0.25}, MultiplierCase{0.5, 0.25}));

TEST(DebugKeysTest, ControlShiftF10ChangesSpeedNotStepMode)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    // Starts from hold because Shift+F10 would change it to normal and plain F10 to one update, so
    // either mistake would show.
    app.mStepMode = STEP_MODE_HOLD;
    PressWith(app, VK_F10, true, true);
    EXPECT_EQ(0.25, app.mUpdateMultiplier);
    EXPECT_EQ(STEP_MODE_HOLD, app.mStepMode);
}

TEST(DebugKeysTest, F10RunsOneUpdatePerPressAndShiftF10RunsFreelyAgain)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    PressKey(app, VK_F10);
    EXPECT_EQ(STEP_MODE_ONE_UPDATE, app.mStepMode);

    // Set before each StepOnce so that the call starts at the decision whether to update, wherever
    // the previous step left off.
    app.mStepState = STEP_DECIDE;
    ASSERT_TRUE(app.StepOnce(nullptr));
    EXPECT_EQ(1, app.mUpdateCount);
    // The update that was run uses up the press: the mode falls from one update to hold by itself.
    EXPECT_EQ(STEP_MODE_HOLD, app.mStepMode);

    // Held: further steps run no update.
    for (int i = 0; i < 3; i++) {
        app.mStepState = STEP_DECIDE;
        ASSERT_TRUE(app.StepOnce(nullptr));
    }
    EXPECT_EQ(1, app.mUpdateCount);

    // A press while held allows one more update, taking the count from 1 to 2.
    PressKey(app, VK_F10);
    app.mStepState = STEP_DECIDE;
    app.StepOnce(nullptr);
    EXPECT_EQ(2, app.mUpdateCount);

    // A lag other than zero, so that the reset checked below can be seen.
    app.mLag = 150.0;
    PressWith(app, VK_F10, true, false);
    EXPECT_EQ(STEP_MODE_NORMAL, app.mStepMode);
    EXPECT_EQ(0.0, app.mLag);  // timing reset on leaving step mode
}

TEST(DebugKeysTest, F3TogglesTheOverlayAndShiftF3CyclesItsMode)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    PressKey(app, VK_F3);
    EXPECT_TRUE(app.mDebugOverlayOn);
    // Plain F3 switches the overlay on without moving its mode from 0.
    EXPECT_EQ(0, app.mOverlayMode);
    PressKey(app, VK_F3);
    EXPECT_FALSE(app.mDebugOverlayOn);

    // Shift+F3 while off turns the overlay on in the next mode.
    PressWith(app, VK_F3, true, false);
    EXPECT_TRUE(app.mDebugOverlayOn);
    EXPECT_EQ(1, app.mOverlayMode);
    // With the overlay already on, Shift+F3 changes only the mode, and 1 wraps round to 0.
    PressWith(app, VK_F3, true, false);
    EXPECT_TRUE(app.mDebugOverlayOn);
    EXPECT_EQ(0, app.mOverlayMode);
}

TEST(DebugKeysTest, AltRWithNothingToReloadClearsTheHeldKeys)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    // Shift and Alt are pressed and never released, so only the handling of Alt+R can clear them.
    // Shift plays no part in the chord and shows that the other held keys are cleared too.
    PressKey(app, VK_SHIFT);
    PressKey(app, VK_MENU, true);
    PressKey(app, 'R', true);
    EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_SHIFT]);
    EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_MENU]);
}

TEST(DebugKeysTest, F2StartsProfilingAndPressedAgainShowsTheReport)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    VellForceScriptedMessageBox(true);
    VellClearMessageBoxLog();
    // Starting to profile must reset the timing, so the lag begins at a value other than zero.
    app.mLag = 80.0;
    PressKey(app, VK_F2);
    EXPECT_TRUE(Profiler::IsProfiling());
    EXPECT_EQ(0.0, app.mLag);
    // One start and end pair gives the report a section with a known count, which appears as "(1
    // calls" below.
    Profiler::StartSection("Start_Of_Update");
    Profiler::EndSection("Start_Of_Update");
    EXPECT_TRUE(VellMessageBoxLog().empty());
    PressKey(app, VK_F2);
    // The log is copied and the scripted mode reset before the assertions, because a failed
    // ASSERT_EQ leaves the test at once.
    std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
    VellResetScriptedMessageBoxMode();
    EXPECT_FALSE(Profiler::IsProfiling());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Perf Results", log[0].caption);
    // Position 0 means the report begins with this text; the time after it varies and is not
    // compared.
    EXPECT_EQ(0u, log[0].text.find("Total Time: "));
    EXPECT_NE(std::string::npos, log[0].text.find("Start_Of_Update (1 calls"));
    // Not consumed: the widgets see F2 too.
    EXPECT_TRUE(app.mWidgetManager->mKeyDown[VK_F2]);
}

TEST(VideoStatsTest, WithoutDisplayOrTexturesEveryFigureIsZero)
{
    DevToolsApp app;
    VellForceScriptedMessageBox(true);
    VellClearMessageBoxLog();
    // Called directly, so the debug keys need not be on.
    app.ShowVideoStats();
    std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
    VellResetScriptedMessageBoxMode();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Video Stats", log[0].caption);
    EXPECT_EQ((UINT)MB_OK, log[0].type);
    // The whole text is compared, so a change to its wording, line order or line breaks fails
    // here.
    EXPECT_EQ(
        "3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
        "Video Memory: 0/0 KB\r\n\r\n"
        "Texture Memory: 0 KB\r\n"
        "A8R8G8B8: 0 - 0 KB\r\n"
        "A4R4G4B4: 0 - 0 KB\r\n"
        "R5G6B5: 0 - 0 KB\r\n"
        "Palette8: 0 - 0 KB\r\n",
        log[0].text);
}

TEST(VideoStatsTest, F8ShowsTheStatisticsAndShiftF8ReportsTheModeSwitch)
{
    DevToolsApp app;
    ToggleDebugKeys(app);
    VellForceScriptedMessageBox(true);
    VellClearMessageBoxLog();
    PressKey(app, VK_F8);
    PressWith(app, VK_F8, true, false);
    std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
    VellResetScriptedMessageBoxMode();
    // One box for each press, logged in the order of the presses: the statistics first, then the
    // mode switch.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("Video Stats", log[0].caption);
    EXPECT_EQ("Mode Switch", log[1].caption);
    // Without a display the switch cannot take effect.
    EXPECT_EQ("3D-Mode: OFF", log[1].text);
}

}  // namespace
