// The game's start-up in a real window: the loading screen with its growing
// bar, a failed load, a window closed during loading, and the program itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/screens/LoadingScreen.h"
#include "platform/user32/User32.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"
#include "tests/game_core/GameDataFixture.h"

using namespace Tessarine;

namespace {

const int kBarRow = LoadingScreen::kBarY + GameDataFixture::kBarHeight / 2;

// Loads like the real manager, but once armed (after start-up, so only the
// loading thread's work counts) it can hold the loading thread after every
// kPaceEvery-th resource until the main thread has drawn a frame, or close
// the window after a given resource; and it counts the binders' fetches.
class PacedResourceManager : public Vell::ResourceManager {
public:
    explicit PacedResourceManager(Vell::VellAppBase* app) : Vell::ResourceManager(app), mApp(app) {}

    static const int kPaceEvery = 20;

    bool LoadPendingResource() override
    {
        bool loaded = Vell::ResourceManager::LoadPendingResource();
        if (!mArmed)
            return loaded;
        int done = ++mLoaded;
        if (done == mCloseAfter) {
            PostMessageA(mApp->mHWnd, WM_CLOSE, 0, 0);
            WaitFor("the main thread to take the close", [this] { return mApp->mShuttingDown; });
        } else if (mPaced && done % kPaceEvery == 1) {
            // The loading screen is dirty since the last count; wait until
            // the main thread has drawn and measured the bar at this count.
            int count = mApp->mLoadingTasksDone;
            WaitFor("the main thread to draw and measure the bar",
                    [&] { return mMeasuredAt.load() >= count || mApp->mShuttingDown; });
        }
        return loaded;
    }
    Vell::SharedImageHandle ImageOrThrow(const std::string& id) override
    {
        if (mArmed)
            mFetches++;
        return Vell::ResourceManager::ImageOrThrow(id);
    }

    // What the loading thread last gave up waiting for, or "".
    std::string GaveUp() const
    {
        const char* what = mGaveUpOn;
        return what != nullptr ? std::string("the loading thread gave up waiting for ") + what
                               : std::string();
    }

    // Waits on the loading thread until `done` holds; a wait that outlasts
    // the patience is noted with what it waited for, and loading goes on.
    template <typename Done>
    void WaitFor(const char* what, Done done)
    {
        auto until = std::chrono::steady_clock::now() + kStartPatience;
        // Sleeping, not spinning, leaves the core to the main thread the
        // wait is for, which a loaded machine may keep waiting a minute.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) {
                mGaveUpOn = what;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Vell::VellAppBase* mApp;
    std::atomic<int> mLoaded{0};
    std::atomic<int> mMeasuredAt{-1};
    std::atomic<int> mFetches{0};
    std::atomic<const char*> mGaveUpOn{nullptr};
    bool mArmed = false;
    bool mPaced = false;
    int mCloseAfter = -1;
};

// The loading thread runs on while a frame is drawn, so the bar shows a
// count between the one before the paint and the one after it.
struct BarSample {
    int doneBefore;
    int done;
    int width;
};

class TestGameApp : public GameApp {
public:
    TestGameApp()
    {
        mProductName = "TessarineTest" + std::to_string(getpid());
        mSingleInstance = false;
        mRegKey = "";
        mCommandLineRead = true;
        mAutoEnable3D = false;
        delete mResourceManager;
        mPaced = new PacedResourceManager(this);
        mResourceManager = mPaced;
    }
    bool KeepFolderHook(const std::string&) override { return true; }
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    bool PaintDirty() override
    {
        int doneBefore = mLoadingTasksDone;
        bool drew = GameApp::PaintDirty();
        if (drew && mLoadingScreen != nullptr && mDDInterface != nullptr)
            SampleBar(doneBefore);
        return drew;
    }

    void OnLoadingComplete() override
    {
        GameApp::OnLoadingComplete();
        loadingCompleted = true;
        enteredMenus = mLoadingScreen == nullptr;
        BeginShutdown();
    }

    // The bar's drawn width on the screen: the run of bar colour from its
    // left end along its middle row.
    void SampleBar(int doneBefore)
    {
        Vell::DDImage* screen = mDDInterface->GetScreenImage();
        DWORD* bits = screen->GetBits();
        if (bits == nullptr)
            return;
        int width = 0;
        const DWORD* row = bits + kBarRow * screen->GetWidth();
        while (LoadingScreen::kBarX + width < screen->GetWidth() &&
               IsBarColour(row[LoadingScreen::kBarX + width]))
            width++;
        samples.push_back({doneBefore, mLoadingTasksDone, width});
        mPaced->mMeasuredAt = mLoadingTasksDone;
        if (!snapshotFolder.empty() && samples.size() % 4 == 1)
            SaveSnapshot(screen, bits);
    }

    static bool IsBarColour(DWORD pixel)
    {
        int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return r < 0x40 && g > 0xA0 && b > 0x20 && b < 0x60;
    }

