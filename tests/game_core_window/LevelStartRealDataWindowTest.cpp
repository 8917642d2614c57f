// The real level start screen and Board on the generated data tree, in a
// real window: the game loads and enters the title screen with the menu
// song, a built-in level is opened as the scene select screen opens it, its bricks are revealed
// type by type over the level's backdrop, and the Board takes over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AnimatedBackground.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MusicInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/level/GameLevelData.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/LevelStartScreen.h"
#include "support/XvfbServer.h"

using namespace Tessarine;
using namespace Common;

namespace {

// Runs the game in a real window once for each of three built-in levels and checks what was
// recorded on the way. LevelRunApp steers from TickFrame: the first update after loading notes the
// title screen's state and opens the level, later updates watch for the Board, and some updates
// after it appears the app shuts itself down, which lets Run return. The test reads the recorded
// fields only after that, then deletes the app and empties the global level data before the next
// level.
const std::string kDataFolder = VELL_GAME_DATA;
// Counted in updates after loading, so a slow load does not use it up.
const int kGiveUpAfterUpdates = 3000;

// The game on the real data; once the menus are entered it opens level
// (scene, level) and runs until the Board has played a few updates.
class LevelRunApp : public GameApp {
public:
    // These settings are made in the constructor so that they stand before Initialize runs; the
    // process id keeps the product name apart from that of a test process running at the same
    // time.
    LevelRunApp(int scene, int level)
    {
        mProductName = "TessarineLevelTest" + std::to_string(getpid());
        mSingleInstance = false;
        mRegKey = "";
        mCommandLineRead = true;
        mAutoEnable3D = false;
        mScene = scene;
        mLevelNumber = level;
    }
    bool KeepFolderHook(const std::string&) override { return true; }
    // Only records the text, so an error cannot hold up the run; the test expects the list to stay
    // empty.
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }
    void PlayEffect(int soundId) override
    {
        sounds.push_back(soundId);
        GameApp::PlayEffect(soundId);
    }

    void TickFrame() override
    {
        GameApp::TickFrame();
        // Frames spent loading are neither counted nor acted on.
        if (!mLoadingCompleteHandled)
            return;
        updates++;
        if (!opened) {
            opened = true;
            // Both title checks must come before the level is opened, which may change the screen
            // and the song.
            titleShown = mTitleScreen != nullptr && CurrentSong == SONG_MENU;
            menuSongPlaying =
                mMusicInterface != nullptr && mMusicInterface->IsSongPlaying(SONG_MENU);
            Scene = mScene;
            Level = mLevelNumber;
            Score = 0;
            Lives = 3;
            LevelStartScreen::Open(this);
            // Taken right after opening, before another update can add or remove sprites.
            brickSprites = (int)gSpriteManager.AllSprites.size();
            templateSet = gAnimatedBackground.Mode;
        }
        // Keeps the first update that saw a Board; -1 means none yet.
        if (mBoard != nullptr && boardAtUpdate < 0)
            boardAtUpdate = updates;
        // With the Board first seen at update 200, the run ends at update 251; if it never comes,
        // at 3001, with boardAtUpdate still -1, which fails the test's lower bound.
        if ((boardAtUpdate >= 0 && updates > boardAtUpdate + 50) || updates > kGiveUpAfterUpdates) {
            levelSongPlaying =
                mMusicInterface != nullptr && mMusicInterface->IsSongPlaying(CurrentSong);
            BeginShutdown();
        }
    }

    bool PaintDirty() override
    {
        bool drew = GameApp::PaintDirty();
        // Several paints can fall within one update, so the cap is on pictures saved, not on
        // updates.
        if (drew && !snapshotFolder.empty() && opened && updates % 12 == 0 && shots < 12)
            SaveSnapshot();
        return drew;
    }

    void SaveSnapshot()
    {
        Vell::DDImage* screen = mDDInterface->GetScreenImage();
        DWORD* bits = screen->GetBits();
        Vell::ImageLib::Image image;
        image.Allocate(screen->GetWidth(), screen->GetHeight());
        // Sets the top byte of each pixel so that the picture is saved fully opaque.
        for (int i = 0; i < screen->GetWidth() * screen->GetHeight(); i++)
            image.bits[i] = bits[i] | 0xFF000000;
        Vell::ImageLib::WritePNGImage(snapshotFolder + "/level" + std::to_string(mScene) + "_" +
                                          std::to_string(mLevelNumber) + "_" +
                                          std::to_string(shots++) + ".png",
                                      &image);
    }

    int mScene;
    int mLevelNumber;
    bool opened = false;
    bool titleShown = false;
    bool menuSongPlaying = false;
    bool levelSongPlaying = false;
    int updates = 0;
    int boardAtUpdate = -1;
    int brickSprites = 0;
    int templateSet = -1;
    int shots = 0;
    std::vector<std::string> popups;
    std::vector<int> sounds;
    std::string snapshotFolder;
};

}  // namespace

TEST(LevelStartRealDataWindowTest, BuiltInLevelsAreRevealedAndPlayedByTheBoard)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    char previous[4096] = {0};
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(kDataFolder.c_str()));

    struct Case {
        int scene, level;
    };
    // One level of each template set's scenes at least.
    for (const Case& c : {Case{1, 1}, Case{4, 3}, Case{8, 10}}) {
        LevelRunApp* app = new LevelRunApp(c.scene, c.level);
        if (const char* folder = std::getenv("VELL_GAME_SNAPSHOTS"))
            app->snapshotFolder = folder;
        app->Initialize();
        app->Run();
        EXPECT_TRUE(app->popups.empty()) << (app->popups.empty() ? "" : app->popups[0]);
        // Loading ends on the title screen with the menu song.
        EXPECT_TRUE(app->titleShown);
        EXPECT_TRUE(app->menuSongPlaying);
        EXPECT_TRUE(app->levelSongPlaying);
        EXPECT_FALSE(gLevelData.Templates.empty());
        EXPECT_GT(app->brickSprites, 0) << c.scene << "_" << c.level;
        // A Board made at once on opening would give 1, so this also proves that the start screen
        // ran for a while first.
        EXPECT_GE(app->boardAtUpdate, 30) << c.scene << "_" << c.level;
        EXPECT_LT(app->boardAtUpdate, kGiveUpAfterUpdates);
        EXPECT_FALSE(app->sounds.empty());
        EXPECT_NE(nullptr, app->mBoard);
        EXPECT_EQ(nullptr, app->mLevelStartScreen);
        EXPECT_GE(app->CurrentSong, 1);
        EXPECT_LE(app->CurrentSong, 3);
        delete app;
        // This data is global and outlives the app; left filled, it could satisfy the next level's
        // check for templates.
        gLevelData.ClearObjects();
        gLevelData.ClearTemplates();
    }
    EXPECT_EQ(0, chdir(previous));
}
