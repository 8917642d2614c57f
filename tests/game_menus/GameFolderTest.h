// The fixture of the menu, screen and dialog tests: a game application sized
// 800 x 600, run from a fresh folder, with no players left behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/player/PlayerData.h"
#include "support/TestFolder.h"

using namespace Tessarine;

class GameFolderTest : public ::testing::Test {
protected:
    explicit GameFolderTest(const std::string& folder) : mFolder(folder) {}

    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(mPrevious, sizeof mPrevious));
        ASSERT_EQ(0, chdir(mFolder.Root().c_str()));
        mApp.mWidgetManager->SetSize(800, 600);
    }
    void TearDown() override
    {
        gPlayerData.ClearPlayers();
        ASSERT_EQ(0, chdir(mPrevious));
    }

    // Detaches and deletes a screen the test closed, if the game opened it.
    template <class Screen>
    void Drop(Screen*& screen)
    {
        if (!screen)
            return;
        mApp.mWidgetManager->DetachChild(screen);
        delete screen;
        screen = nullptr;
    }

    GameApp mApp;
    TestFolder mFolder;
    char mPrevious[4096];
};