    void SaveSnapshot(Vell::DDImage* screen, const DWORD* bits)
    {
        Vell::ImageLib::Image image;
        image.Allocate(screen->GetWidth(), screen->GetHeight());
        for (int i = 0; i < screen->GetWidth() * screen->GetHeight(); i++)
            image.bits[i] = bits[i] | 0xFF000000;
        Vell::ImageLib::WritePNGImage(
            snapshotFolder + "/loading" + std::to_string(samples.size()) + ".png", &image);
    }

    PacedResourceManager* mPaced;
    std::vector<std::string> popups;
    std::vector<BarSample> samples;
    bool loadingCompleted = false;
    bool enteredMenus = false;
    std::string snapshotFolder;
};

class GameStartupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELL_START_XVFB_OR_SKIP(server);
        ASSERT_NE(nullptr, getcwd(previousFolder, sizeof previousFolder));
        ASSERT_EQ(0, chdir(data.Root().c_str()));
    }
    void TearDown() override
    {
        if (server.Running()) {
            EXPECT_EQ(0, chdir(previousFolder));
        }
    }

    XvfbServer server;
    GameDataFixture data;
    char previousFolder[4096] = {0};
};

}  // namespace

TEST_F(GameStartupWindowTest, LoadingBarGrowsFromEmptyToFullAndTheMenusAreEntered)
{
    TestGameApp* app = new TestGameApp();
    app->mPaced->mPaced = true;
    const char* folder = std::getenv("VELL_GAME_SNAPSHOTS");
    if (folder != nullptr)
        app->snapshotFolder = folder;
    app->Initialize();
    app->mPaced->mArmed = true;
    EXPECT_EQ(269, app->mLoadingTaskTotal);
    ASSERT_NE(nullptr, app->mLoadingScreen);
    app->Run();

    EXPECT_EQ("", app->mPaced->GaveUp());
    EXPECT_TRUE(app->loadingCompleted);
    EXPECT_TRUE(app->enteredMenus);
    EXPECT_TRUE(app->popups.empty());
    EXPECT_EQ(269, app->mLoadingTasksDone);
    EXPECT_NE(nullptr, ImageByIndex(IMAGE_BACK));
    // Empty before the first resource, then as wide as the share of
    // resources loaded (the loading thread may be one resource ahead of the
    // draw), never shrinking, never wider than the bar image.
    ASSERT_FALSE(app->samples.empty());
    EXPECT_EQ(0, app->samples.front().done);
    EXPECT_EQ(0, app->samples.front().width);
    int lastWidth = 0;
    int widths = 0;
    for (const BarSample& sample : app->samples) {
        int least = GameDataFixture::kBarWidth * sample.doneBefore / 269;
        int most = GameDataFixture::kBarWidth * sample.done / 269;
        EXPECT_GE(sample.width, least - 2) << sample.doneBefore;
        EXPECT_LE(sample.width, most + 2) << sample.done;
        EXPECT_GE(sample.width, lastWidth);
        EXPECT_LE(sample.width, GameDataFixture::kBarWidth);
        widths += sample.width > lastWidth ? 1 : 0;
        lastWidth = sample.width;
    }
    // A frame was drawn at every pacing point, so the bar was seen growing.
    EXPECT_GE(widths, 269 / PacedResourceManager::kPaceEvery);
    delete app;
}

TEST_F(GameStartupWindowTest, AMissingGameImageStopsTheLoadShowsTheErrorAndCloses)
{
    data.WriteManifest({}, {"IMAGE_BACK2_CLOUD"});
    TestGameApp* app = new TestGameApp();
    app->Initialize();
    app->mPaced->mArmed = true;
    app->Run();
    EXPECT_FALSE(app->loadingCompleted && app->enteredMenus);
    ASSERT_EQ(1u, app->popups.size());
    EXPECT_NE(std::string::npos, app->popups[0].find("missing/IMAGE_BACK2_CLOUD"))
        << app->popups[0];
    EXPECT_TRUE(app->mLoadingFailed);
    EXPECT_EQ(0, app->mPaced->mFetches.load());
    // The loading screen stays until the program closes.
    EXPECT_NE(nullptr, app->mLoadingScreen);
    delete app;
}

TEST_F(GameStartupWindowTest, ClosingTheWindowDuringLoadingStopsItAfterTheResourceInProgress)
{
    TestGameApp* app = new TestGameApp();
    app->mPaced->mCloseAfter = 5;
    app->Initialize();
    app->mPaced->mArmed = true;
    app->Run();
    EXPECT_EQ("", app->mPaced->GaveUp());
    EXPECT_EQ(5, app->mPaced->mLoaded.load());
    EXPECT_EQ(5, app->mLoadingTasksDone);
    EXPECT_EQ(0, app->mPaced->mFetches.load());
    EXPECT_FALSE(app->enteredMenus);
    EXPECT_TRUE(app->popups.empty());
    delete app;
}
