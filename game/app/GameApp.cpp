// The game's start-up, loading and hand-over to the menus.
#include "game/app/GameApp.h"

#include "common/AnimatedBackground.h"
#include "common/FieldSize.h"
#include "common/ParticleSystem.h"
#include "common/SharedImages.h"
#include "framework/media/MusicInterface.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "game/player/PlayerData.h"
#include "game/screens/Board.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/LevelCompleteScreen.h"
#include "game/screens/LevelStartScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/SceneSelectScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/text/UnicodeFont.h"

namespace Tessarine {
using namespace Common;

namespace {

const char kProductName[] = "Tessarine";
const char kVersionText[] = "1.0";
const int kColorDepth = 16;
const char kManifestName[] = "resources.xml";
const char kTemplateFile[] = "data\\template.dat";
const char kGlyphTableFile[] = "fonts\\unicode.txt";
const char kEffectFile[] = "data\\effect.txt";
const int kMenuBackdropMode = 2;

struct SongFile {
    int id;
    const char* fileName;
};
// Initialize registers each file under its id, and SwitchSong and EnterMenus later name songs by
// that id alone.
const SongFile kSongs[] = {{SONG_MENU, "music/start.ogg"},
                           {SONG_LEVEL1, "music/level1.ogg"},
                           {SONG_LEVEL2, "music/level2.ogg"},
                           {SONG_LEVEL3, "music/level3.ogg"},
                           {SONG_END, "music/end.ogg"}};

// The backdrop and particle images in the game's own resource table.
Vell::Image* GameSharedImage(SharedImage which)
{
    switch (which) {
        TESSARINE_SHARED_IMAGES(TESSARINE_SHARED_IMAGE_CASE)
    }
    return nullptr;
}

// Detaches a screen still held at exit and deletes it.
template <typename Screen>
void DeleteHeldScreen(Vell::WidgetManager* manager, Screen*& screen)
{
    // The pointer is taken by reference so that the app's own member becomes null. Detaching comes
    // before the delete, or the widget manager would be left holding a freed widget.
    if (screen == nullptr)
        return;
    manager->DetachChild(screen);
    delete screen;
    screen = nullptr;
}

// The play state lives in globals that outlast a game; a game leaves them as
// a fresh program has them, so a second game in the same process (a replay,
// a test) plays exactly as the first would.
void ReturnPlayStateToStart()
{
    gSpriteManager.Clear();
    gSpriteManager.RunSwitch = 1;
    gLevelData.ClearObjects();
    gLevelData.ClearTemplates();
    gGameLogic.ClearEffects();
    gAnimatedBackground.Restart();
    gParticleSystem.DeleteAll();
}

}  // namespace

GameApp* TheGameApp()
{
    // The cast is unchecked, so it is valid only while the framework's application object really
    // is a GameApp.
    return static_cast<GameApp*>(Vell::gVellApp);
}

GameApp::GameApp()
{
    mProductName = kProductName;
    mProductVersion = kVersionText;
    mTitle = mProductName + " - " + mProductVersion;
    mRegKey = mProductName;
    mWidth = kFieldWidth;
    mHeight = kFieldHeight;
    mBitsPerPixel = kColorDepth;
    mWindowed = true;
    // Without fractional updates nothing in play would move.
    mVSyncUpdates = true;
    mAutoEnable3D = true;

    CurrentSong = SONG_MENU;
    Score = 0;
    Lives = 0;
    Scene = 0;
    Level = 0;
    Pi = 3.1415925f;
    CustomMode = false;
    // The screen pointers must start as null, because the destructor tests each of them even when
    // Initialize failed before making any screen.
    mBoard = nullptr;
    mLoadingScreen = nullptr;
    mTitleScreen = nullptr;
    mSceneSelectScreen = nullptr;
    mLevelStartScreen = nullptr;
    mLevelCompleteScreen = nullptr;
    mGameOverScreen = nullptr;

    // The shared code gets its images through this function; the destructor takes it back with a
    // null lookup.
    SetSharedImageLookup(GameSharedImage);
}

GameApp::~GameApp()
{
    // Screens go before the resource groups, so no screen outlives the images and fonts it may
    // use. A screen already passed to CloseScreen must have had its pointer cleared, or it would
    // be deleted twice.
    DeleteHeldScreen(mWidgetManager, mGameOverScreen);
    DeleteHeldScreen(mWidgetManager, mLevelCompleteScreen);
    DeleteHeldScreen(mWidgetManager, mLevelStartScreen);
    DeleteHeldScreen(mWidgetManager, mSceneSelectScreen);
    DeleteHeldScreen(mWidgetManager, mLoadingScreen);
    DeleteHeldScreen(mWidgetManager, mTitleScreen);
    DeleteHeldScreen(mWidgetManager, mBoard);
    mResourceManager->UnloadGroup("Init");
    // EnterMenus has already unloaded this group in a normal run; it is still loaded here if the
    // program ends before the menus.
    mResourceManager->UnloadGroup("FormLoading");
    mResourceManager->UnloadGroup("Game");
    CustomLevelQueue.clear();
    ReturnPlayStateToStart();
    SetSharedImageLookup(nullptr);
}

void GameApp::Initialize()
{
    VellAppBase::Initialize();
    LoadResourceManifest(kManifestName);

    // The order matters: each group is loaded before its names are bound, and the first step to
    // fail skips the rest. A failure returns before the loading screen exists.
    if (!mResourceManager->LoadGroup("Init") || !BindInitResources(mResourceManager) ||
        !mResourceManager->LoadGroup("FormLoading") ||
        !BindFormLoadingResources(mResourceManager)) {
        mLoadingFailed = true;
        ShowResourceError(true);
        return;
    }

    mLoadingScreen = new LoadingScreen(this);
    mLoadingScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AttachChild(mLoadingScreen);

    // The music interface may be null, and the game then runs without songs.
    if (mMusicInterface != nullptr) {
        for (const SongFile& song : kSongs)
            mMusicInterface->LoadSong(song.id, song.fileName);
    }
    // Counts only "Game", as the other two groups are loaded by now. LoadingThreadBody adds one to
    // mLoadingTasksDone per resource towards this total.
    mLoadingTaskTotal = mResourceManager->CountGroupResources("Game");
}

void GameApp::LoadingThreadBody()
{
    mResourceManager->BeginGroupLoad("Game");
    while (mResourceManager->LoadPendingResource()) {
        mLoadingTasksDone++;
        // A window closed during loading stops it within one resource.
        if (mShuttingDown)
            return;
        if (mLoadingScreen != nullptr)
            mLoadingScreen->RequestRedraw();
    }
    // The loop above ends both when nothing is pending and when a load fails, so the recorded
    // error tells the two apart. Binding is tried only after a clean load, and its own failure
    // takes the same error path.
    if (!mResourceManager->ErrorRecorded() && BindGameResources(mResourceManager))
        return;
    ShowResourceError(false);
    // Set so that OnLoadingComplete does not finish the loading screen and lead on to menus whose
    // resources are incomplete.
    mLoadingFailed = true;
    BeginShutdown();
}

void GameApp::OnLoadingComplete()
{
    VellAppBase::OnLoadingComplete();
    if (!mLoadingFailed && mLoadingScreen != nullptr)
        mLoadingScreen->Finish();
}

void GameApp::EnterMenus()
{
    // Only forgets the pointer; the loading screen must be closed by whoever calls this, since the
    // destructor no longer sees it. It must not draw again either, as its images are unloaded
    // next.
    mLoadingScreen = nullptr;
    mResourceManager->UnloadGroup("FormLoading");
    gAnimatedBackground.SetMode(kMenuBackdropMode);
    gPlayerData.ReadPlayers(kPlayersPath);
    gLevelData.ReadTemplates(kTemplateFile);
    gGameLogic.ReadEffects(kEffectFile);
    gUnicodeFont.Load(kGlyphTableFile);
    // IMAGE_CNFONT belongs to group "Game", so this needs LoadingThreadBody to have loaded and
    // bound that group.
    gUnicodeFont.SetImage(ImageByIndex(IMAGE_CNFONT));

    mTitleScreen = new TitleScreen(this);
    ShowScreen(mTitleScreen);
    // Comes after ShowScreen, which puts the title screen on top and gives it the focus; anything
    // shown earlier would end up beneath it.
    mTitleScreen->AskForPlayer();

    // SwitchSong would not do here: it first fades out CurrentSong, which the constructor set to
    // SONG_MENU, the very song being started.
    if (mMusicInterface != nullptr)
        mMusicInterface->FadeSongIn(SONG_MENU, 0, kSongFadeSpeed, false);
    CurrentSong = SONG_MENU;
}

void GameApp::ShowScreen(Vell::Widget* screen)
{
    screen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AttachChild(screen);
    mWidgetManager->SetFocusWidget(screen);
}

void GameApp::CloseScreen(Vell::Widget* screen)
{
    // Detaching takes effect at once, while the delete waits, so a screen can close itself from
    // one of its own methods. The caller clears the matching member pointer.
    mWidgetManager->DetachChild(screen);
    DeferWidgetDelete(screen);
}

void GameApp::SwitchSong(int songId)
{
    if (mMusicInterface != nullptr) {
        // CurrentSong must still hold the old id here. At kSongFadeSpeed a volume change of 1.0
        // takes 1.0 / 0.002 = 500 updates, and both fades run over the same stretch.
        mMusicInterface->FadeSongOut(CurrentSong, true, kSongFadeSpeed);
        mMusicInterface->FadeSongIn(songId, 0, kSongFadeSpeed, false);
    }
    // Recorded even without music, so code that reads CurrentSong sees the same value either way.
    CurrentSong = songId;
}

}  // namespace Tessarine
