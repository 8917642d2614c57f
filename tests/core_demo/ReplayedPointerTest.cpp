// Code that asks the platform where the pointer is (a paddle following the
// mouse) must, during a playback, hear the replayed position at every pace.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"
#include "support/Patience.h"

namespace {

struct Move {
    int update;
    int x;
    int y;
};

// Small and far moves both, as the stream codes them apart.
const Move kMoves[] = {{1, 100, 100}, {2, 110, 95}, {3, 700, 500},
                       {3, 705, 498}, {6, 20, 580}, {7, 21, 579}};
const int kCloseAt = 10;
const POINT kRealPointer{3, 4};

std::string Position(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// Logs each move it is told of together with where the platform says the
// pointer is at that moment.
class PointerWidget : public Vell::Widget {
public:
    explicit PointerWidget(std::vector<std::string>* log) : mLog(log) {}
    void OnMouseMove(int x, int y) override
    {
        POINT pointer{};
        GetCursorPos(&pointer);
        mLog->push_back(Position(x, y) + " at " + Position(pointer.x, pointer.y));
    }

private:
    std::vector<std::string>* mLog;
};

class PointerApp : public DemoApp {
public:
    explicit PointerApp(std::vector<std::string>* log) : mWidget(log)
    {
        mWidget.Resize(0, 0, 800, 600);
        mWidgetManager->SetSize(800, 600);
        mWidgetManager->AttachChild(&mWidget);
        mLoadingDone = true;
    }
    ~PointerApp() override { mWidgetManager->DetachChild(&mWidget); }

private:
    PointerWidget mWidget;
};

void Record(const std::string& demo)
{
    std::vector<std::string> ignored;
    PointerApp app(&ignored);
    app.mRecording = true;
    app.mDemoFileName = demo;
    for (int update = 0; update <= kCloseAt && !app.mShuttingDown; ++update) {
        for (const Move& move : kMoves) {
            if (move.update == update) {
                LPARAM at = (LPARAM)(((DWORD)(WORD)move.y << 16) | (DWORD)(WORD)move.x);
                app.HandleWindowMessage(app.mHWnd, WM_MOUSEMOVE, 0, at);
            }
        }
        if (update == kCloseAt)
            app.HandleWindowMessage(app.mHWnd, WM_CLOSE, 0, 0);
        app.DispatchQueuedMessages(false);
        if (!app.mShuttingDown)
            app.RunUpdate();
    }
    ASSERT_TRUE(app.mShuttingDown);
}

std::vector<std::string> Play(const std::string& demo, char paceKey)
{
    std::vector<std::string> log;
    // The real pointer rests elsewhere all through the playback.
    SetCursorPos(kRealPointer.x, kRealPointer.y);
    PointerApp app(&log);
    app.mPlaying = true;
    app.mDemoFileName = demo;
    std::string error;
    EXPECT_TRUE(app.LoadDemoFile(error)) << error;
    if (paceKey != 0)
        app.HandleDemoPlaybackKey(paceKey);
    auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    while (!app.mShuttingDown && std::chrono::steady_clock::now() < deadline)
        app.StepOnce(nullptr);
    EXPECT_TRUE(app.mShuttingDown) << "the replayed close never came";
    return log;
}

TEST(ReplayedPointerTest, ThePlatformReportsEachReplayedMoveAtNormalSpeedAndFastForward)
{
    SettingsFolder folder("vell_demo");
    std::string demo = folder.Path("pointer.dmo");
    Record(demo);
    std::vector<std::string> expected;
    for (const Move& move : kMoves)
        expected.push_back(Position(move.x, move.y) + " at " + Position(move.x, move.y));
    EXPECT_EQ(expected, Play(demo, 0)) << "normal speed";
    EXPECT_EQ(expected, Play(demo, 'm')) << "fast-forward";
}

}  // namespace
