// A playback of a recording that stopped without a close (as a crash ends
// one) runs no update past its end, also when a playback key asks for more
// (run to the end, one step); a close request still ends it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DemoFixture.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/user32/User32.h"

namespace {

const int kRecordedUpdates = 30;
// Far more steps than reaching the end, or taking a queued close, takes.
const int kMaxSteps = 100000;
// Steps given to a key's request before the close comes.
const int kStepsAfterTheKey = 50;

// Records a run of the given number of updates that ends as a crash leaves
// it: with the end event and no close.
void RecordStoppedDemo(const std::string& file)
{
    DemoApp recorder;
    recorder.mRecording = true;
    recorder.mDemoFileName = file;
    recorder.mLoadingDone = true;
    while (recorder.mUpdateCount < kRecordedUpdates)
        ASSERT_TRUE(recorder.RunUpdate());
    ASSERT_TRUE(recorder.FreezeAndSaveDemo());
}

struct KeyCase {
    const char* name;
    char key;
};

const KeyCase kKeys[] = {{"RunToTheEnd", 'm'}, {"OneStep", 'n'}};

void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
    *out << keyCase.name;
}

class StoppedPlaybackKeysTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override
    {
        VellUseVirtualClock(true);
        VellSetVirtualClock(100000);
    }
    void TearDown() override { VellUseVirtualClock(false); }

    template <class Done>
    bool StepUntil(Vell::VellAppBase& app, Done done)
    {
        for (int steps = 0; steps < kMaxSteps && !done(); steps++)
            app.StepOnce(nullptr);
        return done();
    }

    SettingsFolder mFolder{"vell_demo"};
};

TEST_P(StoppedPlaybackKeysTest, RunNoUpdatePastTheEndAndACloseStillEndsThePlayback)
{
    const std::string demo = mFolder.Path("stopped.dmo");
    RecordStoppedDemo(demo);
    DemoApp app;
    app.mPlaying = true;
    app.mDemoFileName = demo;
    std::string error;
    ASSERT_TRUE(app.LoadDemoFile(error)) << error;
    app.mLoadingDone = true;
    ASSERT_TRUE(StepUntil(app, [&] { return app.mUpdateCount == kRecordedUpdates; }));

    app.HandleWindowMessage(app.mHWnd, WM_CHAR, GetParam().key, 0);
    for (int step = 0; step < kStepsAfterTheKey; step++)
        app.StepOnce(nullptr);
    EXPECT_EQ(kRecordedUpdates, app.mUpdateCount);
    app.HandleWindowMessage(app.mHWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(StepUntil(app, [&] { return app.mShuttingDown; })) << "the close was never taken";
}

INSTANTIATE_TEST_SUITE_P(Keys, StoppedPlaybackKeysTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
