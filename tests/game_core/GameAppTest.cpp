// The game's application object before start-up, and its clean-up of the
// screens still held at exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/screens/Board.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/LoadingScreen.h"

using namespace Tessarine;

TEST(GameAppTest, SettingsAndStateAtConstruction)
{
    GameApp app;
    // The constructor alone must make the object known: TheGameApp() has to give this very object
    // with no further call in between.
    EXPECT_EQ(&app, TheGameApp());
    EXPECT_EQ("Tessarine", app.mProductName);
    EXPECT_EQ("1.0", app.mProductVersion);
    EXPECT_EQ("Tessarine - 1.0", app.mTitle);
    EXPECT_EQ("Tessarine", app.mRegKey);
    EXPECT_EQ(800, app.mWidth);
    EXPECT_EQ(600, app.mHeight);
    EXPECT_EQ(16, app.mBitsPerPixel);
    EXPECT_TRUE(app.mWindowed);
    EXPECT_TRUE(app.mVSyncUpdates);
    EXPECT_TRUE(app.mAutoEnable3D);
    EXPECT_EQ(2, app.SpeedLevel);
    EXPECT_EQ(0, app.Score);
    EXPECT_EQ(0, app.Lives);
    EXPECT_EQ(0, app.Scene);
    EXPECT_EQ(0, app.Level);
    EXPECT_EQ(0, app.CurrentSong);
    EXPECT_FALSE(app.CustomMode);
    EXPECT_TRUE(app.CustomLevelQueue.empty());
    // The constant is compared by its bits because it is 0x40490FDA, one step below 0x40490FDB,
    // the float nearest to pi. A comparison with a rounded decimal could miss a change of that
    // last bit. The memcpy reads the bits without breaking the aliasing rules.
    uint32_t piBits;
    std::memcpy(&piBits, &app.Pi, sizeof piBits);
    EXPECT_EQ(0x40490FDAu, piBits);
    EXPECT_EQ(nullptr, app.mBoard);
    EXPECT_EQ(nullptr, app.mLoadingScreen);
    EXPECT_EQ(nullptr, app.mTitleScreen);
    EXPECT_EQ(nullptr, app.mSceneSelectScreen);
    EXPECT_EQ(nullptr, app.mLevelStartScreen);
    EXPECT_EQ(nullptr, app.mLevelCompleteScreen);
    EXPECT_EQ(nullptr, app.mGameOverScreen);
}

TEST(GameAppTest, ScreensStillHeldAtExitAreDetachedAndDeleted)
{
    // Run under the sanitizers, a screen deleted twice or left behind fails.
    GameApp* app = new GameApp();
    // Each screen is referred to twice, by its member of the application and by the widget
    // manager, so the destructor has to end both ties and still delete the screen once. The test
    // checks nothing itself and passes by getting through the delete.
    app->mLoadingScreen = new LoadingScreen(app);
    app->mWidgetManager->AttachChild(app->mLoadingScreen);
    app->mBoard = new Board(app);
    app->mWidgetManager->AttachChild(app->mBoard);
    app->mLevelStartScreen = new LevelStartScreen(app);
    app->mWidgetManager->AttachChild(app->mLevelStartScreen);
    app->CustomLevelQueue = {"a.lvq", "b.lvq"};
    delete app;
}
